#pragma once
// Skinned meshes built around a skeleton: swept tubes for trunk, tail, neck, head and limbs, and the features that
// tell the species apart (plates, spikes, horns, frills, sails, crests, clubs, domes, wings). Rest pose, our space.

#include <array>
#include <cstdint>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "rig.hpp"
#include "species.hpp"

namespace standins::dinosaurs {

struct Vertex {
    glm::vec3 position{0};
    glm::vec3 normal{0, 1, 0};
    glm::vec2 uv{0};
    std::array<std::uint16_t, 4> joints{};
    std::array<float, 4> weights{1, 0, 0, 0};
};

/// One mesh; `parts[0]` is drawn with the body skin, `parts[1]` (when present) with the eyes.
struct Mesh {
    std::vector<Vertex> vertices;
    std::array<std::vector<std::uint32_t>, 2> parts;
    std::size_t Triangles() const { return (parts[0].size() + parts[1].size()) / 3; }
};

/// Level 0 is the finest.
Mesh BuildBody(const Species& species, const Skeleton& skeleton, int lod);
/// The plumage (or head crest) that a few species carry as a renderer of its own; skin material only.
Mesh BuildPlumage(const Species& species, const Skeleton& skeleton);

}  // namespace standins::dinosaurs
