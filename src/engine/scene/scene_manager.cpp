/*
 * Keeps the list of loaded scenes and changes it through requests. Load, LoadAsync and UnloadAsync
 * put a Request in pending_ and return; LandPending carries them out from the front, one at a
 * time, through Land. LoadNow takes its own request back off the queue and lands it at once.
 * loaded_ owns the scenes and active_ points to one of them; after an unload, Land makes sure
 * there is still one. Names match without regard to case, and loads use the spelling found in the
 * content.
 */
#include "engine/scene/scene_manager.hpp"

#include <algorithm>
#include <cctype>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/scene/engine.hpp"
#include "engine/scene/resources.hpp"
#include "engine/scene/scene_reader.hpp"

namespace engine {

namespace {

// The size test keeps std::equal from reading past the end of b. tolower is undefined for most
// negative values, which a plain char may hold, hence the casts.
bool SameName(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

}  // namespace

// Shared by pointer so that Land can still use it after it has left pending_. The caller holds
// just the operation, whose done_ is set whether the request succeeds or fails.
struct SceneManager::Request {
    std::string name;
    LoadMode mode;
    bool unload;
    std::shared_ptr<SceneOperation> operation;
    std::shared_ptr<ResourceRequest> read;  // background loads only
    const Scene* instance = nullptr;        // unloads only: this one, if it is still loaded
};

SceneManager::SceneManager(Engine& engine) : engine_(engine) {
    SceneReader::RegisterLoaders(engine_.GetResources());
    RefreshNames();
    // An empty scene from the start, so that active_ is set before any load lands.
    loaded_.push_back(std::make_unique<Scene>("Untitled"));
    active_ = loaded_.back().get();
}

SceneManager::~SceneManager() = default;

void SceneManager::RefreshNames() {
    names_.clear();
    // "scenes/" has 7 characters and ".json" has 5: of the 22 in "scenes/levels/One.json", 10 are
    // kept from position 7, giving "levels/One".
    for (const std::string& file : engine_.Content().Below("scenes"))
        if (file.ends_with(".json")) names_.push_back(file.substr(7, file.size() - 7 - 5));
    buildList_.clear();
    // Without this file the build list stays empty and nothing is logged.
    if (auto file = engine_.Content().FindExact("build.json")) {
        std::vector<unsigned char> bytes;
        if (Resources::ReadFile(*file, bytes)) {
            // With exceptions off, malformed text yields a value that is not an object, so it ends
            // in the same error as a missing list. Entries that are not strings are skipped and
            // leave no gap: ["A", 3, "B"] puts "B" at index 1.
            auto doc = nlohmann::json::parse(bytes.begin(), bytes.end(), nullptr, false);
            if (doc.is_object() && doc["scenes"].is_array())
                for (const auto& n : doc["scenes"])
                    if (n.is_string()) buildList_.push_back(n.get<std::string>());
            if (buildList_.empty())
                engine_.GetLog().Error("{}: field 'scenes': expected a list of scene names", file->string());
        }
    }
}

std::optional<std::string> SceneManager::Resolve(std::string_view name) const {
    for (const std::string& n : names_)
        if (SameName(n, name)) return n;
    return std::nullopt;
}

// Null both for an index out of range and for a listed name with no scene file, so callers report
// the two alike.
std::optional<std::string> SceneManager::NameAt(int buildIndex) const {
    if (buildIndex < 0 || buildIndex >= static_cast<int>(buildList_.size())) return std::nullopt;
    return Resolve(buildList_[static_cast<std::size_t>(buildIndex)]);
}

std::vector<std::string> SceneManager::AllNames() const { return names_; }

// Several loaded scenes may share a name; the one loaded first is returned.
Scene* SceneManager::Find(std::string_view name) const {
    for (const auto& s : loaded_)
        if (SameName(s->Name(), name)) return s.get();
    return nullptr;
}

std::shared_ptr<SceneOperation> SceneManager::Enqueue(std::string name, LoadMode mode, bool async, bool unload) {
    auto request = std::make_shared<Request>();
    request->operation = std::make_shared<SceneOperation>();
    // An unload is not checked against the content: Land looks among the loaded scenes, so
    // "Untitled", which needs no file, can be unloaded too.
    if (!unload) {
        auto resolved = Resolve(name);
        if (!resolved) {
            engine_.GetLog().Error("there is no scene '{}'; the scenes are: {}", name, fmt::join(names_, ", "));
            // Finished and never queued, which Load reads as a failure.
            request->operation->done_ = true;
            return request->operation;
        }
        name = *resolved;
        if (async) request->read = engine_.GetResources().LoadAsync<SceneFile>(name);
    }
    request->name = std::move(name);
    request->mode = mode;
    request->unload = unload;
    pending_.push_back(request);
    return request->operation;
}

// True means that the request was queued; the file may still fail to load when it lands.
bool SceneManager::Load(std::string_view name, LoadMode mode) {
    return !Enqueue(std::string(name), mode, false, false)->IsDone();
}

bool SceneManager::Load(int buildIndex, LoadMode mode) {
    auto name = NameAt(buildIndex);
    if (!name) {
        engine_.GetLog().Error("there is no scene at build index {}", buildIndex);
        return false;
    }
    return Load(*name, mode);
}

std::shared_ptr<SceneOperation> SceneManager::LoadAsync(std::string_view name, LoadMode mode) {
    return Enqueue(std::string(name), mode, true, false);
}

std::shared_ptr<SceneOperation> SceneManager::LoadAsync(int buildIndex, LoadMode mode) {
    auto name = NameAt(buildIndex);
    if (!name) {
        engine_.GetLog().Error("there is no scene at build index {}", buildIndex);
        auto op = std::make_shared<SceneOperation>();
        op->done_ = true;
        return op;
    }
    return LoadAsync(*name, mode);
}

std::shared_ptr<SceneOperation> SceneManager::UnloadAsync(std::string_view name) {
    return Enqueue(std::string(name), LoadMode::Additive, false, true);
}

std::shared_ptr<SceneOperation> SceneManager::UnloadAsync(Scene& scene) {
    auto operation = Enqueue(scene.Name(), LoadMode::Additive, false, true);
    // An unload is queued in either case, found or not, so the last entry is the one just made.
    // The pointer tells this scene from others of the same name.
    pending_.back()->instance = &scene;
    return operation;
}

bool SceneManager::LoadNow(std::string_view name, LoadMode mode) {
    if (mode == LoadMode::Single && engine_.callbacksRunning_) {
        engine_.GetLog().Error(
            "a single load of '{}' cannot land under a running callback, which its objects may hold; Load lands it at "
            "the start of the next frame",
            name);
        return false;
    }
    if (!Load(name, mode)) return false;
    // Load has just put this request last; landing it now overtakes older ones still waiting. It
    // leaves pending_ first, because handlers run by Land may add requests.
    auto request = pending_.back();
    pending_.pop_back();
    const bool ok = Land(*request);
    // Under a callback the new components start with the next frame, never under their caller.
    if (!engine_.callbacksRunning_) engine_.StartPending();
    return ok;
}

// Objects outside the roots of the loaded scenes are left alone. active_ may be left pointing at a
// freed scene, so the caller must set it next.
void SceneManager::UnloadAllButPersistent() {
    for (const auto& scene : loaded_) {
        scene->unloading_ = true;
        // Destroy must leave roots_ as it is while this loop walks it.
        for (SceneObject* root : scene->roots_) engine_.Destroy(*root);
    }
    engine_.DestroyPending();
    loaded_.clear();
}

bool SceneManager::Land(Request& request) {
    SceneOperation& op = *request.operation;
    if (request.unload) {
        Scene* scene = Find(request.name);
        if (request.instance) {
            // Compared, never followed: the instance may have gone since the request was made.
            scene = nullptr;
            for (const auto& s : loaded_)
                if (s.get() == request.instance) scene = s.get();
        }
        if (scene) {
            scene->unloading_ = true;
            for (SceneObject* root : scene->roots_) engine_.Destroy(*root);
            engine_.DestroyPending();
            std::erase_if(loaded_, [scene](const auto& s) { return s.get() == scene; });
            // Falls back to the scene loaded longest ago, or to a new empty one below if this was
            // the last.
            if (active_ == scene) active_ = loaded_.empty() ? nullptr : loaded_.front().get();
        }
        if (!active_) {
            loaded_.push_back(std::make_unique<Scene>("Untitled"));
            active_ = loaded_.back().get();
        }
        op.done_ = true;
        return scene != nullptr;
    }
    std::shared_ptr<SceneFile> file =
        request.read ? request.read->As<SceneFile>() : engine_.GetResources().Load<SceneFile>(request.name);
    // Checked before anything is unloaded, so a single load whose file fails leaves the current
    // scenes in place. A null file is logged by Resources on its first failure; a document error
    // is logged here.
    if (!file || !file->document.error.empty()) {
        if (file) engine_.GetLog().Error("{}: {}", file->document.file, file->document.error);
        op.done_ = true;
        return false;
    }
    if (request.mode == LoadMode::Single) UnloadAllButPersistent();
    loaded_.push_back(std::make_unique<Scene>(request.name));
    // The scene sits behind a unique_ptr, so this reference stays valid if loaded_ grows while
    // Build or a handler runs.
    Scene& scene = *loaded_.back();
    if (request.mode == LoadMode::Single || !active_) active_ = &scene;
    // A false result does not undo the load: the scene stays in loaded_ and the event is raised
    // all the same.
    const bool built = SceneReader::Build(engine_, scene, file->document);
    loaded.Raise(scene);
    op.done_ = true;
    return built;
}

void SceneManager::LandPending() {
    // In order of asking: one still being read holds back those asked for after it.
    while (!pending_.empty()) {
        // Copied and removed before landing, as handlers may change pending_. Requests they add
        // are reached by this same loop unless an unfinished read stops it.
        std::shared_ptr<Request> request = pending_.front();
        if (request->read && !request->read->IsDone()) return;
        pending_.erase(pending_.begin());
        Land(*request);
    }
}

}  // namespace engine
