#pragma once
// The authoring side of terrain worlds. A backup of the paint-layer weights of a grid of tiles, written back once;
// and two components that only carry the settings of editing tools, and remove themselves in a running game.

#include <memory>
#include <optional>
#include <vector>

#include "engine/core/math.hpp"
#include "engine/scene/component.hpp"
#include "engine/terrain/terrain.hpp"
#include "engine/terrain/terrain_data.hpp"

namespace world {

class AlphamapBackupController {
public:
    /// Tiles by [row][column]; the backup is taken at once. Raises std::out_of_range for an empty grid and
    /// std::invalid_argument for a missing tile.
    explicit AlphamapBackupController(std::vector<std::vector<std::shared_ptr<engine::TerrainData>>> terrainToBackup);

    void BackupAlphaMaps();
    /// Writes every copy back, then drops them; a second call does nothing.
    void RestoreAlphaMaps();

    int Rows() const { return rows_; }
    int Columns() const { return columns_; }
    bool HasBackup() const { return !backupAlphaMap_.empty(); }

private:
    std::vector<std::vector<engine::Alphamap>> backupAlphaMap_;
    std::vector<std::vector<std::shared_ptr<engine::TerrainData>>> terrainData_;
    int rows_ = 0, columns_ = 0;
};

/// Settings of the tool that makes a grid of tiles tile seamlessly.
class TileableTerrainMaker final : public engine::Component {
public:
    std::optional<AlphamapBackupController> backupAlphaMap;
    int effectedRegionWidth = 1;
    int columns = 1;
    int rows = 1;
    std::vector<engine::Ref<engine::Terrain>> terrains{engine::Ref<engine::Terrain>()};
    bool showFoldout = true;
    bool onlyTileInner = false;
    bool onlyTileOuter = false;
    bool emptyLocations = false;
    bool smoothEdges = true;

    static void Describe(engine::Fields<TileableTerrainMaker>& f);

private:
    void OnCreate() override;
};

/// Settings of the editor's detail-map display.
class DrawDetailMap final : public engine::Component {
public:
    static void Describe(engine::Fields<DrawDetailMap>& f);

private:
    void OnCreate() override;
    std::vector<engine::Vector3> points_;
    bool justStarted_ = true;
    float y_ = 0;
    engine::Color mapColor_{1, 1, 1, 1};
    bool drawMap_ = true;
};

}  // namespace world
