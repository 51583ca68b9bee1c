#pragma once
// The engine's animation service: reads graphs and glTF models from the content and advances every enabled
// controller once a frame, between `OnFrame` and `OnLateFrame`. Each controller writes only its own bones, so
// their order does not show.

#include <memory>
#include <string_view>
#include <vector>

#include "engine/animation/animation_graph.hpp"
#include "engine/animation/animation_library.hpp"
#include "engine/scene/engine.hpp"

namespace engine {

class AnimationController;

class AnimationSystem final : public Service {
public:
    explicit AnimationSystem(Engine& engine);

    /// A graph by content name; null, with its reason logged once, when it cannot be read. Faults skipped while
    /// reading it are logged the first time it is asked for.
    std::shared_ptr<AnimationGraph> LoadGraph(std::string_view name);
    std::shared_ptr<AnimationLibrary> LoadLibrary(std::string_view name);

private:
    friend class AnimationController;
    void Add(AnimationController& c) { playing_.push_back(&c); }
    void Remove(AnimationController& c) { std::erase(playing_, &c); }
    void AdvanceAll();
    /// Room for one skeleton's world matrices while a controller builds its skin: one for all, as only one builds
    /// at a time, so that each controller's own state stays small.
    std::vector<Matrix4>& WorldScratch(std::size_t bones) {
        if (worldScratch_.size() < bones) worldScratch_.resize(bones);
        return worldScratch_;
    }

    Engine& engine_;
    std::vector<AnimationController*> playing_;
    std::vector<Matrix4> worldScratch_;
};

}  // namespace engine
