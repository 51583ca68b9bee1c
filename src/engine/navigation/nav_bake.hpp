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

/// Triangles in world space; their front (clockwise seen from outside) faces away from the solid.
struct NavGeometry {
    std::vector<Vector3> vertices;
    std::vector<std::uint32_t> indexes;  ///< three a triangle
};

struct NavBakeSettings {
    float cellSize = 0.3f;     ///< metres, across
    float cellHeight = 0.2f;   ///< metres, up
    float agentHeight = 2;     ///< metres of headroom a walker needs
    float agentRadius = 0.6f;  ///< metres kept from walls and edges
    float agentClimb = 0.5f;   ///< the highest step, metres
    float agentSlope = 45;     ///< the steepest walkable slope, degrees
};

/// The solid box colliders of the engine's loaded scenes (triggers left out), as triangles.
NavGeometry CollectSolidBoxes(Engine& engine);

/// The baked mesh data, or the reason there is none (no walkable surface, too large a mesh).
struct BakedNavMesh {
    std::vector<std::uint8_t> data;
    std::string error;
};
BakedNavMesh BakeNavMesh(const NavGeometry& geometry, const NavBakeSettings& settings = {});

}  // namespace engine
