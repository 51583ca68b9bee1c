// The shipped park, flown by its keys at the flyer's cruising speed, as a player would. Prints:
//   crossing_vs_blocking  the worst frame around a cell crossing (median over the crossings), drawing left out, over
//                         the frame that loads the whole block at once
//   far_vs_near           the mean frame after 50 cells of flight over the mean at the start
//   memory_growth         resident memory after ten laps of the world grid over that after two
//   park_fps              frames a second in flight at 1280x720, everything drawn
//   park_steady_allocations  heap allocations in the median frame of two seconds' flight, the interface drawn
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "activegrid/active_grid.hpp"
#include "allocations.hpp"
#include "app/program.hpp"
#include "desktop/window.hpp"
#include "engine/graphics/graphics.hpp"
#include "engine/input/input.hpp"
#include "engine/scene/engine.hpp"
#include "engine/scene/scene_manager.hpp"

namespace {

using Clock = std::chrono::steady_clock;
using engine::KeyCode;

constexpr float kFrame = 1.0f / 60;
constexpr float kCell = 200;  // metres, along the flight
constexpr int kLap = 4;       // cells before the world grid repeats

double Since(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

/// Resident memory in kilobytes.
long ResidentKilobytes() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmRSS:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
    return 0;
}

double Median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

/// The park in an engine of its own, its content folders those of the program; nothing is saved.
class Park {
public:
    explicit Park(const std::vector<std::string>& extraRoots = {}) : engine_(Options(extraRoots)) {
        engine_.GetLog().echo = std::getenv("VELMORA_BENCH_LOG") != nullptr;
        app::RegisterComponents(engine_);
    }
    engine::Engine& Engine() { return engine_; }

    /// Seconds the frame took.
    double Frame() {
        const auto start = Clock::now();
        engine_.RunFrame(kFrame);
        return Since(start);
    }
    void Frames(float seconds) {
        for (long i = std::lround(seconds / kFrame); i > 0; --i) Frame();
    }
    void Hold(const std::vector<KeyCode>& keys) { engine_.Get<engine::Input>().SetHeldKeys(keys); }

    /// Into the park, off the ground and away at cruising speed.
    void TakeOff() {
        engine_.Scenes().LoadNow("ExploreVelmora");
        for (int i = 0; i < 3000 && !(Player() && Player()->ActiveSelf()); ++i) Frame();
        if (!Player()) {
            std::fprintf(stderr, "velmora_bench_flight: the park has no player\n");
            std::exit(1);
        }
        Frames(2);
        Hold({KeyCode::Space});
        Frames(6);
        Hold({KeyCode::LeftShift, KeyCode::W});
        Frames(2);
        // Up above the hills, then on.
        Hold({KeyCode::Space, KeyCode::W});
        Frames(4.5f);
        Hold({KeyCode::W});
        Frames(2);
    }
    engine::SceneObject* Player() { return engine_.Find("Player"); }

private:
    static engine::EngineOptions Options(const std::vector<std::string>& extraRoots) {
        engine::EngineOptions options;
        options.contentRoots = extraRoots;
        options.contentRoots.insert(options.contentRoots.end(), {VELMORA_CONTENT_DIR, VELMORA_GENERATED_DIR});
        return options;
    }

    engine::Engine engine_;
};

/// The frame of a park whose manager loads its whole starting block in the frame it starts in.
double BlockingFrame() {
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("velmora-park-at-once-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder / "scenes");
    std::ifstream in(std::filesystem::path(VELMORA_CONTENT_DIR) / "scenes" / "ExploreVelmora.json");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const auto replace = [&](const std::string& from, const std::string& to) {
        if (const auto at = text.find(from); at != std::string::npos) text.replace(at, from.size(), to);
    };
    replace(R"("initializeOnAwake": false)", R"("initializeOnAwake": true)");
    replace(R"({"type": "ComponentManagerInitializer", "loadingCanvasToDisableAfterInitialization": "/LoadingScreen"})",
            R"({"type": "ComponentManagerInitializer"})");
    replace(R"({"template": "park/LoadingScreen"},)", "");
    std::ofstream(folder / "scenes" / "ParkAtOnce.json") << text;
    Park park({folder.string()});
    park.Frames(0.5f);
    std::vector<double> frames;
    for (int round = 0; round < 3; ++round) {
        park.Engine().Scenes().LoadNow("Empty");
        park.Frames(0.5f);
        const auto start = Clock::now();
        park.Engine().Scenes().LoadNow("ParkAtOnce");
        park.Frame();
        frames.push_back(Since(start));
    }
    std::filesystem::remove_all(folder);
    return Median(frames);
}

}  // namespace

int main() {
    const double blocking = BlockingFrame();

    Park park;
    park.TakeOff();
    engine::SceneObject* player = park.Player();
    auto* grid = park.Engine().Find("Active Grid")->GetComponent<activegrid::ActiveGrid>();
    int crossings = 0;
    grid->CellPlayerIsInChanged.Subscribe(engine::Ref<engine::EngineObject>(grid),
                                          [&](activegrid::ActiveGrid&, const auto&) { ++crossings; });

    // Distance flown is the sum of the frames' moves; an origin shift, a jump of cells, adds nothing.
    float flown = 0;
    engine::Vector3 last = player->transform.Position();
    std::vector<double> near, far, worstAtCrossing;
    long afterTwoLaps = 0, afterTenLaps = 0;
    int seenCrossings = 0;
    double worst = 0;
    int framesSinceCrossing = -1;
    for (int frame = 0; flown < 52 * kCell; ++frame) {
        if (frame > 60 * 60 * 15) {
            std::fprintf(stderr, "velmora_bench_flight: the flight stopped after %.0f m\n", flown);
            return 1;
        }
        const double seconds = park.Frame();
        const engine::Vector3 at = player->transform.Position();
        const float step = engine::Distance(at, last);
        if (step < kCell / 2) flown += step;
        last = at;
        const int cells = static_cast<int>(flown / kCell);
        if (cells < 2) near.push_back(seconds);
        if (cells >= 50) far.push_back(seconds);
        if (!afterTwoLaps && cells >= 2 * kLap) afterTwoLaps = ResidentKilobytes();
        if (!afterTenLaps && cells >= 10 * kLap) afterTenLaps = ResidentKilobytes();
        // A crossing's cost shows over the frames in which its cells load: two seconds are ample.
        if (crossings != seenCrossings) {
            seenCrossings = crossings;
            if (framesSinceCrossing >= 0) worstAtCrossing.push_back(worst);
            worst = 0;
            framesSinceCrossing = 0;
        }
        if (framesSinceCrossing >= 0) {
            worst = std::max(worst, seconds);
            if (++framesSinceCrossing == 120) {
                worstAtCrossing.push_back(worst);
                framesSinceCrossing = -1;
            }
        }
    }
    // The median frame, so that a crossing's loads, which may allocate, do not count as steady.
    std::vector<double> allocationsPerFrame;
    for (int i = 0; i < 120; ++i) {
        bench::StartCountingAllocations();
        park.Frame();
        allocationsPerFrame.push_back(static_cast<double>(bench::StopCountingAllocations()));
    }
    const auto mean = [](const std::vector<double>& v) {
        double s = 0;
        for (double x : v) s += x;
        return v.empty() ? 0 : s / static_cast<double>(v.size());
    };
    std::printf("crossing_vs_blocking %.3f\n", Median(worstAtCrossing) / blocking);
    std::printf("far_vs_near %.3f\n", mean(far) / mean(near));
    std::printf("memory_growth %.3f\n", static_cast<double>(afterTenLaps) / static_cast<double>(afterTwoLaps));
    std::printf("park_steady_allocations %.0f\n", Median(allocationsPerFrame));
    if (std::getenv("VELMORA_BENCH_LOG"))
        std::fprintf(stderr, "crossings %zu, blocking %.1f ms, near %.2f ms, far %.2f ms\n", worstAtCrossing.size(),
                     blocking * 1e3, mean(near) * 1e3, mean(far) * 1e3);

    // Drawn: the same flight in a window.
    std::string error;
    auto window = desktop::Window::Open(park.Engine(), {1280, 720, false, true, "Velmora flight bench"}, error);
    if (!window) {
        std::fprintf(stderr, "velmora_bench_flight: %s\n", error.c_str());
        return 1;
    }
    park.Engine().Get<engine::Graphics>().vSyncCount = 0;
    for (int i = 0; i < 30; ++i) {
        park.Frame();
        window->Present();
    }
    constexpr int frames = 180;
    const auto start = Clock::now();
    for (int i = 0; i < frames; ++i) {
        park.Frame();
        window->Present();
    }
    std::printf("park_fps %.1f\n", frames / Since(start));
    return 0;
}
