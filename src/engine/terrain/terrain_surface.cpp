#include "engine/terrain/terrain_surface.hpp"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/graphics/assets.hpp"
#include "engine/terrain/terrain.hpp"

namespace engine {

namespace {

/// The value at point (gi, gj) of a lattice of `n` points a side, counted from the centre tile's lower corner: the
/// mean over the tiles of `around` that hold the point, by `sample(tile, i, j)` at the tile's own indexes; nothing
/// where no tile does. The tiles are summed lower rows first and leftmost first, an order that every tile meeting
/// at the point sees alike.
template <class T, class Sample>
std::optional<T> Joined(const TerrainNeighborhood& around, int n, int gi, int gj, const Sample& sample) {
    const int last = n - 1;
    if (gi > 0 && gi < last && gj > 0 && gj < last) return sample(around.Centre(), gi, gj);
    T sum{};
    int count = 0;
    for (int dz = -1; dz <= 1; ++dz)
        for (int dx = -1; dx <= 1; ++dx) {
            const Terrain* t = around.At(dx, dz);
            const int i = gi - dx * last, j = gj - dz * last;
            if (!t || i < 0 || i > last || j < 0 || j > last) continue;
            sum = sum + sample(*t, i, j);
            ++count;
        }
    if (count == 0) return std::nullopt;
    return sum / static_cast<float>(count);
}

/// The same at a point of the tile itself, which the centre tile always covers.
template <class T, class Sample>
T JoinedInside(const TerrainNeighborhood& around, int n, int gi, int gj, const Sample& sample) {
    const std::optional<T> joined = Joined<T>(around, n, gi, gj, sample);
    return joined ? *joined : sample(around.Centre(), gi, gj);
}

float CornerHeight(const Terrain& t) { return t.Object().transform.Position().y; }

std::uint8_t Byte(float v) { return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

/// The weights of a tile's first `kDrawnLayers` layers at one alphamap sample, as a colour of four channels.
struct Weights {
    std::array<float, Terrain::kDrawnLayers> w{};
    Weights operator+(const Weights& o) const {
        Weights s;
        for (std::size_t l = 0; l < w.size(); ++l) s.w[l] = w[l] + o.w[l];
        return s;
    }
    Weights operator/(float d) const {
        Weights s;
        for (std::size_t l = 0; l < w.size(); ++l) s.w[l] = w[l] / d;
        return s;
    }
};

/// The weights on a lattice of `WeightResolution` points a side, from edge to edge.
Weights WeightsAt(const Terrain& t, int i, int j) {
    const float last = static_cast<float>(WeightResolution(*t.terrainData) - 1);
    Weights out;
    t.terrainData->GetInterpolatedWeights(static_cast<float>(i) / last, static_cast<float>(j) / last, out.w);
    return out;
}

}  // namespace

bool OnSeam(int n, int i, int j, int depth) { return i < depth || j < depth || i >= n - depth || j >= n - depth; }

int WeightResolution(const TerrainData& data) { return std::max({2, data.AlphamapWidth(), data.AlphamapHeight()}); }

TerrainNeighborhood::TerrainNeighborhood(const Terrain& centre) {
    tiles_[1][1] = &centre;
    if (!centre.terrainData) return;
    const auto matching = [&](const Terrain* t) { return t && Matches(centre, *t) ? t : nullptr; };
    // Sides by the tile's own links, corners by the links of the tiles beside it.
    const Terrain* left = centre.LeftNeighbor();
    const Terrain* right = centre.RightNeighbor();
    const Terrain* bottom = centre.BottomNeighbor();
    const Terrain* top = centre.TopNeighbor();
    using Link = Terrain* (Terrain::*)() const;
    const auto corner = [](const Terrain* side, Link along, const Terrain* other, Link across) -> const Terrain* {
        if (const Terrain* t = side ? (side->*along)() : nullptr) return t;
        return other ? (other->*across)() : nullptr;
    };
    tiles_[1][0] = matching(left);
    tiles_[1][2] = matching(right);
    tiles_[0][1] = matching(bottom);
    tiles_[2][1] = matching(top);
    tiles_[0][0] = matching(corner(left, &Terrain::BottomNeighbor, bottom, &Terrain::LeftNeighbor));
    tiles_[0][2] = matching(corner(right, &Terrain::BottomNeighbor, bottom, &Terrain::RightNeighbor));
    tiles_[2][0] = matching(corner(left, &Terrain::TopNeighbor, top, &Terrain::LeftNeighbor));
    tiles_[2][2] = matching(corner(right, &Terrain::TopNeighbor, top, &Terrain::RightNeighbor));
}

bool TerrainNeighborhood::Matches(const Terrain& centre, const Terrain& other) {
    const TerrainData* a = centre.terrainData.get();
    const TerrainData* b = other.terrainData.get();
    return a && b && a->size.x == b->size.x && a->size.z == b->size.z &&
           a->HeightmapResolution() == b->HeightmapResolution() && a->AlphamapWidth() == b->AlphamapWidth() &&
           a->AlphamapHeight() == b->AlphamapHeight() && centre.meshResolution == other.meshResolution;
}

int MeshStep(int heightmapResolution, int meshResolution) {
    const int quads = std::max(1, heightmapResolution - 1);
    const int most = std::max(1, meshResolution - 1);
    int step = (quads + most - 1) / most;
    while (quads % step != 0) ++step;
    return step;
}

void JoinHeights(const TerrainNeighborhood& around, bool seamsOnly, std::vector<float>& heights) {
    const Terrain& tile = around.Centre();
    const TerrainData& data = *tile.terrainData;
    const int n = data.HeightmapResolution();
    const float base = CornerHeight(tile);
    const auto height = [](const Terrain& t, int i, int j) {
        return CornerHeight(t) + t.terrainData->GetHeight(i, j) * t.terrainData->size.y;
    };
    const std::size_t count = static_cast<std::size_t>(n) * static_cast<std::size_t>(n);
    if (heights.size() != count) seamsOnly = false;
    heights.resize(count);
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i)
            if (!seamsOnly || OnSeam(n, i, j, 1))
                heights[static_cast<std::size_t>(j) * static_cast<std::size_t>(n) + static_cast<std::size_t>(i)] =
                    JoinedInside<float>(around, n, i, j, height) - base;
}

void BuildTerrainMesh(const TerrainNeighborhood& around, int step, bool seamsOnly, Mesh& mesh) {
    const Terrain& tile = around.Centre();
    const TerrainData& data = *tile.terrainData;
    const int n = (data.HeightmapResolution() - 1) / step + 1, last = n - 1;
    const float base = CornerHeight(tile);
    const auto height = [step](const Terrain& t, int i, int j) {
        return CornerHeight(t) + t.terrainData->GetHeight(i * step, j * step) * t.terrainData->size.y;
    };
    const std::size_t count = static_cast<std::size_t>(n) * static_cast<std::size_t>(n);
    if (mesh.positions.size() != count || mesh.normals.size() != count) seamsOnly = false;

    // The joined heights, with a ring of points beyond each side from which the normals there are taken. Seams
    // alone read the points within three of an edge: the rest are left unread.
    const int w = n + 2;
    std::vector<std::optional<float>> h(static_cast<std::size_t>(w) * static_cast<std::size_t>(w));
    for (int j = -1; j <= n; ++j)
        for (int i = -1; i <= n; ++i)
            if (!seamsOnly || OnSeam(n, i, j, 3))
                h[static_cast<std::size_t>(j + 1) * static_cast<std::size_t>(w) + static_cast<std::size_t>(i + 1)] =
                    Joined<float>(around, n, i, j, height);
    const auto at = [&](int i, int j) {
        return h[static_cast<std::size_t>(j + 1) * static_cast<std::size_t>(w) + static_cast<std::size_t>(i + 1)];
    };

    if (!seamsOnly) {
        mesh.positions.assign(count, {});
        mesh.normals.assign(count, {});
        mesh.uvs.clear();
        mesh.indices.clear();
        mesh.joints.clear();
        mesh.weights.clear();
        mesh.jointBounds.clear();
        mesh.jointCount = 0;
    }
    const float dx = data.size.x / static_cast<float>(last), dz = data.size.z / static_cast<float>(last);
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i) {
            // Links change an edge's points and the normals one point in from it; the rest is the tile's own.
            if (seamsOnly && !OnSeam(n, i, j, 2)) continue;
            const float u = static_cast<float>(i) / static_cast<float>(last);
            const float v = static_cast<float>(j) / static_cast<float>(last);
            const std::optional<float> here = at(i, j);  // a point of the tile, which the tile covers
            const float c = here ? *here : height(tile, i, j);
            const std::size_t k =
                static_cast<std::size_t>(j) * static_cast<std::size_t>(n) + static_cast<std::size_t>(i);
            mesh.positions[k] = {u * data.size.x, c - base, v * data.size.z};
            // Central differences where both sides exist, one-sided at an open edge.
            const std::optional<float> l = at(i - 1, j), r = at(i + 1, j), b = at(i, j - 1), f = at(i, j + 1);
            const float gx = (r.value_or(c) - l.value_or(c)) / (dx * static_cast<float>(l.has_value() + r.has_value()));
            const float gz = (f.value_or(c) - b.value_or(c)) / (dz * static_cast<float>(b.has_value() + f.has_value()));
            mesh.normals[k] = Normalize(Vector3{-gx, 1, -gz});
            if (!seamsOnly) mesh.uvs.push_back({u, v});
        }
    if (!seamsOnly) {
        for (int j = 0; j < last; ++j)
            for (int i = 0; i < last; ++i) {
                const auto v00 = static_cast<std::uint32_t>(j * n + i), v10 = v00 + 1;
                const auto v01 = v00 + static_cast<std::uint32_t>(n), v11 = v01 + 1;
                // Split along the same diagonal as the collider's squares, clockwise seen from above.
                mesh.indices.insert(mesh.indices.end(), {v00, v01, v10, v10, v01, v11});
            }
        mesh.subMeshes = {{0, static_cast<std::uint32_t>(mesh.indices.size()), 0}};
        mesh.materials = {MeshMaterial{}};
    }
    mesh.Finish();
}

void JoinWeights(const TerrainNeighborhood& around, bool seamsOnly, Texture& picture) {
    const TerrainData& data = *around.Centre().terrainData;
    const int n = WeightResolution(data);
    const std::size_t texels = static_cast<std::size_t>(n) * static_cast<std::size_t>(n) * 4;
    if (picture.pixels.size() != texels || picture.width != n) seamsOnly = false;
    picture.width = picture.height = n;
    picture.pixels.resize(texels);
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i) {
            if (seamsOnly && !OnSeam(n, i, j, 1)) continue;
            const Weights w = JoinedInside<Weights>(around, n, i, j, WeightsAt);
            std::uint8_t* p = &picture.pixels[static_cast<std::size_t>(j * n + i) * 4];
            for (std::size_t l = 0; l < w.w.size(); ++l) p[l] = Byte(w.w[l]);
        }
}

}  // namespace engine
