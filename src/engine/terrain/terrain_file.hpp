#pragma once
// Terrain tiles in the content: "terrains/NAME.json" holding
//     {"resolution": 33, "size": [500, 100, 500], "heights": [...], "alphamapResolution": 16, "alphamapLayers": 2,
//      "alphamaps": [...], "layers": [{"color": [0.4, 0.6, 0.3], "texture": "textures/Grass", "tileSize": 8}, ...]}
// Heights are fractions of size[1], row after row along z; alphamaps [y][x][layer], the layer fastest. Missing
// lists leave the tile flat and painted with its first layer. Each layer's look is a colour (three or four numbers,
// white when left out), an optional texture and the metres over which the texture repeats (10 by default).

namespace engine {

class Resources;

void RegisterTerrainAssets(Resources& resources);

}  // namespace engine
