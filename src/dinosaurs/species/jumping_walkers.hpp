#pragma once
// The jumping walkers: Rap, Troo, Ovi and Dilo.

#include "dinosaurs/species_type.hpp"

namespace dinosaurs {

extern const Species kRap, kTroo, kOvi, kDilo;

using rap_cs = SpeciesType<kRap>;
using troo_cs = SpeciesType<kTroo>;
using ovi_cs = SpeciesType<kOvi>;
using dilo_cs = SpeciesType<kDilo>;

}  // namespace dinosaurs
