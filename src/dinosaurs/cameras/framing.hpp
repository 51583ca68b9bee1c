#pragma once
// How the cameras frame each species: by the name of the dinosaur's first child, its species prefix.

#include <optional>
#include <string_view>

namespace engine {
class SceneObject;
}

namespace dinosaurs {

struct SpeciesView {
    std::string_view prefix;    ///< "Rex"
    float yadd;                 ///< height of the camera above the dinosaur, before its scale
    float distance;             ///< distance behind it, before its scale and the zoom
    std::string_view fullName;  ///< "Tyrannosaurus Rex", for the showcase
};

/// The row of exactly that prefix (case and whole name count), or none.
const SpeciesView* FindSpeciesView(std::string_view prefix);

/// The name of the object's first child, the prefix that keys the framing; none without a child.
std::optional<std::string_view> FirstChildName(const engine::SceneObject& dinosaur);

}  // namespace dinosaurs
