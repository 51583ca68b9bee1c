#pragma once
// The Comp walker.

#include "dinosaurs/species_type.hpp"

namespace dinosaurs {

extern const Species kComp;

using comp_cs = SpeciesType<kComp>;

}  // namespace dinosaurs
