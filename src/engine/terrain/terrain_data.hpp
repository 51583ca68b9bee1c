#pragma once
// Height fields with paint layers: the data of one terrain tile, shared by every tile that shows it.
//
// Heights are a square grid of `HeightmapResolution()` × `HeightmapResolution()` samples, each a fraction in [0, 1]
// of `size.y`, spread evenly over `size.x` (x) and `size.z` (z). Paint layers (alphamaps) are a grid of
// `AlphamapHeight()` rows by `AlphamapWidth()` columns, with one weight per layer, indexed [y, x, layer]; rows run
// along z. Both grids reach from edge to edge: their first and last samples lie on the tile's sides, so that
// tiles cut from one field share the samples of their common edges.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "engine/core/math.hpp"
#include "engine/scene/fields.hpp"

namespace engine {

/// A block of paint-layer weights, [y, x, layer], the layer varying fastest.
struct Alphamap {
    int height = 0, width = 0, layers = 0;
    std::vector<float> weights;

    Alphamap() = default;
    Alphamap(int h, int w, int l) : height(h), width(w), layers(l), weights(static_cast<std::size_t>(h * w * l)) {}
    float& At(int y, int x, int layer) { return weights[Index(y, x, layer)]; }
    float At(int y, int x, int layer) const { return weights[Index(y, x, layer)]; }
    bool operator==(const Alphamap&) const = default;

private:
    std::size_t Index(int y, int x, int layer) const {
        return (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) *
                   static_cast<std::size_t>(layers) +
               static_cast<std::size_t>(layer);
    }
};

/// How one paint layer looks: its colour, times a texture repeated every `tileSize` metres when one is named.
struct TerrainLayer {
    Color color;
    std::string texture;  ///< a texture in the content ("textures/Grass"), or empty
    float tileSize = 10;  ///< metres
    bool operator==(const TerrainLayer&) const = default;
};

class TerrainData : public Asset {
public:
    /// Width (x), greatest height (y) and length (z) of the tile, in metres.
    Vector3 size{500, 100, 500};
    /// The look of each paint layer, by layer; a layer past the end is drawn grey.
    std::vector<TerrainLayer> layers;

    TerrainData() = default;
    /// A flat tile of `resolution` × `resolution` height samples (at least 2) and an alphamap whose first layer has
    /// every weight.
    TerrainData(int resolution, Vector3 size, int alphamapResolution, int alphamapLayers);

    int HeightmapResolution() const { return resolution_; }
    /// The sample at column x, row z, as a fraction of `size.y`. Raises std::out_of_range outside the grid.
    float GetHeight(int x, int z) const;
    void SetHeight(int x, int z, float fraction);
    /// Bilinear height, in metres above the tile, at fractions (u along x, v along z) of the tile, each clamped to
    /// [0, 1].
    float GetInterpolatedHeight(float u, float v) const;

    int AlphamapWidth() const { return alphamapWidth_; }
    int AlphamapHeight() const { return alphamapHeight_; }
    int AlphamapLayers() const { return alphamapLayers_; }
    /// The weights of a rectangle; raises std::out_of_range when it leaves the alphamap.
    Alphamap GetAlphamaps(int x, int y, int width, int height) const;
    void SetAlphamaps(int x, int y, const Alphamap& weights);
    /// The weights at fractions (u along x, v along z) of the tile, each clamped to [0, 1], interpolated between
    /// texels and divided by their sum; the first layer alone where they add up to nothing. `out` takes one weight
    /// per layer.
    void GetInterpolatedWeights(float u, float v, std::span<float> out) const;

    /// Grows whenever a height or a weight is written, so that what is drawn from the tile can tell that it is out of
    /// date. Changes of `size` and `layers` are seen at the next flush.
    std::uint64_t Revision() const { return revision_; }

private:
    int resolution_ = 0;
    std::vector<float> heights_;
    int alphamapWidth_ = 0, alphamapHeight_ = 0, alphamapLayers_ = 0;
    Alphamap alphamap_;
    std::uint64_t revision_ = 0;
};

}  // namespace engine
