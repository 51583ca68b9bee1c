#include "engine/navigation/nav_bake.hpp"

#include <DetourNavMeshBuilder.h>
#include <Recast.h>

#include <cmath>
#include <memory>

#include "engine/physics/colliders.hpp"
#include "engine/scene/engine.hpp"

namespace engine {

namespace {

void AddQuad(NavGeometry& g, Vector3 a, Vector3 b, Vector3 c, Vector3 d, Vector3 outward) {
    const auto base = static_cast<std::uint32_t>(g.vertices.size());
    g.vertices.insert(g.vertices.end(), {a, b, c, d});
    // The walkable test reads a triangle's normal as (b - a) x (c - a); make it face outward.
    const bool flip = Dot(Cross(b - a, c - a), outward) < 0;
    const std::uint32_t order[6] = {0, 1, 2, 0, 2, 3};
    const std::uint32_t flipped[6] = {0, 2, 1, 0, 3, 2};
    for (std::uint32_t i : flip ? flipped : order) g.indexes.push_back(base + i);
}

struct RecastFree {
    void operator()(rcHeightfield* p) const { rcFreeHeightField(p); }
    void operator()(rcCompactHeightfield* p) const { rcFreeCompactHeightfield(p); }
    void operator()(rcContourSet* p) const { rcFreeContourSet(p); }
    void operator()(rcPolyMesh* p) const { rcFreePolyMesh(p); }
    void operator()(rcPolyMeshDetail* p) const { rcFreePolyMeshDetail(p); }
};
template <class T>
using RecastPtr = std::unique_ptr<T, RecastFree>;

}  // namespace

NavGeometry CollectSolidBoxes(Engine& engine) {
    NavGeometry g;
    for (const BoxCollider* box : engine.FindObjectsOfType<BoxCollider>()) {
        if (box->isTrigger || !box->IsActiveAndEnabled()) continue;
        const Transform& t = box->Object().transform;
        const Vector3 h = box->size * 0.5f;
        auto corner = [&](float sx, float sy, float sz) {
            return t.TransformPoint(box->center + Vector3{sx * h.x, sy * h.y, sz * h.z});
        };
        for (int axis = 0; axis < 3; ++axis)
            for (float side : {-1.0f, 1.0f}) {
                // The face's four corners, going round it, from the two other axes.
                Vector3 c[4];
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
                AddQuad(g, c[0], c[1], c[2], c[3], t.TransformDirection(local));
            }
    }
    return g;
}

BakedNavMesh BakeNavMesh(const NavGeometry& geometry, const NavBakeSettings& s) {
    if (geometry.indexes.size() < 3) return {{}, "there is nothing solid to walk on"};
    const auto* verts = &geometry.vertices.front().x;
    const int nverts = static_cast<int>(geometry.vertices.size());
    const int ntris = static_cast<int>(geometry.indexes.size() / 3);
    std::vector<int> tris(geometry.indexes.begin(), geometry.indexes.end());

    rcConfig cfg{};
    cfg.cs = s.cellSize;
    cfg.ch = s.cellHeight;
    cfg.walkableSlopeAngle = s.agentSlope;
    cfg.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / s.cellHeight));
    cfg.walkableClimb = static_cast<int>(std::floor(s.agentClimb / s.cellHeight));
    cfg.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / s.cellSize));
    cfg.maxEdgeLen = static_cast<int>(12 / s.cellSize);
    cfg.maxSimplificationError = 1.3f;
    cfg.minRegionArea = 8 * 8;
    cfg.mergeRegionArea = 20 * 20;
    cfg.maxVertsPerPoly = 6;
    cfg.detailSampleDist = s.cellSize * 6;
    cfg.detailSampleMaxError = s.cellHeight;
    rcCalcBounds(verts, nverts, cfg.bmin, cfg.bmax);
    rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);

    rcContext ctx(false);
    RecastPtr<rcHeightfield> solid(rcAllocHeightfield());
    if (!rcCreateHeightfield(&ctx, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch))
        return {{}, "the scene is too large to bake"};
    std::vector<unsigned char> areas(static_cast<std::size_t>(ntris), 0);
    rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, verts, nverts, tris.data(), ntris, areas.data());
    if (!rcRasterizeTriangles(&ctx, verts, nverts, tris.data(), areas.data(), ntris, *solid, cfg.walkableClimb))
        return {{}, "the shapes could not be rasterised"};
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *solid);
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid);

    RecastPtr<rcCompactHeightfield> compact(rcAllocCompactHeightfield());
    if (!rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid, *compact) ||
        !rcErodeWalkableArea(&ctx, cfg.walkableRadius, *compact) || !rcBuildDistanceField(&ctx, *compact) ||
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
    for (int i = 0; i < poly->npolys; ++i) poly->flags[i] = poly->areas[i] == RC_WALKABLE_AREA ? 1 : 0;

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
    out.data.assign(data, data + size);
    dtFree(data);
    return out;
}

}  // namespace engine
