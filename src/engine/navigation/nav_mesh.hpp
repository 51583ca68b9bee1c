#pragma once
// Navigation meshes: the walkable surface of a scene, baked ahead of time, and the path queries over it.
//
// A scene names its baked mesh with a `NavMeshSurface`; while the surface is enabled, its mesh is the one that the
// engine's `Navigation` answers from (the most recently enabled surface wins). Paths run over the mesh's polygons;
// heights on the mesh are only approximate, so walkers take their height from the ground and only their x and z
// from the mesh.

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

/// The point of a path query and the polygon it lies on.
struct NavPoint {
    Vector3 position;
    std::uint32_t polygon = 0;
};

/// A path from a start to the nearest reachable point of a destination.
struct NavPath {
    std::vector<std::uint32_t> polygons;  ///< from the start's polygon to the end's
    Vector3 end;                          ///< the destination, or the nearest point to it that can be reached
    bool complete = false;                ///< the end is the destination itself, within `kOnMesh`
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

    bool HasMesh() const;
    /// Makes `data` the mesh queries answer from; false, with a log line, when the data is not a mesh.
    bool Use(const std::shared_ptr<NavMeshData>& data, std::string_view name);
    /// Drops the mesh if `data` is the one in use.
    void Release(const std::shared_ptr<NavMeshData>& data);

    /// The nearest point of the mesh to `p`, looking ever wider up to `maxSide` metres to each side.
    std::optional<NavPoint> Nearest(Vector3 p, float maxSide = 256) const;
    /// A path from `from` towards `to`; when `to` cannot be reached, the path ends at the reachable point nearest
    /// to it. None when either point is nowhere near the mesh.
    std::optional<NavPath> FindPath(Vector3 from, Vector3 to) const;

    /// For agents: the Detour world, or null without a mesh.
    NavMeshWorld* World() const { return world_.get(); }

private:
    friend class NavMeshAgent;
    void MoveAgents();

    Engine& engine_;
    std::shared_ptr<NavMeshData> data_;
    std::unique_ptr<NavMeshWorld> world_;
    std::vector<NavMeshAgent*> agents_;  // enabled, in the order they were enabled
};

/// Names the scene's baked mesh ("navmesh/Showcase") and lends it to the engine's `Navigation` while enabled.
class NavMeshSurface final : public Component {
public:
    std::string navMesh;
    static void Describe(Fields<NavMeshSurface>& f) { f("navMesh", &NavMeshSurface::navMesh); }

private:
    void OnEnable() override;
    void OnDisable() override;
    std::shared_ptr<NavMeshData> data_;
};

/// Registers "NavMeshSurface" and "NavMeshAgent". The resources learn to read ".navmesh" files under "navmesh/"
/// when an engine's `Navigation` is first used.
void RegisterNavigationComponents(ComponentTypes& types);

}  // namespace engine
