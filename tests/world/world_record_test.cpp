// The saved record, renaming, removal of every cell and destruction, and the one-holder rule they share.

#include "world_fixture.hpp"

#include "world/errors.hpp"

namespace world {
namespace {

using testing::LoaderKind;
using testing::MakeGrid;
using testing::Participant;
using testing::SubKind;
using testing::WorldTest;
constexpr auto XZ = WorldType::Two_Dimensional_On_XZ_Axes;

// Make builds a 4 by 4 grid of 100-unit cells and writes templates for both "Slice" and "Forest",
// so a rename finds a set to load from.
class WorldRecord : public WorldTest {
protected:
    World* w = nullptr;
    Participant user;
    // With initialize false the world stays before its set-up and no user is registered. Tests
    // that call the PreInitialize_ setters need that state, because those raise once Initialize
    // has run.
    void Make(bool initialize = true) {
        WriteTemplates("Slice", 4, 4);
        WriteTemplates("Forest", 4, 4);
        w = MakeWorld(MakeGrid(XZ, 4, 4, {100}, {100})).world;
        if (!initialize) return;
        w->Initialize(nullptr);
        w->Register(user);
    }
};

// The first three fields are the row, column and layer counted from zero, although the members
// count from one: row 2 and column 4 are written as 1 and 3. The group name and the origin's x, y
// and z follow.
TEST_F(WorldRecord, WritesSevenFieldsWithoutTheLocale) {
    Make(false);
    w->oneBasedOriginCellRow = 2;
    w->oneBasedOriginCellColumn = 4;
    w->PreInitialize_SetGroupName("Slice", false);
    w->worldOrigin = {-12.5f, 0, 3000};
    EXPECT_EQ(w->GetPersistentStringSaveData(), "1/3/0/Slice/-12.5/0/3000");
    w->worldOrigin = {1500, -0.25f, 15000000};
    // The builder starts with text in it, so the exact comparison below shows that old content is
    // replaced, not appended to.
    std::string builder = "left over";
    EXPECT_EQ(w->GetPersistentStringSaveData(&builder), "1/3/0/Slice/1500/-0.25/1.5E+07");
    EXPECT_EQ(builder, "1/3/0/Slice/1500/-0.25/1.5E+07");
}

TEST_F(WorldRecord, ReadsWhatItCanAndKeepsTheOriginOfShortRecords) {
    Make(false);
    const engine::Vector3 kept{7, 8, 9};
    // In the records of seven or eight fields the last three are the world origin, and whatever
    // lies between the layer and them is the name. In the shorter ones only the fourth field is
    // the name, so "0/0/0/A/B" gives "A" and leaves the origin alone. Layer index 5 comes out as
    // layer 1 on this two-dimensional grid.
    const struct {
        const char* record;
        Cell origin;
        const char* name;
        bool originRead;
        engine::Vector3 worldOrigin;
    } cases[] = {
        {"1/3/5/Forest/0/0/0", Cell(2, 4, 1), "Forest", true, {}},
        {"1/3/0/Forest", Cell(2, 4, 1), "Forest", false, kept},
        {"0/0/0/A/B/1/2/3", Cell(1, 1, 1), "A/B", true, {1, 2, 3}},  // a name with "/" is read back whole
        {"0/0/0/A/B", Cell(1, 1, 1), "A", false, kept},
    };
    for (const auto& c : cases) {
        // Both values are reset for each record, or a short one would show the origin read from
        // the record before it.
        w->worldOrigin = kept;
        w->useThisObjectsPositionAsWorldOrigin = true;
        w->SetStateFromSaveData(c.record);
        EXPECT_EQ(w->OriginCell(), c.origin) << c.record;
        EXPECT_EQ(w->GroupName(), c.name) << c.record;
        EXPECT_EQ(w->worldOrigin, c.worldOrigin) << c.record;
        EXPECT_EQ(w->useThisObjectsPositionAsWorldOrigin, !c.originRead) << c.record;
    }
}

TEST_F(WorldRecord, RecordsThatCannotBeReadRaiseAndChangeNothing) {
    Make(false);
    w->SetStateFromSaveData("1/1/0/Kept/5/5/5");
    // The reasons differ: too few fields, a row that overflows an int once it is counted from one,
    // a row that is no number, an origin that is not finite, and 1e40, which is beyond the range
    // of a float. In the last two the first four fields are readable, so the checks show that
    // nothing is stored before the whole record has been read.
    for (const char* bad : {"1/2", "2147483647/0/0/N/0/0/0", "x/0/0/N", "0/0/0/N/nan/0/0", "0/0/0/N/1e40/0/0"}) {
        EXPECT_THROW(w->SetStateFromSaveData(bad), InvalidSaveDataException) << bad;
        EXPECT_EQ(w->OriginCell(), Cell(2, 2, 1)) << bad;
        EXPECT_EQ(w->GroupName(), "Kept") << bad;
        EXPECT_EQ(w->worldOrigin, (engine::Vector3{5, 5, 5})) << bad;
    }
}

TEST_F(WorldRecord, PreInitializationValuesMeetTheRecord) {
    Make(false);
    w->SetStateFromSaveData("0/0/0/A/0/0/0");
    w->PreInitialize_SetGroupName("B", false);
    EXPECT_EQ(w->GroupName(), "A");
    w->PreInitialize_SetGroupName("B", true);
    EXPECT_EQ(w->GroupName(), "B");
    w->SetStateFromSaveData("0/0/0/C/0/0/0");
    EXPECT_EQ(w->GroupName(), "B");  // the overwrite wins whichever comes first
    w->PreInitialize_SetWorldOrigin({4, 5, 6}, true);
    w->Initialize(nullptr);
    EXPECT_EQ(w->WorldOrigin(), (engine::Vector3{4, 5, 6}));
    EXPECT_THROW(w->PreInitialize_SetOriginCell(Cell(1, 1), true), InvalidOperationException);
}

TEST_F(WorldRecord, RenamingWithRefreshReplacesEveryObject) {
    Make();
    engine::Routine load = w->AddCellUsersAndWaitForCellObjectsToBeLoaded({Cell(1, 1), Cell(2, 2)});
    ASSERT_TRUE(Drive(load));
    engine::Routine rename = w->ChangeGroupName("Forest", true);
    ASSERT_TRUE(Drive(rename));
    Frames(1);
    for (engine::SceneObject* o : CellObjects(*w)) ASSERT_TRUE(o && o->name.rfind("Forest_", 0) == 0);
    EXPECT_EQ(engine->FindObjectsOfType<World>().size(), 1u);
    EXPECT_EQ(engine->Find("Slice_1_1"), nullptr);
}

TEST_F(WorldRecord, RenamingWithoutRefreshNamesOnlyLaterObjects) {
    Make();
    engine::Routine load = w->AddCellUsersAndWaitForCellObjectsToBeLoaded({Cell(1, 1)});
    ASSERT_TRUE(Drive(load));
    // With false the loaded object stays and keeps its old name; the cell added after the rename
    // takes the new one.
    engine::Routine rename = w->ChangeGroupName("Forest", false);
    ASSERT_TRUE(Drive(rename));
    engine::Routine more = w->AddCellUsersAndWaitForCellObjectsToBeLoaded({Cell(1, 2)});
    ASSERT_TRUE(Drive(more));
    EXPECT_NE(engine->Find("Slice_1_1"), nullptr);
    EXPECT_NE(engine->Find("Forest_1_2"), nullptr);
}

// A loop started on an idle world must not break the hold of a routine that has the world to itself.
TEST_F(WorldRecord, ALoopWokenDuringAHoldWaitsForItsEnd) {
    Make();
    // Removing the one user that Make registered lets the world settle to Idle, so a later
    // registration has to start the loop anew.
    w->DeRegister(0);
    ASSERT_TRUE(Settle(*w));
    ASSERT_EQ(w->GetWorldState(), WorldState::Idle);
    engine::Routine rename = w->ChangeGroupName("Forest", true);
    auto& host = engine->CreateObject("Host").AddComponent<testing::ParticipantComponent>();
    (void)host;
    w->Register(user);
    // Step the rename by hand so that it holds the world across frames.
    ASSERT_TRUE(rename.Step());
    EXPECT_FALSE(w->UpdateAllowed());
    w->AddCellUsers({Cell(1, 1)});
    Frames(5);
    EXPECT_FALSE(w->UpdateAllowed());
    EXPECT_TRUE(CellObjects(*w).empty());
    rename.RunToEnd();
    EXPECT_TRUE(w->UpdateAllowed());
    ASSERT_TRUE(Settle(*w));
    // The request made during the hold was kept, not dropped, and its object bears the new name
    // because it was loaded after the rename.
    ASSERT_EQ(CellObjects(*w).size(), 1u);
    EXPECT_EQ(CellObjects(*w)[0]->name, "Forest_1_1");
}

// A holder ended while it waits for the loop to finish its pass gives the world back all the same.
TEST_F(WorldRecord, AHolderEndedWhileItWaitsGivesTheWorldBack) {
    Make();
    for (bool renaming : {true, false}) {
        w->AddCellUsers({Cell(1, 1)});
        // One frame puts the loop in the middle of a pass, so the holder's first step takes the
        // flag but has to wait for that pass.
        Frames(1);
        ASSERT_EQ(w->GetWorldState(), WorldState::ProcessingRequest);
        engine::Routine hold = renaming ? w->ChangeGroupName("Forest", true) : w->RemoveAllCellUsersAndCellObjects();
        ASSERT_TRUE(hold.Step());
        EXPECT_FALSE(w->UpdateAllowed()) << renaming;
        // Assigning an empty routine destroys the suspended one without running the rest of it, so
        // the world must be given back by that destruction.
        hold = engine::Routine();
        EXPECT_TRUE(w->UpdateAllowed()) << renaming;
        engine::Routine load = w->AddCellUsersAndWaitForCellObjectsToBeLoaded({Cell(2, 2)});
        ASSERT_TRUE(Drive(load, 300)) << renaming;
    }
}

TEST_F(WorldRecord, SecondHolderWaitsForTheFirst) {
    Make();
    engine::Routine load = w->AddCellUsersAndWaitForCellObjectsToBeLoaded({Cell(1, 1), Cell(1, 2), Cell(1, 3)});
    ASSERT_TRUE(Drive(load));
    engine::Routine removeAll = w->RemoveAllCellUsersAndCellObjects();
    engine::Routine rename = w->ChangeGroupName("Forest", true);
    // The order of these first steps decides who holds the world: the removal takes the flag, and
    // the rename, stepped second, waits without touching the group name.
    ASSERT_TRUE(removeAll.Step());
    ASSERT_TRUE(rename.Step());
    for (int i = 0; i < 3; ++i) {
        Frames(1);
        ASSERT_TRUE(rename.Step());  // still waiting for the flag
        EXPECT_EQ(w->GroupName(), "Slice");
        removeAll.Step();
    }
    removeAll.RunToEnd();
    rename.RunToEnd();
    EXPECT_EQ(w->GroupName(), "Forest");
    EXPECT_TRUE(w->UpdateAllowed());
}

// A waiter that starts while the loop is paused must wait out the pause.
TEST_F(WorldRecord, AWaiterDuringAPauseEndsOnlyOnceItsCellsAreLoaded) {
    Make();
    engine::Routine load = w->AddCellUsersAndWaitForCellObjectsToBeLoaded({Cell(1, 1), Cell(1, 2), Cell(1, 3)});
    ASSERT_TRUE(Drive(load));
    engine::Routine removeAll = w->RemoveAllCellUsersAndCellObjects();
    ASSERT_TRUE(removeAll.Step());
    engine::Routine wait = w->AddCellUsersAndWaitForCellObjectsToBeLoaded({Cell(4, 4)});
    auto& host = engine->CreateObject("Holder").AddComponent<testing::ParticipantComponent>();
    (void)host;
    // Both routines are stepped in turn, since the pause ends only when the removal does. The
    // limit of 200 makes a waiter that never ends fail at Done instead of hanging the test.
    for (int i = 0; i < 200 && wait.Step(); ++i) {
        Frames(1);
        removeAll.Step();
    }
    EXPECT_TRUE(wait.Done());
    WorldCell* c = w->TryGetWorldCellAssociatedWithEndlessGridCell_ZeroBased(Cell(3, 3));
    ASSERT_NE(c, nullptr);
    EXPECT_TRUE(c->primaryCellObject);
}

TEST_F(WorldRecord, DestroyEndsOnAnUninitializedWorldAndOnAnIdleOne) {
    Make(false);
    engine::Routine destroy = w->Destroy();
    ASSERT_TRUE(Drive(destroy, 5));
    Frames(1);
    EXPECT_TRUE(engine->FindObjectsOfType<World>().empty());

    Make();
    w->DeRegister(0);
    ASSERT_TRUE(Settle(*w));
    engine::Routine rename = w->ChangeGroupName("Forest", true);
    ASSERT_TRUE(Drive(rename, 20));
}

TEST_F(WorldRecord, DestroyTellsEveryUserBeforeRemovingCells) {
    Make();
    Participant second;
    w->Register(second);
    engine::Routine load = w->AddCellUsersAndWaitForCellObjectsToBeLoaded({Cell(1, 1)});
    ASSERT_TRUE(Drive(load));
    engine::Ref<engine::SceneObject> object = CellObjects(*w)[0];
    engine::Ref<World> ref(w);
    engine::Routine destroy = w->Destroy();
    // A single step is taken by hand to look at the state in between: both users have heard of the
    // destruction while the cell's object is still alive.
    ASSERT_TRUE(destroy.Step());
    EXPECT_EQ(user.destroyedHeard, 1);
    EXPECT_EQ(second.destroyedHeard, 1);
    EXPECT_TRUE(object);
    EXPECT_FALSE(w->IsWorldPersistent());
    for (int i = 0; i < 100 && destroy.Step(); ++i) Frames(1);
    ASSERT_TRUE(destroy.Done());
    Frames(1);
    EXPECT_FALSE(object);
    EXPECT_FALSE(ref);
}

}  // namespace
}  // namespace world

namespace world {
namespace {

TEST_F(WorldRecord, DestroyEndsEvenWhenItsSubControllerIsGone) {
    Make();
    engine::Routine load = w->AddCellUsersAndWaitForCellObjectsToBeLoaded({Cell(1, 1)});
    ASSERT_TRUE(Drive(load));
    // With the sub controller gone the cells cannot all be removed. Destroy must still finish, and
    // log that failure once, instead of waiting for a removal that never ends.
    engine->Destroy(*w->primaryCellObjectSubController);
    Frames(1);
    engine::Ref<World> ref(w);
    engine::Routine destroy = w->Destroy();
    ASSERT_TRUE(Drive(destroy));
    Frames(1);
    EXPECT_FALSE(ref);
    EXPECT_EQ(CountLogged("its cells could not all be removed"), 1);
}

}  // namespace
}  // namespace world
