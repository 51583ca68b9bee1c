#pragma once
// The Dime walker.

#include "dinosaurs/species_type.hpp"

namespace dinosaurs {

extern const Species kDime;

using dime_cs = SpeciesType<kDime>;

}  // namespace dinosaurs
