#pragma once
// The long-necked walkers: Arge and Brach.

#include "dinosaurs/species_type.hpp"

namespace dinosaurs {

extern const Species kArge, kBrach;

using arge_cs = SpeciesType<kArge>;
using brach_cs = SpeciesType<kBrach>;

}  // namespace dinosaurs
