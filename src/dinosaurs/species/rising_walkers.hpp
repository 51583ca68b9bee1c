#pragma once
// The rising walkers: Igua, Oura and Para.

#include "dinosaurs/species_type.hpp"

namespace dinosaurs {

extern const Species kIgua, kOura, kPara;

using igua_cs = SpeciesType<kIgua>;
using oura_cs = SpeciesType<kOura>;
using para_cs = SpeciesType<kPara>;

}  // namespace dinosaurs
