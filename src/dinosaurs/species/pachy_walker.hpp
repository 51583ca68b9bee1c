#pragma once
// The Pachy walker.

#include "dinosaurs/species_type.hpp"

namespace dinosaurs {

extern const Species kPachy;

using pachy_cs = SpeciesType<kPachy>;

}  // namespace dinosaurs
