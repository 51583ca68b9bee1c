#pragma once
// What a tile draws and collides with, joined to the tiles it is linked to.
//
// A tile is sampled on square lattices that reach from edge to edge: the drawn mesh on every `step`-th height
// sample, the collider on every sample, the paint-layer weights on `WeightResolution` points a side. Along a side
// linked to a matching tile (one of the same width, length, height and alphamap resolutions and mesh resolution) the
// two are joined: a
// lattice point of the shared edge takes the mean of both tiles' values there, a corner the mean of every tile that
// meets at it, and a normal on the edge is taken across it from the neighbour's heights. Linked matching tiles thus
// meet without a crack or a seam of light, whatever their own data hold along the edge. A side that is open, or
// linked to a tile that does not match, is drawn from the tile alone.
//
// Every tile that meets at a point sums the same values in the same order (by their place, lower rows first), so
// that the joined values come out equal to the last bit on each side.
//
// Only the points along the edges depend on the links, so each builder can refresh just those (`seamsOnly`) in
// what it built before from the same data; it builds whole when what it is given does not fit the data.

#include <optional>
#include <vector>

#include "engine/core/math.hpp"

namespace engine {

class Mesh;
class Terrain;
class TerrainData;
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

/// Whether lattice point (i, j) of `n` a side lies within `depth` points of an edge.
bool OnSeam(int n, int i, int j, int depth);

/// Points a side of the lattice on which a tile's paint-layer weights are drawn: its alphamap's, at least 2.
int WeightResolution(const TerrainData& data);

/// Heights above the centre tile's object on the lattice of every sample, joined at the edges: resolution ×
/// resolution values, row after row along z. What the collider is given.
void JoinHeights(const TerrainNeighborhood& around, bool seamsOnly, std::vector<float>& heights);

/// The centre tile's drawn mesh in its own space: a vertex every `step` samples, normals across the joined edges,
/// and texture coordinates that run from 0 to 1 across the tile. One sub-mesh, one material.
void BuildTerrainMesh(const TerrainNeighborhood& around, int step, bool seamsOnly, Mesh& mesh);

/// The centre tile's weights of its first `Terrain::kDrawnLayers` paint layers, one channel a layer, into
/// `picture`: `WeightResolution` texels a side, the first and last of a row on the tile's sides, rows along z;
/// joined at the edges.
void JoinWeights(const TerrainNeighborhood& around, bool seamsOnly, Texture& picture);

}  // namespace engine
