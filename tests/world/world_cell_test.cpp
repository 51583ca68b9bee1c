// The record of one active cell: its users, the one object it holds, and the links of its terrain tile.

#include "world_fixture.hpp"

#include "engine/terrain/terrain.hpp"

namespace world {
namespace {

using testing::WorldTest;

TEST_F(WorldTest, ACellRecordCountsUsersAndHoldsOneObject) {
    MakeEngine();
    WorldCell cell;
    const struct {
        int users;
        bool hasUsers;
    } counts[] = {{1, true}, {0, false}, {-2, false}};
    for (const auto& c : counts) {
        cell.users = c.users;
        EXPECT_EQ(cell.DoesCellHaveUsers(), c.hasUsers) << c.users;
    }
    EXPECT_EQ(cell.DetachCellObjectFromCell(), nullptr);
    EXPECT_FALSE(cell.positioned);

    cell.position = {100, 0, 200};
    cell.offset = {50, 0, 25};
    engine::SceneObject& object = engine->CreateObject("Cell object");
    object.transform.SetPosition({1, 2, 3});
    cell.AttachCellObjectToCell(object, true);  // the caller says it stands right already
    EXPECT_EQ(object.transform.Position(), (engine::Vector3{1, 2, 3}));
    EXPECT_TRUE(cell.positioned);
    EXPECT_EQ(cell.DetachCellObjectFromCell(), &object);
    EXPECT_FALSE(cell.primaryCellObject);
    cell.positioned = false;
    cell.AttachCellObjectToCell(object, false);
    EXPECT_EQ(object.transform.Position(), (engine::Vector3{150, 0, 225}));
    EXPECT_TRUE(cell.positioned);
}

TEST_F(WorldTest, ATerrainCellLinksItsTileToTheTilesOfItsNeighbours) {
    MakeEngine();
    const auto tile = [&](const char* name) { return &engine->CreateObject(name).AddComponent<engine::Terrain>(); };
    WorldCellWithTerrain centre, right, top;
    centre.ResetNeighbors();  // no tile: nothing to link
    centre.terrain = tile("Centre");
    right.terrain = tile("Right");
    centre.neighbors[WorldCellWithTerrain::Right] = &right;
    centre.neighbors[WorldCellWithTerrain::Top] = &top;  // a neighbour without a tile leaves its side open
    centre.ResetNeighbors();
    engine::Terrain& t = *centre.Terrain();
    EXPECT_EQ(t.RightNeighbor(), right.Terrain());
    EXPECT_EQ(t.TopNeighbor(), nullptr);
    EXPECT_EQ(t.FlushCount(), 1u);

    centre.NullNeighbors();
    centre.ResetNeighbors();
    EXPECT_EQ(t.RightNeighbor(), nullptr);
    EXPECT_EQ(t.FlushCount(), 2u);

    engine->Destroy(right.terrain->Object());
    Frames(1);
    right.ResetNeighbors();  // a destroyed tile is left alone
    EXPECT_EQ(right.Terrain(), nullptr);
}

}  // namespace
}  // namespace world
