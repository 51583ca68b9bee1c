/*
 * Registers the loaders for animation graphs and models, and moves the controllers on once a frame
 * from a hook. Controllers enter and leave `playing_` through Add and Remove, and the pass reads
 * that list by raw pointer. A controller must therefore leave it before it is destroyed.
 */
#include "engine/animation/animation_system.hpp"

#include "engine/animation/animation_components.hpp"
#include "engine/animation/animation_controller.hpp"
#include "engine/scene/component_types.hpp"
#include "engine/scene/resources.hpp"

namespace engine {

AnimationSystem::AnimationSystem(Engine& engine) : engine_(engine) {
    Resources& resources = engine.GetResources();
    resources.RegisterLoader<AnimationGraph>(
        {{".json"}, "animation", [](const std::vector<unsigned char>& bytes, const std::string& name) {
             return DecodeAnimationGraph(bytes, name);
         }});
    resources.RegisterLoader<AnimationLibrary>(
        {{".glb", ".gltf"}, "models", [](const std::vector<unsigned char>& bytes, const std::string& name) {
             return DecodeAnimationLibrary(bytes, name);
         }});
    // The hook captures `this`, so the system must stay at its address for as long as the hook can
    // run.
    engine.AddHook(Hook::AfterFrame, 0, [this] { AdvanceAll(); });
}

std::shared_ptr<AnimationGraph> AnimationSystem::LoadGraph(std::string_view name) {
    auto graph = engine_.GetResources().Load<AnimationGraph>(name);
    // The flag sits on the graph itself, so later callers given the same object log nothing.
    if (graph && !graph->problemsTold) {
        graph->problemsTold = true;
        for (const std::string& line : graph->problems) engine_.GetLog().Error(line);
    }
    return graph;
}

std::shared_ptr<AnimationLibrary> AnimationSystem::LoadLibrary(std::string_view name) {
    return engine_.GetResources().Load<AnimationLibrary>(name);
}

void AnimationSystem::AdvanceAll() {
    const float dt = engine_.GetClock().DeltaTime();
    // Controllers enabled during the pass wait for the next frame.
    const std::size_t count = playing_.size();
    // An index, not an iterator: additions during the pass can reallocate `playing_`, and removals
    // can shrink it below `count`, hence the second bound.
    for (std::size_t i = 0; i < count && i < playing_.size(); ++i) {
        AnimationController& c = *playing_[i];
        if (!c.HasStarted() || !c.IsActiveAndEnabled()) continue;
        try {
            c.Advance(dt);
        } catch (const std::exception& e) {
            engine_.GetLog().Error("exception in AnimationController of '{}': {}", c.DisplayName(), e.what());
        }
    }
}

void RegisterAnimationComponents(ComponentTypes& types) { types.Add<AnimationController>("AnimationController"); }

}  // namespace engine
