// The world on a real engine: set-up, queries, requests and the update loop.

#include "world_fixture.hpp"

#include <functional>

#include "world/errors.hpp"

namespace world {
namespace {

using testing::LoaderKind;
using testing::MakeGrid;
using testing::SubKind;
using testing::WorldTest;

// The lookup is evaluated once and kept in result. The ASSERT must stand before the last check,
// which dereferences the optional reason. On failure it returns from the calling function, so the
// macro fits only functions that return void, such as test bodies. The part need only occur
// somewhere in the message.
#define EXPECT_THAT_REASON(lookup, part)                                                               \
    do {                                                                                               \
        const auto result = (lookup);                                                                  \
        EXPECT_FALSE(result);                                                                          \
        ASSERT_TRUE(result.reasonForFailure.has_value());                                              \
        EXPECT_NE(result.reasonForFailure->find(part), std::string::npos) << *result.reasonForFailure; \
    } while (false)
constexpr auto XZ = WorldType::Two_Dimensional_On_XZ_Axes;
constexpr auto XY = WorldType::Two_Dimensional_On_XY_Axes;

// On four rows and four columns, row 6 wraps to 2 and column 0 to 4; layer 9 becomes 1. On XY axes
// columns run along x, rows along y and layers along z, so the three origin positions are 10, 20
// and 30 in that order.
TEST_F(WorldTest, SetUpWrapsTheOriginCellAndTakesTheOriginsAxes) {
    auto built =
        MakeWorld(MakeGrid(XY, 4, 4, {500}, {500}), SubKind::NonPooling, LoaderKind::Prefab, [](World& w, auto&) {
            w.oneBasedOriginCellRow = 6;
            w.oneBasedOriginCellColumn = 0;
            w.oneBasedOriginCellLayer = 9;
            w.worldOrigin = {10, 20, 30};
        });
    World& w = *built.world;
    EXPECT_FALSE(w.IsInitialized());
    w.Initialize(nullptr);
    EXPECT_EQ(w.OriginCell(), Cell(2, 4, 1));
    EXPECT_EQ(w.OriginColumnPosition(), 10);
    EXPECT_EQ(w.OriginRowPosition(), 20);
    EXPECT_EQ(w.OriginLayerPosition(), 30);
    EXPECT_EQ(w.WorldShiftBoundary(), nullptr);
    EXPECT_EQ(w.GroupName(), "Slice");
    EXPECT_EQ(w.GetWorldState(), WorldState::Idle);
}

// A world whose set-up failed must not count as initialized, or a retry would succeed in silence.
TEST_F(WorldTest, MissingPartsRaiseAndLeaveTheWorldUninitialized) {
    // The steps share one world: three calls of Initialize fail, for a missing grid, a grid
    // without rows and a missing loader, and the fourth succeeds. A failure has to leave the world
    // uninitialized, so that the next call checks its parts again.
    auto built = MakeWorld(nullptr);
    World& w = *built.world;
    try {
        w.Initialize(nullptr);
        FAIL();
    } catch (const RequiredComponentNotFoundException& e) {
        EXPECT_STREQ(e.what(), "A World Grid is missing from the World with ID 0.");
    }
    testing::Participant user;
    EXPECT_THROW(w.Register(user), InvalidOperationException);
    w.worldGrid = MakeGrid(XZ, 4, 4, {100}, {100});
    w.worldGrid->rows = 0;  // cannot be walked: the grid refuses it
    EXPECT_THROW(w.Initialize(nullptr), WorldGridNotSetException);
    EXPECT_FALSE(w.IsInitialized());
    // The grid still has no rows here, yet the exception names the loader, so the loader is looked
    // for before the grid is checked.
    built.sub->cellObjectLoader = nullptr;
    try {
        w.Initialize(nullptr);
        FAIL();
    } catch (const RequiredComponentNotFoundException& e) {
        EXPECT_STREQ(e.what(),
                     "A Cell Object Loader is missing from the Primary Cell Object Sub Controller attached to the "
                     "World with ID 0.");
    }
    built.sub->cellObjectLoader = built.loader;
    w.worldGrid->rows = 4;
    w.Initialize(nullptr);
    EXPECT_TRUE(w.IsInitialized());
    EXPECT_EQ(built.sub->RegisteredUsers()->RegistrantsRegistered(), 1);  // registered once, not per attempt
}

TEST_F(WorldTest, QueriesPlaceTheGridAtTheOrigin) {
    auto built = MakeWorld(MakeGrid(XZ, 4, 4, {500}, {500}), SubKind::NonPooling, LoaderKind::Prefab,
                           [](World& w, auto&) { w.worldOrigin = {1000, 0, 2000}; });
    World& w = *built.world;
    w.Initialize(nullptr);
    EXPECT_EQ(w.GetPositionOfEndlessGridCell(Cell(1, 1, 1)), (engine::Vector3{1000, 0, 2000}));
    EXPECT_EQ(w.GetPositionOfEndlessGridCell(Cell(2, 3)), (engine::Vector3{2000, 0, 2500}));
    EXPECT_EQ(w.FindEndlessGridCellPositionIsIn({1200, 5, 1900}), Cell(0, 1, 1));
    const struct {
        int column, wrapped;
    } columns[] = {{6, 2}, {0, 4}, {-3, 1}};
    // The wrapped number lies in 1 to 4 and differs from the endless one by a whole turn of four
    // columns: 6 − 4 = 2, 0 + 4 = 4, −3 + 4 = 1.
    for (const auto& c : columns)
        EXPECT_EQ(w.ConvertCellOnEndlessGridToCellOnWorldGrid(Cell(1, c.column)).column, c.wrapped) << c.column;
    // The displacement is ordered row, column, layer, not x, y, z. An offset of 1200 along x lies
    // in column 3, which starts 1000 in, and 700 along z lies in row 2, which starts 500 in, hence
    // {500, 1000, 0}.
    const auto found = w.FindEndlessGridCellPositionIsInWithDisplacement({1000 + 1200, 0, 2000 + 700});
    EXPECT_EQ(found.displacement, (engine::Vector3{500, 1000, 0}));
    EXPECT_EQ(w.FindWorldGridCellPositionIsIn({1000 + 5 * 500 + 1, 0, 2001}).column, 2);
    EXPECT_EQ(w.FindEndlessGridCellPositionIsInUsingTheoreticalOriginCell({1000, 0, 2000}, Cell(5, 1)).row, 1);
    // With row 5 taken to lie at the origin, row 1 is four rows before it: 2000 − 4 × 500 = 0.
    EXPECT_EQ(w.GetPositionOfEndlessGridCellUsingTheoreticalOriginCell(Cell(1, 1), Cell(5, 1)).z, 0);
}

TEST_F(WorldTest, FailedLookupsExplainThemselvesInOrder) {
    auto grid = MakeGrid(XZ, 2, 2, {100}, {100});
    grid->emptyGridLocations[1] = true;  // row 1, column 2
    WriteTemplates("Slice", 2, 2);
    auto built = MakeWorld(grid);
    World& w = *built.world;
    w.Initialize(nullptr);
    // The same outside position is asked about twice. Before the first load the answer is the
    // missing load, after it the bounds, which fixes the order of the two checks.
    EXPECT_THAT_REASON(w.TryGetWorldCellPositionIsIn({-50, 0, 0}), "has not had a chance to load World Cells");
    std::vector<Cell> cells{Cell(1, 1)};
    engine::Routine load = w.AddCellUsersAndWaitForCellObjectsToBeLoaded(cells);
    ASSERT_TRUE(Drive(load));
    EXPECT_THAT_REASON(w.TryGetWorldCellPositionIsIn({-50, 0, 0}), "does not fall within the bounds");
    // The other reasons need positions inside the grid: (150, 50) is in the cell flagged as empty,
    // and (50, 150) is in row 2, column 1, for which no user was added. Only cell (1, 1) was
    // loaded, so (50, 50) succeeds.
    EXPECT_THAT_REASON(w.TryGetWorldCellPositionIsIn({150, 0, 50}), "associated with an empty world grid cell");
    EXPECT_THAT_REASON(w.TryGetWorldCellPositionIsIn({50, 0, 150}), "the cell is not active on the World with ID 0");
    EXPECT_TRUE(w.TryGetWorldCellPositionIsIn({50, 0, 50}));
}

TEST_F(WorldTest, BeforeSetUpOnlyTheInitIndependentQueryAnswers) {
    WriteTemplates("Slice", 4, 4);
    auto built = MakeWorld(MakeGrid(XY, 4, 4, {500}, {500}), SubKind::NonPooling, LoaderKind::Prefab,
                           [](World& w, auto&) { w.useThisObjectsPositionAsWorldOrigin = true; });
    World& w = *built.world;
    // From here the position (1600, 2100) queried next is 600 along x, which is column 2, and 100
    // along y, which is row 1. Measured from zero the column would be 4.
    w.Object().transform.SetPosition({1000, 2000, 0});
    // Measured from the object, not from the stored origin (0, 0, 0).
    EXPECT_EQ(w.InitIndependent_FindWorldGridCellPositionIsIn({1600, 2100, 0}), Cell(1, 2, 1));
    try {
        (void)w.GetRowAndLayerPositionOfCell({});
        FAIL();
    } catch (const InvalidOperationException& e) {
        const std::string message = e.what();
        EXPECT_EQ(
            message.rfind("GetRowAndLayerPositionOfCell call on the World with ID 0 failed. The World was has", 0), 0u);
        EXPECT_EQ(message.substr(message.size() - 3), ".\n\n");
    }
    w.Initialize(nullptr);
    EXPECT_EQ(w.GetRowAndLayerPositionOfCell({3, 7, 1}).rowPosition, 7);
    EXPECT_EQ(w.GetRowAndLayerPositionOfCell({3, 7, 1}).layerPosition, 1);
    engine::Routine load = w.AddCellUsersAndWaitForCellObjectsToBeLoaded({Cell(1, 1)});
    ASSERT_TRUE(Drive(load));
    // The lookup takes indices that count from zero, but the cell it returns reports itself
    // counted from one, so (0, 0) comes back as (1, 1, 1).
    const WorldCell* cell = w.TryGetWorldCellAssociatedWithEndlessGridCell_ZeroBased(Cell(0, 0));
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->CellOnEndlessGrid(), Cell(1, 1, 1));
    EXPECT_EQ(w.GetPositionAndDimensionsOfEndlessGridCell(Cell(1, 2)).position, (engine::Vector3{1500, 2000, 0}));
}

TEST_F(WorldTest, PreInitializationSettersRefuseOnceSetUp) {
    auto built = MakeWorld(MakeGrid(XZ, 4, 4, {100}, {100}), SubKind::NonPooling, LoaderKind::Prefab,
                           [](World& w, auto&) { w.worldID = 7; });
    World& w = *built.world;
    w.Initialize(nullptr);
    // The setters are called with true, the value that wins over a saved record, and are still
    // refused once the world is set up. The values checked at the end show that the refused calls
    // changed nothing.
    const struct {
        const char* operation;
        std::function<void()> call;
    } setters[] = {{"PreInitialize_SetWorldOrigin", [&] { w.PreInitialize_SetWorldOrigin({}, true); }},
                   {"PreInitialize_SetGroupName", [&] { w.PreInitialize_SetGroupName("G", true); }},
                   {"PreInitialize_SetOriginCell", [&] { w.PreInitialize_SetOriginCell(Cell(2, 2), true); }}};
    for (const auto& s : setters) {
        try {
            s.call();
            ADD_FAILURE() << s.operation;
        } catch (const InvalidOperationException& e) {
            EXPECT_EQ(e.what(), std::string(s.operation) +
                                    " call on World with ID7 failed. The World has already been initialized, and this "
                                    "method must be called before it has been initialized.");
        }
    }
    EXPECT_EQ(w.GroupName(), "Slice");
    EXPECT_EQ(w.OriginCell(), Cell(1, 1, 1));
}

}  // namespace
}  // namespace world

namespace world {
namespace {

using testing::LoaderKind;
using testing::MakeGrid;
using testing::Participant;
using testing::SubKind;
using testing::WorldTest;

TEST_F(WorldTest, AWorldPlacedInASceneStreamsItsGridFromTheContent) {
    std::filesystem::create_directories(dir / "grids");
    Write("grids/Park.json", R"({"gridName": "Park", "rows": 2, "columns": 2, "rowLengths": [50], "columnWidths": [50],
        "emptyGridLocations": [false, false, false, false], "rangeTemplates": [{}], "cellObjectType": 1})");
    WriteTemplates("Park", 2, 2);
    // The three components sit on one object and refer to it by the path "/World", while the grid
    // is referred to by its name. The test wires nothing together itself, so the load below
    // depends on the scene's own references.
    Write("scenes/Park.json", R"({"objects": [{"name": "World", "position": [10, 0, 20], "components": [
        {"type": "PrefabInstantiator", "timeToYieldBetweenInstantiates": 0},
        {"type": "NonPoolingPrimaryCellObjectSubController", "cellObjectLoader": "/World",
         "memoryFreeingStrategy": "Manual"},
        {"type": "World", "worldGrid": "Park", "primaryCellObjectSubController": "/World", "loadCushion": 0}]}]})");
    MakeEngine();
    ASSERT_TRUE(engine->Scenes().LoadNow("Park"));
    World* w = engine->FindObjectOfType<World>();
    ASSERT_NE(w, nullptr);
    ASSERT_NE(w->WorldGrid(), nullptr);
    w->Initialize(nullptr);
    EXPECT_EQ(w->WorldOrigin(), (engine::Vector3{10, 0, 20}));
    engine::Routine load = w->AddCellUsersAndWaitForCellObjectsToBeLoaded({Cell(2, 2)});
    ASSERT_TRUE(Drive(load));
    // Cell (2, 2) starts one cell of 50 from the origin on both axes: 10 + 50 and 20 + 50. The
    // origin is the object's position, since the scene gives no other.
    EXPECT_EQ(engine->Find("Park_2_2")->transform.Position(), (engine::Vector3{60, 0, 70}));
    EXPECT_TRUE(logged.empty()) << logged.front();
}

// A grid of no rows or no columns has no cell to wrap to: it is refused when its file is read, not at the first
// remainder taken on it.
TEST_F(WorldTest, AGridFileWithoutRowsOrColumnsIsRefusedNamingTheField) {
    std::filesystem::create_directories(dir / "grids");
    // Columns are given as −1 to cover negative counts as well as zero. A case has just one bad
    // count, so the field named in the log line must be that one.
    const struct {
        const char* grid;
        const char* fields;
        const char* field;
    } cases[] = {{"NoRows", R"("rows": 0, "columns": 2)", "'rows'"},
                 {"NoColumns", R"("rows": 2, "columns": -1)", "'columns'"},
                 {"NoLayers", R"("rows": 2, "columns": 2, "layers": 0, "worldType": "Three_Dimensional")", "'layers'"}};
    // Doubled braces are fmt's escape for single ones, so the first three open the JSON object and
    // then take the fields.
    for (const auto& c : cases)
        Write(fmt::format("grids/{}.json", c.grid),
              fmt::format(R"({{{}, "rowLengths": [50], "columnWidths": [50], "layerHeights": [50]}})", c.fields));
    MakeEngine();
    for (const auto& c : cases) {
        logged.clear();
        EXPECT_EQ(engine->GetResources().Load<WorldGrid>(c.grid), nullptr) << c.grid;
        ASSERT_EQ(logged.size(), 1u) << c.grid;
        EXPECT_NE(logged[0].find(c.grid), std::string::npos) << logged[0];
        EXPECT_NE(logged[0].find(c.field), std::string::npos) << logged[0];
    }
}

// A grid file may name its naming convention; one that cannot be read costs a line and the default is used.
TEST_F(WorldTest, AGridFileMayNameItsNamingConvention) {
    std::filesystem::create_directories(dir / "grids");
    std::filesystem::create_directories(dir / "naming");
    // With the group, row and column in that order and counted from 0, cell (2, 1) of "Slice"
    // becomes "Slice-1-0". That is the sole template written, so the object found at the end can
    // only come from this convention.
    Write("naming/Dashed.json", R"({"format": "%g-%y-%x", "numberingStartsAt0": true})");
    const std::string data = R"("rows": 2, "columns": 2, "rowLengths": [50], "columnWidths": [50], "cellObjectType": 1,
        "emptyGridLocations": [false, false, false, false], "rangeTemplates": [{}])";
    Write("grids/Dashed.json", "{" + data + R"(, "namingConvention": "Dashed"})");
    Write("grids/Lost.json", "{" + data + R"(, "namingConvention": "Lost"})");
    Write("templates/Slice-1-0.json", R"({"name": "Slice-1-0"})");
    MakeEngine();
    const struct {
        const char* grid;
        const char* format;
        std::size_t lines;
    } cases[] = {{"Dashed", "%g-%y-%x", 0}, {"Lost", "%g_%y_%x", 1}};
    std::vector<World*> worlds;
    for (const auto& c : cases) {
        // The log is cleared before the grid is loaded, so the count covers loading, building and
        // initializing together: no line for "Dashed", one for "Lost", whose convention was never
        // written to disk.
        logged.clear();
        worlds.push_back(MakeWorld(engine->GetResources().Load<WorldGrid>(c.grid)).world);
        worlds.back()->Initialize(nullptr);
        EXPECT_EQ(worlds.back()->NamingConvention().Format(), c.format) << c.grid;
        EXPECT_EQ(logged.size(), c.lines) << c.grid;
    }
    World& dashed = *worlds.front();
    engine::Routine load = dashed.AddCellUsersAndWaitForCellObjectsToBeLoaded({Cell(2, 1)});
    ASSERT_TRUE(Drive(load));
    EXPECT_NE(engine->Find("Slice-1-0"), nullptr);
}

TEST_F(WorldTest, PreviewsGoAtSetUpAndAnInactiveWorldIsNotWoken) {
    WriteTemplates("Slice", 1, 1);
    auto built = MakeWorld(MakeGrid(WorldType::Two_Dimensional_On_XZ_Axes, 1, 1, {1}, {1}));
    engine::Ref<engine::SceneObject> preview(engine->CreateObject("Preview"));
    // The list of previews is itself optional. Initialize has to destroy the objects in it and
    // also drop the list, which is why both are checked.
    built.world->previewCellObjects->emplace_back(preview);
    built.world->Initialize(nullptr);
    Frames(1);
    EXPECT_FALSE(preview);
    EXPECT_FALSE(built.world->previewCellObjects.has_value());
    // On an inactive object a new request must not start the update loop, so the state stays Idle
    // although a cell user was added.
    built.world->Object().SetActive(false);
    built.world->AddCellUsers({Cell(1, 1)});
    EXPECT_EQ(built.world->GetWorldState(), WorldState::Idle);
}

TEST_F(WorldTest, AGridRegisteringWhileAShiftWaitsIsWaitedForToo) {
    WriteTemplates("Slice", 4, 4);
    auto built = MakeWorld(MakeGrid(WorldType::Two_Dimensional_On_XZ_Axes, 4, 4, {500}, {500}), SubKind::NonPooling,
                           LoaderKind::Prefab, [](World& w, auto&) {
                               w.keepWorldCenteredAroundOrigin = true;
                               w.areColumnsEndless = true;
                               w.distanceOfEastAndWestShiftBoundaryFromOrigin = 1000;
                               w.distanceOfWestBoundaryFromOrigin = 1000;
                           });
    World& w = *built.world;
    w.Initialize(nullptr);
    Participant busy, late;
    busy.busy = true;
    w.Register(busy);
    engine::SceneObject& player = engine->CreateObject("Player");
    player.transform.SetPosition({1200, 0, 0});
    w.WorldShiftBoundaryCrossed(&player);
    Frames(10);
    // This grid is already busy when it registers, while the shift still waits for the first one.
    // Once the first is free, 30 more frames bring no completion, which shows that the world also
    // waits for grids that joined after the crossing was reported.
    late.busy = true;
    w.Register(late);
    busy.busy = false;
    Frames(30);
    EXPECT_EQ(busy.completes, 0);
    late.busy = false;
    ASSERT_TRUE(Settle(w));
    EXPECT_EQ(late.completes, 1);
    EXPECT_EQ(busy.completes, 1);
}

}  // namespace
}  // namespace world
