/*
 * Checks the authoring side of terrain worlds: backing up painted weights, editing components that
 * take themselves off in a running game, and grids read from JSON content. The tests share no
 * state, and only the last two need an engine.
 */
#include "world_fixture.hpp"

#include "world/terrain_authoring.hpp"

namespace world {
namespace {

using testing::WorldTest;

TEST(AlphamapBackup, RestoresTheWeightsOnceAndKeepsADeepCopy) {
    std::vector<std::vector<std::shared_ptr<engine::TerrainData>>> tiles(2);
    for (auto& row : tiles)
        for (int c = 0; c < 3; ++c)
            row.push_back(std::make_shared<engine::TerrainData>(2, engine::Vector3{1, 1, 1}, 2, 2));
    AlphamapBackupController backup(tiles);
    EXPECT_EQ(backup.Rows(), 2);
    EXPECT_EQ(backup.Columns(), 3);
    engine::Alphamap painted(2, 2, 2);
    // Only one texel differs from the tile's initial weights: (1, 1) gets weight 1 on layer 1,
    // where the untouched tile has its weight on layer 0.
    painted.At(1, 1, 1) = 1;
    tiles[1][2]->SetAlphamaps(0, 0, painted);
    backup.RestoreAlphaMaps();
    EXPECT_EQ(tiles[1][2]->GetAlphamaps(0, 0, 2, 2).At(1, 1, 1), 0);
    EXPECT_EQ(tiles[1][2]->GetAlphamaps(0, 0, 2, 2).At(1, 1, 0), 1);
    tiles[1][2]->SetAlphamaps(0, 0, painted);
    backup.RestoreAlphaMaps();  // the backup is gone: nothing changes
    EXPECT_EQ(tiles[1][2]->GetAlphamaps(0, 0, 2, 2).At(1, 1, 1), 1);
    EXPECT_THROW(AlphamapBackupController({}), std::out_of_range);
}

TEST_F(WorldTest, EditingToolsRemoveThemselvesInARunningGame) {
    MakeEngine();
    engine::SceneObject& o = engine->CreateObject("Tools");
    o.AddComponent<TileableTerrainMaker>();
    o.AddComponent<DrawDetailMap>();
    engine->RunFrame(1.0f / 60);
    // The components go, but the object that carried them stays.
    EXPECT_TRUE(o.Components().empty());
    EXPECT_NE(engine->Find("Tools"), nullptr);
}

TEST_F(WorldTest, WorldGridsAreReadFromTheContent) {
    std::filesystem::create_directories(dir / "grids");
    // The empty flags cover 2 layers of 2 rows by 3 columns, 12 in all. Only the last is true,
    // which is row 2, column 3 of layer 2.
    Write("grids/Park.json", R"({"gridName": "Park", "rows": 2, "columns": 3, "worldType": "Three_Dimensional",
        "layers": 2, "rowLengths": [10, 20], "columnWidths": [5], "layerHeights": [7],
        "emptyGridLocations": [false, false, false, false, false, false, false, false, false, false, false, true],
        "namingConvention": {"format": "%g-%z-%y-%x", "numberingStartsAt0": true},
        "rangeTemplates": [{"name": "All"}], "cellObjectType": "Other_Has_Renderer"})");
    MakeEngine();
    auto grid = engine->GetResources().Load<WorldGrid>("Park");
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->gridName, "Park");
    EXPECT_EQ(grid->worldType, WorldType::Three_Dimensional);
    EXPECT_EQ(grid->GetCellObjectType(), CellObjectType::Other_Has_Renderer);
    grid->Initialize();
    // Length adds up the row lengths: 10 + 20 = 30.
    EXPECT_EQ(grid->Length(), 30);
    EXPECT_TRUE(grid->GetIsWorldGridCellEmptyFunction()(Cell(2, 3, 2)));
    ASSERT_NE(grid->namingConvention, nullptr);
    CellString s("Park", *grid->namingConvention, true);
    s.MatchStringToCell(Cell(2, 3, 1));
    // Numbering starts at 0, so layer 1, row 2 and column 3 are written as 0, 1 and 2.
    EXPECT_EQ(s.ToString(), "Park-0-1-2");
}

}  // namespace
}  // namespace world
