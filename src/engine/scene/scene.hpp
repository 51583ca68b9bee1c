#pragma once
// A loaded scene: a name, a build index and the root objects that belong to it.

#include <string>
#include <vector>

namespace engine {

class SceneObject;

class Scene {
public:
    Scene(std::string name, int buildIndex) : name_(std::move(name)), buildIndex_(buildIndex) {}
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& Name() const { return name_; }
    /// -1 for scenes outside the build list, such as the one that keeps objects across loads.
    int BuildIndex() const { return buildIndex_; }
    bool IsLoaded() const { return loaded_; }
    const std::vector<SceneObject*>& Roots() const { return roots_; }

private:
    friend class Engine;
    friend class SceneManager;
    friend class SceneObject;
    friend class Transform;
    std::string name_;
    int buildIndex_;
    bool loaded_ = false;
    std::vector<SceneObject*> roots_;
};

}  // namespace engine
