/*
 * Runs the frame loop and the life cycle of objects and components. A component passes from
 * Register through Created and StartPending into the passes, and leaves through Destroy, which
 * only marks and queues, and DestroyPending, which calls back and frees. Flags on the component
 * (created_, enabledCalled_, started_, destroying_, doomed_) record how far it has come and keep
 * callbacks from running twice. Callbacks may create, disable or destroy while lists are being
 * walked, so loops here go by index, swap a list out first or put the change off. Exceptions from
 * component callbacks are logged and the frame goes on.
 */
#include "engine/scene/engine.hpp"

#include <algorithm>
#include <atomic>
#include <exception>
#include <utility>

#include "engine/scene/component_types.hpp"
#include "engine/scene/resources.hpp"
#include "engine/scene/scene_manager.hpp"
#include "engine/scene/scene_reader.hpp"

namespace engine {

namespace detail {
// Ids are shared by all engines in the process, so an engine's services_ may hold empty slots for
// services that only another engine has made. The atomic keeps ids distinct when two threads ask
// for one at once.
std::size_t NextServiceId() {
    static std::atomic<std::size_t> next{0};
    return next++;
}
}  // namespace detail

Resources& ResourcesOf(Engine& engine) { return engine.GetResources(); }

// The initializers lean on member order: options_ is declared before random_, which takes its
// seed, and clock_ and log_ before routines_.
Engine::Engine(EngineOptions options) : options_(std::move(options)), random_(options_.seed), routines_(clock_, log_) {
    objects_.SetLog(&log_);
    for (const std::string& root : options_.contentRoots) content_.AddRoot(root);
    types_ = std::make_unique<ComponentTypes>();
    resources_ = std::make_unique<Resources>(content_, log_, options_.fixedTimeline);
    persistent_ = std::make_unique<Scene>("DontDestroyOnLoad");
    scenes_ = std::make_unique<SceneManager>(*this);
}

Engine::~Engine() {
    // Comes before the services go, since OnQuit, OnDisable and OnDestroy may still call on them.
    Shutdown();
    // Services go in the reverse of the order they were made: later ones may lean on earlier ones.
    for (auto it = serviceOrder_.rbegin(); it != serviceOrder_.rend(); ++it) services_[*it].reset();
}

void Engine::AddHook(Hook hook, int order, std::function<void()> work) {
    if (runningHooks_[static_cast<int>(hook)]) {
        // Inserting now would move the entries being run.
        hooksToAdd_[static_cast<int>(hook)].push_back(HookEntry{order, std::move(work)});
        return;
    }
    auto& list = hooks_[static_cast<int>(hook)];
    // upper_bound places the new entry after those of equal order, so equal hooks run as they were
    // added: a new 0 among -1000, 0, 1000 goes right before 1000.
    auto at = std::upper_bound(list.begin(), list.end(), order, [](int o, const HookEntry& e) { return o < e.order; });
    list.insert(at, HookEntry{order, std::move(work)});
}

void Engine::RunHooks(Hook hook) {
    const int kind = static_cast<int>(hook);
    runningHooks_[kind] = true;
    for (auto& h : hooks_[kind]) {
        // Caught per hook, so one that throws does not keep the later ones from running, nor leave
        // the running flag set.
        try {
            h.work();
        } catch (const std::exception& e) {
            log_.Error("exception in the engine: {}", e.what());
        } catch (...) {
            log_.Error("exception in the engine");
        }
    }
    runningHooks_[kind] = false;
    // The flag must be down by now, or AddHook would only queue these again. The queue is emptied
    // before the loop, so it is not changed while being walked.
    for (HookEntry& h : std::exchange(hooksToAdd_[kind], {})) AddHook(hook, h.order, std::move(h.work));
}

namespace {

/// Marks that callbacks may run until the scope ends; nests.
struct CallbacksRun {
    // Keeps the earlier value, so an inner scope that ends inside an outer one leaves the flag
    // true.
    explicit CallbacksRun(bool& flag) : flag(flag), was(std::exchange(flag, true)) {}
    ~CallbacksRun() { flag = was; }
    CallbacksRun(const CallbacksRun&) = delete;
    CallbacksRun& operator=(const CallbacksRun&) = delete;
    bool& flag;
    bool was;
};

}  // namespace

template <class F>
void Engine::Call(Component& c, const char* what, F&& f) {
    // A component that throws loses only the rest of this callback. Callers set their state flags
    // before coming here, so a failed OnCreate or OnStart is not tried again.
    try {
        f();
    } catch (const std::exception& e) {
        log_.Error("exception in {}.{} of '{}': {}", c.TypeName(), what, c.DisplayName(), e.what());
    } catch (...) {
        log_.Error("exception in {}.{} of '{}'", c.TypeName(), what, c.DisplayName());
    }
}

template <class F>
void Engine::ForEachRunning(const char* what, F&& f) {
    // Components added during the pass wait for the next frame; indexes stay valid until destruction.
    const std::size_t count = components_.size();
    // Goes by index because a callback that adds a component may make components_ reallocate,
    // which would break iterators.
    for (std::size_t i = 0; i < count; ++i) {
        Component& c = *components_[i];
        if (!c.started_ || c.destroying_ || !c.enabled_ || !c.object_->activeInHierarchy_ || c.object_->hidden_)
            continue;
        Call(c, what, [&] { f(c); });
    }
}

template <class F>
void Engine::RunPass(Pass pass, const char* what, F&& f) {
    // This list may grow during the pass, but nothing may be erased from it before the loop ends,
    // or the indexes would skip entries.
    std::vector<Component*>& list = passes_[static_cast<int>(pass)];
    const std::uint8_t bit = Component::IdleBit(pass);
    const std::size_t count = list.size();
    bool idle = false;
    for (std::size_t i = 0; i < count; ++i) {
        Component& c = *list[i];
        if (!c.started_ || c.destroying_ || !c.enabled_ || !c.object_->activeInHierarchy_ || c.object_->hidden_)
            continue;
        Call(c, what, [&] { f(c); });
        // Read after the callback, so a bit set during the call counts in this same pass.
        idle = idle || (c.idle_ & bit) != 0;
    }
    // Takes out every component with the bit, in one sweep, so later frames do not visit them in
    // this pass.
    if (idle) std::erase_if(list, [bit](const Component* c) { return (c->idle_ & bit) != 0; });
}

void Engine::RunFrame(float realSeconds) {
    const float dt = clock_.BeginFrame(realSeconds);
    const CallbacksRun running(callbacksRunning_);

    // Landing comes before StartPending, so that components brought in by finished loads can start
    // in this frame.
    resources_->LandFinished(clock_.FrameCount());
    scenes_->LandPending();
    StartPending();

    RunHooks(Hook::Input);

    routines_.ResumeFrame();

    // Frame time is saved up and spent in whole steps. With steps of 0.02 s, a frame of 0.05 s
    // runs two and leaves 0.01, a PhysicsStepShare of 0.5; a frame of 0.015 s after an empty
    // accumulator runs none.
    physicsAccumulator_ += dt;
    // The small margin lets a step run when rounding leaves the sum a hair under a full step,
    // instead of putting it off by a frame.
    while (physicsAccumulator_ + 1e-7 >= Clock::kPhysicsStep) {
        physicsAccumulator_ -= Clock::kPhysicsStep;
        clock_.SetInPhysicsStep(true);
        RunHooks(Hook::BeforePhysicsStep);
        RunPass(Pass::PhysicsStep, "OnPhysicsStep", [](Component& c) { c.OnPhysicsStep(); });
        RunHooks(Hook::PhysicsStep);
        routines_.ResumePhysicsStep();
        clock_.SetInPhysicsStep(false);
    }
    // The margin can leave a tiny negative rest, which would make PhysicsStepShare negative.
    if (physicsAccumulator_ < 0) physicsAccumulator_ = 0;

    RunPass(Pass::Frame, "OnFrame", [](Component& c) { c.OnFrame(); });
    RunHooks(Hook::AfterFrame);
    RunPass(Pass::LateFrame, "OnLateFrame", [](Component& c) { c.OnLateFrame(); });

    RunHooks(Hook::Visibility);
    RunHooks(Hook::BeforeGui);
    RunPass(Pass::Gui, "OnGui", [](Component& c) { c.OnGui(); });
    RunHooks(Hook::AfterGui);
    RunHooks(Hook::Draw);
    routines_.ResumeEndOfFrame();
    // Last in the frame, so pointers to objects destroyed during it stay valid through all the
    // passes above.
    DestroyPending();
}

std::size_t Engine::CollectGarbage() { return resources_->UnloadUnused(); }

void Engine::Pause(bool paused) {
    const CallbacksRun running(callbacksRunning_);
    ForEachRunning("OnPause", [paused](Component& c) { c.OnPause(paused); });
}

void Engine::Shutdown() {
    // The destructor calls this too, so a program that has already shut down must not get its
    // OnQuit callbacks a second time.
    if (shutDown_) return;
    shutDown_ = true;
    callbacksRunning_ = true;  // for good: the engine is ending
    ForEachRunning("OnQuit", [](Component& c) { c.OnQuit(); });
    for (auto& step : quitSteps_) {
        try {
            step();
        } catch (const std::exception& e) {
            log_.Error("exception at quit: {}", e.what());
        }
    }
    routines_.StopEverything();
    for (const auto& scene : scenes_->Loaded()) {
        // Set before any OnDestroy runs: NewObject sees it and queues whatever such a callback
        // creates here for destruction as well.
        scene->unloading_ = true;
        // Destroy only queues the root, so the list of roots does not change under this loop.
        for (SceneObject* root : scene->Roots()) Destroy(*root);
    }
    persistent_->unloading_ = true;
    for (SceneObject* root : persistent_->Roots()) Destroy(*root);
    DestroyPending();
}

// Objects

SceneObject& Engine::NewObject(std::string name, Scene& scene, Transform* parent) {
    auto* object = new SceneObject(*this, scene);
    object->name = std::move(name);
    objects_.Register(*object);
    if (parent) {
        // A parent's scene overrides the one passed in, so a tree never starts out split between
        // scenes.
        object->scene_ = parent->Object().scene_;
        object->transform.parent_ = parent;
        parent->children_.push_back(&object->transform);
        object->activeInHierarchy_ = parent->Object().activeInHierarchy_;
    } else {
        scene.roots_.push_back(object);
    }
    // The caller still gets a usable reference, because the object is only queued. If
    // DestroyPending is running, its outer loop picks the object up before it ends.
    if (object->scene_->unloading_ || (parent && parent->Object().destroying_)) Destroy(*object);
    return *object;
}

SceneObject& Engine::CreateObject(std::string name, Scene* scene) {
    return NewObject(std::move(name), scene ? *scene : scenes_->Active(), nullptr);
}

SceneObject& Engine::Instantiate(const SceneObject& original, Transform* parent) {
    return *SceneReader::Copy(*this, original, parent, parent ? parent->Object().GetScene() : scenes_->Active());
}

SceneObject* Engine::InstantiateTemplate(std::string_view name, Transform* parent, Scene* scene) {
    // The parent's scene comes first, then the given scene, then the active one.
    Scene& target = parent ? parent->Object().GetScene() : (scene ? *scene : scenes_->Active());
    return SceneReader::BuildTemplate(*this, name, parent, target);
}

void Engine::Register(Component& c) {
    objects_.Register(c);
    components_.push_back(&c);
    // Joins every pass at once, but gets no call there until started_ is set. RunPass takes it out
    // of those where it proves idle.
    for (auto& list : passes_) list.push_back(&c);
}

void Engine::EndBatch() {
    // Batches nest, and only the outermost end runs the callbacks.
    if (--batchDepth_ > 0) return;
    std::vector<Component*> batch;
    // Swapped out first, since an OnCreate may build a batch of its own and fill toCreate_ again.
    // Components on inactive objects are left out here and get OnCreate from ActivationChanged
    // once their object becomes active.
    batch.swap(toCreate_);
    for (Component* c : batch)
        if (!c->destroying_ && c->object_->activeInHierarchy_ && !c->created_) Created(*c);
}

void Engine::Created(Component& c) {
    // Set before the call, so that an OnCreate that switches its own object off and on does not
    // lead back here.
    c.created_ = true;
    Call(c, "OnCreate", [&] { c.OnCreate(); });
    // Checked afresh, because OnCreate may have destroyed or disabled the component, or already
    // brought about its OnEnable.
    if (!c.destroying_ && c.enabled_ && c.object_->activeInHierarchy_ && !c.enabledCalled_) {
        c.enabledCalled_ = true;
        Call(c, "OnEnable", [&] { c.OnEnable(); });
    }
    toStart_.push_back(&c);
}

void Engine::StartPending() {
    // Starting may add components, whose OnStart then runs in this same pass.
    std::vector<Component*> waiting;
    while (!toStart_.empty()) {
        std::vector<Component*> batch;
        batch.swap(toStart_);
        for (Component* c : batch) {
            // A component can be listed twice, as when it is disabled before its start and enabled
            // again. The started_ check drops the second entry.
            if (c->destroying_ || c->started_) continue;
            if (!c->enabled_ || !c->object_->activeInHierarchy_ || c->object_->hidden_) {
                // Set aside outside toStart_, or the outer loop would never end. It is tried again
                // next frame.
                waiting.push_back(c);
                continue;
            }
            c->started_ = true;
            Call(*c, "OnStart", [&] { c->OnStart(); });
        }
    }
    toStart_.swap(waiting);
}

// Deals with the object's own components only, not with its children. enabledCalled_ pairs the
// callbacks: no OnEnable comes twice without an OnDisable between.
void Engine::ActivationChanged(SceneObject& object, bool active) {
    if (object.destroying_) return;
    if (active) {
        for (Component* c : object.components_) {
            if (c->destroying_ || object.hidden_) continue;
            if (!c->created_) {
                // Inside a batch nothing is created yet; EndBatch does it once everything is
                // wired.
                if (batchDepth_ == 0) Created(*c);
            } else if (c->enabled_ && !c->enabledCalled_) {
                c->enabledCalled_ = true;
                Call(*c, "OnEnable", [&] { c->OnEnable(); });
            }
        }
    } else {
        for (Component* c : object.components_) {
            // Deactivating an object ends its components' routines, even for a disabled component.
            // Disabling a component alone, in EnableChanged, does not.
            routines_.StopAll(*c);
            if (c->enabledCalled_) {
                c->enabledCalled_ = false;
                Call(*c, "OnDisable", [&] { c->OnDisable(); });
            }
        }
    }
}

void Engine::EnableChanged(Component& c) {
    // On an inactive object only the enabled flag counts for now: ActivationChanged reads it when
    // the object becomes active.
    if (!c.created_ || c.destroying_ || !c.object_->activeInHierarchy_) return;
    if (c.enabled_ && !c.enabledCalled_) {
        c.enabledCalled_ = true;
        Call(c, "OnEnable", [&] { c.OnEnable(); });
        if (!c.started_) toStart_.push_back(&c);
    } else if (!c.enabled_ && c.enabledCalled_) {
        c.enabledCalled_ = false;
        Call(c, "OnDisable", [&] { c.OnDisable(); });
    }
}

void Engine::Destroy(SceneObject& object) {
    if (object.destroying_) return;
    // The whole tree stops receiving callbacks now; it is freed at the end of the frame.
    std::vector<Transform*> stack{&object.transform};
    while (!stack.empty()) {
        SceneObject& o = stack.back()->Object();
        stack.pop_back();
        o.destroying_ = true;
        for (Component* c : o.components_) c->destroying_ = true;
        for (Transform* child : o.transform.children_) stack.push_back(child);
    }
    // Only the top of the tree is queued. DestroyPending walks down again, so it also finds
    // children added in the meantime.
    objectsToDestroy_.push_back(&object);
}

void Engine::Destroy(Component& component) {
    if (component.destroying_) return;
    // enabledCalled_ stays as it is, so that DestroyPending still knows to send OnDisable before
    // OnDestroy.
    componentsToDestroy_.push_back(&component);
    component.destroying_ = true;
}

void Engine::DontDestroyOnLoad(SceneObject& object) {
    SceneObject& root = object.transform.Root().Object();
    if (root.scene_ == persistent_.get()) return;
    // Must come before scene_ changes below, since it looks for the root in the list of the scene
    // the object names.
    RemoveFromScene(root);
    persistent_->roots_.push_back(&root);
    std::vector<Transform*> stack{&root.transform};
    while (!stack.empty()) {
        Transform* t = stack.back();
        stack.pop_back();
        t->Object().scene_ = persistent_.get();
        for (Transform* c : t->children_) stack.push_back(c);
    }
}

void Engine::RemoveFromScene(SceneObject& object) {
    auto& roots = object.scene_->roots_;
    if (auto it = std::find(roots.begin(), roots.end(), &object); it != roots.end()) roots.erase(it);
}

void Engine::DestroyPending() {
    // A call from inside a destruction callback returns at once; what it queued is taken by the
    // outer loop already running.
    if (destroyingPending_) return;
    destroyingPending_ = true;
    std::vector<SceneObject*> objects;
    std::vector<Component*> components;
    // Loops until both queues are empty, since OnDisable and OnDestroy may destroy or create more.
    while (!objectsToDestroy_.empty() || !componentsToDestroy_.empty()) {
        std::vector<SceneObject*> roots;
        roots.swap(objectsToDestroy_);
        std::vector<Component*> lone;
        lone.swap(componentsToDestroy_);
        for (SceneObject* root : roots) {
            if (root->doomed_) continue;  // already taken with an ancestor
            std::vector<SceneObject*> tree{root};
            // The list grows while it is walked, which gives the whole tree level by level without
            // recursion; hence the index and not an iterator.
            for (std::size_t i = 0; i < tree.size(); ++i)
                for (Transform* c : tree[i]->transform.children_) tree.push_back(&c->Object());
            for (SceneObject* o : tree) {
                if (o->doomed_) continue;
                o->doomed_ = o->destroying_ = true;
                for (Component* c : o->components_) {
                    c->destroying_ = true;
                    lone.push_back(c);
                }
                objects.push_back(o);
            }
        }
        for (Component* c : lone) {
            // A component destroyed by itself and also along with its object appears twice;
            // doomed_ keeps it from being called back and freed twice.
            if (c->doomed_) continue;
            c->doomed_ = true;
            routines_.StopAll(*c);
            if (c->enabledCalled_) {
                c->enabledCalled_ = false;
                Call(*c, "OnDisable", [&] { c->OnDisable(); });
            }
            // A component whose OnCreate never ran, as on an object that was never active, gets no
            // OnDestroy either.
            if (c->created_) Call(*c, "OnDestroy", [&] { c->OnDestroy(); });
            components.push_back(c);
        }
    }
    // Every destruction callback has run: now free, components first.
    if (!components.empty()) {
        // Freeing waits until here so that a destruction callback can still reach the other
        // objects and components dying with it.
        for (Component* c : components) {
            auto& list = c->object_->components_;
            list.erase(std::find(list.begin(), list.end(), c));
            objects_.Unregister(*c);
        }
        auto gone = [](Component* c) { return c->object_ == nullptr || c->destroying_; };
        // Each list must be cleared before the deletes below, since the tests read the components
        // themselves.
        std::erase_if(components_, gone);
        for (auto& list : passes_) std::erase_if(list, gone);
        std::erase_if(toStart_, [](Component* c) { return c->destroying_; });
        std::erase_if(toCreate_, [](Component* c) { return c->destroying_; });
        for (Component* c : components) delete c;
    }
    // Children were listed after their parents: free from the end so that parents go last.
    for (auto it = objects.rbegin(); it != objects.rend(); ++it) Free(**it);
    destroyingPending_ = false;
}

void Engine::Free(SceneObject& object) {
    // A child can be freed after its parent when it was destroyed first and so listed first.
    // Without this it would then reach into the deleted parent.
    for (Transform* child : object.transform.children_) child->parent_ = nullptr;
    if (Transform* parent = object.transform.parent_) {
        auto& siblings = parent->children_;
        siblings.erase(std::find(siblings.begin(), siblings.end(), &object.transform));
    } else {
        RemoveFromScene(object);
    }
    objects_.Unregister(object);
    delete &object;
}

bool Engine::Findable(const Component& c, bool includeInactive) const {
    if (c.destroying_ || c.object_->hidden_) return false;
    return includeInactive || c.object_->activeInHierarchy_;
}

namespace {

// Depth first, in hierarchy order: the first active object named `first` (a root only, when `rootsOnly`) from which
// the rest of the path leads to an active object. Objects that are being destroyed are passed over, so that a scene's
// copy of a kept object, removing itself, never hides the one that stays.
SceneObject* FindFrom(SceneObject& o, std::string_view first, std::string_view rest, bool rootsOnly) {
    // Cuts off the whole subtree. An inactive object does not: it is passed through, but it cannot
    // be the result.
    if (o.IsHidden() || o.IsDestroying()) return nullptr;
    if (o.name == first) {
        // When the name fits but the rest of the path does not, the search goes on below, so a
        // later object of the same name may still match.
        Transform* t = rest.empty() ? &o.transform : o.transform.Find(rest);
        if (t && t->Object().ActiveInHierarchy() && !t->Object().IsHidden() && !t->Object().IsDestroying())
            return &t->Object();
    }
    if (rootsOnly) return nullptr;
    for (int i = 0; i < o.transform.ChildCount(); ++i)
        if (SceneObject* found = FindFrom(o.transform.GetChild(i).Object(), first, rest, false)) return found;
    return nullptr;
}

}  // namespace

SceneObject* Engine::Find(std::string_view nameOrPath) const {
    const bool absolute = nameOrPath.starts_with('/');
    if (absolute) nameOrPath.remove_prefix(1);
    // "/Canvas/Button" gives first "Canvas" and rest "Button", looked for among roots only.
    // Without a slash, find gives npos, substr takes the whole name and rest stays empty.
    const std::size_t slash = nameOrPath.find('/');
    const std::string_view first = nameOrPath.substr(0, slash);
    const std::string_view rest = slash == std::string_view::npos ? std::string_view{} : nameOrPath.substr(slash + 1);
    for (const auto& scene : scenes_->Loaded())
        for (SceneObject* root : scene->roots_)
            if (SceneObject* found = FindFrom(*root, first, rest, absolute)) return found;
    // The kept objects come last, so an object in a loaded scene wins over a kept one of the same
    // name.
    for (SceneObject* root : persistent_->roots_)
        if (SceneObject* found = FindFrom(*root, first, rest, absolute)) return found;
    return nullptr;
}

SceneObject* Engine::FindWithTag(std::string_view tag) const {
    // Walks every scene even though one object is wanted; the first in hierarchy order is the
    // answer.
    auto all = FindAllWithTag(tag);
    return all.empty() ? nullptr : all.front();
}

std::vector<SceneObject*> Engine::FindAllWithTag(std::string_view tag) const {
    std::vector<SceneObject*> out;
    // The lambda takes itself as an argument because it cannot name itself to recurse.
    auto visit = [&](auto& self, SceneObject& o) -> void {
        // An inactive object ends the walk there, since nothing below it can be active in the
        // hierarchy.
        if (o.hidden_ || !o.activeInHierarchy_) return;
        if (o.tag == tag) out.push_back(&o);
        for (Transform* c : o.transform.children_) self(self, c->Object());
    };
    for (const auto& s : scenes_->Loaded())
        for (SceneObject* r : s->roots_) visit(visit, *r);
    for (SceneObject* r : persistent_->roots_) visit(visit, *r);
    return out;
}

}  // namespace engine
