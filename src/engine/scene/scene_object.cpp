/*
 * Keeps a scene object's activity, scene membership and component list in step with the engine.
 * Activity is held twice, as the object's own flag and as the result through its ancestors, and
 * RefreshActive carries a changed result down the tree. A reparent runs in two halves around the
 * change of parent, which keep the scene's root list and the subtree's scene pointers right.
 */
#include "engine/scene/scene_object.hpp"

#include "engine/scene/component.hpp"
#include "engine/scene/component_types.hpp"
#include "engine/scene/engine.hpp"

namespace engine {

std::string SceneObject::Path() const {
    std::string path;
    for (const Transform* t = &transform; t; t = t->Parent()) path.insert(0, "/" + t->Object().name);
    return path;
}

bool SceneObject::IsGone(const Component& c) { return c.destroying_; }

void SceneObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    // Under an inactive parent this changes nothing but activeSelf_; the flag takes effect when
    // the parent wakes.
    RefreshActive(transform.parent_ ? transform.parent_->Object().activeInHierarchy_ : true);
}

void SceneObject::RefreshActive(bool parentActive) {
    const bool now = parentActive && activeSelf_;
    // An unchanged result ends the walk, as nothing below can change either: when a parent wakes,
    // a child switched off itself stays false and its subtree is not visited.
    if (now == activeInHierarchy_) return;
    activeInHierarchy_ = now;
    // Parents hear first when waking, children first when going to sleep... as long as each is told once.
    if (now) engine_.ActivationChanged(*this, true);
    for (Transform* c : transform.children_) c->Object().RefreshActive(now);
    if (!now) engine_.ActivationChanged(*this, false);
}

void SceneObject::BeforeReparent() {
    if (!transform.parent_) engine_.RemoveFromScene(*this);
}

void SceneObject::AfterReparent() {
    if (transform.parent_) {
        SceneObject& parent = transform.parent_->Object();
        if (scene_ != parent.scene_) {
            std::vector<Transform*> stack{&transform};
            while (!stack.empty()) {
                Transform* t = stack.back();
                stack.pop_back();
                t->Object().scene_ = parent.scene_;
                for (Transform* c : t->children_) stack.push_back(c);
            }
        }
        RefreshActive(parent.activeInHierarchy_);
        if (parent.destroying_) engine_.Destroy(*this);  // it would outlive the parent, in no scene
    } else {
        scene_->roots_.push_back(this);
        RefreshActive(true);
    }
}

void SceneObject::Attach(Component& c, const ComponentType* type) {
    transform.Expose();  // a component may read its object's pose
    c.object_ = this;
    c.classId_ = ComponentClassId(typeid(c));
    c.type_ = type ? type : engine_.Types().Find(std::type_index(typeid(c)));
    components_.push_back(&c);
    engine_.Register(c);
    if (destroying_) {
        // Its object is going, perhaps already past its own callbacks: the component goes with it, unheard.
        c.destroying_ = true;
        engine_.componentsToDestroy_.push_back(&c);
    } else if (engine_.batchDepth_ > 0) {
        // While a batch is open creation waits in this list, so the scene reader can attach a
        // component first and fill in its settings afterwards.
        engine_.toCreate_.push_back(&c);
    } else if (activeInHierarchy_ && !hidden_) {
        engine_.Created(c);
    }
}

Component* SceneObject::AddComponent(std::string_view typeName) {
    const ComponentType* type = engine_.Types().Find(typeName);
    if (!type) return nullptr;
    Component* c = type->make();
    Attach(*c, type);
    return c;
}

bool SceneObject::SendMessage(std::string_view operation) {
    bool any = false;
    // A copy, because an operation may add components to this object and reallocate components_
    // under the loop.
    const std::vector<Component*> snapshot = components_;
    for (Component* c : snapshot) {
        if (c->destroying_ || !c->type_) continue;
        if (const OperationInfo* op = c->type_->fields.FindOperation(operation)) {
            op->call(c->type_->self(c), EventValue{});
            any = true;
        }
    }
    return any;
}

}  // namespace engine
