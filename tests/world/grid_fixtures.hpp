/*
 * Builds a filled-in grid that is not yet initialized, so a test can still change its fields
 * before preparing or querying it.
 */
#pragma once
// Small world grids for tests.

#include <memory>

#include "world/world_grid.hpp"

namespace world::testing {

/// A grid whose data is set: `rows` × `columns` (× `layers`) cells, none empty, one range.
inline std::shared_ptr<WorldGrid> MakeGrid(WorldType type, int rows, int columns, std::vector<float> rowLengths,
                                           std::vector<float> columnWidths, int layers = 1,
                                           std::vector<float> layerHeights = {},
                                           CellObjectType objects = CellObjectType::Other_No_Renderer) {
    auto grid = std::make_shared<WorldGrid>();
    grid->worldType = type;
    grid->cellObjectType = objects;
    grid->rows = rows;
    grid->columns = columns;
    grid->layers = layers;
    grid->rowLengths = std::move(rowLengths);
    grid->columnWidths = std::move(columnWidths);
    grid->layerHeights = std::move(layerHeights);
    // One flag for each cell, layers included. The counts are widened before they are multiplied,
    // so the product is not computed in int.
    grid->emptyGridLocations.assign(
        static_cast<std::size_t>(rows) * static_cast<std::size_t>(columns) * static_cast<std::size_t>(layers), false);
    // A grid needs at least one range to count as set, and a default one is enough here.
    grid->rangeTemplates.push_back(Range{});
    return grid;
}

}  // namespace world::testing
