#pragma once
// What a tile draws and collides with, joined to the tiles it is linked to.
//
// A tile is sampled on square lattices that reach from edge to edge: the drawn mesh on every `step`-th height
// sample, the collider on every sample, the paint on `paintResolution` texels a side. Along a side linked to a
// matching tile (one of the same width, length, height resolution and drawing settings) the two are joined: a
// lattice point of the shared edge takes the mean of both tiles' values there, a corner the mean of every tile that
// meets at it, and a normal on the edge is taken across it from the neighbour's heights. Linked matching tiles thus
// meet without a crack or a seam of light, whatever their own data hold along the edge. A side that is open, or
// linked to a tile that does not match, is drawn from the tile alone.
//
// Every tile that meets at a point sums the same values in the same order (by their place, lower rows first), so
// that the joined values come out equal to the last bit on each side.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/math.hpp"

namespace engine {

class Mesh;
class Terrain;
class Texture;

/// The tiles around one tile by offset along x and z, the tile itself at (0, 0); the diagonal ones are reached
/// through the links of the tiles beside it. A place holds nothing where no matching tile lies.
class TerrainNeighborhood {
public:
    explicit TerrainNeighborhood(const Terrain& centre);
    /// `dx` and `dz` in [-1, 1].
    const Terrain* At(int dx, int dz) const { return tiles_[dz + 1][dx + 1]; }
    const Terrain& Centre() const { return *tiles_[1][1]; }
    /// Whether `other` can be joined to `centre`; `centre` must have data.
    static bool Matches(const Terrain& centre, const Terrain& other);

private:
    const Terrain* tiles_[3][3] = {};
};

/// The sample step of a drawn mesh: the smallest step that divides the height grid and keeps the mesh within
/// `meshResolution` vertices a side.
int MeshStep(int heightmapResolution, int meshResolution);

/// Heights above the centre tile's object on the lattice of every sample, joined at the edges: resolution ×
/// resolution values, row after row along z. What the collider is given.
std::vector<float> JoinedHeights(const TerrainNeighborhood& around);

/// The centre tile's drawn mesh in its own space: a vertex every `step` samples, normals across the joined edges,
/// and texture coordinates that put each vertex on the matching texel's centre of a picture of `paintResolution`
/// texels a side. One sub-mesh, one material.
void BuildTerrainMesh(const TerrainNeighborhood& around, int step, int paintResolution, Mesh& mesh);

/// Finds a layer's texture by name; null when there is none.
using TerrainTextureSource = std::function<std::shared_ptr<Texture>(const std::string& name)>;

/// The centre tile's paint layers blended into `picture`, `resolution` texels a side (at least 2), the first and
/// last texels of a row on the tile's sides and rows along z; joined at the edges.
void PaintTerrain(const TerrainNeighborhood& around, int resolution, const TerrainTextureSource& textures,
                  Texture& picture);

}  // namespace engine
