// A walking herd's frames without drawing (step, graph, pose, bends, ground ray), against the floor's posing of as
// many bones. Prints:
//   dinosaur_vs_floor   one walking dinosaur's frame, in a herd of 26, over the floor for its bones
//   herd_growth         the cost of each among 1,040 over that of each among 26
//   steady_allocations  heap allocations in one steady frame of the 1,040
// Each figure is the median of rounds that alternate with the floor's. Given a count, it plays one steady round of a
// herd of that many and prints nothing, for a profiler to count.
#include <unistd.h>
#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "allocations.hpp"
#include "bench_engine.hpp"
#include "engine/animation/animation_controller.hpp"
#include "engine/input/input.hpp"
#include "engine/scene/engine.hpp"
#include "engine/scene/scene_manager.hpp"
#include "pose_floor.hpp"

namespace {

constexpr int kRounds = 9;
constexpr int kFramesPerRound = 40;
constexpr float kStep = 0.02f;  // one physics step a frame

// A herd of `count` walking raptors on flat ground, in a content folder of its own.
class Herd {
public:
    explicit Herd(int count) : count_(count) {
        folder_ = std::filesystem::temp_directory_path() /
                  ("velmora-herd-" + std::to_string(::getpid()) + "-" + std::to_string(count));
        std::filesystem::create_directories(folder_ / "scenes");
        std::ofstream scene(folder_ / "scenes" / "Herd.json");
        scene << R"({"objects": [{"name": "Ground", "layer": 8, "position": [0, -0.5, 0],
            "components": [{"type": "BoxCollider", "size": [20000, 1, 20000]}]})";
        for (int i = 0; i < count; ++i) {
            const int row = i / 52, column = i % 52;
            scene << R"(, {"name": "Rap )" << i << R"(", "model": "dinosaurs/models/Rap", "position": [)" << column * 3
                  << ", 0, " << row * 4 << R"(], "components": [
                {"type": "AnimationController", "controller": "Rap"}, {"type": "AudioSource"},
                {"type": "RigidBody", "useGravity": false},
                {"type": "SphereCollider", "center": [0, 1, 0], "radius": 0.4}, {"type": "rap_cs"}]})";
        }
        scene << "]}";
        scene.close();
        engine_ = bench::EngineOver(folder_);
        engine_->Scenes().LoadNow("Herd");
        engine_->Get<engine::Input>().SetKey(engine::KeyCode::W, true);
        Frames(120);  // settle into a steady walk
    }
    ~Herd() {
        engine_.reset();
        std::filesystem::remove_all(folder_);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine_->RunFrame(kStep);
    }
    /// Nanoseconds per dinosaur and frame.
    double Round() {
        const auto start = std::chrono::steady_clock::now();
        Frames(kFramesPerRound);
        const std::chrono::duration<double, std::nano> took = std::chrono::steady_clock::now() - start;
        return took.count() / (kFramesPerRound * count_);
    }
    int Bones() const {
        const auto* anim = engine_->FindObjectOfType<engine::AnimationController>();
        return anim && anim->GetSkeleton() ? static_cast<int>(anim->GetSkeleton()->parents.size()) : 0;
    }

private:
    int count_;
    std::filesystem::path folder_;
    std::unique_ptr<engine::Engine> engine_;
};

// Kept a function of its own, so that a profiler can be told to count only this.
[[gnu::noinline]] void SteadyRound(Herd& herd) { herd.Frames(kFramesPerRound); }

double Median(std::array<double, kRounds> v) {
    std::sort(v.begin(), v.end());
    return v[kRounds / 2];
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1) {
        Herd herd(std::atoi(argv[1]));
        SteadyRound(herd);
        return 0;
    }
    std::array<double, kRounds> floor{}, few{}, many{};
    // Both herds live at once and take their rounds in turn with the floor's, so that a change in the machine's
    // load falls on all three alike.
    Herd small(26), large(1040);
    for (int r = 0; r < kRounds; ++r) {
        const auto i = static_cast<std::size_t>(r);
        floor[i] = bench::FloorRound() / bench::kBones;  // per bone
        few[i] = small.Round();
        many[i] = large.Round();
    }
    bench::StartCountingAllocations();
    large.Frames(kFramesPerRound);
    const long steady = bench::StopCountingAllocations() / kFramesPerRound;
    const int bones = small.Bones();
    if (bones == 0) {
        std::fprintf(stderr, "herd_bench: the raptor has no skeleton; are the stand-ins built?\n");
        return 1;
    }
    std::printf("dinosaur_vs_floor %.2f\n", Median(few) / (Median(floor) * bones));
    std::printf("herd_growth %.3f\n", Median(many) / Median(few));
    std::printf("steady_allocations %ld\n", steady);
}
