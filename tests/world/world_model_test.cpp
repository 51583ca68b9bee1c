// One seeded run per kind of world, with random requests, shifts, origin changes, renames, removals and failed
// loads, checked at rest against a plain model of what a grid asked for.

#include "world_fixture.hpp"

#include <map>
#include <random>
#include <set>
#include <tuple>

namespace world {
namespace {

using testing::LoaderKind;
using testing::MakeGrid;
using testing::SubKind;
using testing::WorldTest;

struct Config {  // NOLINT(clang-analyzer-optin.performance.Padding): a row of cases, in reading order
    // Names the test and also seeds its random run, so renaming a kind changes its sequence of
    // requests. Names must be unique and made of characters that GoogleTest accepts.
    const char* name;
    WorldType type;
    bool endless;
    SubKind sub;
    LoaderKind loader;
    bool singleFrame;
    bool terrain;
};

using Key = std::tuple<int, int, int>;
// Puts the layer first, while the constructor of Cell takes it last, so CellOf has to reorder: row
// 1, column 2, layer 0 becomes {0, 1, 2} and back.
Key KeyOf(Cell c) { return {c.layer, c.row, c.column}; }
Cell CellOf(Key k) { return Cell(std::get<1>(k), std::get<2>(k), std::get<0>(k)); }

/// A grid-like user: it keeps its own counts, renumbers them and moves its player with every shift.
struct ModelUser final : testing::Participant {
    // Holds only cells with at least one user; an entry that falls to 0 is erased, so the map can
    // be compared with the world's records as it stands.
    std::map<Key, int> counts;
    engine::SceneObject* player = nullptr;
    engine::Routine WorldShiftComplete(Cell reset) override {
        // Built anew, because renumbering in place could overwrite an entry not yet moved: with a
        // reset of one column, column 0 would land on column 1.
        std::map<Key, int> moved;
        for (const auto& [k, n] : counts) moved[KeyOf(CellOf(k) + reset)] = n;
        counts = std::move(moved);
        // `amount` was stored by WorldShiftCommencing. The player moves with the cells and so
        // keeps its place among them.
        player->transform.SetPosition(player->transform.Position() + amount);
        lastReset = reset;
        blocked = false;
        ++completes;
        co_return;
    }
};

/// Runs routines given to it, and remembers which ended.
struct Runner final : engine::Component {
    int started = 0, ended = 0;
    bool* clearWhenDone = nullptr;
    void Run(engine::Routine r, bool* flag = nullptr) { Start(Wrap(std::move(r), flag)); }
    // Both parameters are taken by value, so the coroutine owns the routine while it is suspended.
    // The flag is only pointed to and has to outlive the run.
    engine::Routine Wrap(engine::Routine r, bool* flag) {
        ++started;
        try {
            co_await std::move(r);
        } catch (...) {  // NOLINT(bugprone-empty-catch): a waiter ends with a failed pass's error, ended all the same
        }
        // Cleared after an error too; otherwise the test would skip its remaining steps.
        if (flag) *flag = false;
        ++ended;
    }
};

class WorldModel : public WorldTest, public ::testing::WithParamInterface<Config> {};

// Writes the content, makes 300 random steps that change the world and the user's own counts
// alike, waits for rest, and then compares the two. Cells out of bounds or without an object stay
// in the user's counts and are left out only when the expected result is built.
TEST_P(WorldModel, AtRestTheWorldIsWhatItsUserAskedFor) {
    const Config cfg = GetParam();
    const bool is3D = cfg.type == WorldType::Three_Dimensional;
    const int rows = 3, columns = 3, layers = is3D ? 2 : 1;
    // Has to give the same names as WriteTemplates: it picks the files to remove and later checks
    // the names of the loaded objects.
    const auto nameOf = [&](const std::string& group, Cell oneBasedWorldCell) {
        return is3D ? fmt::format("{}_{}_{}_{}", group, oneBasedWorldCell.layer, oneBasedWorldCell.row,
                                  oneBasedWorldCell.column)
                    : fmt::format("{}_{}_{}", group, oneBasedWorldCell.row, oneBasedWorldCell.column);
    };
    const bool scenes = cfg.loader == LoaderKind::Scene || cfg.loader == LoaderKind::AsyncScene;
    for (const char* group : {"Slice", "Forest"}) {
        WriteTemplates(group, rows, columns, is3D ? layers : 0, cfg.terrain);
        // Scene worlds: a scene per world-grid cell, its content under a deactivated node.
        for (int r = 1; scenes && r <= rows; ++r)
            for (int c = 1; c <= columns; ++c) {
                const std::string name = nameOf(group, Cell(r, c, 1));
                Write(
                    "scenes/" + name + ".json",
                    fmt::format(
                        R"({{"objects":[{{"name":"{}","tag":"Cell","children":[{{"name":"node","active":false}}]}}]}})",
                        name));
            }
    }
    // One world-grid cell has no object: its cells fail to load, and must never be active.
    const Cell missing(2, 2, 1);
    for (const char* group : {"Slice", "Forest"}) {
        // Removing a file that does not exist is no error, so kinds without scenes need no case of
        // their own.
        std::filesystem::remove(dir / "templates" / (nameOf(group, missing) + ".json"));
        std::filesystem::remove(dir / "scenes" / (nameOf(group, missing) + ".json"));
    }

    auto grid =
        MakeGrid(cfg.type, rows, columns, {100}, {100}, layers, is3D ? std::vector<float>{100} : std::vector<float>{},
                 cfg.terrain ? CellObjectType::Hollin_Terrain : CellObjectType::Other_No_Renderer);
    auto built = MakeWorld(grid, cfg.sub, cfg.loader, [&](World& w, PrimaryCellObjectSubController& s) {
        w.areColumnsEndless = w.areRowsEndless = w.areLayersEndless = cfg.endless;
        w.performShiftActivationInSingleFrame = cfg.singleFrame;
        w.keepWorldCenteredAroundOrigin = true;
        // Boundaries this near are often crossed by the player positions picked below, which range
        // from -250 to 450.
        w.distanceOfEastAndWestShiftBoundaryFromOrigin = w.distanceOfWestBoundaryFromOrigin = 150;
        w.distanceOfNorthAndSouthShiftBoundaryFromOrigin = w.distanceOfSouthBoundaryFromOrigin = 150;
        w.distanceOfTopAndBottomShiftBoundaryFromOrigin = w.distanceOfBottomBoundaryFromOrigin = 150;
        // Small enough that the pool fills up, so both reuse and a full pool can occur.
        if (auto* p = dynamic_cast<PoolingPrimaryCellObjectSubController*>(&s)) p->maxObjectsInPool = 2;
        if (auto* l = dynamic_cast<BaseSceneLoader*>(&*s.cellObjectLoader)) l->areScenesFixed = false;
    });
    World& w = *built.world;
    w.Initialize(nullptr);
    ModelUser user;
    user.player = &engine->CreateObject("Player");
    w.Register(user);
    Runner& runner = engine->CreateObject("Runner").AddComponent<Runner>();
    std::string group = "Slice";
    bool removing = false;

    // The same name gives the same run, so a failure can be repeated; another standard library may
    // hash or distribute differently.
    std::mt19937 random(static_cast<unsigned>(std::hash<std::string>{}(cfg.name)));
    const auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
    for (int step = 0; step < 300; ++step) {
        // With 0 frames several requests share a batch; with more they meet the world at different
        // points of a pass.
        Frames(pick(0, 3));
        // A grid asks nothing while it waits for a shift, or for its cells to be removed.
        if (user.blocked || removing) continue;
        // Out of 100: 40 adds, 30 removals, 10 adds with a waiter, 14 player moves, 3 renames, 2
        // origin changes and 1 removal of everything. With nothing held, the removal's share falls
        // through to the add with a waiter.
        const int what = pick(0, 99);
        // Rows and columns are 0 to 2, so -1 and 3 lie just outside: dropped in a bounded world,
        // repeated as 2 and 0 in an endless one.
        const Cell c(pick(-1, 3), pick(-1, 3), is3D ? pick(-1, 2) : 0);
        if (what < 40) {
            ++user.counts[KeyOf(c)];
            w.AddCellUsers_ZeroBased({c});
        } else if (what < 70 && !user.counts.empty()) {
            // Picks among held cells only, so the user never gives back more than it asked for.
            auto it = user.counts.begin();
            std::advance(it, pick(0, static_cast<int>(user.counts.size()) - 1));
            // Copied first, because the erase below invalidates the iterator.
            const Cell held = CellOf(it->first);
            if (--it->second == 0) user.counts.erase(it);
            w.RemoveCellUsers_ZeroBased({held});
        } else if (what < 80) {
            ++user.counts[KeyOf(c)];
            runner.Run(w.AddCellUsers_ZeroBasedAndWaitForCellObjectsToBeLoaded({c}));
        } else if (what < 94) {
            const engine::Vector3 p{static_cast<float>(pick(-250, 450)), static_cast<float>(is3D ? pick(-250, 450) : 0),
                                    static_cast<float>(pick(-250, 450))};
            user.player->transform.SetPosition(p);
            // The shift is asked for only after a crossing, and the player is moved back later, in
            // WorldShiftComplete.
            if (w.WorldShiftBoundary()->WereBoundariesCrossed(p).Any()) w.WorldShiftBoundaryCrossed(user.player);
        } else if (what < 97) {
            group = group == "Slice" ? "Forest" : "Slice";
            runner.Run(w.ChangeGroupName(group, true));
        } else if (what < 99) {
            // The counts stay as they are: a new origin cell changes where cells stand, not who
            // uses them.
            w.UpdateOriginCell(c);
        } else {
            // Every cell goes; the grid must ask for its cells again.
            user.counts.clear();
            // Set before the run starts, because the routine clears it at its end; set afterwards,
            // it could stay true for good.
            removing = true;
            runner.Run(w.RemoveAllCellUsersAndCellObjects(), &removing);
        }
    }
    // Renames hold the world one after another, each for a frame or more per cell.
    for (int i = 0; i < 20000 && runner.ended < runner.started; ++i) Frames(1);
    ASSERT_TRUE(Settle(w));
    EXPECT_EQ(runner.ended, runner.started) << "every waiter and rename has ended";

    // The plain model: every cell the user holds that is in bounds and has an object.
    const InBoundsChecker bounds = is3D ? InBoundsChecker(layers, cfg.endless, rows, cfg.endless, columns, cfg.endless)
                                        : InBoundsChecker(rows, cfg.endless, columns, cfg.endless);
    std::map<Key, int> expected;
    for (const auto& [k, n] : user.counts) {
        const Cell c = CellOf(k);
        // Folds an endless cell onto the grid: zero-based (4, 1) of a flat world wraps to (1, 1),
        // one-based (2, 2), which is the missing one, so it is not expected.
        const Cell worldCell =
            CellExtensions::ConvertTo1Based(w.ConvertCellOnEndlessGridToCellOnWorldGrid_ZeroBased(c), is3D);
        if (!bounds.IsCellInBounds(c) || worldCell == Cell(missing.row, missing.column, is3D ? missing.layer : 1))
            continue;
        expected[k] = n;
    }
    std::map<Key, int> actual;
    std::set<const engine::SceneObject*> owned;
    // Each record must have a live object of its own, active, named after the current group and
    // standing at its cell. A cell whose load failed must therefore have left no record.
    for (const auto& [cell, record] : w.GetCellController()->WorldCells()) {
        actual[KeyOf(cell)] = record->users;
        engine::SceneObject* o = record->primaryCellObject.TryGet();
        ASSERT_NE(o, nullptr) << cell.ToString();
        // The insertion fails if another record already holds the same object, as a mistake in
        // reuse or pooling would cause.
        EXPECT_TRUE(owned.insert(o).second) << "one object, one owner: " << o->name;
        EXPECT_TRUE(o->ActiveInHierarchy()) << o->name;
        EXPECT_EQ(o->name, nameOf(group, record->CellOnWorldGrid()));
        EXPECT_EQ(o->transform.Position(), w.GetPositionOfEndlessGridCell_ZeroBased(cell))
            << o->name << " at " << cell.ToString();
        if (cfg.terrain) {
            // Null without a record or an object, which is just what a tile with an open side
            // reports. Right is one column up, top one row up, within the same layer.
            const auto tileAt = [&](Cell n) -> engine::Terrain* {
                WorldCell* r = w.TryGetWorldCellAssociatedWithEndlessGridCell_ZeroBased(n);
                return r && r->primaryCellObject ? r->primaryCellObject->GetComponent<engine::Terrain>() : nullptr;
            };
            engine::Terrain* t = o->GetComponent<engine::Terrain>();
            EXPECT_EQ(t->LeftNeighbor(), tileAt(cell + Cell(0, -1))) << o->name;
            EXPECT_EQ(t->RightNeighbor(), tileAt(cell + Cell(0, 1))) << o->name;
            EXPECT_EQ(t->TopNeighbor(), tileAt(cell + Cell(1, 0))) << o->name;
            EXPECT_EQ(t->BottomNeighbor(), tileAt(cell + Cell(-1, 0))) << o->name;
        }
    }
    // Compares the set of cells and the number of users of each in one go.
    EXPECT_EQ(actual, expected);
    // Looks for leftovers: an inactive object may wait in a pool, but an active one must belong to
    // a record. The name prefixes leave out helpers such as the player.
    for (const auto& scene : engine->Scenes().Loaded())
        for (engine::SceneObject* root : scene->Roots())
            if (root->ActiveInHierarchy() &&
                (root->name.rfind("Slice_", 0) == 0 || root->name.rfind("Forest_", 0) == 0))
                EXPECT_TRUE(owned.contains(root)) << "a visible object nobody owns: " << root->name;
}

constexpr auto XZ = WorldType::Two_Dimensional_On_XZ_Axes;
constexpr auto XY = WorldType::Two_Dimensional_On_XY_Axes;
constexpr auto Space = WorldType::Three_Dimensional;
constexpr auto Plain = SubKind::NonPooling;
constexpr auto Pooling = SubKind::Pooling;
// Each row is a full run of its own; together they use both sub-controllers, bounded and endless
// worlds, and shifts in one frame or several.
const Config kinds[] = {
    // name, world type, endless, sub-controller, loader, single-frame shifts, terrain
    {"PlaneEndlessPrefab", XZ, true, Plain, LoaderKind::Prefab, true, false},
    {"PlanePoolingAsync", XZ, true, Pooling, LoaderKind::PrefabAsync, true, false},
    {"PlaneBoundedMultiFrame", XZ, false, Plain, LoaderKind::Prefab, false, false},
    {"UprightPooling", XY, true, Pooling, LoaderKind::Prefab, true, false},
    {"TerrainSingleFrame", XZ, true, Plain, LoaderKind::Prefab, true, true},
    {"TerrainMultiFrameAsync", XZ, true, Pooling, LoaderKind::PrefabAsync, false, true},
    {"SpaceEndless", Space, true, Plain, LoaderKind::Prefab, true, false},
    {"SpaceTerrainBounded", Space, false, Pooling, LoaderKind::Prefab, false, true},
    {"PlaneBoundedScenes", XZ, false, Plain, LoaderKind::Scene, true, false},
    {"PlaneBoundedAsyncScenesMultiFrame", XZ, false, Pooling, LoaderKind::AsyncScene, false, false},
};

INSTANTIATE_TEST_SUITE_P(Kinds, WorldModel, ::testing::ValuesIn(kinds),
                         [](const ::testing::TestParamInfo<Config>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace world
