// The park's one field of heights and paint, and the tiles cut from it.

#include "park.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <stdexcept>
#include <string>

#include "art.hpp"

namespace standins::park {

namespace {

constexpr float kRepeat = kTileSize * kColumns;  // 800 m, along both axes

/// A hill, a lake or a rocky knoll, placed in its tile's space; heights and depths in metres.
struct Feature {
    enum Kind { Hill, Lake, Knoll } kind;
    float x, z, radius, amount;
};

/// What a tile is like: how much of it is forest and rock, how much the ground rolls, and its own features.
struct Character {
    float forest, rocks, rolling;
    std::vector<Feature> features;
};

// Rows run along z, columns along x; each tile has a look of its own, and the look blends across its sides.
const Character kTiles[kRows][kColumns] = {
    {{0.05f, 0.0f, 0.8f, {{Feature::Hill, 150, 60, 50, 6}}},                                     // meadow
     {0.15f, 0.0f, 1.0f, {{Feature::Lake, 100, 100, 55, 5}}},                                    // lake
     {0.2f, 0.1f, 1.2f, {{Feature::Hill, 60, 130, 45, 12}}},                                     // meadow with a knob
     {0.3f, 0.2f, 2.0f, {{Feature::Hill, 70, 70, 60, 38}, {Feature::Hill, 150, 150, 50, 28}}}},  // hills
    {{0.9f, 0.0f, 2.2f, {{Feature::Hill, 120, 60, 70, 10}}},                                     // forest
     {0.8f, 0.0f, 1.6f, {{Feature::Lake, 70, 130, 36, 4}}},                                      // forest lake
     {0.1f, 0.85f, 2.5f, {{Feature::Knoll, 100, 100, 70, 26}, {Feature::Knoll, 40, 160, 30, 12}}},  // rocks
     {0.35f, 0.4f, 2.0f, {{Feature::Hill, 110, 90, 95, 55}}}},                                      // the high hill
    {{0.2f, 0.05f, 0.8f, {{Feature::Lake, 60, 60, 40, 5}, {Feature::Lake, 148, 140, 30, 3.5f}}},    // lakes
     {0.05f, 0.0f, 0.7f, {}},                                                                       // open meadow
     {0.85f, 0.1f, 1.8f, {{Feature::Hill, 100, 110, 60, 22}}},                                      // forest hill
     {0.15f, 0.75f, 2.2f, {{Feature::Hill, 130, 80, 55, 30}, {Feature::Knoll, 60, 150, 40, 18}}}},  // rocky hill
    {{0.25f, 0.15f, 2.5f, {{Feature::Hill, 80, 120, 80, 45}}},                                      // hills
     {0.1f, 0.5f, 1.0f, {{Feature::Knoll, 140, 60, 35, 14}}},                                       // rocks in a meadow
     {0.6f, 0.0f, 1.2f, {{Feature::Lake, 110, 90, 32, 4}}},                                         // pond in the woods
     {0.95f, 0.05f, 1.6f, {}}},                                                                     // deep forest
};

/// The shortest way from a to b on a ring of `length`.
float Around(float a, float b, float length) {
    float d = std::fmod(b - a, length);
    if (d > length / 2) d -= length;
    if (d < -length / 2) d += length;
    return d;
}

float Smooth(float e0, float e1, float v) {
    const float t = std::clamp((v - e0) / (e1 - e0), 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
}

/// The tile's character values blended between tile centres, so that the look changes smoothly across sides.
Character Blend(float x, float z) {
    const float fx = x / kTileSize - 0.5f, fz = z / kTileSize - 0.5f;
    const int cx = static_cast<int>(std::floor(fx)), cz = static_cast<int>(std::floor(fz));
    const float tx = Smooth(0, 1, fx - static_cast<float>(cx)), tz = Smooth(0, 1, fz - static_cast<float>(cz));
    Character out{0, 0, 0, {}};
    for (int k = 0; k < 4; ++k) {
        const int c = ((cx + k % 2) % kColumns + kColumns) % kColumns;
        const int r = ((cz + k / 2) % kRows + kRows) % kRows;
        const float w = (k % 2 ? tx : 1 - tx) * (k / 2 ? tz : 1 - tz);
        out.forest += kTiles[r][c].forest * w;
        out.rocks += kTiles[r][c].rocks * w;
        out.rolling += kTiles[r][c].rolling * w;
    }
    return out;
}

/// Profile of a lake: its bed below the water inside its radius, its shore rising gently outside and then at a
/// walkable slope (under 32 degrees, well within a walker's 45), so that it shapes only the ground near the water
/// and a walker can always climb out.
float LakeProfile(float distance, const Feature& f) {
    const float t = distance / f.radius;
    if (t < 1) return -f.amount * (1 - t * t);
    const float beyond = distance - f.radius, far = std::max(0.0f, beyond - 15);
    return beyond * 0.15f + far * 0.45f;
}

float Wrap(float v) {
    v = std::fmod(v, kRepeat);
    return v < 0 ? v + kRepeat : v;
}

}  // namespace

float GroundHeight(float x, float z) {
    x = Wrap(x);
    z = Wrap(z);
    const Character c = Blend(x, z);
    // Rolling ground everywhere, lower in meadows; on rocky ground, sharp ridges.
    float h = 4 + (PeriodicFractal(x / kRepeat * 8, z / kRepeat * 8, 8, 21) - 0.5f) * 2 * c.rolling;
    const float ridge = 1 - std::fabs(2 * PeriodicFractal(x / kRepeat * 28, z / kRepeat * 28, 28, 33) - 1);
    h += c.rocks * ridge * ridge * 9;
    float lake = 1e9f;
    for (int r = 0; r < kRows; ++r)
        for (int col = 0; col < kColumns; ++col)
            for (const Feature& f : kTiles[r][col].features) {
                const float fx = static_cast<float>(col) * kTileSize + f.x,
                            fz = static_cast<float>(r) * kTileSize + f.z;
                const float d = std::hypot(Around(fx, x, kRepeat), Around(fz, z, kRepeat));
                const float t = d / f.radius;
                if (f.kind == Feature::Lake) {
                    lake = std::min(lake, LakeProfile(d, f));
                } else if (t < 1) {
                    const float bump = (1 - t * t) * (1 - t * t);
                    h += f.amount * (f.kind == Feature::Hill ? bump : bump * (0.6f + 0.8f * ridge));
                }
            }
    // Summits are rounded off well below 70 m.
    if (h > 56) h = 56 + 8 * std::tanh((h - 56) / 8);
    return std::min(h, lake);
}

std::vector<Lake> LakesOf(int row, int column) {
    std::vector<Lake> lakes;
    for (const Feature& f : kTiles[row - 1][column - 1].features)
        if (f.kind == Feature::Lake) lakes.push_back({f.x - f.radius, f.z - f.radius, f.x + f.radius, f.z + f.radius});
    return lakes;
}

ForestAndRock ForestAndRockAt(float x, float z) {
    const Character c = Blend(Wrap(x), Wrap(z));
    return {c.forest, c.rocks};
}

namespace {

/// Paint weights at a point: grass, forest floor, rock and sand.
std::array<float, kLayers> Weights(float x, float z) {
    const float h = GroundHeight(x, z);
    const float e = 1.5f;
    const float slope =
        std::hypot(GroundHeight(x + e, z) - GroundHeight(x - e, z), GroundHeight(x, z + e) - GroundHeight(x, z - e)) /
        (2 * e);
    const ForestAndRock look = ForestAndRockAt(x, z);
    const float patches = PeriodicFractal(Wrap(x) / kRepeat * 40, Wrap(z) / kRepeat * 40, 40, 51);
    const float sand = Smooth(2.2f, 0.9f, h);
    const float rock = std::clamp(Smooth(0.6f, 1.0f, slope) + look.rocks * Smooth(0.35f, 0.6f, patches), 0.0f, 1.0f);
    const float forest = std::clamp(look.forest * (0.7f + 0.6f * patches), 0.0f, 1.0f);
    const float wRock = (1 - sand) * rock;
    const float wForest = (1 - sand - wRock) * forest;
    return {1 - sand - wRock - wForest, wForest, wRock, sand};
}

std::string Number(float v, int digits) {
    char text[32];
    std::snprintf(text, sizeof text, "%.*f", digits, static_cast<double>(v));
    return text;
}

void WriteTerrain(const std::filesystem::path& file, int row, int column) {
    std::string json = "{\"resolution\": " + std::to_string(kSamples) + ", \"size\": [" + Number(kTileSize, 0) + ", " +
                       Number(kHeightRange, 0) + ", " + Number(kTileSize, 0) + "],\n\"heights\": [";
    // Every point is found from its index on the whole repeat, so that two tiles compute a shared edge alike.
    const auto at = [](int index, int count) {
        return static_cast<float>(index % count) * kRepeat / static_cast<float>(count);
    };
    const int heightPoints = (kSamples - 1) * kColumns, weightPoints = (kWeights - 1) * kColumns;
    for (int j = 0; j < kSamples; ++j)
        for (int i = 0; i < kSamples; ++i) {
            const int gi = (column - 1) * (kSamples - 1) + i, gj = (row - 1) * (kSamples - 1) + j;
            const float h = GroundHeight(at(gi, heightPoints), at(gj, heightPoints));
            json += (i || j ? "," : "") + Number((h - kBaseDepth) / kHeightRange, 5);
        }
    json += "],\n\"alphamapResolution\": " + std::to_string(kWeights) +
            ", \"alphamapLayers\": " + std::to_string(kLayers) + ",\n\"alphamaps\": [";
    for (int j = 0; j < kWeights; ++j)
        for (int i = 0; i < kWeights; ++i) {
            const int gi = (column - 1) * (kWeights - 1) + i, gj = (row - 1) * (kWeights - 1) + j;
            const auto w = Weights(at(gi, weightPoints), at(gj, weightPoints));
            for (int l = 0; l < kLayers; ++l)
                json += (i || j || l ? "," : "") + Number(w[static_cast<std::size_t>(l)], 3);
        }
    json += "],\n\"layers\": [" + LayerLooks() + "]}\n";
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << json;
    if (!out) throw std::runtime_error("cannot write " + file.string());
}

}  // namespace

void WritePark(const std::filesystem::path& root) {
    for (const char* folder : {"terrains", "park/scenery", "park/textures"})
        std::filesystem::create_directories(root / folder);
    WriteArt(root);
    for (int r = 1; r <= kRows; ++r)
        for (int c = 1; c <= kColumns; ++c) {
            const std::string name = "Park_" + std::to_string(r) + "_" + std::to_string(c);
            WriteTerrain(root / "terrains" / (name + ".json"), r, c);
            WriteScenery(root / "park/scenery" / (name + ".glb"), r, c);
        }
}

}  // namespace standins::park
