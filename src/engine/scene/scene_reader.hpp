#pragma once
// Scene and template files: JSON trees of objects, components and their settings.
//
//     {"objects": [
//         {"name": "Menu", "template": "Panel", "position": [0, 1, 0],
//          "components": [{"type": "Image", "color": [1, 1, 1, 0.5]}],
//          "children": [{"name": "Title", "components": [{"type": "Text", "text": "Velmora"}]}]}]}
//
// An object keys: "name", "template" or "model", "active", "tag", "layer", "position", "euler", "scale",
// "components", "children". A template is a file in "templates/" holding one object. Using one copies it; the
// user's keys then override: a component entry merges into the template's first component of that type not merged
// yet (or is added), a child entry merges into the template's child of that name (or is added). A model
// ("models/Rap") is used the same way: its file's node tree, as the module that reads it describes it.
//
// References are paths: "/Canvas/Button" from the scene's roots, "Label" or "../Icon" from the object that holds
// the setting. Events list bindings: [{"target": "/Loader", "call": "SceneLoader.Load", "argument": "MainMenu"}];
// "SceneObject.SetActive" shows or hides the target object itself. A binding by a path from the roots calls the
// component of its type that stands at that path when the event is raised, so it outlives a target that has gone.
//
// Faulty content gets one log line naming file, object and field, and the rest is built.

#include <memory>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "engine/scene/fields.hpp"

namespace engine {

class Engine;
class Resources;
class Scene;
class SceneObject;
class Transform;

/// A parsed scene or template file, ready to be built on the main thread.
struct SceneDocument {
    std::string file;
    std::shared_ptr<const nlohmann::json> tree;
    std::string error;  ///< set when the file could not be read or parsed
};

/// A scene file in the content ("scenes/MainMenu.json"), parsed.
class SceneFile : public Asset {
public:
    SceneDocument document;
};

/// A template file in the content ("templates/Button.json"), parsed.
class TemplateFile : public Asset {
public:
    SceneDocument document;
};

/// A model's node tree as one object, in the form of a template; its loader belongs to the module that reads the
/// model's format.
class ModelFile : public Asset {
public:
    SceneDocument document;
};

class SceneReader {
public:
    /// Teaches `resources` to load scene and template files, in the background too.
    static void RegisterLoaders(Resources& resources);

public:
    /// Reads and parses a file; safe off the main thread.
    static SceneDocument Parse(const std::string& file);
    /// Builds the document's objects as roots of `scene`. False when nothing usable was there.
    static bool Build(Engine& engine, Scene& scene, const SceneDocument& document);
    /// Builds a template's object tree under `parent` (or as a root of `scene`).
    static SceneObject* BuildTemplate(Engine& engine, std::string_view name, Transform* parent, Scene& scene);
    /// A copy of an existing tree, with references inside it pointing into the copy.
    static SceneObject* Copy(Engine& engine, const SceneObject& original, Transform* parent, Scene& scene);
    /// One line of JSON: the object's name, activity, pose and every component's settings.
    static std::string Describe(const SceneObject& object);
};

/// What a codec needs while reading: where it is, for messages, and how to finish references.
class ReadContext {
public:
    ReadContext(Engine& engine, std::string file) : engine_(engine), file_(std::move(file)) {}
    Engine& GetEngine() const { return engine_; }
    /// One log line: file, object and field, then the reason.
    void Error(std::string_view reason) const;
    void SetObject(SceneObject* object, std::string path) {
        object_ = object;
        objectPath_ = std::move(path);
    }
    void SetField(std::string field) { field_ = std::move(field); }
    SceneObject* Holder() const { return object_; }
    const std::string& Field() const { return field_; }
    int Errors() const { return errors_; }
    const std::vector<SceneObject*>& Roots() const { return roots_; }

private:
    friend class SceneBuilder;
    friend void codec::ReadReference(const nlohmann::json&, ReadContext&, std::string_view,
                                     std::function<bool(SceneObject*)>);
    friend void codec::ReadCalls(
        const nlohmann::json&, ReadContext&, std::vector<PersistentCall>&,
        const std::function<void(const std::function<void(const EventValue&)>&, Ref<EngineObject>)>&);
    struct Deferred {
        SceneObject* holder;
        std::string objectPath;
        std::string field;
        std::function<void(ReadContext&)> finish;
    };
    Engine& engine_;
    std::string file_;
    SceneObject* object_ = nullptr;
    std::string objectPath_;
    std::string field_;
    mutable int errors_ = 0;
    std::vector<Deferred> deferred_;
    /// Roots that an absolute path searches first: the tree being built.
    std::vector<SceneObject*> roots_;
};

class WriteContext {
public:
    /// References inside `root` are written relative to the holder; others from their scene root.
    explicit WriteContext(const SceneObject* root = nullptr) : root_(root) {}
    const SceneObject* Root() const { return root_; }
    const SceneObject* holder = nullptr;

private:
    const SceneObject* root_;
};

}  // namespace engine
