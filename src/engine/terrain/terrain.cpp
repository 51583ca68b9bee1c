#include "engine/terrain/terrain.hpp"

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
    flushed.Raise(*this);
}

std::optional<float> Terrain::SampleHeight(Vector3 p) const {
    if (!terrainData) return std::nullopt;
    const Vector3 corner = Object().transform.Position();
    const Vector3 size = terrainData->size;
    const float u = (p.x - corner.x) / size.x, v = (p.z - corner.z) / size.z;
    if (!(u >= 0 && u <= 1 && v >= 0 && v <= 1)) return std::nullopt;
    return corner.y + terrainData->GetInterpolatedHeight(u, v);
}

void Terrain::OnEnable() {
    Renderer::OnEnable();
    Refresh(stale_);
}

// Once a frame, before visibility: a changed height or weight here or around shows in the frame it was made.
void Terrain::OnLateFrame() { Refresh(false); }

Terrain::Sources Terrain::CurrentSources() const {
    Sources s{};
    if (!terrainData) return s;
    const TerrainNeighborhood around(*this);
    for (int k = 0; k < 9; ++k)
        if (const Terrain* t = around.At(k % 3 - 1, k / 3 - 1))
            s[static_cast<std::size_t>(k)] = {t, t->terrainData.get(), t->terrainData->Revision()};
    return s;
}

void Terrain::Refresh(bool force) {
    const Sources sources = CurrentSources();
    auto* collider = GetComponent<TerrainCollider>();
    if (force || sources != sources_ || collider != fed_.TryGet()) Build(sources);
}

void Terrain::Build(const Sources& sources) {
    sources_ = sources;
    stale_ = false;
    auto* collider = GetComponent<TerrainCollider>();
    fed_ = collider;
    if (!terrainData) {
        built_ = false;
        if (collider) collider->SetHeights(0, 0, {}, {});
        return;
    }
    const TerrainNeighborhood around(*this);
    const TerrainData& data = *terrainData;
    step_ = MeshStep(data.HeightmapResolution(), meshResolution);
    BuildTerrainMesh(around, step_, paintResolution, *mesh_);
    ++mesh_->revision;
    Resources& resources = GetEngine().GetResources();
    PaintTerrain(
        around, paintResolution, [&](const std::string& name) { return resources.Load<Texture>(name); }, *paint_);
    ++paint_->revision;
    if (materials_.empty()) materials_.push_back({});
    materials_.front().mainTexture = paint_;
    materialsMade_ = true;
    built_ = true;
    if (collider)
        collider->SetHeights(data.HeightmapResolution(), data.HeightmapResolution(), JoinedHeights(around),
                             {data.size.x, data.size.z});
}

void Terrain::Describe(Fields<Terrain>& f) {
    f("terrainData", &Terrain::terrainData)("meshResolution", &Terrain::meshResolution)(
        "paintResolution", &Terrain::paintResolution)("materials", &Terrain::materials_);
}

}  // namespace engine
