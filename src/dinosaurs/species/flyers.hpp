#pragma once
// The flyers: Ptera, the player's flyer, and Quet and Dimo.

#include "dinosaurs/flying_controller.hpp"

namespace dinosaurs {

extern const Species kPtera, kQuet, kDimo;

using ptera_cs = PlayerFlyerType<kPtera>;
using quet_cs = FlyerType<kQuet>;
using dimo_cs = FlyerType<kDimo>;

}  // namespace dinosaurs
