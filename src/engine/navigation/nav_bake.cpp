/*
 * Gathers box and terrain colliders as triangles and water boxes, then runs them through Recast to
 * make the data of a single Detour tile. CollectNavGeometry brings each shape into the bake's
 * space through BakeSpace; BakeNavMesh goes from a voxel grid to regions, outlines, polygons and
 * sampled heights, each stage reading what earlier ones left. Water adds no triangles: it only
 * takes ground away, after the compact grid is built and before it is eroded. A stage that fails
 * ends the bake with empty data and a reason.
 */
#include "engine/navigation/nav_bake.hpp"

#include <DetourNavMeshBuilder.h>
#include <Recast.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

#include "engine/physics/colliders.hpp"
#include "engine/scene/engine.hpp"
#include "engine/terrain/terrain.hpp"

namespace engine {

namespace {

// The walkable test reads a triangle's normal as (b - a) x (c - a); each is wound so that it faces outward.
void AddTriangle(NavGeometry& g, std::uint32_t a, std::uint32_t b, std::uint32_t c, Vector3 outward) {
    const Vector3 &pa = g.vertices[a], &pb = g.vertices[b], &pc = g.vertices[c];
    // Callers may pass the corners in either order. For (0,0,0), (1,0,0), (0,0,1) the cross
    // product is (0,-1,0); against an upward `outward` the dot is -1, so b and c change places.
    if (Dot(Cross(pb - pa, pc - pa), outward) < 0) std::swap(b, c);
    g.indexes.insert(g.indexes.end(), {a, b, c});
}

// The corners must go round the quad, since it is split along the diagonal from a to c. Each quad
// brings its own four vertices and shares none with its neighbours.
void AddQuad(NavGeometry& g, Vector3 a, Vector3 b, Vector3 c, Vector3 d, Vector3 outward) {
    const auto base = static_cast<std::uint32_t>(g.vertices.size());
    g.vertices.insert(g.vertices.end(), {a, b, c, d});
    AddTriangle(g, base, base + 1, base + 2, outward);
    AddTriangle(g, base, base + 2, base + 3, outward);
}

// From an object's space into the bake's.
struct BakeSpace {
    const Transform* space;
    Vector3 operator()(const Transform& t, Vector3 local) const {
        const Vector3 world = t.TransformPoint(local);
        return space ? space->InverseTransformPoint(world) : world;
    }
    // Used for the `outward` of AddTriangle, where only the sign of a dot product counts, so the
    // result need not have unit length.
    Vector3 Direction(const Transform& t, Vector3 local) const {
        const Vector3 world = t.TransformDirection(local);
        return space ? space->InverseTransformDirection(world) : world;
    }
};

// Adds six faces of two triangles each, so 24 vertices and 12 triangles a box. The corners are
// transformed one by one, so a turned box keeps its true shape.
void AddBox(NavGeometry& g, const BoxCollider& box, BakeSpace into) {
    const Transform& t = box.Object().transform;
    const Vector3 h = box.size * 0.5f;
    auto corner = [&](float sx, float sy, float sz) {
        return into(t, box.center + Vector3{sx * h.x, sy * h.y, sz * h.z});
    };
    for (int axis = 0; axis < 3; ++axis)
        for (float side : {-1.0f, 1.0f}) {
            // The face's four corners, going round it, from the two other axes.
            Vector3 c[4];
            // From one corner to the next only u or v changes, which keeps the four in order round
            // the face. For axis 1 and side 1 they are (-1,1,-1), (-1,1,1), (1,1,1), (1,1,-1), the
            // top face.
            const float u[4] = {-1, 1, 1, -1}, v[4] = {-1, -1, 1, 1};
            for (int i = 0; i < 4; ++i) {
                float s[3];
                s[axis] = side;
                s[(axis + 1) % 3] = u[i];
                s[(axis + 2) % 3] = v[i];
                c[i] = corner(s[0], s[1], s[2]);
            }
            Vector3 local;
            local[axis] = side;
            AddQuad(g, c[0], c[1], c[2], c[3], into.Direction(t, local));
        }
}

void AddWater(NavGeometry& g, const BoxCollider& box, BakeSpace into) {
    const Transform& t = box.Object().transform;
    const Vector3 h = box.size * 0.5f;
    constexpr float kFar = std::numeric_limits<float>::max();
    // Starts inside out, so that the first corner sets both ends. The result is aligned to the
    // bake's axes: a square box turned 45 degrees about the vertical marks a footprint about 1.41
    // times as wide.
    NavGeometry::Box b{Vector3::One() * kFar, Vector3::One() * -kFar};
    for (float sx : {-1.0f, 1.0f})
        for (float sy : {-1.0f, 1.0f})
            for (float sz : {-1.0f, 1.0f}) {
                const Vector3 p = into(t, box.center + Vector3{sx * h.x, sy * h.y, sz * h.z});
                for (int axis = 0; axis < 3; ++axis) {
                    b.min[axis] = std::min(b.min[axis], p[axis]);
                    b.max[axis] = std::max(b.max[axis], p[axis]);
                }
            }
    g.water.push_back(b);
}

// A height grid over the object's x-z plane, `heights[row * columns + column]` metres above the object.
void AddHeightGrid(NavGeometry& g, const Transform& t, int columns, int rows, auto height, Vector2 size,
                   BakeSpace into) {
    const auto base = static_cast<std::uint32_t>(g.vertices.size());
    // The samples lie on the edges of the squares, one more than there are squares: 5 columns over
    // 100 m stand 25 m apart.
    const float dx = size.x / static_cast<float>(columns - 1), dz = size.y / static_cast<float>(rows - 1);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c)
            g.vertices.push_back(into(t, {static_cast<float>(c) * dx, height(c, r), static_cast<float>(r) * dz}));
    // One direction serves the whole grid, as a surface with one height per point has its top on
    // the same side throughout.
    const Vector3 up = into.Direction(t, Vector3::Up());
    auto at = [&](int c, int r) { return base + static_cast<std::uint32_t>(r * columns + c); };
    // The same split of each square into two triangles as the terrain collider's.
    for (int r = 0; r + 1 < rows; ++r)
        for (int c = 0; c + 1 < columns; ++c) {
            // Both triangles share the diagonal from (c+1, r) to (c, r+1). Their corner order here
            // does not matter, as AddTriangle winds them.
            AddTriangle(g, at(c, r), at(c + 1, r), at(c, r + 1), up);
            AddTriangle(g, at(c + 1, r + 1), at(c, r + 1), at(c + 1, r), up);
        }
}

void AddTerrain(NavGeometry& g, const TerrainCollider& ground, BakeSpace into) {
    const Transform& t = ground.Object().transform;
    // The collider's own heights come first; the Terrain beside it is read only when there are
    // fewer than two columns. With neither, the collider adds nothing to the bake.
    if (ground.Columns() >= 2) {
        const std::span<const float> h = ground.Heights();
        const int columns = ground.Columns();
        AddHeightGrid(
            g, t, columns, ground.Rows(),
            [&](int c, int r) {
                return h[static_cast<std::size_t>(r) * static_cast<std::size_t>(columns) + static_cast<std::size_t>(c)];
            },
            ground.Size(), into);
        return;
    }
    const Terrain* tile = ground.Object().GetComponent<Terrain>();
    if (!tile || !tile->terrainData) return;
    const TerrainData& data = *tile->terrainData;
    const int n = data.HeightmapResolution();
    AddHeightGrid(
        g, t, n, n, [&](int c, int r) { return data.GetHeight(c, r) * data.size.y; }, {data.size.x, data.size.z}, into);
}

// One overload for each Recast type lets a single deleter serve them all, so every early return in
// BakeNavMesh frees what was allocated up to then.
struct RecastFree {
    void operator()(rcHeightfield* p) const { rcFreeHeightField(p); }
    void operator()(rcCompactHeightfield* p) const { rcFreeCompactHeightfield(p); }
    void operator()(rcContourSet* p) const { rcFreeContourSet(p); }
    void operator()(rcPolyMesh* p) const { rcFreePolyMesh(p); }
    void operator()(rcPolyMeshDetail* p) const { rcFreePolyMeshDetail(p); }
};
template <class T>
using RecastPtr = std::unique_ptr<T, RecastFree>;

// Ground under water is not walkable: below the lowest ground height, or below the top of a water box. Marked
// before the walkable area is eroded, so that walkers keep their distance from the shore as from any edge.
void MarkWater(rcContext& ctx, const NavGeometry& g, const NavBakeSettings& s, rcCompactHeightfield& compact) {
    for (const NavGeometry::Box& box : g.water) {
        // The marked volume reaches down to the bottom of the grid, not to the box's own
        // underside, so a bed deeper than the water box is taken out too.
        const float lo[3] = {box.min.x, compact.bmin[1], box.min.z}, hi[3] = {box.max.x, box.max.y, box.max.z};
        rcMarkBoxArea(&ctx, lo, hi, RC_NULL_AREA, compact);
    }
    // Half a cell's height of grace: ground baked at exactly the lowest height is not under it.
    const float lowest = s.lowestGround - compact.ch * 0.5f;
    for (int i = 0; i < compact.spanCount; ++i) {
        // Span heights are whole cells above the grid's bottom. With a bottom of -1, cells of 0.2
        // and a lowest ground of 0, the limit is -0.1: a span at 4 lies at -0.2 and is cleared,
        // one at 5 lies at 0 and stays.
        const float floor = compact.bmin[1] + static_cast<float>(compact.spans[i].y) * compact.ch;
        if (floor < lowest) compact.areas[i] = RC_NULL_AREA;
    }
}

}  // namespace

NavGeometry CollectNavGeometry(Engine& engine, const Transform* space) {
    NavGeometry g;
    const BakeSpace into{space};
    for (const BoxCollider* box : engine.FindObjectsOfType<BoxCollider>()) {
        // Disabled or inactive colliders are left out, water included, so whatever should be baked
        // must be made active before this call.
        if (!box->IsActiveAndEnabled()) continue;
        if (!box->isTrigger)
            AddBox(g, *box, into);
        else if (box->Object().name == "Water")
            AddWater(g, *box, into);
    }
    for (const TerrainCollider* ground : engine.FindObjectsOfType<TerrainCollider>())
        if (!ground->isTrigger && ground->IsActiveAndEnabled()) AddTerrain(g, *ground, into);
    return g;
}

BakedNavMesh BakeNavMesh(const NavGeometry& geometry, const NavBakeSettings& s) {
    // Triangles are added three indexes at a time, so this means none at all. It also keeps
    // front() below from being called on an empty vector; a scene of water alone ends here.
    if (geometry.indexes.size() < 3) return {{}, "there is nothing solid to walk on"};
    // Recast reads the vertices as a flat array of floats, so Vector3 must stay three packed
    // floats in x, y, z order.
    const auto* verts = &geometry.vertices.front().x;
    const int nverts = static_cast<int>(geometry.vertices.size());
    const int ntris = static_cast<int>(geometry.indexes.size() / 3);
    std::vector<int> tris(geometry.indexes.begin(), geometry.indexes.end());

    rcConfig cfg{};
    cfg.cs = s.cellSize;
    cfg.ch = s.cellHeight;
    cfg.walkableSlopeAngle = s.agentSlope;
    // Metres become whole cells, rounded to the cautious side: headroom and radius up, climb down.
    // With the default settings, 2 m of headroom is 10 cells, a climb of 0.5 m is 2 cells (0.4 m)
    // and a radius of 0.6 m is 1 cell.
    cfg.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / s.cellHeight));
    cfg.walkableClimb = static_cast<int>(std::floor(s.agentClimb / s.cellHeight));
    cfg.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / s.cellSize));
    cfg.maxEdgeLen = static_cast<int>(12 / s.cellSize);
    cfg.maxSimplificationError = 1.3f;
    // Region sizes are in cells, so they change with the cell size: at 0.6 m, 64 cells are about
    // 23 square metres and 400 are 144. Isolated regions under the first are dropped; those under
    // the second are merged into neighbours where possible.
    cfg.minRegionArea = 8 * 8;
    cfg.mergeRegionArea = 20 * 20;
    // Detour takes no more than six vertices a polygon.
    cfg.maxVertsPerPoly = 6;
    cfg.detailSampleDist = s.cellSize * 6;
    cfg.detailSampleMaxError = s.cellHeight;
    // The grid is fitted to the triangles' vertices alone; water boxes do not widen it.
    rcCalcBounds(verts, nverts, cfg.bmin, cfg.bmax);
    rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);

    rcContext ctx(false);
    RecastPtr<rcHeightfield> solid(rcAllocHeightfield());
    if (!rcCreateHeightfield(&ctx, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch))
        return {{}, "the scene is too large to bake"};
    // Zero is Recast's null area. Only triangles within the slope limit are marked walkable; the
    // steeper ones are still rasterised and stand as obstacles.
    std::vector<unsigned char> areas(static_cast<std::size_t>(ntris), 0);
    rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, verts, nverts, tris.data(), ntris, areas.data());
    if (!rcRasterizeTriangles(&ctx, verts, nverts, tris.data(), areas.data(), ntris, *solid, cfg.walkableClimb))
        return {{}, "the shapes could not be rasterised"};
    // The order matters: this filter can make a span walkable when it is a low step above a
    // walkable one, while the next two only take walkability away and so must have the last word.
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *solid);
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid);

    RecastPtr<rcCompactHeightfield> compact(rcAllocCompactHeightfield());
    if (!rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid, *compact))
        return {{}, "the walkable surface could not be divided into regions"};
    MarkWater(ctx, geometry, s, *compact);
    // Each call works on what the one before left in the compact grid: regions grow from the
    // distance field, which must be measured after the erosion.
    if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *compact) || !rcBuildDistanceField(&ctx, *compact) ||
        !rcBuildRegions(&ctx, *compact, 0, cfg.minRegionArea, cfg.mergeRegionArea))
        return {{}, "the walkable surface could not be divided into regions"};
    RecastPtr<rcContourSet> contours(rcAllocContourSet());
    if (!rcBuildContours(&ctx, *compact, cfg.maxSimplificationError, cfg.maxEdgeLen, *contours))
        return {{}, "the walkable surface has no outline"};
    RecastPtr<rcPolyMesh> poly(rcAllocPolyMesh());
    if (!rcBuildPolyMesh(&ctx, *contours, cfg.maxVertsPerPoly, *poly) || poly->npolys == 0)
        return {{}, "there is no walkable surface"};
    RecastPtr<rcPolyMeshDetail> detail(rcAllocPolyMeshDetail());
    if (!rcBuildPolyMeshDetail(&ctx, *poly, *compact, cfg.detailSampleDist, cfg.detailSampleMaxError, *detail))
        return {{}, "the surface's heights could not be sampled"};
    // Recast leaves the flags at zero, and a Detour query filter passes over polygons that share
    // no flag with it, so without this step no path would be found.
    for (int i = 0; i < poly->npolys; ++i) poly->flags[i] = poly->areas[i] == RC_WALKABLE_AREA ? 1 : 0;

    // Zeroed first, so the fields not set below mean no off-mesh links and a tile at 0, 0. The
    // arrays are borrowed from `poly` and `detail`, which must live until the data is created.
    dtNavMeshCreateParams params{};
    params.verts = poly->verts;
    params.vertCount = poly->nverts;
    params.polys = poly->polys;
    params.polyAreas = poly->areas;
    params.polyFlags = poly->flags;
    params.polyCount = poly->npolys;
    params.nvp = poly->nvp;
    params.detailMeshes = detail->meshes;
    params.detailVerts = detail->verts;
    params.detailVertsCount = detail->nverts;
    params.detailTris = detail->tris;
    params.detailTriCount = detail->ntris;
    // Unlike the sizes in `cfg`, these are in metres.
    params.walkableHeight = s.agentHeight;
    params.walkableRadius = s.agentRadius;
    params.walkableClimb = s.agentClimb;
    rcVcopy(params.bmin, poly->bmin);
    rcVcopy(params.bmax, poly->bmax);
    params.cs = cfg.cs;
    params.ch = cfg.ch;
    params.buildBvTree = true;
    unsigned char* data = nullptr;
    int size = 0;
    if (!dtCreateNavMeshData(&params, &data, &size)) return {{}, "the mesh has too many polygons for one tile"};
    BakedNavMesh out;
    // Detour allocated the buffer, so it is copied into the vector and given back with dtFree. The
    // error stays empty; callers tell success by data that is not empty.
    out.data.assign(data, data + size);
    dtFree(data);
    return out;
}

}  // namespace engine
