#include "app/program.hpp"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

#include <fmt/format.h>

#include "app/script_player.hpp"
#include "engine/device/device.hpp"
#include "engine/device/preferences.hpp"
#include "engine/scene/engine.hpp"
#include "engine/scene/scene_manager.hpp"

#ifndef VELMORA_CONTENT_DIR
#define VELMORA_CONTENT_DIR "content"
#endif
#ifndef VELMORA_GENERATED_DIR
#define VELMORA_GENERATED_DIR "generated"
#endif

namespace app {

namespace {

volatile std::sig_atomic_t interrupted = 0;
void OnSignal(int) { interrupted = 1; }

std::filesystem::path DataFolder(const Options& o) {
    if (!o.dataDir.empty()) return o.dataDir;
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::filesystem::path(xdg) / "velmora";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::filesystem::path(home) / ".local" / "share" / "velmora";
    return std::filesystem::current_path() / "velmora-data";
}

std::vector<std::string> DeniedPermissions(const Options& o) {
    std::vector<std::string> out;
    for (const std::string& d : o.deny)
        out.emplace_back(d == "camera" ? engine::kCameraPermission : engine::kStoragePermission);
    return out;
}

}  // namespace

int Run(const Options& options) {
    std::optional<Script> script;
    if (!options.script.empty()) {
        std::ifstream in(options.script);
        std::stringstream text;
        text << in.rdbuf();
        ParsedScript parsed = ParseScript(options.script, text.str());
        if (!parsed.script) {
            std::fprintf(stderr, "%s\n", parsed.error.c_str());
            return 1;
        }
        script = std::move(parsed.script);
    }
    if (!options.headless && !script && !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) {
        std::fprintf(stderr, "velmora: there is no display to open a window on; use --headless to run without one\n");
        return 1;
    }

    const std::filesystem::path content = options.contentDir.empty() ? VELMORA_CONTENT_DIR : options.contentDir;
    engine::EngineOptions engineOptions;
    engineOptions.seed = options.seed;
    engineOptions.contentRoots = {content.string(), VELMORA_GENERATED_DIR};
    engineOptions.fixedTimeline = script.has_value();
    engine::Engine engine(engineOptions);
    RegisterComponents(engine);

    const std::filesystem::path data = DataFolder(options);
    engine.Get<engine::Device>().Configure(
        {data, content / "package", options.memoryMegabytes, DeniedPermissions(options), !script.has_value()});
    engine.Get<engine::PreferenceStore>().Open(data / "preferences.json");

    std::string first = options.scene;
    if (first.empty()) {
        auto name = engine.Scenes().NameAt(0);
        if (!name) {
            std::fprintf(stderr, "velmora: the content in %s has no scenes in its build list\n", content.c_str());
            return 1;
        }
        first = *name;
    }
    if (!engine.Scenes().Resolve(first)) {
        std::string names;
        for (const std::string& n : engine.Scenes().AllNames()) names += "\n  " + n;
        std::fprintf(stderr, "velmora: there is no scene '%s'; the scenes are:%s\n", first.c_str(), names.c_str());
        return 1;
    }
    if (!engine.Scenes().LoadNow(first)) return 1;

    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);

    constexpr float kStep = 1.0f / 60.0f;
    auto frame = [&] {
        if (interrupted) engine.Quit();
        engine.RunFrame(kStep);
    };
    int status = 0;
    if (script) {
        ScriptPlayer player(engine, std::move(*script), frame, nullptr);
        status = player.Play() ? 0 : 1;
    } else {
        using Clock = std::chrono::steady_clock;
        auto last = Clock::now();
        while (!engine.QuitRequested()) {
            if (interrupted) engine.Quit();
            const auto now = Clock::now();
            engine.RunFrame(std::chrono::duration<float>(now - last).count());
            last = now;
            std::this_thread::sleep_until(now + std::chrono::microseconds(16667));
        }
    }
    engine.Shutdown();
    return status;
}

}  // namespace app
