// Origin-cell changes: world shifts, explicit changes, and the handshake with the grids.

#include "world_fixture.hpp"

namespace world {
namespace {

using testing::LoaderKind;
using testing::MakeGrid;
using testing::Participant;
using testing::SubKind;
using testing::WorldTest;
constexpr auto XZ = WorldType::Two_Dimensional_On_XZ_Axes;

// Make's grid has 4 by 4 cells of 500 units, with shift boundaries 1000 units, or two cells, from
// the origin. The tests place the player, report the crossing themselves through
// WorldShiftBoundaryCrossed, and then read from the registered Participant what the world told it.
class WorldShift : public WorldTest {
protected:
    World* w = nullptr;
    Participant grid;
    engine::SceneObject* player = nullptr;

    void Make(bool endless = true, bool singleFrame = true) {
        WriteTemplates("Slice", 4, 4);
        auto built = MakeWorld(MakeGrid(XZ, 4, 4, {500}, {500}), SubKind::NonPooling, LoaderKind::Prefab,
                               [&](World& world, auto&) {
                                   world.areColumnsEndless = endless;
                                   world.areRowsEndless = endless;
                                   world.keepWorldCenteredAroundOrigin = true;
                                   world.performShiftActivationInSingleFrame = singleFrame;
                                   world.distanceOfEastAndWestShiftBoundaryFromOrigin = 1000;
                                   world.distanceOfWestBoundaryFromOrigin = 1000;
                                   world.distanceOfNorthAndSouthShiftBoundaryFromOrigin = 1000;
                                   world.distanceOfSouthBoundaryFromOrigin = 1000;
                               });
        w = built.world;
        w->Initialize(nullptr);
        w->Register(grid);
        player = &engine->CreateObject("Player");
    }
    void CrossAt(engine::Vector3 p) {
        player->transform.SetPosition(p);
        w->WorldShiftBoundaryCrossed(player);
        ASSERT_TRUE(Settle(*w));
    }
};

TEST_F(WorldShift, ShiftsFollowThePlayerAndRenumberTheEndlessGrid) {
    Make();
    // At x 1200 the player is two whole columns east, so the world moves by −1000 and the origin
    // column goes from 1 to 3. The second step goes from 3 to 5, which wraps to 1 and renumbers by
    // −4. At −1100 the player is in the third column to the west, hence +1500, and 1 − 3 = −2
    // wraps to 2 with a reset of +4.
    const struct {
        float x;
        engine::Vector3 amount;
        int originColumn;
        Cell reset;
    } steps[] = {
        {1200, {-1000, 0, 0}, 3, Cell()},
        {1100, {-1000, 0, 0}, 1, Cell(0, -4)},  // endless column 4 wraps to world-grid column 0
        {-1100, {1500, 0, 0}, 2, Cell(0, 4)},
    };
    int completes = 0;
    for (const auto& s : steps) {
        CrossAt({s.x, 0, 100});
        EXPECT_EQ(grid.amount, s.amount) << s.x;
        EXPECT_EQ(w->OriginCell(), Cell(1, s.originColumn, 1)) << s.x;
        EXPECT_EQ(grid.lastReset, s.reset) << s.x;
        EXPECT_EQ(grid.completes, ++completes);
        EXPECT_FALSE(grid.blocked);
    }
}

TEST_F(WorldShift, ObjectsMoveByTheShiftInOneFrameAndKeepTheirCells) {
    Make();
    engine::Routine load = w->AddCellUsersAndWaitForCellObjectsToBeLoaded({Cell(1, 3), Cell(1, 4)});
    ASSERT_TRUE(Drive(load));
    engine::Ref<engine::SceneObject> a = CellObjects(*w)[0];
    // Cell (1, 3) starts at 2 × 500 = 1000, so a shift by −1000 brings its object to 0.
    EXPECT_EQ(a->transform.Position().x, 1000);
    CrossAt({1200, 0, 100});
    EXPECT_TRUE(a);
    EXPECT_EQ(a->transform.Position().x, 0);
    // Finding the very same object shows that it was moved together with its cell, not loaded
    // again.
    EXPECT_EQ(w->TryGetWorldCellPositionIsIn({10, 0, 10}).worldCell->primaryCellObject.TryGet(), a.TryGet());
}

TEST_F(WorldShift, MultiFrameShiftsBuildANewSetBeforeRemovingTheOld) {
    Make(true, false);
    engine::Routine load = w->AddCellUsersAndWaitForCellObjectsToBeLoaded({Cell(1, 3)});
    ASSERT_TRUE(Drive(load));
    // In this mode the old object does not survive the shift: another stands at x 0 for the same
    // cell, and the count of one shows that the two sets do not remain side by side.
    engine::Ref<engine::SceneObject> old = CellObjects(*w)[0];
    grid.completeFrames = 3;
    CrossAt({1200, 0, 100});
    Frames(1);
    EXPECT_FALSE(old);
    ASSERT_EQ(CellObjects(*w).size(), 1u);
    EXPECT_EQ(CellObjects(*w)[0]->transform.Position().x, 0);
    EXPECT_EQ(grid.completes, 1);
}

TEST_F(WorldShift, APlayerBackInsideShiftsByNothingButTheShiftStillRuns) {
    Make();
    player->transform.SetPosition({1200, 0, 0});
    w->WorldShiftBoundaryCrossed(player);
    // The player returns before the shift runs. The amount is taken from the position at that
    // later time, so it is zero, yet the grid still hears that the shift completed.
    player->transform.SetPosition({10, 0, 0});
    ASSERT_TRUE(Settle(*w));
    EXPECT_EQ(grid.amount, engine::Vector3{});
    EXPECT_EQ(grid.completes, 1);
    EXPECT_EQ(CountLogged("A shift was executed, but the new origin cell (1, 1) was the same as the old origin "
                          "cell (1, 1)."),
              1);
}

TEST_F(WorldShift, ABusyGridHoldsTheShiftWhileTheReadyOneStaysBlocked) {
    Make();
    Participant busy;
    busy.busy = true;
    w->Register(busy);
    player->transform.SetPosition({1200, 0, 0});
    w->WorldShiftBoundaryCrossed(player);
    Frames(30);
    EXPECT_TRUE(grid.blocked);
    EXPECT_EQ(grid.completes, 0);
    EXPECT_EQ(w->OriginCell(), Cell(1, 1, 1));
    busy.busy = false;
    ASSERT_TRUE(Settle(*w));
    // A count of one shows that the ready grid was blocked once, not again in the frames of the
    // wait.
    EXPECT_EQ(grid.blocks, 1);
    EXPECT_EQ(grid.completes, 1);
    EXPECT_EQ(busy.completes, 1);
    EXPECT_EQ(w->OriginCell(), Cell(1, 3, 1));
}

TEST_F(WorldShift, AnExplicitChangeKeepsEndlessIndices) {
    Make();
    // The argument counts from zero: column 5 on four columns wraps to 1, which is 2 in the
    // one-based origin cell. The grid hears of an origin change and is not blocked as it would be
    // for a shift.
    w->UpdateOriginCell(Cell(0, 5));
    ASSERT_TRUE(Settle(*w));
    EXPECT_EQ(w->OriginCell(), Cell(1, 2, 1));
    EXPECT_EQ(grid.originChanges, 1);
    EXPECT_EQ(grid.blocks, 0);
}

// The grid asking for the change is busy with its action and waits for the world, while the shift waits for
// the grid: the explicit change must take the shift's place.
TEST_F(WorldShift, AnExplicitChangeReplacesAShiftThatHasNotBegun) {
    Make();
    Participant asking;
    asking.busy = true;
    w->Register(asking);
    player->transform.SetPosition({1200, 0, 0});
    w->WorldShiftBoundaryCrossed(player);
    Frames(10);
    ASSERT_TRUE(grid.blocked);
    w->UpdateOriginCell(Cell(0, 5));
    ASSERT_TRUE(Settle(*w));
    EXPECT_EQ(w->OriginCell(), Cell(1, 2, 1));
    EXPECT_FALSE(grid.blocked);  // let go of the shift that never ran
    EXPECT_EQ(grid.amount, engine::Vector3{});
    EXPECT_EQ(asking.originChanges, 1);
}

// Requests queued while a shift runs were made against the old numbering.
TEST_F(WorldShift, RequestsQueuedDuringARenumberingShiftHitTheirCells) {
    Make();
    engine::Routine load = w->AddCellUsersAndWaitForCellObjectsToBeLoaded({Cell(1, 1)});
    ASSERT_TRUE(Drive(load));
    player->transform.SetPosition({2100, 0, 0});  // endless column 4: renumbered by −4
    w->WorldShiftBoundaryCrossed(player);
    // Frames pass only until the shift is under way, so the removal below is queued during it.
    for (int i = 0; i < 100 && w->GetWorldState() != WorldState::UpdatingWorldWithShift; ++i) Frames(1);
    ASSERT_EQ(w->GetWorldState(), WorldState::UpdatingWorldWithShift);
    // Cell (0, 0) becomes (0, −4) once the shift has renumbered the grid. The removal must be
    // carried over with it, or the object would stay loaded.
    w->RemoveCellUsers_ZeroBased({Cell(0, 0)});
    ASSERT_TRUE(Settle(*w));
    EXPECT_EQ(grid.lastReset, Cell(0, -4));
    EXPECT_TRUE(CellObjects(*w).empty());
}

// Renumbering a bounded axis from beyond its edge would carry live cells out of bounds for good.
TEST_F(WorldShift, ABoundedAxisIsNotShiftedFromBeyondItsEdge) {
    Make(false);
    engine::Routine load = w->AddCellUsersAndWaitForCellObjectsToBeLoaded({Cell(1, 4)});
    ASSERT_TRUE(Drive(load));
    // The bounded columns end at 4 × 500 = 2000, so 2100 lies outside. Neither the world nor its
    // numbering moves, and cell (1, 4) can still be unloaded under its own number.
    CrossAt({2100, 0, 100});
    EXPECT_EQ(grid.amount, engine::Vector3{});
    EXPECT_EQ(w->OriginCell(), Cell(1, 1, 1));
    engine::Routine unload = w->RemoveCellUsersAndWaitForCellObjectsToBeUnloaded({Cell(1, 4)});
    ASSERT_TRUE(Drive(unload));
    EXPECT_TRUE(CellObjects(*w).empty());
}

TEST_F(WorldShift, DestroyedPlayersAndGridsAreNotTouched) {
    Make();
    // This participant is a component on a scene object, so the engine can destroy it while it is
    // blocked in the middle of the shift.
    auto& other = engine->CreateObject("Grid").AddComponent<testing::ParticipantComponent>();
    w->Register(other);
    player->transform.SetPosition({1200, 0, 0});
    w->WorldShiftBoundaryCrossed(player);
    engine->Destroy(*player);
    for (int i = 0; i < 100 && w->GetWorldState() != WorldState::UpdatingWorldWithShift; ++i) Frames(1);
    ASSERT_TRUE(other.blocked);
    engine->Destroy(other.Object());
    ASSERT_TRUE(Settle(*w));
    EXPECT_EQ(grid.amount, engine::Vector3{});  // the destroyed player shifts the world by nothing
    EXPECT_EQ(grid.completes, 1);
}

TEST_F(WorldShift, DestroyingAWorldWithAShiftPendingReleasesItsGrids) {
    Make();
    Participant busy;
    busy.busy = true;
    // The busy grid keeps the shift pending, so the other one is still blocked when Destroy begins
    // and no completion will come to release it. Destroy itself has to do that, and to tell both
    // users.
    w->Register(busy);
    player->transform.SetPosition({1200, 0, 0});
    w->WorldShiftBoundaryCrossed(player);
    Frames(10);
    ASSERT_TRUE(grid.blocked);
    engine::Routine destroy = w->Destroy();
    ASSERT_TRUE(Drive(destroy));
    EXPECT_FALSE(grid.blocked);
    EXPECT_EQ(grid.destroyedHeard, 1);
    EXPECT_EQ(busy.destroyedHeard, 1);
}

}  // namespace
}  // namespace world
