#pragma once
// The armoured walkers: Anky, Kent and Steg.

#include "dinosaurs/species_type.hpp"

namespace dinosaurs {

extern const Species kAnky, kKent, kSteg;

using anky_cs = SpeciesType<kAnky>;
using kent_cs = SpeciesType<kKent>;
using steg_cs = SpeciesType<kSteg>;

}  // namespace dinosaurs
