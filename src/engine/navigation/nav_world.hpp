#pragma once
// Inside the navigation library only: the Detour objects behind `Navigation`.

#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <cstdint>
#include <type_traits>

#include "engine/core/math.hpp"

namespace engine {

// The public types hold polygons as 32-bit numbers, as this build of Detour does.
static_assert(std::is_same_v<dtPolyRef, std::uint32_t>);

struct NavMeshWorld {
    static constexpr int kMaxNodes = 4096;
    static constexpr int kMaxPath = 512;
    dtNavMesh* mesh = nullptr;
    dtNavMeshQuery* query = nullptr;
    dtQueryFilter filter;

    NavMeshWorld() = default;
    NavMeshWorld(const NavMeshWorld&) = delete;
    NavMeshWorld& operator=(const NavMeshWorld&) = delete;
    ~NavMeshWorld() {
        dtFreeNavMeshQuery(query);
        dtFreeNavMesh(mesh);
    }
};

inline void ToDetour(Vector3 v, float* out) {
    out[0] = v.x;
    out[1] = v.y;
    out[2] = v.z;
}
inline Vector3 FromDetour(const float* v) { return {v[0], v[1], v[2]}; }

}  // namespace engine
