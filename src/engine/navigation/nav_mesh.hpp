#pragma once
// Navigation meshes: the walkable surface of a scene, baked ahead of time, and the path queries over it.
//
// A scene names its baked mesh with a `NavMeshSurface`. Every enabled surface lies where its object is, baked in
// that object's own space and following it as it moves (an origin shift carries a streamed cell's surface with the
// cell); the object is not rotated or scaled. Several surfaces may be loaded at once, one for each streamed cell: a
// query answers from the surface nearest to its point, and a path keeps to one surface. Paths run over the mesh's
// polygons; heights on the mesh are only approximate, so walkers take their height from the ground and only their
// x and z from the mesh.

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/core/math.hpp"
#include "engine/scene/component.hpp"
#include "engine/scene/engine.hpp"
#include "engine/scene/fields.hpp"

namespace engine {

class ComponentTypes;
class NavMeshAgent;
class NavMeshSurface;
struct NavMeshWorld;

/// A baked mesh as it lies in its file: a short header and the mesh's own data.
class NavMeshData : public Asset {
public:
    std::vector<std::uint8_t> bytes;  ///< the mesh data, without the file's header
};

/// The file's bytes for a baked mesh, and back; decoding fails with a reason for anything that is not one.
std::vector<std::uint8_t> EncodeNavMeshFile(std::span<const std::uint8_t> meshData);
struct DecodedNavMesh {
    std::shared_ptr<NavMeshData> data;
    std::string error;
};
DecodedNavMesh DecodeNavMeshFile(std::span<const std::uint8_t> file);

/// The point of a path query, in world space, and the polygon of its surface that it lies on.
struct NavPoint {
    Vector3 position;
    std::uint32_t polygon = 0;
    NavMeshSurface* surface = nullptr;
};

/// A path from a start to the nearest reachable point of a destination, over the surface under the start.
struct NavPath {
    std::vector<std::uint32_t> polygons;  ///< from the start's polygon to the end's
    Vector3 end;            ///< world space: the destination, or the nearest point to it that can be reached
    bool complete = false;  ///< the end is the destination itself, within `kOnMesh`
    NavMeshSurface* surface = nullptr;
};

class Navigation final : public Service {
public:
    explicit Navigation(Engine& engine);
    ~Navigation() override;

    /// How far around a point a query looks for the mesh: metres to each side, and above and below.
    static constexpr float kSearchSide = 4;
    static constexpr float kSearchHeight = 50;
    /// A destination this near the mesh, across, counts as on it.
    static constexpr float kOnMesh = 0.5f;

    /// Some surface is enabled and has a mesh.
    bool HasMesh() const { return !surfaces_.empty(); }

    /// The nearest point of any surface's mesh to `p`, looking ever wider up to `maxSide` metres to each side.
    std::optional<NavPoint> Nearest(Vector3 p, float maxSide = 256) const;
    /// The same on one surface only.
    std::optional<NavPoint> Nearest(NavMeshSurface& surface, Vector3 p, float maxSide = 256) const;
    /// A path from `from` towards `to` over the surface nearest to `from`; when `to` cannot be reached on it, the
    /// path ends at the reachable point nearest to it. None when `from` is nowhere near a mesh.
    std::optional<NavPath> FindPath(Vector3 from, Vector3 to) const;
    /// The same over one surface only; none when `from` is nowhere near it or it is not in use.
    std::optional<NavPath> FindPath(NavMeshSurface& surface, Vector3 from, Vector3 to) const;

private:
    friend class NavMeshAgent;
    friend class NavMeshSurface;
    void MoveAgents();

    Engine& engine_;
    std::vector<NavMeshSurface*> surfaces_;  // enabled with a mesh, in the order they were enabled
    std::vector<NavMeshAgent*> agents_;      // enabled, in the order they were enabled
};

/// Names a baked mesh ("navmesh/Showcase") and lends it to the engine's `Navigation` while enabled, placed at its
/// object's position: the mesh was baked in the space of the object that carried the surface in its scene.
class NavMeshSurface final : public Component {
public:
    NavMeshSurface();
    ~NavMeshSurface() override;

    std::string navMesh;
    static void Describe(Fields<NavMeshSurface>& f) { f("navMesh", &NavMeshSurface::navMesh); }

    /// Where the mesh's origin lies in the world now: the object's position.
    Vector3 Origin() const { return Object().transform.Position(); }
    /// For agents: the Detour world, or null while the surface is not in use.
    NavMeshWorld* World() const { return world_.get(); }

private:
    void OnEnable() override;
    void OnDisable() override;
    bool Build();

    std::shared_ptr<NavMeshData> data_;
    std::unique_ptr<NavMeshWorld> world_;
};

/// Registers "NavMeshSurface" and "NavMeshAgent". The resources learn to read ".navmesh" files under "navmesh/"
/// when an engine's `Navigation` is first used.
void RegisterNavigationComponents(ComponentTypes& types);

}  // namespace engine
