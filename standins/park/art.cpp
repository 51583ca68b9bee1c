// The park's textures, its palette and its water.

#include "art.hpp"

#include <algorithm>
#include <cmath>

#include "park.hpp"
#include "standins/standins.hpp"

namespace standins::park {

// Unsigned arithmetic makes overflow wrap in a defined way, also for negative coordinates. The 24
// bits kept fit a float exactly, so the largest result is 16777215 / 16777216, still below 1.
float Hash(int x, int y, int seed) {
    std::uint32_t h = static_cast<std::uint32_t>(x) * 374761393u + static_cast<std::uint32_t>(y) * 668265263u +
                      static_cast<std::uint32_t>(seed) * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return static_cast<float>((h ^ (h >> 16)) & 0xFFFFFF) / 16777216.0f;
}

namespace {

float Noise(float x, float y, int period, int seed) {
    // Floor, not a plain cast, keeps the fractions in [0, 1) for negative coordinates too.
    const int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
    const float fx = x - static_cast<float>(x0), fy = y - static_cast<float>(y0);
    // The double remainder brings negative cells into range: with a period of 8, cell -1 becomes
    // 7. The period must be above zero.
    const auto at = [&](int i, int j) {
        return Hash(((i % period) + period) % period, ((j % period) + period) % period, seed);
    };
    // The curve is flat at 0 and 1, so no crease shows where cells meet.
    const auto s = [](float t) { return t * t * (3 - 2 * t); };
    const float a = at(x0, y0), b = at(x0 + 1, y0), c = at(x0, y0 + 1), d = at(x0 + 1, y0 + 1);
    return a + (b - a) * s(fx) + (c - a) * s(fy) + (a - b - c + d) * s(fx) * s(fy);
}

struct Tint {
    float r, g, b;
};

/// A texture of `size` pixels a side that tiles: a base colour varied by noise, with speckles.
Picture Ground(int size, Tint base, Tint varied, float speckle, int seed) {
    Picture p(size, size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // The picture spans size / 16 cells, which is also the period, so opposite sides join:
            // 128 pixels make 8 cells. The size must be a multiple of 16.
            const float n = PeriodicFractal(static_cast<float>(x) / 16, static_cast<float>(y) / 16, size / 16, seed);
            // One offset for all three channels changes brightness more than hue; a speckle of
            // 0.08 moves them by at most 0.04 either way.
            const float s = (Hash(x, y, seed + 9) - 0.5f) * speckle;
            p.Set(x, y, base.r + varied.r * n + s, base.g + varied.g * n + s, base.b + varied.b * n + s, 1);
        }
    return p;
}

}  // namespace

float PeriodicFractal(float x, float y, int period, int seed) {
    float sum = 0, amplitude = 0.5f, total = 0;
    for (int octave = 0; octave < 4; ++octave) {
        sum += Noise(x, y, period, seed + octave) * amplitude;
        total += amplitude;
        // Doubling the period along with the coordinates makes each octave repeat over the same
        // stretch as the first.
        x *= 2, y *= 2, period *= 2, amplitude *= 0.5f;
    }
    // The amplitudes add up to 0.9375, so dividing by their sum restores the full range.
    return sum / total;
}

// The order must match the paint weights that Weights returns in park.cpp. WriteTerrain puts the
// brackets around this list, so it ends without a comma.
std::string LayerLooks() {
    return R"({"texture": "park/textures/Grass", "tileSize": 6},)"
           R"( {"texture": "park/textures/ForestFloor", "tileSize": 5},)"
           R"( {"texture": "park/textures/Rock", "tileSize": 8},)"
           R"( {"texture": "park/textures/Sand", "tileSize": 5})";
}

// The folders must exist already; WritePark creates them before calling this.
void WriteArt(const std::filesystem::path& root) {
    const auto folder = root / "park/textures";
    WritePng(folder / "Grass.png", Ground(128, {0.26f, 0.42f, 0.15f}, {0.14f, 0.16f, 0.06f}, 0.08f, 3));
    WritePng(folder / "ForestFloor.png", Ground(128, {0.2f, 0.24f, 0.11f}, {0.16f, 0.12f, 0.06f}, 0.1f, 5));
    WritePng(folder / "Rock.png", Ground(128, {0.4f, 0.39f, 0.36f}, {0.22f, 0.21f, 0.2f}, 0.12f, 7));
    WritePng(folder / "Sand.png", Ground(128, {0.7f, 0.63f, 0.45f}, {0.12f, 0.1f, 0.08f}, 0.06f, 11));

    // The scenery's colours, one swatch each, 4 x 4 swatches of 16 pixels (see scenery.cpp for their order).
    const Tint swatches[] = {{0.36f, 0.25f, 0.16f}, {0.27f, 0.19f, 0.12f}, {0.1f, 0.27f, 0.12f}, {0.14f, 0.32f, 0.15f},
                             {0.24f, 0.44f, 0.16f}, {0.32f, 0.5f, 0.19f},  {0.46f, 0.5f, 0.19f}, {0.5f, 0.49f, 0.46f},
                             {0.41f, 0.4f, 0.38f},  {0.56f, 0.51f, 0.43f}};
    Picture palette(64, 64);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            // Swatches run along a row first, as Solids::Tri expects: pixel (20, 18) lies in
            // column 1 of row 1, which is swatch 5.
            const auto k = static_cast<std::size_t>(y / 16) * 4 + static_cast<std::size_t>(x / 16);
            // Cells past the last swatch are magenta, so a wrong index stands out.
            const Tint t = k < std::size(swatches) ? swatches[k] : Tint{1, 0, 1};
            palette.Set(x, y, t.r, t.g, t.b, 1);
        }
    WritePng(folder / "Palette.png", palette);

    // Each side has four vertices of its own, because the two need opposite normals.
    Model water;
    water.Quad({{-0.5f, 0, 0.5f}, {0.5f, 0, 0.5f}, {0.5f, 0, -0.5f}, {-0.5f, 0, -0.5f}}, {0, 1, 0});
    // And its underside, for a walker on a lake's bed looking up.
    water.Quad({{-0.5f, 0, -0.5f}, {0.5f, 0, -0.5f}, {0.5f, 0, 0.5f}, {-0.5f, 0, 0.5f}}, {0, -1, 0});
    water.color[0] = 0.16f, water.color[1] = 0.34f, water.color[2] = 0.42f, water.color[3] = 0.72f;
    WriteGlb(root / "park/Water.glb", water);
}

}  // namespace standins::park
