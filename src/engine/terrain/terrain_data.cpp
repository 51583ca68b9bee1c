#include "engine/terrain/terrain_data.hpp"

#include <stdexcept>

namespace engine {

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
    return heights_[static_cast<std::size_t>(z * resolution_ + x)];
}

void TerrainData::SetHeight(int x, int z, float fraction) {
    if (x < 0 || z < 0 || x >= resolution_ || z >= resolution_)
        throw std::out_of_range("height sample outside the tile");
    heights_[static_cast<std::size_t>(z * resolution_ + x)] = Clamp01(fraction);
}

float TerrainData::GetInterpolatedHeight(float u, float v) const {
    if (resolution_ < 2) return 0;
    const float fx = Clamp01(u) * static_cast<float>(resolution_ - 1);
    const float fz = Clamp01(v) * static_cast<float>(resolution_ - 1);
    const int x0 = fx >= static_cast<float>(resolution_ - 1) ? resolution_ - 2 : static_cast<int>(fx);
    const int z0 = fz >= static_cast<float>(resolution_ - 1) ? resolution_ - 2 : static_cast<int>(fz);
    const float tx = fx - static_cast<float>(x0), tz = fz - static_cast<float>(z0);
    const float low = LerpUnclamped(GetHeight(x0, z0), GetHeight(x0 + 1, z0), tx);
    const float high = LerpUnclamped(GetHeight(x0, z0 + 1), GetHeight(x0 + 1, z0 + 1), tx);
    return LerpUnclamped(low, high, tz) * size.y;
}

Alphamap TerrainData::GetAlphamaps(int x, int y, int width, int height) const {
    if (x < 0 || y < 0 || width < 0 || height < 0 || x + width > alphamapWidth_ || y + height > alphamapHeight_)
        throw std::out_of_range("the rectangle leaves the alphamap");
    Alphamap out(height, width, alphamapLayers_);
    for (int j = 0; j < height; ++j)
        for (int i = 0; i < width; ++i)
            for (int l = 0; l < alphamapLayers_; ++l) out.At(j, i, l) = alphamap_.At(y + j, x + i, l);
    return out;
}

void TerrainData::SetAlphamaps(int x, int y, const Alphamap& weights) {
    if (x < 0 || y < 0 || weights.layers != alphamapLayers_ || x + weights.width > alphamapWidth_ ||
        y + weights.height > alphamapHeight_)
        throw std::out_of_range("the weights leave the alphamap");
    for (int j = 0; j < weights.height; ++j)
        for (int i = 0; i < weights.width; ++i)
            for (int l = 0; l < alphamapLayers_; ++l) alphamap_.At(y + j, x + i, l) = weights.At(j, i, l);
}

}  // namespace engine
