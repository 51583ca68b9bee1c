#pragma once
// The stand-in park: a block of 4 x 4 terrain tiles of 200 m cut from one field that repeats every 800 m along x
// and z, so that every tile meets the tiles beside it, the far side of the block included, and the block can be
// laid end to end without end; and each tile's scenery.
//
// Files, below the given root (the build's "generated" folder), named as the content index sees them:
//
//   terrains/Park_R_C.json          R the row (1 to 4, along z), C the column (1 to 4, along x): 161 height samples
//                                   a side over 200 x 200 m, heights from kBaseDepth to kBaseDepth + kHeightRange
//                                   above the tile's object; four paint layers (grass, forest floor, rock, sand)
//   park/scenery/Park_R_C.glb       the tile's trees and rocks as one static mesh, in the tile's space (its lower
//                                   corner at the origin, heights as the ground's above the cell), coloured from
//   park/textures/Palette.png       this palette
//   park/textures/*.png             the layers' textures
//   park/Water.glb                  a square of 1 x 1 m at y 0, seen from above and below, for water surfaces
//
// The water surface lies at height 0: lake beds go below it, shores are sand, and all other ground stays above 1 m.
// No ground rises to 70 m.

#include <filesystem>
#include <vector>

namespace standins::park {

inline constexpr int kRows = 4, kColumns = 4;
inline constexpr float kTileSize = 200;    ///< metres, along x and z
inline constexpr int kSamples = 161;       ///< height samples along a tile's side
inline constexpr int kWeights = 65;        ///< paint texels along a tile's side
inline constexpr int kLayers = 4;          ///< grass, forest floor, rock, sand
inline constexpr float kBaseDepth = -10;   ///< the tile's object sits this far below its cell
inline constexpr float kHeightRange = 80;  ///< the terrain's size.y

/// Height of the ground in metres above the water at a point of the repeat (wrapped into [0, 800)).
float GroundHeight(float x, float z);

/// Where the water lies in a tile: rectangles in the tile's space (x and z from its lower corner), each covering one
/// lake's surface.
struct Lake {
    float minX, minZ, maxX, maxZ;
};
std::vector<Lake> LakesOf(int row, int column);

/// Writes every file below `generatedRoot`; throws std::runtime_error when one cannot be written.
void WritePark(const std::filesystem::path& generatedRoot);

}  // namespace standins::park
