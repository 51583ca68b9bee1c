// The distance-based sub-controller: kept objects given back to their cells, and far ones destroyed.

#include "activegrid/distance_sub_controller.hpp"

#include "grid_fixture.hpp"

namespace activegrid {
namespace {

using testing::GridTest;
using world::Cell;
using Sub = DistanceBasedPrimaryCellObjectSubController;

TEST(DistanceBetweenCells, IsTheWorstAxis) {
    EXPECT_EQ(Sub::CalculateDistanceBetweenCells2D(Cell(1, 1), Cell(4, 3)), 3);
    EXPECT_EQ(Sub::CalculateDistanceBetweenCells2D(Cell(10, 10, 0), Cell(10, 17, 9)), 7);
    EXPECT_EQ(Sub::CalculateDistanceBetweenCells3D(Cell(10, 10, 0), Cell(10, 17, 9)), 9);
}

class Distance : public GridTest {
protected:
    Sub* sub = nullptr;
    ActiveGrid* grid = nullptr;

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
    engine::SceneObject* ObjectAt(engine::Vector3 p) {
        auto found = w->TryGetWorldCellPositionIsIn(p);
        return found.worldCell ? found.worldCell->primaryCellObject.TryGet() : nullptr;
    }
};

TEST_F(Distance, ANearCellGetsItsOwnObjectBackAndAFarOneIsDestroyedAtTheNextCheck) {
    Make();
    engine::Ref<engine::SceneObject> west = ObjectAt({50, 0, 150});
    ASSERT_TRUE(west);

    grid->player->transform.SetPosition({250, 0, 150});  // one cell east: column 0 leaves the block
    Frames(4);
    ASSERT_TRUE(Settle(*w));
    ASSERT_TRUE(west);
    EXPECT_FALSE(west->ActiveSelf());  // kept, 2 cells from the player

    grid->player->transform.SetPosition({150, 0, 150});  // back: column 0 returns with its own object
    Frames(4);
    ASSERT_TRUE(Settle(*w));
    EXPECT_EQ(ObjectAt({50, 0, 150}), west.TryGet());
    EXPECT_TRUE(west->ActiveSelf());

    // Far east: what is kept lies 3 or more cells behind and goes at a later check.
    grid->player->transform.SetPosition({250, 0, 150});
    Frames(4);
    ASSERT_TRUE(Settle(*w));
    grid->player->transform.SetPosition({550, 0, 150});
    Frames(4);
    ASSERT_TRUE(Settle(*w));
    Frames(30);
    EXPECT_FALSE(west);
    EXPECT_EQ(sub->MarkedObjects(), 0u);
}

TEST_F(Distance, MarksOfAWorldThatHasGoneAreDroppedAndTheRoutineGoesOn) {
    Make();
    grid->player->transform.SetPosition({250, 0, 150});
    Frames(4);
    ASSERT_TRUE(Settle(*w));
    // A world deregistered with marks pending: its marks find no record.
    CellPlayerIsInChangedEventArgs far;
    far.EndlessGridCellPlayerIsIn = Cell(2, 9, 1);
    sub->OnCellPlayerIsInChanged(*grid, far);
    ASSERT_GT(sub->MarkedObjects(), 0u);
    sub->DeRegister(w->PrimaryCellObjectSubControllerID());
    Frames(30);
    EXPECT_EQ(sub->MarkedObjects(), 0u);
}

}  // namespace
}  // namespace activegrid
