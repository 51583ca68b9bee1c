/*
 * Turns baked mesh files into bytes that Detour can read, builds a Detour mesh and query for each
 * surface that is enabled, and answers nearest-point and path queries over them. The `Navigation`
 * constructor registers the file loader, and a surface joins the service's list only after its
 * world is built. Detour works in the surface's own space: queries subtract the surface's origin
 * on the way in and add it back on the way out, so a surface can move without being rebuilt.
 * Agents are updated from a hook after the frame.
 */
#include "engine/navigation/nav_mesh.hpp"

#include <cstring>

#include "engine/navigation/nav_agent.hpp"
#include "engine/navigation/nav_world.hpp"
#include "engine/scene/component_types.hpp"
#include "engine/scene/resources.hpp"

namespace engine {

namespace {

constexpr char kMagic[4] = {'V', 'N', 'A', 'V'};
constexpr std::uint32_t kVersion = 1;
constexpr std::size_t kHeaderSize = 12;  // magic, version, size of the mesh data

// Least significant byte first whatever the machine's own order, so 300 is written as 2C 01 00 00.
// `GetU32` reads the same order back.
void PutU32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}
std::uint32_t GetU32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

}  // namespace

std::vector<std::uint8_t> EncodeNavMeshFile(std::span<const std::uint8_t> meshData) {
    std::vector<std::uint8_t> out(kMagic, kMagic + 4);
    PutU32(out, kVersion);
    PutU32(out, static_cast<std::uint32_t>(meshData.size()));
    out.insert(out.end(), meshData.begin(), meshData.end());
    return out;
}

DecodedNavMesh DecodeNavMeshFile(std::span<const std::uint8_t> file) {
    if (file.size() < kHeaderSize || std::memcmp(file.data(), kMagic, 4) != 0)
        return {nullptr, "not a baked navigation mesh"};
    if (GetU32(file.data() + 4) != kVersion) return {nullptr, "baked by another version; bake it again"};
    const std::uint32_t size = GetU32(file.data() + 8);
    // The first check guarantees at least `kHeaderSize` bytes, so the subtraction cannot wrap. A
    // file of 112 bytes must state a size of exactly 100.
    if (size != file.size() - kHeaderSize) return {nullptr, "the mesh data is cut short or overlong"};
    if (size < sizeof(dtMeshHeader)) return {nullptr, "the mesh data is too short for its header"};
    dtMeshHeader header;
    // Copied out rather than read in place, because the bytes of a span need not be aligned for
    // the struct.
    std::memcpy(&header, file.data() + kHeaderSize, sizeof header);
    if (header.magic != DT_NAVMESH_MAGIC || header.version != DT_NAVMESH_VERSION)
        return {nullptr, "the mesh data is not of this navigation library's version"};
    auto data = std::make_shared<NavMeshData>();
    // The file's own header is dropped here, since `Build` hands these bytes to Detour as they
    // are.
    data->bytes.assign(file.begin() + kHeaderSize, file.end());
    return {data, {}};
}

Navigation::Navigation(Engine& engine) : engine_(engine) {
    engine.GetResources().RegisterLoader<NavMeshData>(
        {{".navmesh"}, "navmesh", [](std::vector<unsigned char> bytes, const std::string&) -> Decoded {
             DecodedNavMesh d = DecodeNavMeshFile(bytes);
             return {d.data, d.error};
         }});
    engine.AddHook(Hook::AfterFrame, -10, [this] { MoveAgents(); });
}

Navigation::~Navigation() = default;

void Navigation::MoveAgents() {
    const float dt = engine_.GetClock().DeltaTime();
    // By index: an agent may be disabled while the others move.
    for (std::size_t i = 0; i < agents_.size(); ++i) agents_[i]->Update(dt);
}

std::optional<NavPoint> Navigation::Nearest(Vector3 p, float maxSide) const {
    std::optional<NavPoint> best;
    float bestDistance = 0;
    for (NavMeshSurface* surface : surfaces_) {
        const auto found = Nearest(*surface, p, maxSide);
        if (!found) continue;
        const float d = Distance(found->position, p);
        // The strict comparison lets the surface that was enabled first win a tie.
        if (!best || d < bestDistance) {
            best = found;
            bestDistance = d;
        }
    }
    return best;
}

std::optional<NavPoint> Navigation::Nearest(NavMeshSurface& surface, Vector3 p, float maxSide) const {
    const NavMeshWorld* world = surface.World();
    if (!world) return std::nullopt;
    const Vector3 origin = surface.Origin();
    float centre[3], nearest[3];
    ToDetour(p - origin, centre);
    // The box grows fourfold in x and z while its height stays fixed: with a `maxSide` of 256 the
    // sides tried are 4, 16, 64 and 256. The limit is tested after the query, so the first box is
    // searched however small `maxSide` is.
    for (float side = kSearchSide;; side *= 4) {
        const float extents[3] = {side, kSearchHeight, side};
        dtPolyRef ref = 0;
        // Detour reports success even when the box holds no polygon and leaves the reference at
        // zero, so both must be tested.
        if (dtStatusSucceed(world->query->findNearestPoly(centre, extents, &world->filter, &ref, nearest)) && ref)
            return NavPoint{FromDetour(nearest) + origin, ref, &surface};
        if (side >= maxSide) return std::nullopt;
    }
}

std::optional<NavPath> Navigation::FindPath(Vector3 from, Vector3 to) const {
    const auto start = Nearest(from);
    if (!start) return std::nullopt;
    return FindPath(*start->surface, from, to);
}

std::optional<NavPath> Navigation::FindPath(NavMeshSurface& surface, Vector3 from, Vector3 to) const {
    const auto start = Nearest(surface, from);
    if (!start) return std::nullopt;
    const auto end = Nearest(surface, to);
    if (!end) return std::nullopt;
    // `World` cannot be null here, as `Nearest` would have found no start without one.
    const NavMeshWorld& world = *surface.World();
    const Vector3 origin = surface.Origin();
    float a[3], b[3];
    ToDetour(start->position - origin, a);
    ToDetour(end->position - origin, b);
    NavPath path;
    path.surface = &surface;
    path.polygons.resize(NavMeshWorld::kMaxPath);
    int count = 0;
    const dtStatus status = world.query->findPath(start->polygon, end->polygon, a, b, &world.filter,
                                                  path.polygons.data(), &count, NavMeshWorld::kMaxPath);
    // A partial path is not a failure to Detour: it ends at another polygon than the one asked
    // for, which the comparisons below detect.
    if (dtStatusFailed(status) || count == 0) return std::nullopt;
    path.polygons.resize(static_cast<std::size_t>(count));
    const Vector3 off = end->position - to;
    // Height is left out because the mesh only approximates it. A destination 0.3 m off in both x
    // and z is about 0.42 m away and counts as reached; 0.4 m in both is about 0.57 m and does
    // not, although the path still ends at the mesh point nearest to it.
    path.complete = path.polygons.back() == end->polygon && Vector3{off.x, 0, off.z}.Length() <= kOnMesh;
    if (path.polygons.back() == end->polygon) {
        path.end = end->position;
    } else {
        // The polygon nearest to an unreachable destination: aim at its point closest to it.
        float closest[3];
        world.query->closestPointOnPoly(path.polygons.back(), b, closest, nullptr);
        path.end = FromDetour(closest) + origin;
    }
    return path;
}

// Defined here, where `NavMeshWorld` is a complete type; the header only declares it, and the
// `unique_ptr` member needs the full type to destroy it.
NavMeshSurface::NavMeshSurface() = default;
NavMeshSurface::~NavMeshSurface() = default;

bool NavMeshSurface::Build() {
    // Held locally until both mesh and query are ready, so a failed build leaves `world_`
    // untouched and the destructor frees whatever was allocated.
    auto world = std::make_unique<NavMeshWorld>();
    world->mesh = dtAllocNavMesh();
    // Detour writes into the tile's data as it links it, so each surface gets a copy that it frees itself.
    auto* copy = static_cast<unsigned char*>(dtAlloc(static_cast<int>(data_->bytes.size()), DT_ALLOC_PERM));
    std::memcpy(copy, data_->bytes.data(), data_->bytes.size());
    if (!world->mesh ||
        dtStatusFailed(world->mesh->init(copy, static_cast<int>(data_->bytes.size()), DT_TILE_FREE_DATA))) {
        dtFree(copy);  // a tile that was not added is not the mesh's to free
        GetEngine().GetLog().Error("{}: the navigation mesh could not be read", navMesh);
        return false;
    }
    world->query = dtAllocNavMeshQuery();
    // From here on the mesh owns the copied data through `DT_TILE_FREE_DATA`, so this failure must
    // not free it again.
    if (!world->query || dtStatusFailed(world->query->init(world->mesh, NavMeshWorld::kMaxNodes))) {
        GetEngine().GetLog().Error("{}: the navigation mesh could not be searched", navMesh);
        return false;
    }
    world_ = std::move(world);
    return true;
}

void NavMeshSurface::OnEnable() {
    // Fetched before the load, because constructing `Navigation` is what registers the loader for
    // these files.
    Navigation& nav = GetEngine().Get<Navigation>();
    data_ = GetEngine().GetResources().Load<NavMeshData>(navMesh);
    if (!data_ || !Build()) {
        data_.reset();
        return;
    }
    nav.surfaces_.push_back(this);
}

void NavMeshSurface::OnDisable() {
    // Taken off the list before its world goes, so that no query picks a surface without one.
    // Erasing does nothing when enabling had failed and the surface was never listed.
    if (Navigation* nav = GetEngine().Find<Navigation>()) std::erase(nav->surfaces_, this);
    world_.reset();
    data_.reset();
}

void RegisterNavigationComponents(ComponentTypes& types) {
    types.Add<NavMeshSurface>("NavMeshSurface");
    types.Add<NavMeshAgent>("NavMeshAgent");
}

}  // namespace engine
