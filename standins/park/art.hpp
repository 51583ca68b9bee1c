#pragma once
// The pieces the park is made of: noise that repeats, the look of the ground and of the scenery.

#include <cstdint>
#include <filesystem>
#include <string>

namespace standins::park {

/// A repeatable value in [0, 1) for a lattice point.
float Hash(int x, int y, int seed);
/// Smooth fractal noise in [0, 1) that repeats every `period` lattice cells, at lattice coordinates x and y.
float PeriodicFractal(float x, float y, int period, int seed);

/// How much forest and rock the ground has about a point of the repeat, each 0 to 1.
struct ForestAndRock {
    float forest, rocks;
};
ForestAndRock ForestAndRockAt(float x, float z);

/// The terrain files' "layers" entries: grass, forest floor, rock, sand.
std::string LayerLooks();
/// The layers' textures, the scenery's palette and the water's square.
void WriteArt(const std::filesystem::path& root);
/// One tile's trees and rocks.
void WriteScenery(const std::filesystem::path& file, int row, int column);

}  // namespace standins::park
