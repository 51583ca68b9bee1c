// The cell controller's pipeline: which leaving object goes to which arriving cell, how cell actions pace the
// activation, and how a group-name refresh moves the world's registration.

#include "world_fixture.hpp"

namespace world {
namespace {

using testing::LoaderKind;
using testing::MakeGrid;
using testing::Participant;
using testing::SubKind;
using testing::WorldTest;

class CellPipeline : public WorldTest {
protected:
    World* w = nullptr;
    Participant user;
    /// 4 x 4 cells of 100 x 200, endless both ways, with its origin at x 1000.
    void Make() {
        WriteTemplates("Slice", 4, 4);
        w = MakeWorld(MakeGrid(WorldType::Two_Dimensional_On_XZ_Axes, 4, 4, {100}, {200}), SubKind::NonPooling,
                      LoaderKind::Prefab,
                      [](World& world, PrimaryCellObjectSubController&) {
                          world.areColumnsEndless = world.areRowsEndless = true;
                          world.worldOrigin = {1000, 0, 0};
                      })
                .world;
        w->Initialize(nullptr);
        w->Register(user);
    }
    engine::SceneObject* ObjectOf(Cell zeroBased) {
        WorldCell* c = w->TryGetWorldCellAssociatedWithEndlessGridCell_ZeroBased(zeroBased);
        return c ? c->primaryCellObject.TryGet() : nullptr;
    }
};

// Columns 1, 5, 9 and 13 all repeat world-grid cell (1, 1). The last leaving cell is matched first, each time
// with the first arriving cell still without an object, so (1, 5)'s object goes to (1, 9) and (1, 1)'s to (1, 13).
TEST_F(CellPipeline, LeavingObjectsGoLastFirstToTheFirstArrivingCellOfTheirWorldGridCell) {
    Make();
    engine::Routine load = w->AddCellUsersAndWaitForCellObjectsToBeLoaded({Cell(1, 1), Cell(1, 5)});
    ASSERT_TRUE(Drive(load));
    engine::Ref<engine::SceneObject> first = ObjectOf(Cell(0, 0)), second = ObjectOf(Cell(0, 4));
    ASSERT_TRUE(first && second);
    w->AddCellUsers({Cell(1, 9), Cell(1, 13)});
    w->RemoveCellUsers({Cell(1, 1), Cell(1, 5)});
    ASSERT_TRUE(Settle(*w));
    Frames(1);
    EXPECT_TRUE(ObjectOf(Cell(0, 8)) == second.TryGet());
    EXPECT_TRUE(ObjectOf(Cell(0, 12)) == first.TryGet());
    EXPECT_EQ(second->transform.Position().x, 1000 + 8 * 200);
    EXPECT_EQ(first->transform.Position().x, 1000 + 12 * 200);
    EXPECT_TRUE(first->ActiveSelf() && second->ActiveSelf());
    EXPECT_EQ(CellObjects(*w).size(), 2u);
}

struct SlowAction final : CellAction {
    static inline std::vector<std::int64_t> begun, ended;
    engine::Routine DoStuffAfterCellIsActivated(IWorldCell*) override {
        begun.push_back(GetEngine().GetClock().FrameCount());
        for (int i = 0; i < 3; ++i) co_yield engine::NextFrame{};
        ended.push_back(GetEngine().GetClock().FrameCount());
    }
};

// A cell action that takes frames holds back the activation of the next cell until it has ended.
TEST_F(CellPipeline, ACellActionThatTakesFramesHoldsTheNextCell) {
    Make();
    w->primaryCellObjectSubController->useCellActions = true;
    engine->Types().Add<SlowAction>("SlowAction");
    for (const char* name : {"Slice_1_1", "Slice_1_2"})
        Write(fmt::format("templates/{}.json", name),
              fmt::format(R"({{"name":"{}","components":[{{"type":"SlowAction"}}]}})", name));
    engine::Routine load = w->AddCellUsersAndWaitForCellObjectsToBeLoaded({Cell(1, 1), Cell(1, 2)});
    ASSERT_TRUE(Drive(load));
    ASSERT_EQ(SlowAction::begun.size(), 2u);
    ASSERT_EQ(SlowAction::ended.size(), 2u);
    EXPECT_EQ(SlowAction::ended[0] - SlowAction::begun[0], 3);
    EXPECT_GT(SlowAction::begun[1], SlowAction::ended[0]);
}

// Refreshing takes a new registration before it lets the old one go, so the world moves from ID 0 to ID 1 even
// when it has no cell to refresh, and later objects carry the new name.
TEST_F(CellPipeline, ARefreshOfAnEmptyWorldStillMovesItsRegistration) {
    WriteTemplates("Forest", 2, 2);
    Make();
    PrimaryCellObjectSubController& sub = *w->primaryCellObjectSubController;
    ASSERT_EQ(w->PrimaryCellObjectSubControllerID(), 0);
    engine::Routine rename = w->ChangeGroupName("Forest", true);
    ASSERT_TRUE(Drive(rename));
    EXPECT_EQ(w->PrimaryCellObjectSubControllerID(), 1);
    EXPECT_EQ(sub.RegisteredUsers()->RegistrantsRegistered(), 1);
    EXPECT_EQ(sub.GetCellObjectLoader()->RegisteredUsers()->RegistrantsRegistered(), 1);
    engine::Routine load = w->AddCellUsersAndWaitForCellObjectsToBeLoaded({Cell(2, 2)});
    ASSERT_TRUE(Drive(load));
    ASSERT_NE(ObjectOf(Cell(1, 1)), nullptr);
    EXPECT_EQ(ObjectOf(Cell(1, 1))->name, "Forest_2_2");
}

}  // namespace
}  // namespace world
