#include "engine/terrain/terrain.hpp"

#include "engine/scene/resources.hpp"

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

void Terrain::Describe(Fields<Terrain>& f) { f("terrainData", &Terrain::terrainData); }

}  // namespace engine
