#pragma once
// A terrain tile in the scene: height data placed at the object's position, linked to the tiles beside it, drawn
// and given to the object's `TerrainCollider`.
//
// Links say which tile lies to the left (−x), top (+z), right (+x) and bottom (−z); they take effect on `Flush`,
// which refreshes what the tile draws and the heights of its collider from the links (see terrain_surface.hpp for
// how linked tiles are joined), then raises `flushed`. Both are also refreshed, at the end of the frame's late
// callbacks, when the data of the tile or of a tile around it has changed; never otherwise. A tile is built whole
// once, when it is first enabled with its data; a change of links or of a neighbour's data redoes its seams only,
// and a change of its own data the whole tile. The tile's lower corner is the object's position; the object is not
// rotated or scaled.
//
// A tile is a renderer: its mesh comes through the same lists as every other renderer's, and the window blends its
// paint layers from `WeightTexture` and `DrawnLayers` into a picture of the tile's own whenever the weights change.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "engine/core/event.hpp"
#include "engine/core/object.hpp"
#include "engine/graphics/graphics.hpp"
#include "engine/terrain/terrain_data.hpp"

namespace engine {

class TerrainCollider;

class Terrain final : public Renderer {
public:
    std::shared_ptr<TerrainData> terrainData;
    /// Most vertices along a side of the drawn mesh: it takes every k-th height sample, k the smallest step that
    /// divides the grid and keeps within this. The collider takes every sample.
    int meshResolution = 41;

    /// Paint layers that the drawing blends, one a channel of `WeightTexture`; the rest are left out.
    static constexpr int kDrawnLayers = 4;
    /// How one drawn layer looks: its colour times its texture (none: white), repeated `repeat` times across the
    /// tile along x and z.
    struct DrawnLayer {
        Color color;
        std::shared_ptr<Texture> texture;
        Vector2 repeat{1, 1};
    };

    /// Links the tile to its neighbours; a null one leaves that side open. Applied by `Flush`.
    void SetNeighbors(Terrain* left, Terrain* top, Terrain* right, Terrain* bottom);
    /// Applies the links and rebuilds the drawing and the collider's heights (at once on an active tile, else when
    /// it is next enabled); raises `flushed`.
    void Flush();

    Terrain* LeftNeighbor() const { return applied_[0].TryGet(); }
    Terrain* TopNeighbor() const { return applied_[1].TryGet(); }
    Terrain* RightNeighbor() const { return applied_[2].TryGet(); }
    Terrain* BottomNeighbor() const { return applied_[3].TryGet(); }
    std::uint64_t FlushCount() const { return flushes_; }

    /// The height of the ground, in world space, under a world position; nothing outside the tile or without data.
    std::optional<float> SampleHeight(Vector3 worldPosition) const;

    /// The drawn mesh, in the object's space; null until the tile has been built with data.
    const Mesh* DrawnMesh() const override { return built_ ? mesh_.get() : nullptr; }
    /// The joined weights of the drawn layers, red to alpha; texel centres lie on the mesh's texture coordinates
    /// scaled by (n − 1) / n and moved by half a texel, n texels a side. Null until built.
    const Texture* WeightTexture() const { return built_ ? weights_.get() : nullptr; }
    std::span<const DrawnLayer> DrawnLayers() const { return looks_; }
    /// Times the tile was built whole, and times only its seams were redone.
    std::uint64_t BuildCount() const { return builds_; }
    std::uint64_t SeamCount() const { return seams_; }
    /// Height samples between two vertices of the drawn mesh.
    int DrawnStep() const { return step_; }

    /// Raised by every flush, after the links are applied and the tile rebuilt.
    Event<Terrain&> flushed;

    static void Describe(Fields<Terrain>& f);

private:
    /// What a build was made from: each tile around, its data and the data's revision.
    struct Source {
        const Terrain* tile = nullptr;
        const TerrainData* data = nullptr;
        std::uint64_t revision = 0;
        bool operator==(const Source&) const = default;
    };
    using Sources = std::array<Source, 9>;

    void OnEnable() override;
    void OnLateFrame() override;
    Sources CurrentSources() const;
    /// Rebuilds when forced or when what the last build was made from has changed.
    void Refresh(bool force);
    void Build(const Sources& sources);
    void Look();

    Ref<Terrain> pending_[4];
    Ref<Terrain> applied_[4];
    std::uint64_t flushes_ = 0;
    std::shared_ptr<Mesh> mesh_ = std::make_shared<Mesh>();
    std::shared_ptr<Texture> weights_ = std::make_shared<Texture>();
    std::vector<DrawnLayer> looks_;
    std::vector<float> heights_;  // the collider's, kept so that a seam alone can be redone
    std::uint64_t builds_ = 0, seams_ = 0;
    bool built_ = false;
    bool stale_ = true;  // a flush found the tile inactive
    int step_ = 1;
    Vector3 builtSize_;
    Sources sources_{};
    Ref<TerrainCollider> fed_;
};

}  // namespace engine
