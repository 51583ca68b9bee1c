// The shipped park, flown by its keys at the flyer's cruising speed, as a player would. Prints:
//   crossing_worst_vs_steady  the worst frame within 2 s after a cell crossing (median over the crossings), drawing
//                             left out, over the median frame of the same flight away from crossings
//   flight_still_frames       frames among 600 of steady flight in which the flyer's drawn pose did not move
//   far_vs_near               the median frame over the last lap of the world grid (4 cells) of 52 cells of flight,
//                             over that of the first, in the main thread's own CPU time, which a busy machine's
//                             other work does not stretch
//   memory_growth             resident memory after ten laps of the world grid over that after two
//   park_fps                  frames a second in flight at 1280x720, everything drawn, over at least two crossings
//   park_steady_allocations   heap allocations in the median frame of two seconds' flight, the interface drawn
// VELMORA_BENCH_RING=N flies a block of 2N + 1 cells a side in place of the park's 5; VELMORA_BENCH_LOG=1 also
// logs, per crossing, the tiles built whole and those whose seams alone were redone, the worst frame and the CPU
// time that a crossing adds to the steady frames, far_vs_near in wall-clock time, and the components (kept ones
// included) and enabled renderers alive in the middle of the first lap, of the flight and of the last lap, which
// stay alike once the kept cells are as many as they get, unless something piles up.
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "activegrid/active_grid.hpp"
#include "allocations.hpp"
#include "app/program.hpp"
#include "desktop/window.hpp"
#include "engine/graphics/graphics.hpp"
#include "engine/input/input.hpp"
#include "engine/scene/drawn_motion.hpp"
#include "engine/scene/engine.hpp"
#include "engine/scene/scene_manager.hpp"
#include "engine/terrain/terrain.hpp"

namespace {

using Clock = std::chrono::steady_clock;
using engine::KeyCode;

constexpr float kFrame = 1.0f / 60;
constexpr float kCell = 200;  // metres, along the flight
constexpr int kLap = 4;       // cells before the world grid repeats

double Since(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

/// Seconds of CPU time that this thread has used.
double ThreadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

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
        const double cpu = ThreadSeconds();
        engine_.RunFrame(kFrame);
        lastCpu_ = ThreadSeconds() - cpu;
        return Since(start);
    }
    /// Seconds of the main thread's CPU time that the last frame took.
    double LastFrameCpu() const { return lastCpu_; }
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
    double lastCpu_ = 0;
};

/// A content folder whose park keeps `ring` cells around the player's, or nothing for the shipped ring.
std::string RingFolder(const char* ring) {
    if (!ring) return {};
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("velmora-park-ring-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder / "scenes");
    std::ifstream in(std::filesystem::path(VELMORA_CONTENT_DIR) / "scenes" / "ExploreVelmora.json");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string from = R"("outerRingWidth": 2)";
    if (const auto at = text.find(from); at != std::string::npos)
        text.replace(at, from.size(), std::string(R"("outerRingWidth": )") + ring);
    std::ofstream(folder / "scenes" / "ExploreVelmora.json") << text;
    return folder.string();
}

/// Whole builds and seam redos of the park's tiles since the last call.
class TileBuilds {
public:
    std::pair<std::uint64_t, std::uint64_t> Since(engine::Engine& e) {
        std::uint64_t whole = 0, seams = 0;
        std::map<const engine::Terrain*, std::pair<std::uint64_t, std::uint64_t>> now;
        for (const engine::Terrain* t : e.FindObjectsOfType<engine::Terrain>(true)) {
            const auto was = seen_.find(t);
            auto [w, s] = was == seen_.end() ? std::pair<std::uint64_t, std::uint64_t>{} : was->second;
            if (t->BuildCount() < w || t->SeamCount() < s) w = s = 0;  // a new tile where a freed one was
            whole += t->BuildCount() - w;
            seams += t->SeamCount() - s;
            now[t] = {t->BuildCount(), t->SeamCount()};
        }
        seen_ = std::move(now);
        return {whole, seams};
    }

private:
    std::map<const engine::Terrain*, std::pair<std::uint64_t, std::uint64_t>> seen_;
};

}  // namespace

int main() {
    const bool log = std::getenv("VELMORA_BENCH_LOG") != nullptr;
    const std::string ring = RingFolder(std::getenv("VELMORA_BENCH_RING"));
    Park park(ring.empty() ? std::vector<std::string>{} : std::vector<std::string>{ring});
    park.TakeOff();
    engine::SceneObject* player = park.Player();
    auto* grid = park.Engine().Find("Active Grid")->GetComponent<activegrid::ActiveGrid>();
    int crossings = 0;
    grid->CellPlayerIsInChanged.Subscribe(engine::Ref<engine::EngineObject>(grid),
                                          [&](activegrid::ActiveGrid&, const auto&) { ++crossings; });
    const auto& drawn = park.Engine().Get<engine::DrawnMotion>();
    TileBuilds builds;
    builds.Since(park.Engine());

    // Distance flown is the sum of the frames' moves; an origin shift, a jump of cells, adds nothing.
    struct Frame {
        double seconds, cpu;
        int cell;
        int sinceCrossing;  // frames, or -1 before the first
        std::uint64_t whole, seams;
    };
    std::vector<Frame> frames;
    float flown = 0;
    engine::Vector3 last = player->transform.Position();
    engine::Vector3 lastDrawn = drawn.DrawnPosition(player->transform);
    long afterTwoLaps = 0, afterTenLaps = 0;
    constexpr int kCounted[] = {kLap / 2, 26, 52 - kLap / 2};  // cells flown
    std::size_t components[3] = {}, renderers[3] = {};
    int seenCrossings = 0, sinceCrossing = -1, still = 0, watched = 0;
    while (flown < 52 * kCell) {
        if (frames.size() > 60 * 60 * 15) {
            std::fprintf(stderr, "velmora_bench_flight: the flight stopped after %.0f m\n", flown);
            return 1;
        }
        const double seconds = park.Frame();
        const engine::Vector3 at = player->transform.Position();
        const float step = engine::Distance(at, last);
        if (step < kCell / 2) flown += step;
        last = at;
        const engine::Vector3 shown = drawn.DrawnPosition(player->transform);
        const int cells = static_cast<int>(flown / kCell);
        if (cells >= 2 && watched < 600) {
            ++watched;
            if (shown == lastDrawn) ++still;
        }
        lastDrawn = shown;
        if (!afterTwoLaps && cells >= 2 * kLap) afterTwoLaps = ResidentKilobytes();
        if (!afterTenLaps && cells >= 10 * kLap) afterTenLaps = ResidentKilobytes();
        for (int k = 0; k < 3; ++k)
            if (log && !components[k] && cells >= kCounted[k]) {
                components[k] = park.Engine().FindObjectsOfType<engine::Component>(true).size();
                renderers[k] = park.Engine().Get<engine::Graphics>().Renderers().size();
            }
        if (crossings != seenCrossings) {
            seenCrossings = crossings;
            sinceCrossing = 0;
        } else if (sinceCrossing >= 0) {
            ++sinceCrossing;
        }
        const auto [whole, seams] = log ? builds.Since(park.Engine()) : std::pair<std::uint64_t, std::uint64_t>{};
        frames.push_back({seconds, park.LastFrameCpu(), cells, sinceCrossing, whole, seams});
    }
    // The median frame, so that a crossing's loads, which may allocate, do not count as steady.
    std::vector<double> allocationsPerFrame;
    for (int i = 0; i < 120; ++i) {
        bench::StartCountingAllocations();
        park.Frame();
        allocationsPerFrame.push_back(static_cast<double>(bench::StopCountingAllocations()));
    }

    // A crossing's cost shows over the frames in which its cells load: two seconds are ample.
    constexpr int kAfter = 120;
    std::vector<double> steady, near, far, nearWall, farWall;
    for (const Frame& f : frames) {
        if (f.sinceCrossing < 0 || f.sinceCrossing >= kAfter) steady.push_back(f.seconds);
        if (f.cell < kLap) {
            near.push_back(f.cpu);
            nearWall.push_back(f.seconds);
        }
        if (f.cell >= 52 - kLap) {
            far.push_back(f.cpu);
            farWall.push_back(f.seconds);
        }
    }
    const double typical = Median(steady);
    std::vector<double> worst, extra;
    std::uint64_t whole = 0, seams = 0;
    for (std::size_t i = 0; i < frames.size(); ++i) {
        whole += frames[i].whole;
        seams += frames[i].seams;
        if (frames[i].sinceCrossing != 0) continue;
        double w = 0, more = 0;
        for (std::size_t k = i; k < frames.size() && k < i + kAfter; ++k) {
            if (k > i && frames[k].sinceCrossing == 0) break;
            w = std::max(w, frames[k].seconds);
            more += frames[k].seconds - typical;
        }
        worst.push_back(w);
        extra.push_back(more);
    }
    std::printf("crossing_worst_vs_steady %.3f\n", Median(worst) / typical);
    std::printf("flight_still_frames %d\n", still);
    std::printf("far_vs_near %.3f\n", Median(far) / Median(near));
    std::printf("memory_growth %.3f\n", static_cast<double>(afterTenLaps) / static_cast<double>(afterTwoLaps));
    std::printf("park_steady_allocations %.0f\n", Median(allocationsPerFrame));
    if (log) {
        const double n = std::max<double>(1, static_cast<double>(worst.size()));
        std::fprintf(stderr,
                     "crossings %zu; per crossing %.1f tiles built whole, %.1f seams redone; worst frame %.2f ms "
                     "(median), steady %.3f ms, extra CPU %.2f ms (median); far_vs_near in wall-clock time %.3f; "
                     "components %zu, %zu, %zu; renderers %zu, %zu, %zu\n",
                     worst.size(), static_cast<double>(whole) / n, static_cast<double>(seams) / n, Median(worst) * 1e3,
                     typical * 1e3, Median(extra) * 1e3, Median(farWall) / Median(nearWall), components[0],
                     components[1], components[2], renderers[0], renderers[1], renderers[2]);
    }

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
    const int before = crossings;
    int drawnFrames = 0;
    const auto start = Clock::now();
    for (; drawnFrames < 180 || crossings < before + 2; ++drawnFrames) {
        park.Frame();
        window->Present();
    }
    std::printf("park_fps %.1f\n", drawnFrames / Since(start));
    if (!ring.empty()) std::filesystem::remove_all(ring);
    return 0;
}
