#pragma once
// An engine with every component type and loader of the program, a temporary data folder and content, on a fixed
// timeline: what a scene needs to run in a test as it runs in the program.

#include <map>
#include <string>

#include "app/program.hpp"
#include "engine/device/device.hpp"
#include "engine/device/preferences.hpp"
#include "engine/scene/scene_manager.hpp"
#include "support/temp_content.hpp"

namespace testing_support {

struct ProgramEngine : FrameRunner {
    TestEngine test;
    TempFolder data;
    int memoryMegabytes = 4096;
    std::vector<std::string> denied;

    /// Writes `scenes/NAME.json` holding `objects` (a JSON list), remakes the engine and loads the scene.
    engine::Engine& Load(const std::string& name, const std::string& objects) {
        test.content.Write("scenes/" + name + ".json", R"({"objects": )" + objects + "}");
        return Remake(name);
    }
    engine::Engine& Remake(const std::string& scene) {
        engine::EngineOptions options;
        options.fixedTimeline = true;
        test.Make(options);
        app::RegisterComponents(*test.engine);
        test.engine->Get<engine::Device>().Configure(
            {data.Path(), test.content.Path() / "package", memoryMegabytes, denied, false});
        test.engine->Get<engine::PreferenceStore>().Open(data.Path() / "preferences.json");
        if (!scene.empty()) test.engine->Scenes().LoadNow(scene);
        return *test.engine;
    }
    engine::Engine& E() { return *test.engine; }
    engine::PreferenceStore& Store() { return test.engine->Get<engine::PreferenceStore>(); }
    template <class T>
    T& Get(const std::string& object) {
        engine::SceneObject* o = test.engine->Find(object);
        if (!o) throw std::runtime_error("no object " + object);
        T* c = o->GetComponent<T>();
        if (!c) throw std::runtime_error("no component on " + object);
        return *c;
    }

protected:
    engine::Engine& RunnerEngine() override { return *test.engine; }
};

}  // namespace testing_support
