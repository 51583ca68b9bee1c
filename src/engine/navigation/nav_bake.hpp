#pragma once
// Baking a navigation mesh from a scene's solid shapes, ahead of time: a program of the build runs it for each
// scene that names a mesh, since baking takes far longer than a frame.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/math.hpp"

namespace engine {

class Engine;

class Transform;

/// What a mesh is baked from, in the bake's space: triangles whose front (clockwise seen from outside) faces away
/// from the solid, and boxes of water, below whose tops no ground is walkable.
struct NavGeometry {
    struct Box {
        Vector3 min, max;
    };
    std::vector<Vector3> vertices;
    std::vector<std::uint32_t> indexes;  ///< three a triangle
    std::vector<Box> water;
};

struct NavBakeSettings {
    float cellSize = 0.6f;     ///< metres, across: as wide as a walker's radius
    float cellHeight = 0.2f;   ///< metres, up
    float agentHeight = 2;     ///< metres of headroom a walker needs
    float agentRadius = 0.6f;  ///< metres kept from walls and edges
    float agentClimb = 0.5f;   ///< the highest step, metres
    float agentSlope = 45;     ///< the steepest walkable slope, degrees
    float lowestGround = 0;    ///< metres: ground below this height is under water
};

/// What can be walked on in the engine's loaded scenes, in the space of `space` (world space without one): the
/// solid box colliders (triggers left out) and terrain colliders as triangles, and the trigger boxes of objects
/// named "Water". A terrain collider without heights of its own is read from the `Terrain` beside it.
NavGeometry CollectNavGeometry(Engine& engine, const Transform* space = nullptr);

/// The baked mesh data, or the reason there is none (no walkable surface, too large a mesh).
struct BakedNavMesh {
    std::vector<std::uint8_t> data;
    std::string error;
};
BakedNavMesh BakeNavMesh(const NavGeometry& geometry, const NavBakeSettings& settings = {});

}  // namespace engine
