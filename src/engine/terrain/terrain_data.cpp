/*
 * Stores one tile's height grid and paint weights, and reads both back either by sample or blended
 * at a fraction of the tile. Single samples and rectangles are checked against the grid and raise
 * an error outside it, while the interpolating readers clamp their position instead. Writers raise
 * `revision_`, which a terrain compares once a frame to learn that its build is out of date.
 */
#include "engine/terrain/terrain_data.hpp"

#include <algorithm>
#include <stdexcept>
#include <tuple>

namespace engine {

// `resolution_` is declared before `heights_`, so the grid is sized from the corrected value: a
// resolution of 1 becomes 2 and gives 4 samples, all zero.
TerrainData::TerrainData(int resolution, Vector3 size_, int alphamapResolution, int alphamapLayers)
    : size(size_),
      resolution_(resolution < 2 ? 2 : resolution),
      heights_(static_cast<std::size_t>(resolution_ * resolution_)),
      alphamapWidth_(alphamapResolution),
      alphamapHeight_(alphamapResolution),
      alphamapLayers_(alphamapLayers),
      alphamap_(alphamapResolution, alphamapResolution, alphamapLayers) {
    if (alphamapLayers > 0)
        for (int y = 0; y < alphamapHeight_; ++y)
            for (int x = 0; x < alphamapWidth_; ++x) alphamap_.At(y, x, 0) = 1;
}

float TerrainData::GetHeight(int x, int z) const {
    if (x < 0 || z < 0 || x >= resolution_ || z >= resolution_)
        throw std::out_of_range("height sample outside the tile");
    // Rows run along z: with a resolution of 3, x = 1 and z = 2 is index 2 * 3 + 1 = 7.
    return heights_[static_cast<std::size_t>(z) * static_cast<std::size_t>(resolution_) + static_cast<std::size_t>(x)];
}

void TerrainData::SetHeight(int x, int z, float fraction) {
    if (x < 0 || z < 0 || x >= resolution_ || z >= resolution_)
        throw std::out_of_range("height sample outside the tile");
    heights_[static_cast<std::size_t>(z) * static_cast<std::size_t>(resolution_) + static_cast<std::size_t>(x)] =
        Clamp01(fraction);
    // Grows even when the stored value is the same. Many writes within a frame still cost a
    // terrain one rebuild, as it compares once.
    ++revision_;
}

float TerrainData::GetInterpolatedHeight(float u, float v) const {
    // A default-constructed tile has no samples at all.
    if (resolution_ < 2) return 0;
    const float fx = Clamp01(u) * static_cast<float>(resolution_ - 1);
    const float fz = Clamp01(v) * static_cast<float>(resolution_ - 1);
    // The far edge belongs to the last cell. With 5 samples, u = 1 gives fx = 4, x0 = 3 and tx =
    // 1; a plain cast would give x0 = 4, and reading x0 + 1 would throw.
    const int x0 = fx >= static_cast<float>(resolution_ - 1) ? resolution_ - 2 : static_cast<int>(fx);
    const int z0 = fz >= static_cast<float>(resolution_ - 1) ? resolution_ - 2 : static_cast<int>(fz);
    const float tx = fx - static_cast<float>(x0), tz = fz - static_cast<float>(z0);
    const float low = LerpUnclamped(GetHeight(x0, z0), GetHeight(x0 + 1, z0), tx);
    const float high = LerpUnclamped(GetHeight(x0, z0 + 1), GetHeight(x0 + 1, z0 + 1), tx);
    return LerpUnclamped(low, high, tz) * size.y;
}

// Returns a copy: edits to it reach the tile only through `SetAlphamaps`.
Alphamap TerrainData::GetAlphamaps(int x, int y, int width, int height) const {
    if (x < 0 || y < 0 || width < 0 || height < 0 || x + width > alphamapWidth_ || y + height > alphamapHeight_)
        throw std::out_of_range("the rectangle leaves the alphamap");
    Alphamap out(height, width, alphamapLayers_);
    for (int j = 0; j < height; ++j)
        for (int i = 0; i < width; ++i)
            for (int l = 0; l < alphamapLayers_; ++l) out.At(j, i, l) = alphamap_.At(y + j, x + i, l);
    return out;
}

// The layer count must match exactly, though the rectangle may be smaller than the alphamap.
// Weights are stored as given, neither clamped nor normalised; `GetInterpolatedWeights` does that
// on reading.
void TerrainData::SetAlphamaps(int x, int y, const Alphamap& weights) {
    if (x < 0 || y < 0 || weights.layers != alphamapLayers_ || x + weights.width > alphamapWidth_ ||
        y + weights.height > alphamapHeight_)
        throw std::out_of_range("the weights leave the alphamap");
    for (int j = 0; j < weights.height; ++j)
        for (int i = 0; i < weights.width; ++i)
            for (int l = 0; l < alphamapLayers_; ++l) alphamap_.At(y + j, x + i, l) = weights.At(j, i, l);
    ++revision_;
}

void TerrainData::GetInterpolatedWeights(float u, float v, std::span<float> out) const {
    for (float& w : out) w = 0;
    if (out.empty()) return;
    // Without an alphamap the first layer covers everything, so the result still adds up to 1.
    if (alphamapLayers_ == 0 || alphamapWidth_ == 0 || alphamapHeight_ == 0) {
        out[0] = 1;
        return;
    }
    // One axis's two texels and the share of the second; a single texel covers the whole tile.
    const auto span = [](float t, int count) {
        const float f = Clamp01(t) * static_cast<float>(count - 1);
        // With 5 texels, t = 1 gives texels 3 and 4 and a share of 1, so the second index stays
        // inside. With one texel both indexes are 0 and the share is 0.
        const int i0 = count < 2 ? 0 : std::min(static_cast<int>(f), count - 2);
        return std::tuple{i0, std::min(i0 + 1, count - 1), f - static_cast<float>(i0)};
    };
    const auto [x0, x1, tx] = span(u, alphamapWidth_);
    const auto [y0, y1, ty] = span(v, alphamapHeight_);
    // A shorter `out` drops the layers past its end, and the sum then covers only those kept; in a
    // longer one the extra entries stay 0.
    const int layers = std::min(alphamapLayers_, static_cast<int>(out.size()));
    float sum = 0;
    for (int l = 0; l < layers; ++l) {
        const float low = LerpUnclamped(alphamap_.At(y0, x0, l), alphamap_.At(y0, x1, l), tx);
        const float high = LerpUnclamped(alphamap_.At(y1, x0, l), alphamap_.At(y1, x1, l), tx);
        // Stored weights may be negative; one that blends below zero counts as none.
        out[static_cast<std::size_t>(l)] = std::max(0.0f, LerpUnclamped(low, high, ty));
        sum += out[static_cast<std::size_t>(l)];
    }
    // Guards the division below against a sum of zero.
    if (!(sum > 0)) {
        for (float& w : out) w = 0;
        out[0] = 1;
        return;
    }
    // Blended weights of 0.2 and 0.6 add up to 0.8 and come out as 0.25 and 0.75.
    for (int l = 0; l < layers; ++l) out[static_cast<std::size_t>(l)] /= sum;
}

}  // namespace engine
