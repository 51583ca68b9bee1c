#pragma once
// The Proto walker.

#include "dinosaurs/species_type.hpp"

namespace dinosaurs {

extern const Species kProto;

using proto_cs = SpeciesType<kProto>;

}  // namespace dinosaurs
