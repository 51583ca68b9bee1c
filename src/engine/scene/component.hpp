#pragma once
// Components: the behaviour of scene objects.
//
// The engine calls a component in a fixed order (see Engine): OnCreate when it is added to an active object (or when
// its object first becomes active), OnEnable and OnDisable as it becomes active and enabled or stops being so,
// OnStart before any other callback of a frame reaches it, then its per-frame callbacks while it is enabled and its
// object active, OnQuit when the program ends and OnDestroy before it is freed. Exceptions that leave a callback are
// logged with the object's name and end only that callback.

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/object.hpp"
#include "engine/core/routine.hpp"
#include "engine/scene/scene_object.hpp"

namespace engine {

class Engine;
struct ComponentType;
struct ControllerColliderHit;
struct RoutineSlot;

/// A running routine started on a component; stops it, or tells whether it still runs.
struct RoutineHandle {
    std::uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
};

/// The engine's passes over every running component, one per per-frame callback.
enum class Pass : std::uint8_t { PhysicsStep, Frame, LateFrame, Gui, Count };

class Component : public EngineObject {
public:
    SceneObject& Object() const { return *object_; }
    Engine& GetEngine() const { return object_->GetEngine(); }
    std::string DisplayName() const override { return object_->name; }
    /// The registered type name, "Component" for unregistered types.
    std::string_view TypeName() const;
    const ComponentType* Type() const { return type_; }
    /// The dense id of its concrete class (see `ComponentAs`); 0 until it is attached to an object.
    std::uint32_t ClassId() const { return classId_; }

    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    /// Enabled, object active, not being destroyed.
    bool IsActiveAndEnabled() const;
    bool HasStarted() const { return started_; }
    /// True from the end-of-frame destruction pass that removes it: its last OnDisable and OnDestroy run then.
    bool IsBeingDestroyed() const { return destroying_; }

    /// Runs `routine` to its first wait now, then from frame to frame until it ends, its component is destroyed or
    /// its object is deactivated. Returns a null handle on an inactive object, where nothing runs.
    RoutineHandle Start(Routine routine);
    void Stop(RoutineHandle handle);
    void StopAllRoutines();
    bool IsRunning(RoutineHandle handle) const;

    template <class T>
    T* GetComponent() const {
        return object_->GetComponent<T>();
    }

protected:
    static constexpr std::uint8_t IdleBit(Pass p) { return static_cast<std::uint8_t>(1u << static_cast<unsigned>(p)); }

    Component() = default;
    ~Component() override = default;

    virtual void OnCreate() {}
    virtual void OnEnable() {}
    virtual void OnDisable() {}
    virtual void OnStart() {}
    // The per-frame callbacks that a type leaves as they are note so, and the engine stops calling them: a herd's
    // thousands of bones and renderers would otherwise be visited four times a frame for nothing.
    virtual void OnPhysicsStep() { idle_ |= IdleBit(Pass::PhysicsStep); }
    virtual void OnFrame() { idle_ |= IdleBit(Pass::Frame); }
    virtual void OnLateFrame() { idle_ |= IdleBit(Pass::LateFrame); }
    virtual void OnGui() { idle_ |= IdleBit(Pass::Gui); }
    virtual void OnQuit() {}
    virtual void OnDestroy() {}
    /// The program was sent to the background (true) or came back (false).
    virtual void OnPause(bool paused) { (void)paused; }
    /// Contacts of this object's trigger or body with `other`, a collider component.
    virtual void OnTriggerEnter(Component& other) { (void)other; }
    virtual void OnTriggerStay(Component& other) { (void)other; }
    virtual void OnTriggerExit(Component& other) { (void)other; }
    /// A move of this object's character controller ran into a collider.
    virtual void OnControllerColliderHit(const ControllerColliderHit& hit) { (void)hit; }

private:
    friend class Engine;
    friend class SceneObject;
    friend class RoutineScheduler;
    friend class ComponentCalls;
    friend class SceneBuilder;

    SceneObject* object_ = nullptr;
    const ComponentType* type_ = nullptr;
    std::uint32_t classId_ = 0;
    RoutineSlot* routines_ = nullptr;  // intrusive list of this component's running routines
    bool enabled_ = true;
    bool created_ = false;
    bool started_ = false;
    bool enabledCalled_ = false;  // OnEnable ran and OnDisable has not
    bool destroying_ = false;
    bool doomed_ = false;    // its destruction callbacks have run
    std::uint8_t idle_ = 0;  // the passes whose callback this type leaves as the default
};

}  // namespace engine
