#pragma once
// Animation clips made from the state table: sampled local rotations of every bone and the root's position.
//
// Clips play in place; the controllers move the body. Feet in contact with the ground move back exactly as far
// as the controller's row moves the body forward (its speed simulated step by step), so they do not slide.

#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "rig.hpp"
#include "species.hpp"
#include "states.hpp"

namespace standins::dinosaurs {

struct Clip {
    std::string name;  ///< "Rap|Walk"
    float duration = 1;
    bool loop = true;
    std::vector<float> times;
    std::vector<std::vector<glm::quat>> rotations;  ///< [key][bone], local to the parent
    std::vector<glm::vec3> rootPositions;           ///< [key], local to the top object
};

/// One clip per state, in the table's order.
std::vector<Clip> BuildClips(const Species& species, const Skeleton& skeleton);

/// The rest pose's local rotation of a bone (its frame relative to its parent's).
glm::quat RestLocalRotation(const Skeleton& skeleton, int bone);
glm::vec3 RestLocalPosition(const Skeleton& skeleton, int bone);

}  // namespace standins::dinosaurs
