// Our sampling and model poses of 40-bone skeletons, against the floor's same work, in alternating rounds.
// Prints "pose_vs_floor RATIO": the median of our rounds over the median of the floor's.
#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <random>
#include <vector>

#include "engine/animation/pose.hpp"
#include "pose_floor.hpp"

namespace {

using namespace bench;
using engine::AnimationClip;
using engine::BonePose;
using engine::Quaternion;
using engine::Skeleton;
using engine::Track;
using engine::TrackProperty;

constexpr int kRounds = 15;

struct Ours {
    Skeleton skeleton;
    std::vector<AnimationClip> clips;
    std::vector<float> phase;
    std::vector<BonePose> local, model;

    Ours() {
        std::mt19937 random(1);
        std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
        auto quat = [&] {
            const Quaternion q{unit(random), unit(random), unit(random), unit(random)};
            return q.Normalized();
        };
        for (int clip = 0; clip < kClips; ++clip) {
            AnimationClip c;
            c.duration = 1;
            for (int bone = 0; bone < kBones; ++bone) {
                Track t;
                t.bone = static_cast<std::uint32_t>(bone);
                t.first = static_cast<std::uint32_t>(c.times.size());
                t.count = kKeys;
                t.spacing = 1.0f / (kKeys - 1);
                for (int key = 0; key < kKeys; ++key) {
                    const Quaternion q = quat();
                    c.times.push_back(static_cast<float>(key) * t.spacing);
                    c.values.insert(c.values.end(), {q.x, q.y, q.z, q.w});
                }
                c.tracks.push_back(t);
            }
            clips.push_back(std::move(c));
        }
        for (int bone = 0; bone < kBones; ++bone) {
            skeleton.parents.push_back(bone == 0 ? -1 : (bone % 5 == 0 ? bone / 10 : bone - 1));
            skeleton.bindPose.push_back({Quaternion::Identity(), {unit(random), unit(random), unit(random)}});
        }
        phase.resize(kSkeletons);
        for (float& p : phase) p = 0.49f * (unit(random) + 1.0f);
        local.resize(kSkeletons * kBones);
        model.resize(kSkeletons * kBones);
    }

    double Round() {
        const auto start = std::chrono::steady_clock::now();
        for (int frame = 0; frame < kFrames; ++frame) {
            for (int s = 0; s < kSkeletons; ++s) {
                float& time = phase[static_cast<std::size_t>(s)];
                time += 1.0f / 60.0f;
                if (time >= 1.0f) time -= 1.0f;
                const std::span<BonePose> pose(local.data() + s * kBones, kBones);
                std::copy(skeleton.bindPose.begin(), skeleton.bindPose.end(), pose.begin());
                clips[static_cast<std::size_t>(s % kClips)].Sample(time, pose);
                engine::ModelPose(skeleton, pose, std::span<BonePose>(model.data() + s * kBones, kBones));
            }
            asm volatile("" : : "r"(model.data()) : "memory");
        }
        const std::chrono::duration<double, std::nano> took = std::chrono::steady_clock::now() - start;
        return took.count() / (kFrames * kSkeletons);
    }
};

double Median(std::array<double, kRounds> v) {
    std::sort(v.begin(), v.end());
    return v[kRounds / 2];
}

}  // namespace

int main() {
    Ours ours;
    std::array<double, kRounds> floor{}, mine{};
    FloorRound();  // warm both up
    ours.Round();
    for (int r = 0; r < kRounds; ++r) {
        floor[static_cast<std::size_t>(r)] = FloorRound();
        mine[static_cast<std::size_t>(r)] = ours.Round();
    }
    std::printf("pose_vs_floor %.3f\n", Median(mine) / Median(floor));
}
