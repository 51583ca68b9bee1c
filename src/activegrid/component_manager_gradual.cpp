// Component manager: initialization spread over frames, and the component that runs it for a scene.

#include <fmt/format.h>

#include "activegrid/component_manager.hpp"
#include "engine/scene/engine.hpp"
#include "world/errors.hpp"

namespace activegrid {

engine::Routine ComponentManager::InitializeGradually() { return Gradually(engine::Ref<ComponentManager>(this)); }

// Holds the manager through a Ref instead of this, because the manager can be destroyed while the
// routine is suspended between frames. The repeated tests of manager after a yield end the routine
// before m, a plain reference into that object, is used again.
engine::Routine ComponentManager::Gradually(engine::Ref<ComponentManager> manager) {
    if (!manager) co_return;
    ComponentManager& m = *manager;
    if (m.initialized_)
        throw world::InvalidOperationException(fmt::format(
            "Could not initialze the Component Manager with ID {} because that Component Manager has already been "
            "initialzed. If Initialize On Awake is enabled, you do not need to call Initialize yourself!",
            m.componentManagerID));
    if (!m.errorFree_) {
        m.GetEngine().GetLog().Error("The Component Manager could not be initialized due to errors.");
        co_return;
    }
    m.LoadSaveDataIfNotAlreadyLoaded();
    // Set before the first yield. While the remaining work is spread over frames, CreateWorld and
    // CreateActiveGrid then do not call Initialize again, and a second gradual start throws.
    m.initialized_ = true;
    if (m.phase_ != world::ManagerPhase::Started) m.phase_ = world::ManagerPhase::Awake_SkipPhase2;

    // The worlds are copied out first because the loop below suspends between them, and worlds
    // created or destroyed in those frames change worldsInScene_. A world created meanwhile is not
    // in the copy, but CreateWorld initializes it itself.
    std::vector<engine::Ref<world::World>> worlds;
    for (auto& [id, w] : m.Gathered(m.worldsInScene_)) worlds.push_back(w);
    for (engine::Ref<world::World>& w : worlds) {
        m.Guarded([&] {
            if (w) w->Initialize(&m);
        });
        co_yield engine::NextFrame{};
        if (!manager) co_return;
    }
    if (m.Gathered(m.activeGridsInScene_).empty()) co_return;

    std::vector<engine::Ref<ActiveGrid>> grids, needing;
    for (auto& [id, g] : m.Gathered(m.activeGridsInScene_)) grids.push_back(g);
    needing.reserve(grids.size());
    // Unlike the worlds, the grids are all initialized within one frame. Those that want cell
    // objects, have none loaded yet and are synced to a world are put in needing for the batches
    // below.
    m.Guarded([&] {
        for (engine::Ref<ActiveGrid>& g : grids) {
            if (!g) continue;
            g->Initialize(&m);
            if (g->activeGridState.cellObjectsEnabled && !g->activeGridState.cellObjectsLoaded && g->WorldSyncedTo())
                needing.push_back(g);
        }
    });

    if (!needing.empty()) {
        co_yield engine::NextFrame{};
        if (!manager) co_return;
        std::vector<engine::Routine> running;
        running.reserve(4);
        // Takes the first step of a load at once. Step returns false when a routine has finished,
        // so a load that completes immediately never enters running.
        auto begin = [&](engine::Ref<ActiveGrid>& g) {
            engine::Routine load = g->TryLoadCellObjectsAndWaitForLoadToComplete();
            if (load.Step()) running.push_back(std::move(load));
        };
        // Loads go in batches of one world. With needing = [A of world 1, B of world 2, C of world
        // 1], C starts first, B is passed over, A joins C, and B is left for the next round.
        while (!needing.empty()) {
            engine::Ref<ActiveGrid> g = needing.back();
            // Copied before the wait, so the batch still knows its world if the grid is destroyed
            // while it is busy.
            const engine::Ref<world::World> batchWorld = g ? g->world : engine::Ref<world::World>();
            while (g && g->IsBusy()) co_yield engine::NextFrame{};
            if (g) begin(g);
            needing.pop_back();
            co_yield engine::NextFrame{};
            if (!needing.empty()) {
                // Walks backwards so that an erase moves only entries already visited. A grid that
                // has been destroyed passes the world test, is not started and is erased, so it
                // cannot keep the outer loop going.
                for (std::size_t i = needing.size(); i-- > 0;) {
                    engine::Ref<ActiveGrid> other = needing[i];
                    if (other && !(other->world == batchWorld)) continue;
                    while (other && other->IsBusy()) co_yield engine::NextFrame{};
                    if (other) begin(other);
                    needing.erase(needing.begin() + static_cast<std::ptrdiff_t>(i));
                    co_yield engine::NextFrame{};
                }
                co_yield engine::NextFrame{};
            }
            // The loads of one world run together: each pass steps every one once, then waits.
            while (!running.empty()) {
                // After a pass, noted is the wait of the unfinished load with the lowest index,
                // since that one is visited last. It stays one frame when all have finished.
                engine::Wait noted = engine::NextFrame{};
                for (std::size_t i = running.size(); i-- > 0;) {
                    if (!running[i].Step())
                        running.erase(running.begin() + static_cast<std::ptrdiff_t>(i));
                    else
                        noted = running[i].CurrentWait();
                }
                co_yield noted;
            }
            if (!manager) co_return;
        }
    }
    for (engine::Ref<ActiveGrid>& g : grids) {
        if (g) g->StartMonitoringIfNecessary();
        co_yield engine::NextFrame{};
    }
}

void ComponentManagerInitializer::Describe(engine::Fields<ComponentManagerInitializer>& f) {
    f("loadingCanvasToDisableAfterInitialization",
      &ComponentManagerInitializer::loadingCanvasToDisableAfterInitialization)
        .Operation("InitializeComponentManagerGradually",
                   &ComponentManagerInitializer::InitializeComponentManagerGradually);
}

engine::Routine ComponentManagerInitializer::GradualInitialization() {
    ComponentManager* manager = GetEngine().FindObjectOfType<ComponentManager>();
    if (!manager) co_return;
    // The canvas is switched off once the routine ends, which includes its early returns, for
    // example after the manager is destroyed part way. If it throws instead, the next line is not
    // reached.
    co_await manager->InitializeGradually();
    if (engine::SceneObject* canvas = loadingCanvasToDisableAfterInitialization.TryGet()) canvas->SetActive(false);
}

}  // namespace activegrid
