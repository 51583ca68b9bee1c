#pragma once
// The sitting walkers: Styra and Tric.

#include "dinosaurs/species_type.hpp"

namespace dinosaurs {

extern const Species kStyra, kTric;

using styra_cs = SpeciesType<kStyra>;
using tric_cs = SpeciesType<kTric>;

}  // namespace dinosaurs
