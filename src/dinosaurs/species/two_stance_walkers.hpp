#pragma once
// The two-stance walkers: Bary, Carn, Rex and Spino.

#include "dinosaurs/species_type.hpp"

namespace dinosaurs {

extern const Species kBary, kCarn, kRex, kSpino;

using bary_cs = SpeciesType<kBary>;
using carn_cs = SpeciesType<kCarn>;
using rex_cs = SpeciesType<kRex>;
using spino_cs = SpeciesType<kSpino>;

}  // namespace dinosaurs
