// The active grid's save record: its text, its substitutions during actions, and reading it back.

#include "activegrid/active_grid_state.hpp"

#include <gtest/gtest.h>

#include <string>

#include "world/errors.hpp"

namespace activegrid {
namespace {

std::string Write(const ActiveGridState& s, RecordContext c) {
    std::string out;
    AppendRecord(out, s, c);
    return out;
}

ActiveGridState ExampleGrid() {
    ActiveGridState s;
    s.innerRows = 3;
    s.innerColumns = 3;
    s.outerRingWidth = 2;
    s.SetPrimaryCell(Cell(4, -2, 1));
    s.rowOfSection = 1;
    return s;
}

TEST(GridRecord, WritesTheDocumentedExampleByteForByte) {
    EXPECT_EQ(Write(ExampleGrid(), {7, engine::Vector3{10.5f, 0, -3.25f}}),
              "1/3/3/2/1/4/-2/7/0/1/0/True/True/True/False/0;10.5/0/-3.25");
    // A world that is not persistent is written as X, and a grid without a player writes no position.
    EXPECT_EQ(Write(ExampleGrid(), {std::nullopt, std::nullopt}), "1/3/3/2/1/4/-2/X/0/1/0/True/True/True/False/0");
    // Numbers never take the locale's separator, and large ones take an exponent.
    EXPECT_EQ(Write(ExampleGrid(), {std::nullopt, engine::Vector3{15000000, 0.125f, -1}}),
              "1/3/3/2/1/4/-2/X/0/1/0/True/True/True/False/0;1.5E+07/0.125/-1");
}

TEST(GridRecord, ARecordTakenDuringAnActionDescribesItsOutcome) {
    ActiveGridState s = ExampleGrid();
    s.multiFrameActionExecuting = true;
    s.completeActionNextSessionIfGameExitsBeforeActionCompletes = true;
    s.multiFrameActionType = MultiFrameActionType::MoveToLocation;
    s.primaryCellOfGridAfterActionCompletes = Cell(9, 19, 0);
    s.rowOfSectionAfterActionCompletes = 0;
    s.columnOfSectionAfterActionCompletes = 1;
    s.setPlayerYPositionUsingTerrainHeight = true;
    s.playerYOffsetWhenSettingBasedOnTerrainHeight = 1.5f;
    s.amountToMoveGridOrPositionToMoveGridTo = {100, 2, 200};
    EXPECT_EQ(Write(s, {7, engine::Vector3{1, 2, 3}}), "1/3/3/2/1/10/20/7/0/0/1/True/True/True/True/1.5;100/2/200");

    // Once the player has moved, the target cells stay but the terrain placement and the target position go.
    s.playerMovedDuringMultiFrameAction = true;
    EXPECT_EQ(Write(s, {7, engine::Vector3{100, 2, 200}}), "1/3/3/2/1/10/20/7/0/0/1/True/True/True/False/0;100/2/200");

    // A world shift whose mover has not reported the move: the position after the shift.
    ActiveGridState shift = ExampleGrid();
    shift.multiFrameActionExecuting = true;
    shift.completeActionNextSessionIfGameExitsBeforeActionCompletes = true;
    shift.multiFrameActionType = MultiFrameActionType::WorldShift;
    shift.amountToMoveGridOrPositionToMoveGridTo = {-1000, 0, 0};
    EXPECT_EQ(Write(shift, {7, engine::Vector3{1200, 0, 5}}), "1/3/3/2/1/4/-2/7/0/1/0/True/True/True/False/0;200/0/5");

    // A desync under way saves no world.
    ActiveGridState desync = ExampleGrid();
    desync.multiFrameActionExecuting = true;
    desync.completeActionNextSessionIfGameExitsBeforeActionCompletes = true;
    desync.multiFrameActionType = MultiFrameActionType::Desync;
    EXPECT_EQ(Write(desync, {7, std::nullopt}), "1/3/3/2/1/4/-2/X/0/1/0/True/True/True/False/0");
}

TEST(GridRecord, ReadsFieldsSectionsAndFlags) {
    const ParsedRecord r = ParseRecord("1/3/3/2/1/4/-2/X/0/5/1/True/False/true/False/0", ActiveGridState(), false);
    EXPECT_FALSE(r.foundWorld);
    EXPECT_EQ(r.state.PrimaryCell(), Cell(4, -2, 1));
    EXPECT_EQ(r.state.rowOfSection, 0);  // 5 is no section
    EXPECT_EQ(r.state.columnOfSection, 1);
    EXPECT_FALSE(r.state.monitorInnerAreaBoundaries);
    EXPECT_TRUE(r.state.monitorWorldShiftBoundaries);

    const ParsedRecord w = ParseRecord("1/3/3/2/1/4/-2/7/0/1/0/True/True/True/True/2,5;10.5/0/-3.25", {}, true);
    EXPECT_TRUE(w.foundWorld);
    EXPECT_EQ(w.state.idOfSyncedToWorld, 7);
    EXPECT_EQ(w.state.playerYOffsetWhenSettingBasedOnTerrainHeight, 2.5f);  // written where a comma is the point
    ASSERT_TRUE(w.position);
    EXPECT_EQ(*w.position, (engine::Vector3{10.5f, 0, -3.25f}));

    // The earlier form of 14 fields leaves the terrain placement as it was; a grid without a player ignores the
    // position; a grid told to ignore the saved world does not look at it.
    ActiveGridState before;
    before.setPlayerYPositionUsingTerrainHeight = true;
    before.ignoreWorldInPersistentData = true;
    const ParsedRecord old = ParseRecord("1/1/1/1/1/1/1/7/0/0/0/True/True/True;junk", before, false);
    EXPECT_TRUE(old.state.setPlayerYPositionUsingTerrainHeight);
    EXPECT_FALSE(old.position);
    EXPECT_FALSE(old.foundWorld);
}

TEST(GridRecord, DamagedRecordsAreRefusedWhole) {
    const char* damaged[] = {
        "1/3/3/2/1/4/-2/X/0/1/0/True/True",                         // too short
        "1/3/3/2/1/4/-2/X/0/1/0/True/True/True/False",              // 15 fields
        "1/3/x/2/1/4/-2/X/0/1/0/True/True/True/False/0",            // not a number
        "0/3/3/2/1/4/-2/X/0/1/0/True/True/True/False/0",            // no layers
        "1/3/3/-1/1/4/-2/X/0/1/0/True/True/True/False/0",           // negative ring
        "1/1024/1024/1/1/4/-2/X/0/1/0/True/True/True/False/0",      // absurdly large block
        "1/3/3/2/1/99999999999/-2/X/0/1/0/True/True/True/False/0",  // overflows
        "1/3/3/2/1/4/-2/X/0/1/0/Yes/True/True/False/0",             // not a flag
        "1/3/3/2/1/4/-2/X/0/1/0/True/True/True/False/nan",          // offset not finite
        "1/3/3/2/1/4/-2/X/0/1/0/True/True/True/False/0;nan/0/0",    // position not finite
        "1/3/3/2/1/4/-2/X/0/1/0/True/True/True/False/0;1e30/0/0",   // position absurdly far
        "1/3/3/2/1/4/-2/X/0/1/0/True/True/True/False/0;1/2",        // position too short
        "1/3/3/2/1/4/-2/X/0/1/0/True/True/True/False/0;1,5/2/3",    // position with a comma is two numbers
    };
    for (const char* text : damaged) EXPECT_THROW(ParseRecord(text, {}, true), world::InvalidSaveDataException) << text;
}

}  // namespace
}  // namespace activegrid
