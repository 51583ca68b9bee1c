// Terrain worlds: tiles of adjacent cells are linked, relinked and flushed as cells come and go.

#include "world_fixture.hpp"

namespace world {
namespace {

using testing::LoaderKind;
using testing::MakeGrid;
using testing::Participant;
using testing::SubKind;
using testing::WorldTest;

// Helpers here take zero-based endless cells, unlike the one-based cells of the world grid. Make
// has to run first, since Load, Unload and TileAt all go through w.
class TerrainWorld : public WorldTest {
protected:
    World* w = nullptr;
    Participant user;
    engine::SceneObject* player = nullptr;

    void Make(WorldType type = WorldType::Two_Dimensional_On_XZ_Axes, int layers = 1) {
        const bool is3D = type == WorldType::Three_Dimensional;
        WriteTemplates("Slice", 4, 4, is3D ? layers : 0, true);
        auto grid = MakeGrid(type, 4, 4, {100}, {100}, layers, is3D ? std::vector<float>{50} : std::vector<float>{},
                             CellObjectType::Hollin_Terrain);
        w = MakeWorld(grid, SubKind::NonPooling, LoaderKind::Prefab, [](World& world, auto&) {
                // Both axes are endless so that cells beyond the 4 by 4 grid, negative ones
                // included, can be loaded; the renumbering test depends on it.
                world.areColumnsEndless = world.areRowsEndless = true;
                world.keepWorldCenteredAroundOrigin = true;
                world.distanceOfEastAndWestShiftBoundaryFromOrigin = 150;
                world.distanceOfWestBoundaryFromOrigin = 150;
                world.distanceOfNorthAndSouthShiftBoundaryFromOrigin = 150;
                world.distanceOfSouthBoundaryFromOrigin = 150;
            }).world;
        w->Initialize(nullptr);
        w->Register(user);
        player = &engine->CreateObject("Player");
    }
    void Load(std::vector<Cell> zeroBased) {
        engine::Routine r = w->AddCellUsers_ZeroBasedAndWaitForCellObjectsToBeLoaded(std::move(zeroBased));
        ASSERT_TRUE(Drive(r));
    }
    void Unload(std::vector<Cell> zeroBased) {
        engine::Routine r = w->RemoveCellUsers_ZeroBasedAndWaitForCellObjectsToBeUnloaded(std::move(zeroBased));
        ASSERT_TRUE(Drive(r));
    }
    // Returns null for a cell that is not active, has no object or has no terrain. The link checks
    // rely on this, because a missing neighbour must compare equal to a null link.
    engine::Terrain* TileAt(Cell zeroBased) {
        WorldCell* c = w->TryGetWorldCellAssociatedWithEndlessGridCell_ZeroBased(zeroBased);
        engine::SceneObject* o = c ? c->primaryCellObject.TryGet() : nullptr;
        return o ? o->GetComponent<engine::Terrain>() : nullptr;
    }
    /// Every active tile's applied links are the tiles of the active cells beside it, and nothing else.
    void ExpectLinksEqualAdjacency() {
        for (const auto& [cell, record] : w->GetCellController()->WorldCells()) {
            engine::Terrain* t = TileAt(cell);
            ASSERT_NE(t, nullptr);
            // A row up is the top neighbour and a column up is the right one. As every active tile
            // is checked on all four sides, a link made in one direction only would fail.
            EXPECT_EQ(t->LeftNeighbor(), TileAt(cell + Cell(0, -1))) << cell.ToString();
            EXPECT_EQ(t->RightNeighbor(), TileAt(cell + Cell(0, 1))) << cell.ToString();
            EXPECT_EQ(t->TopNeighbor(), TileAt(cell + Cell(1, 0))) << cell.ToString();
            EXPECT_EQ(t->BottomNeighbor(), TileAt(cell + Cell(-1, 0))) << cell.ToString();
        }
    }
    static std::vector<Cell> Block(int rows, int columns, int layer = 0) {
        std::vector<Cell> out;
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < columns; ++c) out.emplace_back(r, c, layer);
        return out;
    }
};

TEST_F(TerrainWorld, ABlockIsLinkedBothWaysAndEachTileFlushedOnce) {
    Make();
    Load(Block(3, 3));
    ExpectLinksEqualAdjacency();
    // A count of 1 shows that each tile was flushed after its links were complete, not once for
    // every neighbour added.
    for (const Cell& c : Block(3, 3)) EXPECT_EQ(TileAt(c)->FlushCount(), 1u) << c.ToString();
}

TEST_F(TerrainWorld, ANewNeighbourRelinksOnlyTheTilesBesideIt) {
    Make();
    Load(Block(3, 3));
    Load({Cell(1, 3)});
    ExpectLinksEqualAdjacency();
    // The new tile (1, 3) becomes the right neighbour of (1, 2), which is flushed a second time.
    // Tile (0, 0) does not touch it and stays at 1.
    EXPECT_EQ(TileAt(Cell(1, 2))->FlushCount(), 2u);
    EXPECT_EQ(TileAt(Cell(0, 0))->FlushCount(), 1u);
    EXPECT_EQ(TileAt(Cell(1, 3))->FlushCount(), 1u);
}

TEST_F(TerrainWorld, LeavingCellsAreUnlinkedFromTheirNeighbours) {
    Make();
    Load(Block(3, 3));
    Unload({Cell(1, 1), Cell(1, 2)});
    ExpectLinksEqualAdjacency();
    // Tile (1, 1) was above this one, so its link must be cleared, not left pointing at a tile
    // that has gone.
    EXPECT_EQ(TileAt(Cell(0, 1))->TopNeighbor(), nullptr);
}

// Stacked tiles of a 3D world share a row and a column; each must be linked on its own layer.
TEST_F(TerrainWorld, StackedTilesOfA3DWorldAreEachLinked) {
    Make(WorldType::Three_Dimensional, 2);
    std::vector<Cell> cells = Block(1, 2, 0);
    for (const Cell& c : Block(1, 2, 1)) cells.push_back(c);
    Load(cells);
    for (int layer = 0; layer < 2; ++layer) {
        engine::Terrain* left = TileAt(Cell(0, 0, layer));
        engine::Terrain* right = TileAt(Cell(0, 1, layer));
        ASSERT_TRUE(left && right);
        // Cells (0, 0, 0) and (0, 0, 1) differ only in layer. If tiles were matched by row and
        // column alone, one layer could end up linked to the other or not at all.
        EXPECT_EQ(left->RightNeighbor(), right) << layer;
        EXPECT_EQ(right->LeftNeighbor(), left) << layer;
        EXPECT_EQ(left->FlushCount(), 1u) << layer;
    }
}

TEST_F(TerrainWorld, ARenumberingShiftLinksNewTilesByTheShiftedKeys) {
    Make();
    Load(Block(3, 3));
    // With columns 100 wide, x = 460 falls in column 4, past the boundary at 150. The shift of 4
    // equals the grid's column count, so each cell keeps its world-grid cell while loaded columns
    // 0 to 2 become -4 to -2.
    player->transform.SetPosition({460, 0, 10});  // endless column 4: renumbered by −4
    w->WorldShiftBoundaryCrossed(player);
    ASSERT_TRUE(Settle(*w));
    EXPECT_EQ(user.lastReset, Cell(0, -4));
    ASSERT_NE(TileAt(Cell(0, -4)), nullptr);
    ExpectLinksEqualAdjacency();
    // Column -1 was column 3 before the shift. The new tiles find their neighbours in column -2
    // only if the loaded cells are kept under their new numbers.
    Load({Cell(0, -1), Cell(1, -1)});  // beside the renumbered block, whose columns are now −4 to −2
    ExpectLinksEqualAdjacency();
    EXPECT_EQ(TileAt(Cell(0, -1))->LeftNeighbor(), TileAt(Cell(0, -2)));
}

}  // namespace
}  // namespace world
