#pragma once
// Terrain tiles in the content: "terrains/NAME.json" holding
//     {"resolution": 33, "size": [500, 100, 500], "heights": [...], "alphamapResolution": 16, "alphamapLayers": 2,
//      "alphamaps": [...]}
// Heights are fractions of size[1], row after row along z; alphamaps [y][x][layer], the layer fastest. Missing
// lists leave the tile flat and painted with its first layer.

namespace engine {

class Resources;

void RegisterTerrainAssets(Resources& resources);

}  // namespace engine
