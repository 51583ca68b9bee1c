/*
 * Gives a test its own content directory, an engine that reads from it, and helpers that build a
 * world and step it. SetUp makes the directory, tests write templates and scenes into it, and
 * MakeWorld puts loader, sub-controller and World on one object, making the engine first if there
 * is none. Initializing the world and registering a user are left to the test. Drive and Settle
 * then run frames until a routine has ended or the world has come to rest, so that assertions do
 * not look into a half-finished pass.
 */
#pragma once
// A fresh engine with content written for the test, and a world built on it; frames run on a fixed clock.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include <fmt/format.h>

#include "../support/frame_runner.hpp"
#include "engine/scene/component_types.hpp"
#include "engine/scene/engine.hpp"
#include "engine/scene/scene_manager.hpp"
#include "grid_fixtures.hpp"
#include "world/components.hpp"
#include "world/scene_loaders.hpp"
#include "world/sub_controllers.hpp"
#include "world/world.hpp"

namespace world::testing {

struct Manager final : IWorldManager {
    ManagerPhase phase = ManagerPhase::Asleep;
    bool suppress = false;
    ManagerPhase Phase() const override { return phase; }
    bool SuppressWarnings() const override { return suppress; }
};

/// A user that takes part in shifts like an active grid: it can be made busy, and it records what it hears.
struct Participant : IWorldShiftParticipant {
    // Set by a test, whereas `blocked` follows the shift itself; either one makes the participant
    // unready.
    bool busy = false;
    bool blocked = false;
    int blocks = 0, completes = 0, destroyedHeard = 0, originChanges = 0;
    engine::Vector3 amount;
    Cell lastReset;
    int completeFrames = 0;  ///< frames WorldShiftComplete yields
    void OnWorldDestroyed() override { ++destroyedHeard; }
    void OnWorldShifted(engine::Vector3, Cell, Cell) override {}
    void OnOriginCellChanged(Cell) override { ++originChanges; }
    bool IsReadyForWorldShiftPreparation() const override { return !busy && !blocked; }
    void BlockOtherActionsUntilWorldShiftCompletes() override {
        blocked = true;
        ++blocks;
    }
    void WorldShiftCommencing(engine::Vector3 a) override { amount = a; }
    // The flag is cleared and the shift counted only after the yields: with completeFrames = 2 the
    // participant stays blocked for two more frames, and `completes` counts finished shifts only.
    engine::Routine WorldShiftComplete(Cell reset) override {
        for (int i = 0; i < completeFrames; ++i) co_yield engine::NextFrame{};
        lastReset = reset;
        blocked = false;
        ++completes;
    }
    bool IsActiveGridPersistent() const override { return true; }
};

/// A participant that is an engine object, so that the world can tell when it is destroyed.
struct ParticipantComponent final : engine::Component, Participant {};

enum class SubKind { NonPooling, Pooling };
enum class LoaderKind { Prefab, PrefabAsync, Scene, AsyncScene, AssetBundle };

class WorldTest : public ::testing::Test, public testing_support::FrameRunner {
protected:
    std::filesystem::path dir;
    std::unique_ptr<engine::Engine> engine;
    std::vector<std::string> logged;

    void SetUp() override {
        std::string test = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        // The name of a parameterized test holds a slash, which would split the path into two
        // directories.
        std::replace(test.begin(), test.end(), '/', '_');
        dir = std::filesystem::temp_directory_path() / fmt::format("velmora-world-{}-{}", test, ::getpid());
        // Files left by an earlier process with the same id would otherwise add templates to this
        // test.
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir / "templates");
        std::filesystem::create_directories(dir / "scenes");
    }
    void TearDown() override {
        // The log sink appends to `logged`, which is declared after `engine` and so destroyed
        // before it. Ending the engine here keeps the vector alive for its last messages.
        engine.reset();
        std::filesystem::remove_all(dir);
    }

    // The temporary stream closes at the end of the statement, so the file is complete on return.
    // An existing file is replaced, which lets a test swap one template for another.
    void Write(const std::string& file, const std::string& text) { std::ofstream(dir / file) << text; }
    /// A template per world-grid cell, named by the default 2D convention ("Slice_ROW_COLUMN"), optionally with a
    /// terrain tile.
    void WriteTemplates(const std::string& group, int rows, int columns, int layers = 0, bool terrain = false) {
        // Starts with a comma because it is pasted in right after the name.
        const std::string tile = terrain ? R"(,"components":[{"type":"Terrain"}])" : "";
        for (int r = 1; r <= rows; ++r)
            for (int c = 1; c <= columns; ++c) {
                // Zero layers gives the 2D name, Slice_1_3 for row 1, column 3. Otherwise the
                // layer comes first: Slice_2_1_3 is layer 2 of the same place.
                if (layers == 0) {
                    const std::string name = fmt::format("{}_{}_{}", group, r, c);
                    Write("templates/" + name + ".json", fmt::format(R"({{"name":"{}"{}}})", name, tile));
                    continue;
                }
                for (int l = 1; l <= layers; ++l) {
                    const std::string name = fmt::format("{}_{}_{}_{}", group, l, r, c);
                    Write("templates/" + name + ".json", fmt::format(R"({{"name":"{}"{}}})", name, tile));
                }
            }
    }

    void MakeEngine() {
        engine::EngineOptions options;
        options.contentRoots = {dir.string()};
        options.fixedTimeline = true;
        engine = std::make_unique<engine::Engine>(options);
        engine->GetLog().echo = false;
        // The view is copied into a string, as CountLogged searches the messages long after the
        // call.
        engine->GetLog().SetSink([this](engine::LogLevel, std::string_view m) { logged.emplace_back(m); });
        RegisterWorldComponents(engine->Types());
        RegisterWorldAssets(engine->GetResources());
    }

    // Plain pointers to components that the engine owns; they are of no use after the engine is
    // reset.
    struct Built {
        World* world;
        PrimaryCellObjectSubController* sub;
        CellObjectLoader* loader;
    };
    /// A world on an inactive object whose settings `configure` sets before anything is created.
    template <class Configure>
    Built MakeWorld(std::shared_ptr<WorldGrid> grid, SubKind sub, LoaderKind loader, Configure&& configure) {
        if (!engine) MakeEngine();
        engine::SceneObject& o = engine->CreateObject("World");
        o.SetActive(false);
        CellObjectLoader* l = nullptr;
        switch (loader) {
            case LoaderKind::Prefab: {
                auto& p = o.AddComponent<PrefabInstantiator>();
                p.timeToYieldBetweenInstantiates = 0;
                l = &p;
                break;
            }
            case LoaderKind::PrefabAsync:
                l = &o.AddComponent<PrefabInstantiatorAsync>();
                break;
            case LoaderKind::Scene: {
                auto& s = o.AddComponent<SceneLoader>();
                s.timeToWaitBetweenLoads = 0;
                // Matches the tag that the model test gives the root object of its scene files.
                s.unboundObjectTag = "Cell";
                l = &s;
                break;
            }
            case LoaderKind::AsyncScene: {
                auto& s = o.AddComponent<AsyncSceneLoader>();
                s.unboundObjectTag = "Cell";
                l = &s;
                break;
            }
            case LoaderKind::AssetBundle:
                l = &o.AddComponent<AssetBundleLoader>();
                break;
        }
        // Held by the common base, so a `configure` that wants a pool setting has to cast to the
        // pooling type and skip the other.
        PrimaryCellObjectSubController* s = nullptr;
        if (sub == SubKind::Pooling)
            s = &o.AddComponent<PoolingPrimaryCellObjectSubController>();
        else
            s = &o.AddComponent<NonPoolingPrimaryCellObjectSubController>();
        s->cellObjectLoader = l;
        s->memoryFreeingStrategy = MemoryFreeingStrategy::Manual;
        World& w = o.AddComponent<World>();
        w.worldGrid = std::move(grid);
        w.primaryCellObjectSubController = s;
        w.useThisObjectsPositionAsWorldOrigin = false;
        w.loadCushion = 0;
        // Runs after the defaults above, so that a test can override them, and before activation.
        configure(w, *s);
        o.SetActive(true);
        return {&w, s, l};
    }
    Built MakeWorld(std::shared_ptr<WorldGrid> grid, SubKind sub = SubKind::NonPooling,
                    LoaderKind loader = LoaderKind::Prefab) {
        return MakeWorld(std::move(grid), sub, loader, [](World&, PrimaryCellObjectSubController&) {});
    }

    engine::Engine& RunnerEngine() override { return *engine; }
    /// Runs frames until the routine ends; false if it did not within `limit` frames.
    bool Drive(engine::Routine& r, int limit = 2000) {
        // The routine runs on a host component so that it resumes at the frame's routine point.
        auto& host = engine->CreateObject("Driver").AddComponent<Host>();
        // The caller's routine is moved away, so it can be driven once; a second wait needs a new
        // routine.
        host.routine = std::move(r);
        host.Begin();
        for (int i = 0; i < limit && !host.done; ++i) Frames(1);
        // An error caught by the host is thrown again here, in the test's own call. After a
        // timeout there is none, and the result is false.
        if (host.error) std::rethrow_exception(host.error);
        return host.done;
    }
    /// Runs frames until the world is between passes with nothing queued.
    bool Settle(World& w, int limit = 2000) {
        for (int i = 0; i < limit; ++i) {
            Frames(1);
            // Two states count as quiet. Only then does busyFor spend a second frame, so one turn
            // of the loop costs one or two frames and `limit` counts turns, not frames.
            const WorldState s = w.GetWorldState();
            if ((s == WorldState::Idle || s == WorldState::WaitingForRequest) && !busyFor(w)) return true;
        }
        return false;
    }

    // One entry per cell record, null where the object is not there yet: the size tells the number
    // of cells, not of objects.
    std::vector<engine::SceneObject*> CellObjects(World& w) {
        std::vector<engine::SceneObject*> out;
        for (const auto& [cell, record] : w.GetCellController()->WorldCells())
            out.push_back(record->primaryCellObject.TryGet());
        return out;
    }
    int CountLogged(const std::string& part) const {
        int n = 0;
        for (const auto& m : logged) n += m.find(part) != std::string::npos ? 1 : 0;
        return n;
    }

private:
    struct Host final : engine::Component {
        engine::Routine routine;
        bool done = false;
        std::exception_ptr error;
        void Begin() { Start(Run()); }
        engine::Routine Run() {
            // `done` is set behind the handler, so that a routine that throws ends Drive as well
            // and does not use up its whole limit.
            try {
                co_await std::move(routine);
            } catch (...) {
                error = std::current_exception();
            }
            done = true;
        }
    };
    // Settled means at least two quiet frames in a row.
    bool busyFor(World& w) {
        Frames(1);
        const WorldState s = w.GetWorldState();
        return !(s == WorldState::Idle || s == WorldState::WaitingForRequest);
    }
};

}  // namespace world::testing
