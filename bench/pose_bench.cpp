// The program's own pose path for a herd of the raptor's stand-in (its skeleton of 40 bones and its walk), against a
// floor that does the same work in plain flat arrays, in alternating rounds. Each frame and dinosaur, as the park
// does it: the animation advances and samples its walk into the pose, the species' bends turn it, and the skin's
// matrices are built from it. Prints "pose_vs_floor RATIO": the median of our rounds over the median of the floor's.
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "bench_engine.hpp"
#include "dinosaurs/species/jumping_walkers.hpp"
#include "engine/animation/animation_controller.hpp"
#include "engine/animation/animation_system.hpp"
#include "engine/scene/engine.hpp"
#include "engine/scene/scene_manager.hpp"

namespace {

using engine::AnimationClip;
using engine::AnimationController;
using engine::Matrix4;
using engine::Quaternion;
using engine::Vector3;

// An odd count, so the sorted rounds have one middle element, v[7], for the median.
constexpr int kRounds = 15;
// Both sides pose this many dinosaurs, and Ready accepts no other number of controllers.
constexpr int kHerd = 200;
constexpr int kFrames = 100;
constexpr float kFrame = 1.0f / 60;
// The look and sway that the bends mix, as a walking raptor turning left holds them.
constexpr float kPitch = -5, kYaw = 12, kRoll = kYaw * kPitch / 24, kBalance = 3;

const dinosaurs::Species& Raptor() { return dinosaurs::rap_cs::Of(); }

// A mix is a weighted sum of the four constants: weights y = 0.5 and b = 1, with the others 0,
// give 0.5 * 12 + 1 * 3 = 9.
float Angle(const dinosaurs::Mix& m) { return m.p * kPitch + m.y * kYaw + m.r * kRoll + m.b * kBalance; }

/// The bends' bones, by index in the skeleton, and each bend's turn.
struct Bends {
    // bones[k] belongs to turns[k]. A bend whose bones are all absent still keeps an empty list
    // here, so the two stay in step.
    std::vector<std::vector<int>> bones;
    std::vector<Quaternion> turns;
};

// The look and sway are constants, so each bend's turn is worked out once, before any timing. Both
// sides take their bends from here and so do the same turns.
Bends RaptorBends(const engine::Skeleton& skeleton) {
    Bends out;
    for (const dinosaurs::Bend& b : Raptor().posture.bends) {
        std::vector<int>& bones = out.bones.emplace_back();
        // Bones are looked up by the species' prefix plus the bend's path. One that the skeleton
        // lacks is left out without a message.
        for (const std::string& path : b.bones)
            if (const int i = skeleton.Find(std::string(Raptor().prefix) + "/" + path); i >= 0) bones.push_back(i);
        out.turns.push_back(Quaternion::Euler(Angle(b.x), Angle(b.y), Angle(b.z)));
    }
    return out;
}

// The program: a herd of walking raptors' models, each with its animation controller.
class Ours {
public:
    // Builds the herd through the engine's own scene loading: it writes a scene file, loads it,
    // collects the controllers and brings each into its walk. Failures are not reported here but
    // show in Ready.
    Ours() {
        // The process id in the name keeps two runs at the same time out of each other's folder.
        folder_ = std::filesystem::temp_directory_path() / ("velmora-pose-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder_ / "scenes");
        std::ofstream scene(folder_ / "scenes" / "Herd.json");
        scene << R"({"objects": [)";
        // Places the herd in rows of 20, 3 apart in x and 4 apart in z: number 47 stands at x = 7
        // * 3 = 21, z = 2 * 4 = 8. A comma goes before every object but the first, as JSON allows
        // no trailing one.
        for (int i = 0; i < kHerd; ++i)
            scene << (i ? ", " : "") << R"({"name": "Rap )" << i
                  << R"(", "model": "dinosaurs/models/Rap", "position": [)" << i % 20 * 3 << ", 0, " << i / 20 * 4
                  << R"(], "components": [{"type": "AnimationController", "controller": "Rap"}]})";
        scene << "]}";
        // Closing flushes the text to disk; the engine reads the file by name just below.
        scene.close();
        engine_ = bench::EngineOver(folder_);
        engine_->Scenes().LoadNow("Herd");
        engine_->RunFrame(kFrame);
        std::vector<AnimationController*> found;
        for (engine::SceneObject* o : engine_->Scenes().Active().Roots())
            if (auto* c = o->GetComponent<AnimationController>()) found.push_back(c);
        for (std::size_t i = 0; i < found.size(); ++i) {
            AnimationController& c = *found[i];
            c.SetInteger("State", 1);                                    // walk
            for (int frame = 0; frame < 90; ++frame) c.Advance(kFrame);  // into the walk, past its cross-fades
            // Spreads the herd over eight offsets in seconds, so that neighbours sample different
            // moments: number 3 is 0.37 * 3 / 8, about 0.139 s, ahead of number 0.
            c.Advance(0.37f * static_cast<float>(i % 8) / 8);
            herd_.push_back(&c);
        }
        // The whole herd uses one model, so bone indices found in the first skeleton serve for
        // all. With no herd or no skeleton the bends stay empty and Ready returns false.
        if (!herd_.empty() && herd_.front()->GetSkeleton()) bends_ = RaptorBends(*herd_.front()->GetSkeleton());
    }
    // The engine goes before the folder that it was given as content, so the files are not removed
    // beneath it.
    ~Ours() {
        engine_.reset();
        std::filesystem::remove_all(folder_);
    }

    // Must hold before First is used, which takes the front of the herd unchecked. The count is
    // compared first, so an empty herd never reaches front().
    bool Ready() const { return herd_.size() == kHerd && herd_.front()->GetSkeleton(); }
    AnimationController& First() const { return *herd_.front(); }
    engine::Engine& GetEngine() const { return *engine_; }

    /// Nanoseconds per dinosaur and frame.
    double Round() {
        const auto start = std::chrono::steady_clock::now();
        for (int frame = 0; frame < kFrames; ++frame) {
            for (AnimationController* c : herd_) {
                c->Advance(kFrame);
                for (std::size_t b = 0; b < bends_.bones.size(); ++b)
                    for (const int bone : bends_.bones[b]) c->TurnBone(bone, bends_.turns[b]);
                const std::span<const Matrix4> skin = c->SkinningMatrices();
                // Emits no instruction, but tells the compiler that the matrices may be read here,
                // so it cannot drop the work that makes them.
                asm volatile("" : : "r"(skin.data()) : "memory");
            }
        }
        const std::chrono::duration<double, std::nano> took = std::chrono::steady_clock::now() - start;
        // The divisor is 100 * 200 = 20,000 poses, so a round of 30 ms comes to 1,500 ns.
        return took.count() / (kFrames * kHerd);
    }

private:
    std::filesystem::path folder_;
    std::unique_ptr<engine::Engine> engine_;
    // Not owned: the components live in the engine's scene, so these pointers are good only as
    // long as engine_ is.
    std::vector<AnimationController*> herd_;
    Bends bends_;
};

// The floor: the same skeleton, walk, bends and skin in flat arrays, with nothing but the arithmetic. Its clip is
// laid out key by key, every track's key side by side, and its bones hang from their parents' matrices.
class Floor {
public:
    // Copies all it needs out of the program's loaded data, so that Round touches only its own
    // arrays. It needs a herd that is Ready. When the tracks do not fit the flat layout it stops
    // early with the arrays unfilled, so Even must be checked before Round.
    explicit Floor(const Ours& ours) {
        const AnimationController& c = ours.First();
        const engine::Skeleton& s = *c.GetSkeleton();
        engine::AnimationSystem& system = ours.GetEngine().Get<engine::AnimationSystem>();
        // Follows the first controller to its graph, the graph's model and the clip of the state
        // it is in now, so the floor plays the clip that the herd was brought into.
        const auto graph = system.LoadGraph(c.controller);
        const auto library = system.LoadLibrary(graph->model);
        const std::string& clipName = graph->states[static_cast<std::size_t>(c.CurrentState().id)].clip;
        const AnimationClip& clip = library->clips[static_cast<std::size_t>(library->FindClip(clipName))];
        bones_ = s.BoneCount();
        parents_ = s.parents;
        bind_ = s.bindPose;
        joints_ = s.joints;
        inverseBind_ = s.inverseBindMatrices;
        duration_ = clip.duration;
        const engine::Track& first = clip.tracks.front();
        keys_ = static_cast<int>(first.count);
        spacing_ = first.spacing;
        for (const engine::Track& t : clip.tracks) {
            // Round finds one key and one fraction per dinosaur and uses them for all tracks,
            // which holds only if the tracks share count, spacing and start. Stepped tracks would
            // not be interpolated, and FlatTrack has no kind for scale.
            if (t.count != first.count || t.spacing != first.spacing || t.start != first.start || t.spacing <= 0 ||
                t.stepped || t.property == engine::TrackProperty::Scale) {
                even_ = false;
                return;
            }
            tracks_.push_back({static_cast<int>(t.bone), t.property == engine::TrackProperty::Rotation});
        }
        // Positions take four floats as well, the last unused, so that every track has the same
        // stride.
        values_.resize(static_cast<std::size_t>(keys_) * tracks_.size() * 4);
        for (int key = 0; key < keys_; ++key)
            for (std::size_t t = 0; t < tracks_.size(); ++t)
                std::copy_n(clip.values.data() + 4 * (clip.tracks[t].first + static_cast<std::size_t>(key)), 4,
                            values_.data() + 4 * (static_cast<std::size_t>(key) * tracks_.size() + t));
        bends_ = RaptorBends(s);
        pose_.resize(static_cast<std::size_t>(kHerd * bones_));
        // Room for one skeleton only: each dinosaur overwrites the last one's matrices once its
        // skin is built.
        world_.resize(static_cast<std::size_t>(bones_));
        skin_.resize(static_cast<std::size_t>(kHerd) * joints_.size());
        for (int i = 0; i < kHerd; ++i) time_.push_back(0.37f * static_cast<float>(i % 8) / 8);
    }

    bool Even() const { return even_; }

    double Round() {
        const auto start = std::chrono::steady_clock::now();
        const std::size_t tracks = tracks_.size();
        for (int frame = 0; frame < kFrames; ++frame) {
            for (int d = 0; d < kHerd; ++d) {
                float& time = time_[static_cast<std::size_t>(d)];
                time += kFrame / duration_;
                // Drops the whole part, which wraps the time into [0, 1) even if a step passes the
                // end more than once.
                time -= static_cast<float>(static_cast<int>(time));
                // Position counted in keys: a 1.2 s clip with keys 0.04 s apart, at time 0.51,
                // gives 0.612 / 0.04 = 15.3, so key 15 and fraction 0.3.
                const float at = time * duration_ / spacing_;
                // The cap keeps key + 1 a real row: with 31 keys, at = 30 becomes key 29 with
                // fraction 1, which is the last key itself. It takes at least two keys.
                const int key = std::min(static_cast<int>(at), keys_ - 2);
                const float t = at - static_cast<float>(key), u = 1 - t;
                engine::BonePose* pose = &pose_[static_cast<std::size_t>(d * bones_)];
                // Starting from the bind pose gives untracked bones and all scales their values.
                // Without it, a bend on a bone with no rotation track would add up from frame to
                // frame.
                std::copy(bind_.begin(), bind_.end(), pose);
                const float* a = &values_[static_cast<std::size_t>(key) * tracks * 4];
                const float* b = a + tracks * 4;
                for (std::size_t k = 0; k < tracks; ++k, a += 4, b += 4) {
                    engine::BonePose& bone = pose[tracks_[k].bone];
                    if (tracks_[k].rotation) {
                        // A quaternion and its negative are the same rotation, so a negative dot
                        // product flips b's weight to take the shorter way: at t = 0.25 the
                        // weights are 0.75 and -0.25. The result is not of unit length until the
                        // pass below.
                        const float v = a[0] * b[0] + a[1] * b[1] + a[2] * b[2] + a[3] * b[3] < 0 ? -t : t;
                        bone.rotation = {a[0] * u + b[0] * v, a[1] * u + b[1] * v, a[2] * u + b[2] * v,
                                         a[3] * u + b[3] * v};
                    } else {
                        bone.position = {a[0] * u + b[0] * t, a[1] * u + b[1] * t, a[2] * u + b[2] * t};
                    }
                }
                for (int i = 0; i < bones_; ++i) pose[i].rotation = pose[i].rotation.Normalized();
                for (std::size_t k = 0; k < bends_.bones.size(); ++k)
                    for (const int i : bends_.bones[k])
                        pose[i].rotation = (pose[i].rotation * bends_.turns[k]).Normalized();
                // Parents must come before their children in the skeleton, as a child reads its
                // parent's matrix from this same pass; otherwise it would get the previous
                // dinosaur's. A negative parent marks a root.
                for (int i = 0; i < bones_; ++i) {
                    const Matrix4 local = Matrix4::TRS(pose[i].position, pose[i].rotation, pose[i].scale);
                    const int p = parents_[static_cast<std::size_t>(i)];
                    world_[static_cast<std::size_t>(i)] = p >= 0 ? world_[static_cast<std::size_t>(p)] * local : local;
                }
                Matrix4* skin = &skin_[static_cast<std::size_t>(d) * joints_.size()];
                // The inverse bind matrices go by joint, not by bone; joints_ gives the bone for
                // each joint.
                for (std::size_t j = 0; j < joints_.size(); ++j)
                    skin[j] = world_[static_cast<std::size_t>(joints_[j])] * inverseBind_[j];
            }
            asm volatile("" : : "r"(skin_.data()) : "memory");
        }
        const std::chrono::duration<double, std::nano> took = std::chrono::steady_clock::now() - start;
        return took.count() / (kFrames * kHerd);
    }

private:
    // A track's place in tracks_ is also its place within each row of values_.
    struct FlatTrack {
        int bone;
        bool rotation;  // else a position
    };
    int bones_ = 0, keys_ = 0;
    float duration_ = 1, spacing_ = 1;
    // Once false, the object holds only part of its data and must not be timed.
    bool even_ = true;
    std::vector<int> parents_, joints_;
    std::vector<engine::BonePose> bind_;
    std::vector<Matrix4> inverseBind_;
    std::vector<FlatTrack> tracks_;
    std::vector<float> values_;  // [key][track], 4 floats each
    Bends bends_;
    std::vector<float> time_;  // normalised
    std::vector<engine::BonePose> pose_;
    std::vector<Matrix4> world_, skin_;
};

// Takes a copy, so sorting leaves the caller's rounds in their order.
double Median(std::array<double, kRounds> v) {
    std::sort(v.begin(), v.end());
    return v[kRounds / 2];
}

}  // namespace

// The order matters: the herd is built and found ready, the floor copies from it and is found
// even, and only then is anything timed. Either failure prints to stderr and returns 1, with no
// ratio on stdout.
int main() {
    Ours ours;
    if (!ours.Ready()) {
        std::fprintf(stderr, "pose_bench: the raptor has no skeleton; are the stand-ins built?\n");
        return 1;
    }
    Floor floor(ours);
    if (!floor.Even()) {
        std::fprintf(stderr, "pose_bench: the raptor's walk is not keyed evenly on every track\n");
        return 1;
    }
    std::array<double, kRounds> theirs{}, mine{};
    floor.Round();  // warm both up
    ours.Round();
    for (int r = 0; r < kRounds; ++r) {
        // Taking turns within each pass lets a slow change in the machine's speed fall on both
        // sides alike.
        theirs[static_cast<std::size_t>(r)] = floor.Round();
        mine[static_cast<std::size_t>(r)] = ours.Round();
    }
    // A ratio of two medians, not a median of ratios: 1,500 ns over 1,000 ns prints 1.500.
    std::printf("pose_vs_floor %.3f\n", Median(mine) / Median(theirs));
}
