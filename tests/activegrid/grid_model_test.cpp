// A seeded model run: two grids of both layouts on two shifting worlds, random walks, actions and saves. At rest the
// worlds' active cells are exactly the loaded blocks, every player is inside its block, and no grid is busy.

#include <cstdlib>
#include <random>
#include <set>
#include <utility>

#include "activegrid/grid_messages.hpp"
#include "grid_fixture.hpp"

namespace activegrid {
namespace {

using world::Cell;
using world::World;
using world::WorldType;

class Model : public testing::GridTest {
protected:
    /// Two endless worlds on the x-z plane, with ids 1 and 2, both initialized; `w` is left on the first.
    std::pair<World*, World*> MakeTwoWorlds() {
        MakeWorld2D(WorldType::Two_Dimensional_On_XZ_Axes, true);
        World* a = w;
        a->worldID = 1;
        MakeWorld2D(WorldType::Two_Dimensional_On_XZ_Axes, true);
        World* b = w;
        b->worldID = 2;
        w = a;
        a->Initialize(&manager);
        b->Initialize(&manager);
        return {a, b};
    }
    std::set<std::tuple<int, int, int>> Expected(World& on, std::initializer_list<ActiveGrid*> grids) {
        std::set<std::tuple<int, int, int>> out;
        for (ActiveGrid* g : grids)
            if (g->WorldSyncedTo() == &on && g->AreCellUsersLoaded())
                for (const Cell& c : g->Block()->Cells()) out.emplace(c.layer, c.row, c.column);
        return out;
    }
    std::set<std::tuple<int, int, int>> Active(World& on) {
        std::set<std::tuple<int, int, int>> out;
        for (const auto& [cell, record] : on.GetCellController()->WorldCells())
            out.emplace(cell.layer, cell.row, cell.column);
        return out;
    }
};

TEST_F(Model, RandomWalksShiftsAndActionsKeepEveryBlockClaimedExactly) {
    auto [a, b] = MakeTwoWorlds();
    ActiveGrid& ring = MakeGrid(engine::Vector3{150, 0, 150}, ActiveGridType::Outer_Ring_Grid, a);
    ring.activeGridID = 1;
    ActiveGrid& sect = MakeGrid(engine::Vector3{450, 0, 450}, ActiveGridType::Sectioned_Grid, b);
    sect.activeGridID = 2;
    ring.Initialize(&manager);
    sect.Initialize(&manager);
    ring.TryLoadCellObjects();
    sect.TryLoadCellObjects();

    std::mt19937 random(20261229);
    std::uniform_real_distribution<float> step(-400, 400);
    for (int round = 0; round < 40; ++round) {
        for (ActiveGrid* g : {&ring, &sect}) {
            engine::Vector3 p = g->player->transform.Position();
            p.x += step(random);
            p.z += step(random);
            g->player->transform.SetPosition(p);
        }
        if (round % 7 == 3) {
            engine::Routine move = ring.TryMovePlayerToLocation({step(random) * 3, 0, step(random) * 3}, true, false,
                                                                random() % 2 == 0, false, 0);
            for (int i = 0; i < 600 && move.Step(); ++i) Frames(1);
            ASSERT_TRUE(move.Done()) << round;
        }
        if (round % 11 == 5) {
            // A save at rest reads back to the same block.
            ActiveGridState copy;
            const ParsedRecord r = ParseRecord(sect.GetPersistentStringSaveData(), copy, true);
            EXPECT_EQ(r.state.PrimaryCell(), sect.activeGridState.PrimaryCell()) << round;
        }
        Frames(8);
        ASSERT_TRUE(Settle(*a));
        ASSERT_TRUE(Settle(*b));
        Frames(8);
        ASSERT_TRUE(Settle(*a));
        ASSERT_TRUE(Settle(*b));
        for (ActiveGrid* g : {&ring, &sect}) {
            ASSERT_FALSE(g->IsBusy()) << round;
            const engine::Vector3 p = g->player->transform.Position();
            const Cell c = g->WorldSyncedTo()->FindEndlessGridCellPositionIsIn_ZeroBased(p);
            const auto& cells = g->Block()->Cells();
            EXPECT_NE(std::find(cells.begin(), cells.end(), c), cells.end())
                << "round " << round << " grid " << g->ID();
        }
        EXPECT_EQ(Active(*a), Expected(*a, {&ring, &sect})) << round;
        EXPECT_EQ(Active(*b), Expected(*b, {&ring, &sect})) << round;
    }
    // The walks went far enough for the worlds to shift their origins.
    EXPECT_TRUE(a->OriginCell() != Cell(1, 1, 1) || b->OriginCell() != Cell(1, 1, 1));
}

}  // namespace
}  // namespace activegrid

namespace activegrid {
namespace {

// Seeded sequences of actions with faults injected: subscribers that throw, worlds hidden and shown mid-action,
// actions dropped at a random yield, and quits (a record written) at any frame. Once the inputs stop, no grid is
// busy, no world is held, every record read back gives the state it was written from (and a grid restored from the
// last one starts around the player, on the same world, with a block of the same size), and every block that is
// loaded is exactly what its world keeps active.
// VELMORA_MODEL_SEQUENCES runs more sequences than the short run.
class FaultModel : public Model {
protected:
    std::mt19937 random{0};
    bool throwing = false;
    int Pick(int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); }
    bool Chance(int percent) { return Pick(100) < percent; }

    /// Steps an action frame by frame, with faults; true when it ran to its end.
    bool Run(ActiveGrid& g, engine::Routine r, World& a, World& b) {
        const int dropAt = Chance(20) ? Pick(30) : -1;
        int hideAt = Chance(20) ? Pick(30) : -1;
        for (int step = 0; step < 1500; ++step) {
            if (step == dropAt) return false;
            World& hidden = Chance(50) ? a : b;
            // Hidden between the controller's passes: a pass or an origin update cut short is not resumed.
            if (step == hideAt && (hidden.GetWorldState() > world::WorldState::ProcessingRequest ||
                                   hidden.IsOriginCellUpdateInProgress()))
                ++hideAt;
            else if (step == hideAt)
                hidden.Object().SetActive(false);
            if (step == hideAt + 3) {
                a.Object().SetActive(true);
                b.Object().SetActive(true);
            }
            if (Chance(10)) CheckRecordReadsBack(g);
            try {
                if (!r.Step()) break;
            } catch (const std::exception&) {
                break;  // a refusal, or a subscriber that failed
            }
            Frames(1);
        }
        a.Object().SetActive(true);
        b.Object().SetActive(true);
        return true;
    }
    void CheckRecordReadsBack(const ActiveGrid& g) {
        const std::string text = g.GetPersistentStringSaveData();
        ParsedRecord r{{}, false, std::nullopt};
        ASSERT_NO_THROW(r = ParseRecord(text, ActiveGridState{}, true)) << text;
        EXPECT_EQ(r.state.innerRows, g.activeGridState.innerRows) << text;
        EXPECT_EQ(r.state.outerRingWidth, g.activeGridState.outerRingWidth) << text;
        if (!g.IsBusy()) EXPECT_EQ(r.state.PrimaryCell(), g.activeGridState.PrimaryCell()) << text;
        // A grid on a persistent world, or going to one, names it.
        if (!g.IsBusy() && g.WorldSyncedTo()) EXPECT_TRUE(r.foundWorld) << text;
    }
};

TEST_F(FaultModel, ActionsWithFaultsInjectedLeaveNothingBusyHeldOrLost) {
    const char* more = std::getenv("VELMORA_MODEL_SEQUENCES");
    const int sequences = more ? std::max(1, std::atoi(more)) : 3;
    constexpr int kSteps = 25;
    for (int sequence = 0; sequence < sequences; ++sequence) {
        engine.reset();
        auto [a, b] = MakeTwoWorlds();
        ActiveGrid& g = MakeGrid(engine::Vector3{150, 0, 150}, ActiveGridType::Outer_Ring_Grid, a);
        g.activeGridID = 1;
        g.Initialize(&manager);
        g.TryLoadCellObjects();
        g.CellPlayerIsInChanged.Subscribe([this](ActiveGrid&, const CellPlayerIsInChangedEventArgs&) {
            if (throwing) throw std::runtime_error("a subscriber failed");
        });
        g.PlayerMovedByGrid.Subscribe([this](ActiveGrid&, const PlayerMovedByGridEventArgs&) {
            if (throwing) throw std::runtime_error("a subscriber failed");
        });
        random.seed(20261229 + sequence);
        std::uniform_real_distribution<float> far(-1500, 1500);
        for (int step = 0; step < kSteps; ++step) {
            SCOPED_TRACE(::testing::Message() << "sequence " << sequence << " step " << step);
            throwing = Chance(25);
            World* other = g.WorldSyncedTo() == a ? b : a;
            const engine::Vector3 to{far(random), 0, far(random)};
            switch (Pick(7)) {
                case 0:
                    Run(g, g.TryMovePlayerToLocation(to, Chance(50), false, Chance(50), false, 0), *a, *b);
                    break;
                case 1:
                    Run(g,
                        g.TryMovePlayerToLocationOnNewWorld(to, other, Chance(50), false, false, Chance(50), false, 0),
                        *a, *b);
                    break;
                case 2:
                    Run(g, g.TrySyncToNewWorldAroundPlayer(other, Chance(50), true, Chance(50), false, 0), *a, *b);
                    break;
                case 3:
                    Run(g, g.TryDesyncFromCurrentWorld(Chance(50)), *a, *b);
                    Run(g, g.TrySyncToNewWorldAroundPlayer(other, false, true, false, false, 0), *a, *b);
                    break;
                case 4:
                    if (g.WorldSyncedTo())
                        Run(g,
                            g.TryMakeCellOriginCell(Cell(1 + Pick(3), 1 + Pick(3), 1), false, false, std::nullopt,
                                                    false, 0, false),
                            *a, *b);
                    break;
                case 5:
                    try {
                        g.TryChangeGridDimensions(ActiveGridDimensions(Pick(2), 1 + Pick(2), 1 + Pick(2), Pick(3) - 1));
                    } catch (const std::exception&) {
                        // Refused: unreadable dimensions, or a grid busy with a world shift.
                    }
                    break;
                default: {
                    // A walk far enough for the world to shift its origin.
                    engine::Vector3 p = g.player->transform.Position();
                    p.x += far(random) / 3;
                    p.z += far(random) / 3;
                    g.player->transform.SetPosition(p);
                    Frames(20);
                }
            }
            CheckRecordReadsBack(g);
        }
        throwing = false;
        if (!g.WorldSyncedTo()) {
            engine::Routine back = g.TrySyncToNewWorldAroundPlayer(a, false, true, false, false, 0);
            ASSERT_TRUE(Drive(back)) << sequence << " state " << static_cast<int>(a->GetWorldState()) << " inProgress "
                                     << a->IsOriginCellUpdateInProgress() << " pending "
                                     << static_cast<int>(a->PendingOriginCellUpdate()) << " update "
                                     << a->UpdateAllowed() << " active " << a->Object().ActiveSelf();
        }
        if (!g.AreCellUsersLoaded()) g.TryLoadCellObjects();
        for (int round = 0; round < 3; ++round) {
            Frames(10);
            ASSERT_TRUE(Settle(*a));
            ASSERT_TRUE(Settle(*b));
        }
        EXPECT_FALSE(g.IsBusy()) << sequence;
        EXPECT_TRUE(a->UpdateAllowed() && b->UpdateAllowed()) << sequence;
        CheckRecordReadsBack(g);
        EXPECT_EQ(Active(*a), Expected(*a, {&g})) << sequence;
        EXPECT_EQ(Active(*b), Expected(*b, {&g})) << sequence;

        // A grid restored from the last record starts where this one stands.
        ActiveGrid& restored = MakeGrid(engine::Vector3{0, 0, 0}, ActiveGridType::Outer_Ring_Grid, nullptr);
        restored.activeGridID = 9;
        ASSERT_NO_THROW(restored.SetStateFromSaveData(g.GetPersistentStringSaveData(), [&](std::int32_t id) {
            return id == 1 ? a : id == 2 ? b : nullptr;
        })) << sequence;
        restored.Initialize(&manager);
        EXPECT_EQ(restored.WorldSyncedTo(), g.WorldSyncedTo()) << sequence;
        // Seven significant digits, as the record writes them.
        EXPECT_LT(engine::Distance(restored.player->transform.Position(), g.player->transform.Position()), 0.01f)
            << sequence;
        const Cell at = g.WorldSyncedTo()->FindEndlessGridCellPositionIsIn_ZeroBased(g.player->transform.Position());
        const auto& cells = restored.Block()->Cells();
        EXPECT_NE(std::find(cells.begin(), cells.end(), at), cells.end()) << sequence;
        EXPECT_EQ(restored.GetColumnsInUse(), g.GetColumnsInUse()) << sequence;
        EXPECT_EQ(restored.GetRowsInUse(), g.GetRowsInUse()) << sequence;
    }
}

}  // namespace
}  // namespace activegrid
