// Each tile's trees and rocks: low, flat-shaded solids standing on the ground, one mesh a tile, coloured from the
// palette's swatches.

#include <algorithm>
#include <cmath>

#include "art.hpp"
#include "park.hpp"
#include "standins/standins.hpp"

namespace standins::park {

namespace {

constexpr float kPi = 3.14159265f;

// Swatches of the palette, in its order.
enum Swatch { Bark, DarkBark, Needles, NeedlesLight, Leaf, LeafLight, LeafDry, Stone, DarkStone, WarmStone };

struct P {
    float x, y, z;
    P operator+(P o) const { return {x + o.x, y + o.y, z + o.z}; }
    P operator-(P o) const { return {x - o.x, y - o.y, z - o.z}; }
    P operator*(float s) const { return {x * s, y * s, z * s}; }
};
P Cross(P a, P b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
float Dot(P a, P b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

/// Triangles in the tile's space, ours: y up, x and z along the tile, fronts facing out of each solid.
class Solids {
public:
    /// A flat-shaded triangle, turned to face away from `inside`.
    void Tri(P a, P b, P c, P inside, Swatch swatch) {
        P n = Cross(b - a, c - a);
        const float length = std::sqrt(Dot(n, n));
        if (length < 1e-6f) return;
        if (Dot(n, (a + b + c) * (1.0f / 3) - inside) < 0) {
            std::swap(b, c);
            n = n * -1;
        }
        n = n * (1 / length);
        const int column = swatch % 4, row = swatch / 4;
        const float u = (static_cast<float>(column) + 0.5f) / 4, v = (static_cast<float>(row) + 0.5f) / 4;
        for (const P& p : {a, b, c}) {
            points.push_back(p);
            normals.push_back(n);
            uvs.push_back({u, v, 0});
        }
    }
    std::size_t Triangles() const { return points.size() / 3; }

    /// Into glTF's space for a whole-file model, which the engine mirrors back across z: z negated, and each
    /// triangle turned so that its front stays counter-clockwise there.
    Model ToModel() const {
        Model m;
        for (std::size_t i = 0; i < points.size(); ++i) {
            m.positions.insert(m.positions.end(), {points[i].x, points[i].y, -points[i].z});
            m.normals.insert(m.normals.end(), {normals[i].x, normals[i].y, -normals[i].z});
            m.uvs.insert(m.uvs.end(), {uvs[i].x, uvs[i].y});
        }
        for (std::uint32_t t = 0; t < points.size(); t += 3) m.indices.insert(m.indices.end(), {t, t + 2, t + 1});
        m.texture = "../textures/Palette.png";
        return m;
    }

private:
    std::vector<P> points, normals, uvs;
};

/// A ring of `sides` points about `centre` at height `y`, turned by `turn` radians.
std::vector<P> Ring(P centre, float y, float radius, int sides, float turn) {
    std::vector<P> ring;
    for (int i = 0; i < sides; ++i) {
        const float a = turn + 2 * kPi * static_cast<float>(i) / static_cast<float>(sides);
        ring.push_back({centre.x + std::cos(a) * radius, y, centre.z + std::sin(a) * radius});
    }
    return ring;
}

/// The sides between two rings of equal count, and optionally the top of the upper one as a cone to `apex`.
void Band(Solids& s, const std::vector<P>& low, const std::vector<P>& high, P inside, Swatch swatch) {
    const std::size_t n = low.size();
    for (std::size_t i = 0; i < n; ++i) {
        const std::size_t k = (i + 1) % n;
        s.Tri(low[i], high[i], low[k], inside, swatch);
        s.Tri(low[k], high[i], high[k], inside, swatch);
    }
}
void Cone(Solids& s, const std::vector<P>& base, P apex, P inside, Swatch swatch) {
    for (std::size_t i = 0; i < base.size(); ++i) s.Tri(base[i], apex, base[(i + 1) % base.size()], inside, swatch);
}

void Trunk(Solids& s, P foot, float radius, float height, float turn, Swatch bark) {
    // Sunk below the ground so that no slope shows its foot.
    const P inside{foot.x, foot.y + height / 2, foot.z};
    Band(s, Ring(foot, foot.y - 1, radius, 5, turn), Ring(foot, foot.y + height, radius * 0.7f, 5, turn), inside, bark);
}

void Pine(Solids& s, P foot, float height, float seed) {
    const float turn = seed * 6.28f;
    Trunk(s, foot, 0.22f + height * 0.012f, height * 0.35f, turn, seed > 0.5f ? Bark : DarkBark);
    const Swatch needles = seed > 0.45f ? Needles : NeedlesLight;
    for (int k = 0; k < 3; ++k) {
        const float base = foot.y + height * (0.22f + 0.22f * static_cast<float>(k));
        const float radius = height * (0.26f - 0.06f * static_cast<float>(k));
        const P apex{foot.x, base + height * (0.4f - 0.04f * static_cast<float>(k)), foot.z};
        const auto ring = Ring(foot, base, radius, 7, turn + static_cast<float>(k));
        Cone(s, ring, apex, {foot.x, base + 0.1f, foot.z}, needles);
        // Only the lowest layer's underside can be seen past the others.
        if (k == 0) Cone(s, ring, {foot.x, base - height * 0.04f, foot.z}, {foot.x, base + 0.1f, foot.z}, needles);
    }
}

/// A round crown: two rings between a point below and a point above.
void Crown(Solids& s, P centre, float radius, float turn, Swatch leaves) {
    const auto low = Ring(centre, centre.y - radius * 0.2f, radius, 6, turn);
    const auto high = Ring(centre, centre.y + radius * 0.45f, radius * 0.78f, 6, turn + 0.52f);
    Cone(s, low, {centre.x, centre.y - radius * 0.75f, centre.z}, centre, leaves);
    Band(s, low, high, centre, leaves);
    Cone(s, high, {centre.x, centre.y + radius, centre.z}, centre, leaves);
}

void Broadleaf(Solids& s, P foot, float height, float seed) {
    const float turn = seed * 6.28f;
    Trunk(s, foot, 0.25f + height * 0.015f, height * 0.55f, turn, Bark);
    const Swatch leaves = seed < 0.33f ? Leaf : (seed < 0.8f ? LeafLight : LeafDry);
    Crown(s, {foot.x, foot.y + height * 0.68f, foot.z}, height * 0.3f, turn, leaves);
    // Taller ones carry a second, smaller crown to one side.
    if (height > 10)
        Crown(s,
              {foot.x + height * 0.16f * std::cos(turn), foot.y + height * 0.55f,
               foot.z + height * 0.16f * std::sin(turn)},
              height * 0.2f, turn + 1, leaves);
}

void Boulder(Solids& s, P foot, float size, float seed) {
    const float turn = seed * 6.28f;
    const Swatch stone = seed < 0.4f ? Stone : (seed < 0.75f ? DarkStone : WarmStone);
    auto low = Ring(foot, foot.y - size * 0.4f, size, 6, turn);
    auto mid = Ring(foot, foot.y + size * 0.35f, size * 0.95f, 6, turn + 0.5f);
    for (std::size_t i = 0; i < mid.size(); ++i) {
        const float j = Hash(static_cast<int>(seed * 1000), static_cast<int>(i), 61) - 0.5f;
        mid[i] = foot + (mid[i] - foot) * (1 + 0.35f * j);
        mid[i].y += size * 0.2f * j;
    }
    const P inside{foot.x, foot.y + size * 0.2f, foot.z};
    Band(s, low, mid, inside, stone);
    Cone(s, mid, {foot.x + size * 0.15f * std::cos(turn), foot.y + size * (0.9f + 0.3f * seed), foot.z}, inside, stone);
}

}  // namespace

void WriteScenery(const std::filesystem::path& file, int row, int column) {
    const float x0 = static_cast<float>(column - 1) * kTileSize, z0 = static_cast<float>(row - 1) * kTileSize;
    const int seed = row * 10 + column;
    Solids s;
    const auto ground = [&](float x, float z) { return GroundHeight(x0 + x, z0 + z); };
    const auto slope = [&](float x, float z) {
        return std::hypot(ground(x + 1, z) - ground(x - 1, z), ground(x, z + 1) - ground(x, z - 1)) / 2;
    };
    // Trees on a jittered grid of 12 m, as thick as the forest is; a few stand anywhere on dry, gentle ground.
    constexpr float kCell = 12.5f;
    for (int j = 0; j < 16; ++j)
        for (int i = 0; i < 16; ++i) {
            const float x = (static_cast<float>(i) + 0.15f + 0.7f * Hash(i, j, seed)) * kCell;
            const float z = (static_cast<float>(j) + 0.15f + 0.7f * Hash(i, j, seed + 1)) * kCell;
            const ForestAndRock look = ForestAndRockAt(x0 + x, z0 + z);
            const float h = ground(x, z);
            if (h < 2 || slope(x, z) > 0.55f) continue;
            const float chance = 0.04f + 0.45f * look.forest * (1 - look.rocks);
            if (Hash(i, j, seed + 2) >= chance) continue;
            const float pick = Hash(i, j, seed + 3), size = Hash(i, j, seed + 4);
            const P foot{x, h, z};
            if (pick < 0.35f + 0.5f * look.forest)
                Pine(s, foot, 9 + 8 * size, pick);
            else
                Broadleaf(s, foot, 7 + 6 * size, pick);
        }
    // Rocks: scattered everywhere, heaped where the ground is rocky.
    constexpr float kRockCell = 20;
    for (int j = 0; j < 10; ++j)
        for (int i = 0; i < 10; ++i) {
            const float x = (static_cast<float>(i) + 0.1f + 0.8f * Hash(i, j, seed + 5)) * kRockCell;
            const float z = (static_cast<float>(j) + 0.1f + 0.8f * Hash(i, j, seed + 6)) * kRockCell;
            const ForestAndRock look = ForestAndRockAt(x0 + x, z0 + z);
            if (Hash(i, j, seed + 7) >= 0.06f + 0.55f * look.rocks) continue;
            const float h = ground(x, z);
            if (h < 0.5f) continue;
            const float size = 0.9f + (1.6f + 3.0f * look.rocks) * Hash(i, j, seed + 8);
            Boulder(s, {x, h, z}, size, Hash(i, j, seed + 9));
        }
    WriteGlb(file, s.ToModel());
}

}  // namespace standins::park
