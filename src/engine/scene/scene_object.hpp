#pragma once
// Scene objects: a name, a tag, a layer, a transform and the components that give them behaviour.
//
// The engine owns every scene object; create them with `Engine::CreateObject` and destroy them with
// `Engine::Destroy`. Destruction happens at the end of the frame; until then the object is still found and still
// holds its children at their indexes.

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/object.hpp"
#include "engine/scene/component_cast.hpp"
#include "engine/scene/transform.hpp"

namespace engine {

class Component;
class Engine;
class Scene;
struct ComponentType;

class SceneObject final : public EngineObject {
public:
    std::string name;
    std::string tag = "Untagged";
    int layer = 0;  ///< 0 to 31
    Transform transform{*this};

    std::string DisplayName() const override { return name; }
    /// The path of names from the scene root, "/Canvas/Button".
    std::string Path() const;

    Engine& GetEngine() const { return engine_; }
    Scene& GetScene() const { return *scene_; }
    bool ActiveSelf() const { return activeSelf_; }
    bool ActiveInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);
    /// Destroy has been asked for; the object goes at the end of the frame.
    bool IsDestroying() const { return destroying_; }
    /// Templates and prototypes: never found by look-ups, never receive callbacks.
    bool IsHidden() const { return hidden_; }

    const std::vector<Component*>& Components() const { return components_; }
    template <class T>
    T* GetComponent() const {
        for (Component* c : components_)
            if (auto* t = ComponentAs<T>(c); t && !IsGone(*c)) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (Component* c : components_)
            if (auto* t = ComponentAs<T>(c); t && !IsGone(*c)) out.push_back(t);
        return out;
    }
    /// Depth first, this object included; skips inactive objects unless asked.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_) return nullptr;
        if (T* t = GetComponent<T>()) return t;
        for (int i = 0; i < transform.ChildCount(); ++i)
            if (T* t = transform.GetChild(i).Object().GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_) return;
        for (Component* c : components_)
            if (auto* t = ComponentAs<T>(c); t && !IsGone(*c)) out.push_back(t);
        for (int i = 0; i < transform.ChildCount(); ++i)
            transform.GetChild(i).Object().GetComponentsInChildren<T>(out, includeInactive);
    }
    template <class T>
    T* GetComponentInParent() const {
        for (const Transform* t = &transform; t; t = t->Parent())
            if (T* c = t->Object().GetComponent<T>()) return c;
        return nullptr;
    }

    /// Adds a component; its OnCreate runs at once when the object is active.
    template <class T>
    T& AddComponent() {
        auto* c = new T();
        Attach(*c, nullptr);
        return *c;
    }
    /// Adds a component of a registered type by name; null when there is none of that name.
    Component* AddComponent(std::string_view typeName);

    /// Calls the operation of that name on every component that offers it, with no argument.
    /// Returns whether any did.
    bool SendMessage(std::string_view operation);

private:
    friend class Engine;
    friend class Transform;
    friend class SceneReader;
    friend class SceneBuilder;
    SceneObject(Engine& engine, Scene& scene) : engine_(engine), scene_(&scene) {}
    ~SceneObject() override = default;

    static bool IsGone(const Component& c);
    void Attach(Component& c, const ComponentType* type);
    void BeforeReparent();
    void AfterReparent();
    void RefreshActive(bool parentActive);

    Engine& engine_;
    Scene* scene_;
    std::vector<Component*> components_;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool destroying_ = false;
    bool hidden_ = false;
    bool doomed_ = false;  // listed for freeing
};

}  // namespace engine
