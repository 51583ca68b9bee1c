#include "app/program.hpp"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

#include <fmt/format.h>

#include "app/script_host.hpp"
#include "app/script_player.hpp"
#include "app/system_prompts.hpp"
#include "desktop/speaker.hpp"
#include "desktop/window.hpp"
#include "engine/audio/audio.hpp"
#include "engine/device/device.hpp"
#include "engine/device/preferences.hpp"
#include "engine/graphics/graphics.hpp"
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

// Why the program could keep nothing in `folder`, or empty when it can: made if missing, and written to once.
std::string UnusableDataFolder(const std::filesystem::path& folder) {
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (!std::filesystem::exists(folder)) return "cannot be made";
    if (!std::filesystem::is_directory(folder)) return "is not a folder";
    const std::filesystem::path probe = folder / ".velmora-write-test";
    const bool writable = std::ofstream(probe).good();
    std::filesystem::remove(probe, error);
    return writable ? std::string{} : "cannot be written";
}

std::vector<std::string> DeniedPermissions(const Options& o) {
    std::vector<std::string> out;
    out.reserve(o.deny.size());
    for (const std::string& d : o.deny)
        out.emplace_back(d == "camera" ? engine::kCameraPermission : engine::kStoragePermission);
    return out;
}

/// The script that the options name, if any. `failed` when it does not parse; the reason is printed.
struct LoadedScript {
    std::optional<Script> script;
    bool failed = false;
};

LoadedScript LoadScript(const std::string& path) {
    if (path.empty()) return {};
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    ParsedScript parsed = ParseScript(path, text.str());
    if (!parsed.script) {
        std::fprintf(stderr, "%s\n", parsed.error.c_str());
        return {.script = std::nullopt, .failed = true};
    }
    return {.script = std::move(parsed.script), .failed = false};
}

/// The scene to start with: the option's, or the first of the build list; empty, with the reason printed, when
/// there is none.
std::string FirstScene(engine::Engine& engine, const Options& options, const std::filesystem::path& content) {
    std::string first = options.scene;
    if (first.empty()) {
        auto name = engine.Scenes().NameAt(0);
        if (!name) {
            std::fprintf(stderr, "velmora: the content in %s has no scenes in its build list\n", content.c_str());
            return {};
        }
        first = *name;
    }
    if (!engine.Scenes().Resolve(first)) {
        std::string names;
        for (const std::string& n : engine.Scenes().AllNames()) names += "\n  " + n;
        std::fprintf(stderr, "velmora: there is no scene '%s'; the scenes are:%s\n", first.c_str(), names.c_str());
        return {};
    }
    return first;
}

/// The window and the speaker, either of which may be missing: no window when headless, no speaker when silent.
struct Devices {
    std::unique_ptr<desktop::Window> window;
    std::unique_ptr<desktop::Speaker> speaker;
};

/// Opens what the options ask for; nothing, with the reason printed, when a window was wanted and none opens.
/// A missing speaker only silences the program.
std::optional<Devices> OpenDevices(engine::Engine& engine, const Options& options, bool scripted) {
    engine.Get<engine::Graphics>().SetScreenSize(options.width, options.height);
    Devices devices;
    if (!options.headless) {
        // A script with no display still draws, into a hidden surface, so that its screenshots work.
        const bool offscreen = scripted && !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY");
        std::string error;
        devices.window = desktop::Window::Open(
            engine, {options.width, options.height, options.fullscreen, offscreen, "Velmora", scripted}, error);
        if (!devices.window) {
            std::fprintf(stderr, "velmora: cannot open a window: %s; use --headless to run without one\n",
                         error.c_str());
            return std::nullopt;
        }
    }
    engine::Audio& audio = engine.Get<engine::Audio>();
    if (options.headless || options.noSound) {
        audio.silent = true;
        if (options.noSound) engine.GetLog().Info("sound is off (--no-sound); everything else goes on");
    } else {
        std::string error;
        devices.speaker = desktop::Speaker::Open(engine, error);
        if (!devices.speaker) {
            audio.silent = true;
            engine.GetLog().Warning("no sound: {}; everything else goes on", error);
        }
    }
    return devices;
}

void RunFrame(engine::Engine& engine, Devices& devices, float seconds) {
    if (interrupted) engine.Quit();
    if (devices.window) devices.window->PumpEvents();
    engine.RunFrame(seconds);
    if (devices.speaker) devices.speaker->Update();
    if (devices.window) devices.window->Present();
}

/// Plays the script to its end on a fixed clock: one frame per 1/60 s, or per the target frame rate once one is
/// set. True when every line held.
bool PlayScript(engine::Engine& engine, Devices& devices, Script script) {
    const engine::Graphics& graphics = engine.Get<engine::Graphics>();
    auto step = [&] {
        RunFrame(engine, devices,
                 graphics.targetFrameRate > 0 ? 1.0f / static_cast<float>(graphics.targetFrameRate) : 1.0f / 60.0f);
    };
    ProgramHost host(engine, devices.window.get(), step);
    ScriptPlayer player(engine, std::move(script), step, &host);
    return player.Play();
}

/// Runs frames on the real clock until the program is asked to quit.
void RunInteractive(engine::Engine& engine, Devices& devices) {
    const engine::Graphics& graphics = engine.Get<engine::Graphics>();
    using Clock = std::chrono::steady_clock;
    auto last = Clock::now();
    while (!engine.QuitRequested()) {
        const auto now = Clock::now();
        RunFrame(engine, devices, std::chrono::duration<float>(now - last).count());
        last = now;
        // Without a target the display's refresh paces the frames; headless runs at 60, and a minimised
        // window at 10, as no one sees it.
        int target = graphics.targetFrameRate > 0 ? graphics.targetFrameRate : 60;
        if (devices.window && graphics.targetFrameRate <= 0 && graphics.vSyncCount > 0) target = 0;
        if (devices.window && devices.window->Paused()) target = 10;
        if (target > 0) std::this_thread::sleep_until(now + std::chrono::microseconds(1000000 / target));
    }
}

}  // namespace

int Run(const Options& options) {
    // At once: a signal that comes while the first scene loads quits at the first frame, with the save, rather than
    // killing the program (or being ignored, as in a shell's background job).
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    LoadedScript script = LoadScript(options.script);
    if (script.failed) return 1;
    const bool scripted = script.script.has_value();
    if (!options.headless && !scripted && !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) {
        std::fprintf(stderr, "velmora: there is no display to open a window on; use --headless to run without one\n");
        return 1;
    }

    const std::filesystem::path data = DataFolder(options);
    if (std::string why = UnusableDataFolder(data); !why.empty()) {
        std::fprintf(stderr, "velmora: the data folder %s %s; nothing could be kept\n", data.c_str(), why.c_str());
        return 2;
    }

    const std::filesystem::path content = options.contentDir.empty() ? VELMORA_CONTENT_DIR : options.contentDir;
    engine::EngineOptions engineOptions;
    engineOptions.seed = options.seed;
    engineOptions.contentRoots = {content.string(), VELMORA_GENERATED_DIR};
    engineOptions.fixedTimeline = scripted;
    engine::Engine engine(engineOptions);
    RegisterComponents(engine);
    ShowSystemPrompts(engine);

    engine.Get<engine::Device>().Configure(
        {data, content / "package", options.memoryMegabytes, DeniedPermissions(options), !scripted});
    engine.Get<engine::PreferenceStore>().Open(data / "preferences.json");

    const std::string first = FirstScene(engine, options, content);
    if (first.empty()) return 1;
    // The window and the speaker first, so that the first scene starts with the real screen size.
    std::optional<Devices> devices = OpenDevices(engine, options, scripted);
    if (!devices) return 1;
    if (!engine.Scenes().LoadNow(first)) return 1;

    int status = 0;
    if (scripted)
        status = PlayScript(engine, *devices, std::move(*script.script)) ? 0 : 1;
    else
        RunInteractive(engine, *devices);
    engine.Shutdown();
    return status;
}

}  // namespace app
