// A first-person walker's physics steps on a floor among scenery. Prints:
//   walker_step_us          what a walking player (its motor and its controller's moves) adds to a frame of one
//                           physics step among 1,000 box colliders, in microseconds
//   walker_growth           that among 1,000 colliders over the same among 10
//   walker_steady_allocations  heap allocations in 100 steady steps of walking
// Each time is the median of rounds that alternate with the same frames without the player.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "activegrid/character_motor.hpp"
#include "allocations.hpp"
#include "engine/input/input.hpp"
#include "engine/physics/colliders.hpp"
#include "engine/scene/engine.hpp"

namespace {

constexpr int kRounds = 9;
constexpr int kStepsPerRound = 200;
constexpr float kStep = 0.02f;  // one physics step a frame

// A player walking a wide circle on a floor, with `boxes` crates standing about, away from its way.
class Walk {
public:
    Walk(int boxes, bool walker) {
        engine::SceneObject& floor = engine_.CreateObject("Floor");
        floor.transform.SetPosition({0, -0.5f, 0});
        floor.AddComponent<engine::BoxCollider>().size = {2000, 1, 2000};
        const int side = static_cast<int>(std::ceil(std::sqrt(static_cast<float>(boxes))));
        for (int i = 0; i < boxes; ++i) {
            engine::SceneObject& crate = engine_.CreateObject("Crate");
            const int row = i / side, column = i % side;
            crate.transform.SetPosition(
                {200.0f + 4.0f * static_cast<float>(column), 0.5f, 4.0f * static_cast<float>(row)});
            crate.AddComponent<engine::BoxCollider>();
        }
        player_ = &engine_.CreateObject("Player");
        if (!walker) return;
        player_->transform.SetPosition({0, 1.01f, 0});
        player_->AddComponent<engine::CharacterController>();
        player_->AddComponent<activegrid::PlayerMoverCharacterMotor>();
        player_->AddComponent<activegrid::PlayerMoverFPSInputController>();
        engine_.Get<engine::Input>().SetAxis("Vertical", 1);
        Steps(50);
    }
    void Steps(int n) {
        for (int i = 0; i < n; ++i) {
            player_->transform.Rotate(engine::Vector3::Up(), 1);
            engine_.RunFrame(kStep);
        }
    }
    double Round() {
        const auto start = std::chrono::steady_clock::now();
        Steps(kStepsPerRound);
        return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count() /
               kStepsPerRound;
    }

private:
    engine::Engine engine_;
    engine::SceneObject* player_ = nullptr;
};

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

}  // namespace

int main() {
    Walk sparse(10, true), dense(1000, true), sparseFloor(10, false), denseFloor(1000, false);
    std::vector<double> few, many;
    for (int r = 0; r < kRounds; ++r) {
        few.push_back(sparse.Round() - sparseFloor.Round());
        many.push_back(dense.Round() - denseFloor.Round());
    }
    bench::StartCountingAllocations();
    dense.Steps(100);
    const long steady = bench::StopCountingAllocations();
    std::printf("walker_step_us %.2f\n", Median(many));
    std::printf("walker_growth %.2f\n", Median(many) / Median(few));
    std::printf("walker_steady_allocations %ld\n", steady);
}
