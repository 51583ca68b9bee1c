#pragma once
// The Galli walker.

#include "dinosaurs/species_type.hpp"

namespace dinosaurs {

extern const Species kGalli;

using galli_cs = SpeciesType<kGalli>;

}  // namespace dinosaurs
