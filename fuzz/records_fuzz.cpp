// Any bytes as the component manager's custom save string, which carries its own record and every world's and
// active grid's record: a damaged string is refused with an exception and changes nothing; one that loads starts
// the scene, streams a few frames, and saves a string that loads again.
#include <unistd.h>
#include <cstdint>
#include <fstream>
#include <memory>
#include <string>

#include <fmt/format.h>

#include "activegrid/active_grid.hpp"
#include "activegrid/boundary_monitor.hpp"
#include "activegrid/component_manager.hpp"
#include "fuzz_engine.hpp"
#include "world/loaders.hpp"
#include "world/sub_controllers.hpp"
#include "world/world.hpp"
#include "world/world_grid.hpp"

namespace {

/// A world of 4 x 4 cells of 100 units with an active grid around a player, a prototype of each, and a manager
/// that waits for its save string.
struct Scene {
    std::unique_ptr<engine::Engine> engine;
    activegrid::ComponentManager* manager = nullptr;

    explicit Scene(const std::filesystem::path& content) {
        engine = fuzz::MakeEngine(content);
        world::World& w = World(3);
        world::World& prototype = World(50);
        activegrid::ActiveGrid& g = Grid(8, w);
        activegrid::ActiveGrid& gridPrototype = Grid(60, prototype);
        engine::SceneObject& o = engine->CreateObject("Manager");
        o.SetActive(false);
        manager = &o.AddComponent<activegrid::ComponentManager>();
        manager->componentManagerID = 5;
        manager->useCustomSaveLoadSolution = true;
        manager->initializeOnAwake = false;
        manager->worldPrototypes = {prototype};
        manager->activeGridPrototypes = {gridPrototype};
        o.SetActive(true);
        (void)g;
    }

    world::World& World(std::int32_t id) {
        engine::SceneObject& o = engine->CreateObject(fmt::format("World{}", id));
        o.SetActive(false);
        auto& loader = o.AddComponent<world::PrefabInstantiator>();
        loader.timeToYieldBetweenInstantiates = 0;
        auto& sub = o.AddComponent<world::NonPoolingPrimaryCellObjectSubController>();
        sub.cellObjectLoader = loader;
        sub.memoryFreeingStrategy = world::MemoryFreeingStrategy::Manual;
        auto grid = std::make_shared<world::WorldGrid>();
        grid->rows = grid->columns = 4;
        grid->rowLengths = grid->columnWidths = {100};
        grid->emptyGridLocations.assign(16, false);
        grid->rangeTemplates.push_back({});
        auto& w = o.AddComponent<world::World>();
        w.worldID = id;
        w.worldGrid = grid;
        w.primaryCellObjectSubController = sub;
        w.useThisObjectsPositionAsWorldOrigin = false;
        w.areRowsEndless = w.areColumnsEndless = true;
        w.loadCushion = 0;
        o.SetActive(true);
        return w;
    }

    activegrid::ActiveGrid& Grid(std::int32_t id, world::World& on) {
        engine::SceneObject& o = engine->CreateObject(fmt::format("Grid{}", id));
        auto& g = o.AddComponent<activegrid::ActiveGrid>();
        g.activeGridID = id;
        g.world = on;
        engine::SceneObject& p = engine->CreateObject(fmt::format("Player{}", id));
        p.transform.SetPosition({150, 0, 150});
        g.player = p;
        auto& m = o.AddComponent<activegrid::BoundaryMonitor>();
        m.detectionFrequency = 0;
        g.boundaryMonitor = m;
        return g;
    }

    /// Loads the string; false when it was refused.
    bool Load(const std::string& text) {
        try {
            manager->LoadSaveData(&text);
        } catch (const std::exception&) {
            return false;
        }
        return true;
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::filesystem::path content = [] {
        auto f = std::filesystem::temp_directory_path() / ("velmora-fuzz-records-" + std::to_string(::getpid()));
        std::filesystem::create_directories(f / "templates");
        for (int r = 1; r <= 4; ++r)
            for (int c = 1; c <= 4; ++c)
                std::ofstream(f / "templates" / fmt::format("Slice_{}_{}.json", r, c))
                    << fmt::format(R"({{"name": "Slice_{}_{}"}})", r, c);
        return f;
    }();
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::string saved;
    {
        Scene scene(content);
        if (!scene.Load(text)) return 0;
        try {
            scene.manager->Initialize();
        } catch (const std::exception&) {
            return 0;  // a record that names what the scene lacks fails the start, as at a real start
        }
        for (int i = 0; i < 10; ++i) scene.engine->RunFrame(1.0f / 60.0f);
        if (!scene.manager->ErrorFree()) return 0;
        saved = scene.manager->GetSaveData();
    }
    Scene next(content);  // what was saved reads back
    if (!next.Load(saved)) __builtin_trap();
    return 0;
}
