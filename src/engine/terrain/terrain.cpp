/*
 * Builds what a terrain tile shows and collides with, and decides when that must be done again.
 * Links wait in `pending_` until `Flush` copies them to `applied_`. `Refresh`, run on a flush, on
 * enabling and once a frame, compares the tiles around, their data and revisions with those of the
 * last build and calls `Build` on a difference. `Build` then redoes the whole tile or only its
 * seams, and feeds mesh, weights, looks and collider together.
 */
#include "engine/terrain/terrain.hpp"

#include <algorithm>

#include "engine/physics/colliders.hpp"
#include "engine/scene/resources.hpp"
#include "engine/terrain/terrain_surface.hpp"

namespace engine {

void Terrain::SetNeighbors(Terrain* left, Terrain* top, Terrain* right, Terrain* bottom) {
    pending_[0] = left;
    pending_[1] = top;
    pending_[2] = right;
    pending_[3] = bottom;
}

void Terrain::Flush() {
    for (int i = 0; i < 4; ++i) applied_[i] = pending_[i];
    ++flushes_;
    // A pooled tile is flushed as it is unlinked; it is built again when it comes back, not now.
    if (IsActiveAndEnabled())
        Refresh(true);
    else
        stale_ = true;
    // Raised for an inactive tile too, whose build is then still to come.
    flushed.Raise(*this);
}

std::optional<float> Terrain::SampleHeight(Vector3 p) const {
    if (!terrainData) return std::nullopt;
    const Vector3 corner = Object().transform.Position();
    const Vector3 size = terrainData->size;
    const float u = (p.x - corner.x) / size.x, v = (p.z - corner.z) / size.z;
    // Both edges count as inside. Written as a negation so that a NaN, as 0 / 0 on a tile of zero
    // size gives, is turned away as well.
    if (!(u >= 0 && u <= 1 && v >= 0 && v <= 1)) return std::nullopt;
    return corner.y + terrainData->GetInterpolatedHeight(u, v);
}

void Terrain::OnEnable() {
    Renderer::OnEnable();
    // Even when not forced this compares sources, so data changed while the tile was disabled is
    // caught.
    Refresh(stale_);
}

// Once a frame, before visibility: a changed height or weight here or around shows in the frame it was made.
void Terrain::OnLateFrame() { Refresh(false); }

Terrain::Sources Terrain::CurrentSources() const {
    Sources s{};
    if (!terrainData) return s;
    const TerrainNeighborhood around(*this);
    // Goes row by row from (-1, -1) at k = 0 to (1, 1) at k = 8; k = 4 is (0, 0), the tile itself,
    // which `Build` relies on.
    for (int k = 0; k < 9; ++k)
        if (const Terrain* t = around.At(k % 3 - 1, k / 3 - 1))
            s[static_cast<std::size_t>(k)] = {t, t->terrainData.get(), t->terrainData->Revision()};
    return s;
}

void Terrain::Refresh(bool force) {
    const Sources sources = CurrentSources();
    auto* collider = GetComponent<TerrainCollider>();
    // `size` and `layers` are not compared, so a change to them alone waits for a forced refresh.
    if (force || sources != sources_ || collider != fed_.TryGet()) Build(sources);
}

void Terrain::Build(const Sources& sources) {
    auto* collider = GetComponent<TerrainCollider>();
    // Only the neighbours changed: the tile's own points stay as they were built.
    const bool seamsOnly = built_ && terrainData && sources[4] == sources_[4] && terrainData->size == builtSize_ &&
                           step_ == MeshStep(terrainData->HeightmapResolution(), meshResolution) &&
                           collider == fed_.TryGet();
    // Stored only after `seamsOnly` has been worked out, since that compares against the previous
    // build's values.
    sources_ = sources;
    stale_ = false;
    fed_ = collider;
    if (!terrainData) {
        // Hides the mesh and makes the next build with data a whole one.
        built_ = false;
        if (collider) collider->SetHeights(0, 0, {}, {});
        return;
    }
    ++(seamsOnly ? seams_ : builds_);
    builtSize_ = terrainData->size;
    const TerrainNeighborhood around(*this);
    const TerrainData& data = *terrainData;
    step_ = MeshStep(data.HeightmapResolution(), meshResolution);
    BuildTerrainMesh(around, step_, seamsOnly, *mesh_);
    ++mesh_->revision;
    JoinWeights(around, seamsOnly, *weights_);
    ++weights_->revision;
    // Runs for a seams-only build too, so a flush picks up edited layers.
    Look();
    built_ = true;
    JoinHeights(around, seamsOnly, heights_);
    // The collider gets the full grid whatever `step_` the mesh uses.
    if (collider)
        collider->SetHeights(data.HeightmapResolution(), data.HeightmapResolution(), heights_,
                             {data.size.x, data.size.z});
}

void Terrain::Look() {
    const TerrainData& data = *terrainData;
    Resources& resources = GetEngine().GetResources();
    // Data without paint layers still gets one look, and layers past `kDrawnLayers` get none.
    looks_.assign(static_cast<std::size_t>(std::clamp(data.AlphamapLayers(), 1, kDrawnLayers)), {});
    for (std::size_t l = 0; l < looks_.size(); ++l) {
        DrawnLayer& look = looks_[l];
        if (l >= data.layers.size()) {
            look.color = {0.5f, 0.5f, 0.5f, 1};
            continue;
        }
        const TerrainLayer& layer = data.layers[l];
        look.color = layer.color;
        if (!layer.texture.empty()) look.texture = resources.Load<Texture>(layer.texture);
        // A 500 m side with 10 m tiles repeats the texture 50 times.
        look.repeat = {data.size.x / layer.tileSize, data.size.z / layer.tileSize};
    }
    // Adds a default material only when none is set.
    if (materials_.empty()) materials_.push_back({});
    materialsMade_ = true;
}

void Terrain::Describe(Fields<Terrain>& f) {
    f("terrainData", &Terrain::terrainData)("meshResolution", &Terrain::meshResolution)("materials",
                                                                                        &Terrain::materials_);
}

}  // namespace engine
