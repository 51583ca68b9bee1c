/*
 * Copies the alphamaps of a grid of terrain tiles on construction and writes them back once on
 * request, after which the copies and the tile references are released. The two components hold
 * described authoring data and remove themselves as soon as they are created.
 */
#include "world/terrain_authoring.hpp"

#include <stdexcept>

#include "engine/scene/engine.hpp"

namespace world {

AlphamapBackupController::AlphamapBackupController(
    std::vector<std::vector<std::shared_ptr<engine::TerrainData>>> terrainToBackup)
    : terrainData_(std::move(terrainToBackup)) {
    rows_ = static_cast<int>(terrainData_.size());
    // The first row sets the column count for all rows: a shorter row makes the backup throw, and
    // extra tiles in a longer one are neither saved nor restored.
    columns_ = rows_ > 0 ? static_cast<int>(terrainData_[0].size()) : 0;
    BackupAlphaMaps();
}

void AlphamapBackupController::BackupAlphaMaps() {
    // An empty grid, or an empty first row, throws `std::out_of_range` here, and so out of the
    // constructor.
    const auto& first = terrainData_.at(0).at(0);
    if (!first) throw std::invalid_argument("a tile of the grid is missing");
    // The first tile's size is used for every tile, so the grid's alphamaps must share one
    // resolution.
    const int width = first->AlphamapWidth(), height = first->AlphamapHeight();
    backupAlphaMap_.assign(static_cast<std::size_t>(rows_), {});
    for (int r = 0; r < rows_; ++r)
        for (int c = 0; c < columns_; ++c) {
            const auto& tile = terrainData_[static_cast<std::size_t>(r)].at(static_cast<std::size_t>(c));
            if (!tile) throw std::invalid_argument("a tile of the grid is missing");
            backupAlphaMap_[static_cast<std::size_t>(r)].push_back(tile->GetAlphamaps(0, 0, width, height));
        }
}

void AlphamapBackupController::RestoreAlphaMaps() {
    // An empty backup marks a restore already done, which makes a second call harmless although
    // `rows_` and `columns_` keep their values.
    if (backupAlphaMap_.empty()) return;
    for (int r = 0; r < rows_; ++r)
        for (int c = 0; c < columns_; ++c)
            terrainData_[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)]->SetAlphamaps(
                0, 0, backupAlphaMap_[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)]);
    backupAlphaMap_.clear();
    terrainData_.clear();
}

// Destroys the component, not the object that carries it.
void TileableTerrainMaker::OnCreate() { GetEngine().Destroy(*this); }

void TileableTerrainMaker::Describe(engine::Fields<TileableTerrainMaker>& f) {
    f("effectedRegionWidth", &TileableTerrainMaker::effectedRegionWidth)("columns", &TileableTerrainMaker::columns)(
        "rows", &TileableTerrainMaker::rows)("terrains", &TileableTerrainMaker::terrains)(
        "showFoldout", &TileableTerrainMaker::showFoldout)("onlyTileInner", &TileableTerrainMaker::onlyTileInner)(
        "onlyTileOuter", &TileableTerrainMaker::onlyTileOuter)("emptyLocations", &TileableTerrainMaker::emptyLocations)(
        "smoothEdges", &TileableTerrainMaker::smoothEdges);
}

void DrawDetailMap::OnCreate() { GetEngine().Destroy(*this); }

void DrawDetailMap::Describe(engine::Fields<DrawDetailMap>& f) {
    // The keys lack the members' trailing underscore; described data is matched by key, so a
    // member can be renamed as long as its key stays.
    f("points", &DrawDetailMap::points_)("justStarted", &DrawDetailMap::justStarted_)("y", &DrawDetailMap::y_)(
        "mapColor", &DrawDetailMap::mapColor_)("drawMap", &DrawDetailMap::drawMap_);
}

}  // namespace world
