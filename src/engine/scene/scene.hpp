#pragma once
// A loaded scene: a name and the root objects that belong to it.

#include <string>
#include <vector>

namespace engine {

class SceneObject;

class Scene {
public:
    explicit Scene(std::string name) : name_(std::move(name)) {}
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& Name() const { return name_; }
    const std::vector<SceneObject*>& Roots() const { return roots_; }

private:
    friend class Engine;
    friend class SceneManager;
    friend class SceneObject;
    friend class Transform;
    std::string name_;
    std::vector<SceneObject*> roots_;
    bool unloading_ = false;  // its objects are being destroyed: what is made in it now goes with them
};

}  // namespace engine
