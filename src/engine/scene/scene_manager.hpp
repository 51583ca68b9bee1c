#pragma once
// Loading and unloading scenes by name or build index, at once or in the background, alone or added.
//
// Scene names ignore case. A load asked for during a frame lands at the start of a later frame, never under a
// running callback: a single load first destroys every scene but the persistent one. The one exception is an
// additive `LoadNow`, which a callback may make to have a scene's objects in place within its call: the scene is
// built and its components created there, and they start at the start of the next frame, not under the caller.
// The build list ("build.json" in the content) gives the build indexes.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/event.hpp"
#include "engine/core/routine.hpp"

namespace engine {

class Engine;
class Scene;
struct SceneDocument;

enum class LoadMode { Single, Additive };
/// How eagerly background loads are read, a setting for the whole program.
enum class LoadPriority { Low, BelowNormal, Normal, High };

/// A background load or unload; done once the scene has landed (or gone).
class SceneOperation : public AsyncOperation {
public:
    bool IsDone() const override { return done_; }

private:
    friend class SceneManager;
    bool done_ = false;
};

class SceneManager {
public:
    explicit SceneManager(Engine& engine);
    ~SceneManager();

    /// Lands at the start of the next frame. False (with a log line listing the scenes) for an unknown name.
    bool Load(std::string_view name, LoadMode mode = LoadMode::Single);
    bool Load(int buildIndex, LoadMode mode = LoadMode::Single);
    /// Reads and parses off the main thread; lands at the start of a frame once ready.
    std::shared_ptr<SceneOperation> LoadAsync(std::string_view name, LoadMode mode = LoadMode::Single);
    std::shared_ptr<SceneOperation> LoadAsync(int buildIndex, LoadMode mode = LoadMode::Single);
    /// Destroys an additively loaded scene's objects at the start of the next frame.
    std::shared_ptr<SceneOperation> UnloadAsync(std::string_view name);
    /// Unloads this instance of a scene, where several were added under one name.
    std::shared_ptr<SceneOperation> UnloadAsync(Scene& scene);
    /// Builds a scene now and starts it. From a callback only an additive load, whose components then start with the
    /// next frame; a single one is refused there (false, with a log line), as it would free its caller.
    bool LoadNow(std::string_view name, LoadMode mode = LoadMode::Single);

    Scene& Active() const { return *active_; }
    void SetActive(Scene& scene) { active_ = &scene; }
    /// A loaded scene by name (any case), or null.
    Scene* Find(std::string_view name) const;
    const std::vector<std::unique_ptr<Scene>>& Loaded() const { return loaded_; }
    /// The scene's name as the content spells it, or nothing when it is not in the content.
    std::optional<std::string> Resolve(std::string_view name) const;
    std::optional<std::string> NameAt(int buildIndex) const;
    std::vector<std::string> AllNames() const;
    LoadPriority backgroundLoadingPriority = LoadPriority::Normal;
    /// Raised after a scene has been built and its components created, before they start.
    Event<Scene&> loaded;

    /// Called by the engine at the start of a frame.
    void LandPending();
    bool HasPending() const { return !pending_.empty(); }

private:
    struct Request;
    void RefreshNames();
    std::shared_ptr<SceneOperation> Enqueue(std::string name, LoadMode mode, bool async, bool unload);
    bool Land(Request& request);
    void UnloadAllButPersistent();

    Engine& engine_;
    std::vector<std::string> buildList_;
    std::vector<std::string> names_;
    std::vector<std::unique_ptr<Scene>> loaded_;
    Scene* active_ = nullptr;
    std::vector<std::shared_ptr<Request>> pending_;
};

}  // namespace engine
