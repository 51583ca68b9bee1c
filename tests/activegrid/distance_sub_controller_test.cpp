// The distance-based sub-controller: kept objects given back to their cells, and far ones destroyed.

#include "activegrid/distance_sub_controller.hpp"

#include "grid_fixture.hpp"

namespace activegrid {
namespace {

using testing::GridTest;
using world::Cell;
using Sub = DistanceBasedPrimaryCellObjectSubController;

TEST(DistanceBetweenCells, IsTheWorstAxis) {
    // The rows differ by 3 and the columns by 2, and the larger difference counts, not the sum or
    // the straight line.
    EXPECT_EQ(Sub::CalculateDistanceBetweenCells2D(Cell(1, 1), Cell(4, 3)), 3);
    // The layers differ by 9, but the two-dimensional distance leaves them out and gives the
    // column difference of 7. The three-dimensional one below gives 9.
    EXPECT_EQ(Sub::CalculateDistanceBetweenCells2D(Cell(10, 10, 0), Cell(10, 17, 9)), 7);
    EXPECT_EQ(Sub::CalculateDistanceBetweenCells3D(Cell(10, 10, 0), Cell(10, 17, 9)), 9);
}

class Distance : public GridTest {
protected:
    Sub* sub = nullptr;
    ActiveGrid* grid = nullptr;

    // Builds the world by hand so that the distance-based sub-controller can be wired in before
    // activation. The threshold is 3 cells and checks come every 0.1 seconds, so tests that wait
    // for a destruction must let several frames pass.
    void Make() {
        WriteTemplates("Slice", 10, 10);
        MakeEngine();
        RegisterActiveGridComponents(engine->Types());
        engine::SceneObject& o = engine->CreateObject("World");
        o.SetActive(false);
        auto& loader = o.AddComponent<world::PrefabInstantiator>();
        loader.timeToYieldBetweenInstantiates = 0;
        sub = &o.AddComponent<Sub>();
        sub->cellObjectLoader = loader;
        sub->memoryFreeingStrategy = world::MemoryFreeingStrategy::Manual;
        sub->distanceToDestroyObjects = 3;
        sub->checkFrequency = 0.1f;
        auto& made = o.AddComponent<world::World>();
        made.worldGrid = world::testing::MakeGrid(world::WorldType::Two_Dimensional_On_XZ_Axes, 10, 10, {100}, {100});
        made.primaryCellObjectSubController = sub;
        made.useThisObjectsPositionAsWorldOrigin = false;
        made.loadCushion = 0;
        made.areRowsEndless = made.areColumnsEndless = true;
        w = &made;
        grid = &MakeGrid(engine::Vector3{150, 0, 150});
        sub->activeGrids = {*grid};
        o.SetActive(true);
        grid->Initialize(&manager);
        grid->TryLoadCellObjects();
        ASSERT_TRUE(Settle(*w));
    }
    // Gives null both when the position's cell is not active and when the cell has no object.
    engine::SceneObject* ObjectAt(engine::Vector3 p) {
        auto found = w->TryGetWorldCellPositionIsIn(p);
        return found.worldCell ? found.worldCell->primaryCellObject.TryGet() : nullptr;
    }
};

TEST_F(Distance, ANearCellGetsItsOwnObjectBackAndAFarOneIsDestroyedAtTheNextCheck) {
    Make();
    engine::Ref<engine::SceneObject> west = ObjectAt({50, 0, 150});
    ASSERT_TRUE(west);

    // The player goes from column 1 to column 2, so the block moves from columns 0 to 2 to columns
    // 1 to 3. The object of column 0 is then 2 cells away, under the threshold of 3, and is kept
    // inactive.
    grid->player->transform.SetPosition({250, 0, 150});  // one cell east: column 0 leaves the block
    Frames(4);
    ASSERT_TRUE(Settle(*w));
    ASSERT_TRUE(west);
    EXPECT_FALSE(west->ActiveSelf());  // kept, 2 cells from the player

    grid->player->transform.SetPosition({150, 0, 150});  // back: column 0 returns with its own object
    Frames(4);
    ASSERT_TRUE(Settle(*w));
    // Comparing addresses shows that the kept object itself was reused and no new copy was made.
    EXPECT_EQ(ObjectAt({50, 0, 150}), west.TryGet());
    EXPECT_TRUE(west->ActiveSelf());

    // Far east: what is kept lies 3 or more cells behind and goes at a later check.
    grid->player->transform.SetPosition({250, 0, 150});
    Frames(4);
    ASSERT_TRUE(Settle(*w));
    // x = 550 is column 5, so the object kept for column 0 is now 5 cells away, past the
    // threshold.
    grid->player->transform.SetPosition({550, 0, 150});
    Frames(4);
    ASSERT_TRUE(Settle(*w));
    Frames(30);
    EXPECT_FALSE(west);
    // No object is still waiting to be destroyed once the checks have run.
    EXPECT_EQ(sub->MarkedObjects(), 0u);
}

TEST_F(Distance, MarksOfAWorldThatHasGoneAreDroppedAndTheRoutineGoesOn) {
    Make();
    grid->player->transform.SetPosition({250, 0, 150});
    Frames(4);
    ASSERT_TRUE(Settle(*w));
    // A world deregistered with marks pending: its marks find no record.
    CellPlayerIsInChangedEventArgs far;
    // Cells here are counted from one. The kept objects belong to column 1, so a player in column
    // 9 is 8 cells away and they are marked.
    far.EndlessGridCellPlayerIsIn = Cell(2, 9, 1);
    sub->OnCellPlayerIsInChanged(*grid, far);
    ASSERT_GT(sub->MarkedObjects(), 0u);
    // The event was raised directly, so no check has run between the marking and this call, and
    // the marks outlive the user they belong to.
    sub->DeRegister(w->PrimaryCellObjectSubControllerID());
    Frames(30);
    EXPECT_EQ(sub->MarkedObjects(), 0u);
}

// Threshold 3, player last reported at (10, 10): a detached object is kept only while it is nearer than that, and
// only when its endless-grid cell keeps nothing yet; the rest go at once.
TEST_F(Distance, DetachingKeepsNearObjectsAndDestroysFarOnesAtOnce) {
    Make();
    // The cast reaches the user's own state, so the test can set the player's cell directly and
    // look into the pool.
    auto& user = dynamic_cast<Sub::DistanceBasedPrimaryCellObjectSubControllerUser&>(
        *(*sub->RegisteredUsers())[w->PrimaryCellObjectSubControllerID()]);
    user.cellPlayerIsIn = Cell(10, 10);
    // The distances from (10, 10) are 2, 3, 2 and 2. The second object is not nearer than 3, and
    // the fourth is near enough but finds its cell already taken by the first.
    const struct {
        Cell cell;
        bool kept;
    } cases[] = {{Cell(10, 12), true}, {Cell(13, 10), false}, {Cell(12, 12), true}, {Cell(10, 12), false}};
    // The cell list holds plain pointers, so each record lives in its own allocation, which does
    // not move when this vector grows.
    std::vector<std::unique_ptr<world::WorldCell>> records;
    std::vector<engine::Ref<engine::SceneObject>> objects;
    world::CellList cells;
    for (const auto& c : cases) {
        auto& record = *records.emplace_back(std::make_unique<world::WorldCell>());
        record.oneBasedCellOnEndlessGrid = c.cell;
        engine::SceneObject& o = engine->CreateObject("Detached");
        record.AttachCellObjectToCell(o, true);
        objects.emplace_back(o);
        cells.push_back(&record);
    }
    // The routine works on the list by pointer, so cells and records must stay alive until it has
    // run to its end.
    engine::Routine detach =
        sub->DetachAndProcessCellObjectsFromDeactivatedCells(&cells, w->PrimaryCellObjectSubControllerID());
    detach.RunToEnd();
    Frames(1);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(static_cast<bool>(objects[i]), cases[i].kept) << i;
        if (cases[i].kept) EXPECT_FALSE(objects[i]->ActiveSelf()) << i;
    }
    EXPECT_TRUE(user.Pool().at(Cell(10, 12)) == objects[0].TryGet());  // the earlier one stays
}

TEST_F(Distance, WithoutGridsItFollowsThoseOnItsObjectOrRefusesToStart) {
    Make();
    engine::SceneObject& beside = engine->CreateObject("Beside");
    beside.AddComponent<ActiveGrid>();
    // activeGrids is left empty, and the sub-controller fills it with the grid on its own object
    // when it starts.
    auto& follows = beside.AddComponent<Sub>();
    engine::SceneObject& alone = engine->CreateObject("Alone");
    alone.AddComponent<Sub>();
    Frames(2);
    EXPECT_EQ(follows.activeGrids.size(), 1u);
    // One message for two sub-controllers: the one beside a grid logs nothing.
    EXPECT_EQ(CountLogged("No Active Grids found. One is needed for this component to work properly."), 1);
}

}  // namespace
}  // namespace activegrid
