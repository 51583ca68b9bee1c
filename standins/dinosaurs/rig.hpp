#pragma once
// The skeleton of a species, in our space (x right, y up, z forward; the animal faces +z, its feet on y = 0).
//
// Bone names and nesting give the paths that the species controllers look up ("Rap/root/spine0/..."). Every bone
// has a rest frame, and the frames of the bones that the controllers bend are chosen so that their Euler bends
// (applied about the bone's own axes) look up for a positive look pitch, right for a positive look yaw, and curve
// spine and tail into the turn:
//
//   Along     X lateral, Y along the bone, Z ventral           most spines, necks and tails
//   Against   X to the other side, Y back up the bone, Z ventral   necks bent with a positive pitch
//   Sideways  X to the other side, Y ventral, Z along           a neck whose yaw is about Y
//   Flight    X back up the bone, Y lateral, Z ventral          the flyers' root and necks
//   Throat    X ventral, Y lateral, Z along                     a neck whose yaw is about X
//   Spread    X forward, Y right, Z up                          wings
//   Model     the model's own axes                              everything the controllers do not bend
//
// "Lateral" is the animal's right for bones pointing forward (a cross product of the along and ventral axes).

#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "species.hpp"

namespace standins::dinosaurs {

enum class Frame { Along, Against, Sideways, Flight, Throat, Spread, Model };

struct Bone {
    std::string name;
    int parent = -1;              ///< -1: the species' top object
    glm::vec3 head{0};            ///< joint position at rest
    glm::vec3 tip{0};             ///< end of the bone at rest (its first child's joint, or its own end)
    glm::quat frame{1, 0, 0, 0};  ///< rest rotation in model space
    float radius = 0;             ///< flesh around the joint, for the mesh
};

/// A limb: upper, lower and foot (or hand) bones, and whether it touches the ground.
struct Limb {
    int upper = -1, lower = -1, foot = -1;
    bool front = false;
    float side = 1;  ///< +1 right, -1 left
};

struct Wing {
    std::vector<int> bones{};  ///< shoulder outwards
    float side = 1;
};

struct Skeleton {
    std::vector<Bone> bones;
    int root = -1, pelvis = -1, head = -1, jaw = -1;
    std::vector<int> spine, neck, tail;  ///< each from the body outwards
    std::vector<int> lowSpine;           ///< root back to the pelvis (one flyer)
    std::vector<Limb> legs;              ///< hind legs, then front legs
    std::vector<Limb> arms;              ///< bipeds' arms
    std::vector<Wing> wings;

    /// "root/spine0/spine1", below the top object.
    std::string PathOf(int bone) const;
    int Find(const std::string& path) const;
};

Skeleton BuildSkeleton(const Species& species);

/// Places the middle joint of a two-bone limb reaching from `a` towards `target`, bending towards `pole`.
glm::vec3 SolveKnee(glm::vec3 a, glm::vec3 target, float upper, float lower, glm::vec3 pole);

}  // namespace standins::dinosaurs
