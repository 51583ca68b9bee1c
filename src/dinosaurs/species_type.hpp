#pragma once
// A species' component type: the one controller over the species' table.

#include "dinosaurs/species_controller.hpp"

namespace dinosaurs {

template <const Species& table>
class SpeciesType : public SpeciesController {
public:
    SpeciesType() : SpeciesController(table) {}
    static const Species& Of() { return table; }
    static void Describe(engine::Fields<SpeciesType>& f) { DescribeSpecies(f); }
};

}  // namespace dinosaurs
