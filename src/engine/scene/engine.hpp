#pragma once
// The engine: owns every object, component, scene and service, and runs the frame.
//
// One frame, in this order:
//   1. Finished loads land; new components start.
//   2. Input is sampled and widgets raise their events (Hook::Input).
//   3. Routines that are due resume.
//   4. Physics steps of Clock::kPhysicsStep: Hook::BeforePhysicsStep, OnPhysicsStep, Hook::PhysicsStep (bodies,
//      contacts), routines waiting for the step.
//   5. OnFrame; Hook::AfterFrame (navigation agents, animation); OnLateFrame.
//   6. Hook::Visibility; OnGui between Hook::BeforeGui and Hook::AfterGui; Hook::Draw; routines waiting for the end
//      of the frame; destruction.
// There is no global engine: components reach it through their object, and a test makes a fresh one.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/clock.hpp"
#include "engine/core/log.hpp"
#include "engine/core/object.hpp"
#include "engine/core/random.hpp"
#include "engine/scene/component.hpp"
#include "engine/scene/content_index.hpp"
#include "engine/scene/routine_scheduler.hpp"
#include "engine/scene/scene.hpp"
#include "engine/scene/scene_object.hpp"

namespace engine {

class ComponentTypes;
class Resources;
class SceneManager;

enum class Hook { Input, BeforePhysicsStep, PhysicsStep, AfterFrame, Visibility, BeforeGui, AfterGui, Draw, Count };

/// A per-engine subsystem (physics, audio, input...), made on first use by `Engine::Get`.
class Service {
public:
    virtual ~Service() = default;
};

namespace detail {
std::size_t NextServiceId();
template <class S>
std::size_t ServiceId() {
    static const std::size_t id = NextServiceId();
    return id;
}
}  // namespace detail

struct EngineOptions {
    std::uint64_t seed = 1;
    /// Folders of content, searched in order; the first holding a name wins.
    std::vector<std::string> contentRoots;
    /// Under a script: asynchronous work lands on a fixed frame, so that runs repeat exactly.
    bool fixedTimeline = false;
};

class Engine {
public:
    explicit Engine(EngineOptions options = {});
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    Clock& GetClock() { return clock_; }
    Random& GetRandom() { return random_; }
    Log& GetLog() { return log_; }
    ComponentTypes& Types() { return *types_; }
    SceneManager& Scenes() { return *scenes_; }
    Resources& GetResources() { return *resources_; }
    RoutineScheduler& Routines() { return routines_; }
    ObjectTable& Objects() { return objects_; }
    ContentIndex& Content() { return content_; }
    const EngineOptions& Options() const { return options_; }

    /// The engine's instance of a service, made on first use as `S(Engine&)`.
    template <class S>
    S& Get() {
        const std::size_t id = detail::ServiceId<S>();
        if (id >= services_.size()) services_.resize(id + 1);
        if (!services_[id]) {
            auto made = std::make_unique<S>(*this);
            S& s = *made;
            services_[id] = std::move(made);
            serviceOrder_.push_back(id);
            return s;
        }
        return static_cast<S&>(*services_[id]);
    }
    template <class S>
    S* Find() const {
        const std::size_t id = detail::ServiceId<S>();
        return id < services_.size() ? static_cast<S*>(services_[id].get()) : nullptr;
    }
    /// How far the game clock has gone from the last physics step towards the next, in [0, 1).
    float PhysicsStepShare() const { return static_cast<float>(physicsAccumulator_ / Clock::kPhysicsStep); }
    /// Runs `work` at that point of every frame; lower `order` first. One added while hooks of its kind run joins
    /// from the next pass.
    void AddHook(Hook hook, int order, std::function<void()> work);

    // Objects

    /// A new empty root object in the active scene (or in `scene`). One made under a dying parent, in a scene being
    /// unloaded or at quit is destroyed in the same pass as they are, so that nothing outlives what holds it.
    SceneObject& CreateObject(std::string name, Scene* scene = nullptr);
    /// A copy of `original` with its children and components, as a root of the active scene or under `parent`.
    /// References inside the copied tree point into the copy.
    SceneObject& Instantiate(const SceneObject& original, Transform* parent = nullptr);
    /// A new object tree built from a template in the content; null (with a log line) if it cannot be built.
    SceneObject* InstantiateTemplate(std::string_view name, Transform* parent = nullptr, Scene* scene = nullptr);
    /// At the end of the frame, with its children and components.
    void Destroy(SceneObject& object);
    void Destroy(Component& component);
    /// Moves a root object (or the root of its tree) to the scene that survives single loads.
    void DontDestroyOnLoad(SceneObject& object);
    Scene& PersistentScene() { return *persistent_; }

    /// An active object by name, or by a path of names ("/Canvas/Button" from a root, "Canvas/Button" anywhere); one
    /// that is being destroyed is never found.
    SceneObject* Find(std::string_view nameOrPath) const;
    SceneObject* FindWithTag(std::string_view tag) const;
    std::vector<SceneObject*> FindAllWithTag(std::string_view tag) const;
    template <class T>
    T* FindObjectOfType(bool includeInactive = false) const {
        for (Component* c : components_)
            if (auto* t = ComponentAs<T>(c); t && Findable(*c, includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
        std::vector<T*> out;
        for (Component* c : components_)
            if (auto* t = ComponentAs<T>(c); t && Findable(*c, includeInactive)) out.push_back(t);
        return out;
    }

    // Running

    /// Runs one frame that took `realSeconds` of real time.
    void RunFrame(float realSeconds);
    /// Asks to end the program after this frame.
    void Quit() { quitRequested_ = true; }
    bool QuitRequested() const { return quitRequested_; }
    /// Runs every OnQuit, saves the preferences once, then ends every routine and destroys everything.
    void Shutdown();
    /// Tells components the program went to the background or came back.
    void Pause(bool paused);
    /// A full collection: releases the cached assets that nothing holds, as unloading unused assets does.
    std::size_t CollectGarbage();
    /// Functions run at quit, after OnQuit and before anything is destroyed (the preference store saves here).
    void AddQuitStep(std::function<void()> step) { quitSteps_.push_back(std::move(step)); }

private:
    friend class SceneObject;
    friend class Component;
    friend class SceneManager;
    friend class SceneReader;
    friend class SceneBuilder;

    bool Findable(const Component& c, bool includeInactive) const;
    SceneObject& NewObject(std::string name, Scene& scene, Transform* parent);
    void Register(Component& c);
    /// While a scene is being built, OnCreate waits until everything is wired.
    void BeginBatch() { ++batchDepth_; }
    void EndBatch();
    void Created(Component& c);
    void ActivationChanged(SceneObject& root, bool active);
    void EnableChanged(Component& c);
    void StartPending();
    void DestroyPending();
    void Free(SceneObject& object);
    void RemoveFromScene(SceneObject& object);
    void RunHooks(Hook hook);
    template <class F>
    void Call(Component& c, const char* what, F&& f);
    template <class F>
    void ForEachRunning(const char* what, F&& f);
    /// One of the per-frame passes: like ForEachRunning over the components that may have work in it.
    template <class F>
    void RunPass(Pass pass, const char* what, F&& f);

    EngineOptions options_;
    Clock clock_;
    Random random_;
    Log log_;
    ObjectTable objects_;
    ContentIndex content_;
    RoutineScheduler routines_;
    std::unique_ptr<ComponentTypes> types_;
    std::unique_ptr<Resources> resources_;
    std::unique_ptr<SceneManager> scenes_;
    std::unique_ptr<Scene> persistent_;

    std::vector<std::unique_ptr<Service>> services_;
    std::vector<std::size_t> serviceOrder_;
    struct HookEntry {
        int order;
        std::function<void()> work;
    };
    std::vector<HookEntry> hooks_[static_cast<int>(Hook::Count)];
    std::vector<HookEntry> hooksToAdd_[static_cast<int>(Hook::Count)];  // added while their kind runs
    bool runningHooks_[static_cast<int>(Hook::Count)] = {};
    std::vector<std::function<void()>> quitSteps_;

    std::vector<Component*> components_;                             // creation order
    std::vector<Component*> passes_[static_cast<int>(Pass::Count)];  // the same, less those found idle in each
    std::vector<Component*> toCreate_;                               // built in a batch, OnCreate pending
    std::vector<Component*> toStart_;
    std::vector<SceneObject*> objectsToDestroy_;
    std::vector<Component*> componentsToDestroy_;
    int batchDepth_ = 0;
    double physicsAccumulator_ = 0;
    bool quitRequested_ = false;
    bool shutDown_ = false;
    bool destroyingPending_ = false;
    bool callbacksRunning_ = false;  // callbacks may be running: nothing lands or starts under them
};

}  // namespace engine
