#include "engine/terrain/terrain_surface.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <utility>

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

/// A layer's texture, box-filtered down to about the size of a texel of the paint, in colours of 0 to 1.
struct Filtered {
    int width = 0, height = 0;
    std::vector<Vector3> texels;

    /// Bilinear, repeating, at texture coordinates that run 0 to 1 over one repeat.
    Vector3 Sample(float s, float t) const {
        const float x = s * static_cast<float>(width) - 0.5f, y = t * static_cast<float>(height) - 0.5f;
        const float fx = std::floor(x), fy = std::floor(y);
        const auto wrap = [](int v, int size) { return ((v % size) + size) % size; };
        const int x0 = wrap(static_cast<int>(fx), width), y0 = wrap(static_cast<int>(fy), height);
        const int x1 = (x0 + 1) % width, y1 = (y0 + 1) % height;
        const float tx = x - fx, ty = y - fy;
        const auto at = [&](int i, int j) {
            return texels[static_cast<std::size_t>(j) * static_cast<std::size_t>(width) + static_cast<std::size_t>(i)];
        };
        const Vector3 low = at(x0, y0) + (at(x1, y0) - at(x0, y0)) * tx;
        const Vector3 high = at(x0, y1) + (at(x1, y1) - at(x0, y1)) * tx;
        return low + (high - low) * ty;
    }
};

Filtered Prefilter(const Texture& texture, float metresPerTexel, float wanted) {
    Filtered f{texture.width, texture.height, {}};
    f.texels.resize(static_cast<std::size_t>(f.width) * static_cast<std::size_t>(f.height));
    for (std::size_t i = 0; i < f.texels.size(); ++i)
        f.texels[i] = Vector3{static_cast<float>(texture.pixels[i * 4]), static_cast<float>(texture.pixels[i * 4 + 1]),
                              static_cast<float>(texture.pixels[i * 4 + 2])} /
                      255.0f;
    // Halving until a texel covers about as much ground as a texel of the paint keeps fine detail from turning
    // into noise.
    while (metresPerTexel * 2 <= wanted && f.width > 1 && f.height > 1) {
        Filtered half{f.width / 2, f.height / 2, {}};
        half.texels.resize(static_cast<std::size_t>(half.width) * static_cast<std::size_t>(half.height));
        for (int y = 0; y < half.height; ++y)
            for (int x = 0; x < half.width; ++x) {
                const auto at = [&](int i, int j) {
                    return f.texels[static_cast<std::size_t>(j) * static_cast<std::size_t>(f.width) +
                                    static_cast<std::size_t>(i)];
                };
                half.texels[static_cast<std::size_t>(y) * static_cast<std::size_t>(half.width) +
                            static_cast<std::size_t>(x)] =
                    (at(2 * x, 2 * y) + at(2 * x + 1, 2 * y) + at(2 * x, 2 * y + 1) + at(2 * x + 1, 2 * y + 1)) * 0.25f;
            }
        f = std::move(half);
        metresPerTexel *= 2;
    }
    return f;
}

/// The blended colour of one tile's paint layers on a lattice of `resolution` texels a side.
class Painter {
public:
    Painter(const Terrain& tile, int resolution, const TerrainTextureSource& textures,
            std::map<std::pair<const Texture*, float>, Filtered>& filtered)
        : data_(*tile.terrainData), last_(static_cast<float>(resolution - 1)) {
        const float texel = std::max(data_.size.x, data_.size.z) / last_;
        weights_.resize(static_cast<std::size_t>(std::max(1, data_.AlphamapLayers())));
        for (std::size_t l = 0; l < weights_.size(); ++l) {
            Look look;
            if (l >= data_.layers.size()) {
                look.color = {0.5f, 0.5f, 0.5f};
            } else {
                const TerrainLayer& layer = data_.layers[l];
                look.color = {layer.color.r, layer.color.g, layer.color.b};
                look.tileSize = layer.tileSize;
                std::shared_ptr<Texture> texture = layer.texture.empty() ? nullptr : textures(layer.texture);
                if (texture && texture->width > 0 && texture->height > 0 &&
                    texture->pixels.size() >=
                        static_cast<std::size_t>(texture->width) * static_cast<std::size_t>(texture->height) * 4) {
                    const float perTexel = layer.tileSize / static_cast<float>(texture->width);
                    auto [at, made] = filtered.try_emplace({texture.get(), perTexel});
                    if (made) at->second = Prefilter(*texture, perTexel, texel);
                    look.picture = &at->second;
                    held_.push_back(std::move(texture));
                }
            }
            looks_.push_back(look);
        }
    }

    Vector3 At(int i, int j) {
        const float u = static_cast<float>(i) / last_, v = static_cast<float>(j) / last_;
        data_.GetInterpolatedWeights(u, v, weights_);
        Vector3 sum;
        for (std::size_t l = 0; l < weights_.size(); ++l) {
            const float w = weights_[l];
            if (!(w > 0)) continue;
            const Look& look = looks_[l];
            Vector3 c = look.color;
            if (look.picture) {
                const Vector3 t =
                    look.picture->Sample(u * data_.size.x / look.tileSize, v * data_.size.z / look.tileSize);
                c = {c.x * t.x, c.y * t.y, c.z * t.z};
            }
            sum += c * w;
        }
        return sum;
    }

private:
    struct Look {
        Vector3 color;
        const Filtered* picture = nullptr;
        float tileSize = 10;
    };
    const TerrainData& data_;
    float last_;
    std::vector<Look> looks_;
    std::vector<float> weights_;
    std::vector<std::shared_ptr<Texture>> held_;
};

std::uint8_t Byte(float v) { return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

}  // namespace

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
           a->HeightmapResolution() == b->HeightmapResolution() && centre.meshResolution == other.meshResolution &&
           centre.paintResolution == other.paintResolution;
}

int MeshStep(int heightmapResolution, int meshResolution) {
    const int quads = std::max(1, heightmapResolution - 1);
    const int most = std::max(1, meshResolution - 1);
    int step = (quads + most - 1) / most;
    while (quads % step != 0) ++step;
    return step;
}

std::vector<float> JoinedHeights(const TerrainNeighborhood& around) {
    const Terrain& tile = around.Centre();
    const TerrainData& data = *tile.terrainData;
    const int n = data.HeightmapResolution();
    const float base = CornerHeight(tile);
    const auto height = [](const Terrain& t, int i, int j) {
        return CornerHeight(t) + t.terrainData->GetHeight(i, j) * t.terrainData->size.y;
    };
    std::vector<float> heights(static_cast<std::size_t>(n) * static_cast<std::size_t>(n));
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i)
            heights[static_cast<std::size_t>(j) * static_cast<std::size_t>(n) + static_cast<std::size_t>(i)] =
                JoinedInside<float>(around, n, i, j, height) - base;
    return heights;
}

void BuildTerrainMesh(const TerrainNeighborhood& around, int step, int paintResolution, Mesh& mesh) {
    const Terrain& tile = around.Centre();
    const TerrainData& data = *tile.terrainData;
    const int n = (data.HeightmapResolution() - 1) / step + 1, last = n - 1;
    const float base = CornerHeight(tile);
    const auto height = [step](const Terrain& t, int i, int j) {
        return CornerHeight(t) + t.terrainData->GetHeight(i * step, j * step) * t.terrainData->size.y;
    };
    // The joined heights, with a ring of points beyond each side from which the normals there are taken.
    const int w = n + 2;
    std::vector<std::optional<float>> h(static_cast<std::size_t>(w) * static_cast<std::size_t>(w));
    for (int j = -1; j <= n; ++j)
        for (int i = -1; i <= n; ++i)
            h[static_cast<std::size_t>(j + 1) * static_cast<std::size_t>(w) + static_cast<std::size_t>(i + 1)] =
                Joined<float>(around, n, i, j, height);
    const auto at = [&](int i, int j) {
        return h[static_cast<std::size_t>(j + 1) * static_cast<std::size_t>(w) + static_cast<std::size_t>(i + 1)];
    };

    const float dx = data.size.x / static_cast<float>(last), dz = data.size.z / static_cast<float>(last);
    const float texels = static_cast<float>(std::max(2, paintResolution));
    mesh.positions.clear();
    mesh.normals.clear();
    mesh.uvs.clear();
    mesh.indices.clear();
    mesh.joints.clear();
    mesh.weights.clear();
    mesh.jointBounds.clear();
    mesh.jointCount = 0;
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i) {
            const float u = static_cast<float>(i) / static_cast<float>(last);
            const float v = static_cast<float>(j) / static_cast<float>(last);
            const std::optional<float> here = at(i, j);  // a point of the tile, which the tile covers
            const float c = here ? *here : height(tile, i, j);
            mesh.positions.push_back({u * data.size.x, c - base, v * data.size.z});
            // Central differences where both sides exist, one-sided at an open edge.
            const std::optional<float> l = at(i - 1, j), r = at(i + 1, j), b = at(i, j - 1), f = at(i, j + 1);
            const float gx = (r.value_or(c) - l.value_or(c)) / (dx * static_cast<float>(l.has_value() + r.has_value()));
            const float gz = (f.value_or(c) - b.value_or(c)) / (dz * static_cast<float>(b.has_value() + f.has_value()));
            mesh.normals.push_back(Normalize(Vector3{-gx, 1, -gz}));
            mesh.uvs.push_back({(u * (texels - 1) + 0.5f) / texels, (v * (texels - 1) + 0.5f) / texels});
        }
    for (int j = 0; j < last; ++j)
        for (int i = 0; i < last; ++i) {
            const auto v00 = static_cast<std::uint32_t>(j * n + i), v10 = v00 + 1;
            const auto v01 = v00 + static_cast<std::uint32_t>(n), v11 = v01 + 1;
            // Split along the same diagonal as the collider's squares, clockwise seen from above.
            mesh.indices.insert(mesh.indices.end(), {v00, v01, v10, v10, v01, v11});
        }
    mesh.subMeshes = {{0, static_cast<std::uint32_t>(mesh.indices.size()), 0}};
    mesh.materials = {MeshMaterial{}};
    mesh.Finish();
}

void PaintTerrain(const TerrainNeighborhood& around, int resolution, const TerrainTextureSource& textures,
                  Texture& picture) {
    resolution = std::max(2, resolution);
    std::map<std::pair<const Texture*, float>, Filtered> filtered;
    std::array<std::optional<Painter>, 9> painters;
    const auto colour = [&](const Terrain& t, int i, int j) {
        for (int k = 0; k < 9; ++k)
            if (around.At(k % 3 - 1, k / 3 - 1) == &t) {
                auto& p = painters[static_cast<std::size_t>(k)];
                if (!p) p.emplace(t, resolution, textures, filtered);
                return p->At(i, j);
            }
        return Vector3{};
    };
    picture.width = picture.height = resolution;
    picture.pixels.resize(static_cast<std::size_t>(resolution) * static_cast<std::size_t>(resolution) * 4);
    for (int j = 0; j < resolution; ++j)
        for (int i = 0; i < resolution; ++i) {
            const Vector3 c = JoinedInside<Vector3>(around, resolution, i, j, colour);
            std::uint8_t* p = &picture.pixels[static_cast<std::size_t>(j * resolution + i) * 4];
            p[0] = Byte(c.x);
            p[1] = Byte(c.y);
            p[2] = Byte(c.z);
            p[3] = 255;
        }
}

}  // namespace engine
