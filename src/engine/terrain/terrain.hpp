#pragma once
// A terrain tile in the scene: height data placed at the object's position, linked to the tiles beside it.
//
// Links say which tile lies to the left (−x), top (+z), right (+x) and bottom (−z); they take effect on `Flush`,
// which raises `flushed` so that drawing and the collider rebuild their edges from the links. The tile's lower
// corner is the object's position; the object is not rotated or scaled.

#include <cstdint>
#include <memory>
#include <optional>

#include "engine/core/event.hpp"
#include "engine/core/object.hpp"
#include "engine/scene/component.hpp"
#include "engine/terrain/terrain_data.hpp"

namespace engine {

class Terrain final : public Component {
public:
    std::shared_ptr<TerrainData> terrainData;

    /// Links the tile to its neighbours; a null one leaves that side open. Applied by `Flush`.
    void SetNeighbors(Terrain* left, Terrain* top, Terrain* right, Terrain* bottom);
    /// Applies the links; raises `flushed`.
    void Flush();

    Terrain* LeftNeighbor() const { return applied_[0].TryGet(); }
    Terrain* TopNeighbor() const { return applied_[1].TryGet(); }
    Terrain* RightNeighbor() const { return applied_[2].TryGet(); }
    Terrain* BottomNeighbor() const { return applied_[3].TryGet(); }
    std::uint64_t FlushCount() const { return flushes_; }

    /// The height of the ground, in world space, under a world position; nothing outside the tile or without data.
    std::optional<float> SampleHeight(Vector3 worldPosition) const;

    /// Raised by every flush, after the links are applied: the hook of drawing and of the terrain collider.
    Event<Terrain&> flushed;

    static void Describe(Fields<Terrain>& f);

private:
    Ref<Terrain> pending_[4];
    Ref<Terrain> applied_[4];
    std::uint64_t flushes_ = 0;
};

}  // namespace engine
