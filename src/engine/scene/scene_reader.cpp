/*
 * Turns JSON trees into live scene objects and live objects back into JSON. Reading takes three
 * steps on one builder: Expand resolves templates and models into plain entries, Build makes
 * objects and components from them, and Finish settles the references that had to wait for the
 * whole tree. One ReadContext runs through all three, carrying the current place for messages, the
 * error count and the waiting references. Objects are built inside an engine batch, and Finish has
 * to come before the batch ends. Copy writes a tree and builds it again, so writer and builder
 * must agree on keys and codecs.
 */
#include "engine/scene/scene_reader.hpp"

#include <algorithm>
#include <set>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/scene/component_types.hpp"
#include "engine/scene/engine.hpp"
#include "engine/scene/resources.hpp"
#include "engine/scene/scene.hpp"
#include "engine/scene/scene_manager.hpp"

namespace engine {

using nlohmann::json;

namespace {

// A parse failure is not thrown on: it leaves the tree null and the reason in error, so whoever
// uses the document tests the tree first.
SceneDocument ParseBytes(const std::vector<unsigned char>& bytes, std::string file) {
    SceneDocument doc;
    doc.file = std::move(file);
    try {
        doc.tree = std::make_shared<const json>(json::parse(bytes.begin(), bytes.end()));
    } catch (const json::exception& e) {
        doc.error = e.what();
    }
    return doc;
}

// An entry's name for messages, whatever the entry holds.
std::string NameOf(const json& entry) {
    auto it = entry.is_object() ? entry.find("name") : entry.end();
    return it != entry.end() && it->is_string() ? it->get<std::string>() : std::string("?");
}

}  // namespace

// Serves one build: the context, the include stack and the held files belong to a single scene,
// template or copy. Build knows nothing of "template" or "model", so content from files has to go
// through Expand first.
class SceneBuilder {
public:
    SceneBuilder(Engine& engine, Scene& scene, std::string file)
        : engine_(engine), scene_(scene), ctx_(engine, std::move(file)) {}

    // A copy of `entry` with every template resolved and merged.
    json Expand(const json& entry, const std::string& path) {
        // The empty object returned here lets the rest go on: a scene entry that is just 5 is
        // logged, then built as a bare object named "Object".
        if (!entry.is_object()) {
            ctx_.SetObject(nullptr, path);
            ctx_.SetField("");
            ctx_.Error("expected an object");
            return json::object();
        }
        json result;
        // "template" wins when both keys are present. The "model" key then stays among the
        // overrides and Build reports it as an unknown key.
        if (entry.contains("template") || entry.contains("model")) {
            const bool model = !entry.contains("template");
            const char* key = model ? "model" : "template";
            ctx_.SetObject(nullptr, path);
            ctx_.SetField(key);
            const json& t = entry[key];
            const SceneDocument* document = nullptr;
            std::string missing;
            if (t.is_string() && model) {
                auto file = engine_.GetResources().Load<ModelFile>(t.get<std::string>());
                // Held because `document` points into this file, and the nested Expand below may
                // load further files while its tree is still being read.
                if (file) held_.push_back(file);
                document = file ? &file->document : nullptr;
                missing = fmt::format("no model '{}'", t.get<std::string>());
            } else if (t.is_string()) {
                auto file = engine_.GetResources().Load<TemplateFile>(t.get<std::string>());
                if (file) held_.push_back(file);
                document = file ? &file->document : nullptr;
                missing = fmt::format("no template '{}'", t.get<std::string>());
            }
            if (!t.is_string()) {
                ctx_.Error(fmt::format("expected the name of a {}", key));
                result = json::object();
            } else if (std::find(stack_.begin(), stack_.end(), t.get<std::string>()) != stack_.end()) {
                ctx_.Error(fmt::format("{} '{}' includes itself", key, t.get<std::string>()));
                result = json::object();
            } else if (!document || !document->tree) {
                // A document without a tree is a file that was found but did not parse, so its own
                // error is shown; no document at all means the file did not load.
                ctx_.Error(document ? fmt::format("{} '{}': {}", key, t.get<std::string>(), document->error) : missing);
                result = json::object();
            } else {
                stack_.push_back(t.get<std::string>());
                // The path stays the same, since the file's root object takes the place of this
                // entry.
                result = Expand(*document->tree, path);
                stack_.pop_back();
            }
            json over = entry;
            // The key is dropped so that it does not come back into the result through Merge and
            // reach Build. Children among the overrides are still unexpanded here; Merge sees to
            // them.
            over.erase(key);
            Merge(result, over, path);
        } else {
            // Copied key by key, the children expanded in their place: copying the entry whole and then each child
            // again would copy a deep tree (a skeleton's bones) once for every level above each node.
            result = json::object();
            // A "children" value that is not a list is copied as it stands, which leaves it to
            // Build to report.
            for (auto it = entry.begin(); it != entry.end(); ++it)
                if (it.key() != "children" || !it->is_array()) result[it.key()] = *it;
            if (const auto children = entry.find("children"); children != entry.end() && children->is_array()) {
                json& expanded = result["children"] = json::array();
                for (const json& child : *children) expanded.push_back(Expand(child, ChildPath(path, child)));
            }
        }
        return result;
    }

    // Makes the object before reading anything else, so that messages can name it by its real
    // path, then reads its own keys, its components and last its children. A faulty key is logged
    // and the rest still built.
    SceneObject* Build(const json& entry, Transform* parent, const std::string& path) {
        const std::string name = entry.contains("name") && entry["name"].is_string() ? entry["name"].get<std::string>()
                                                                                     : std::string("Object");
        SceneObject& object = engine_.NewObject(name, scene_, parent);
        const std::string objectPath = object.Path();
        ctx_.SetObject(&object, path.empty() ? objectPath : path);
        // Returns null for an absent key, which leaves the object's default alone. Finding one
        // also sets the field name, so an error logged next is filed under that key.
        auto field = [&](const char* key) -> const json* {
            auto it = entry.find(key);
            if (it == entry.end()) return nullptr;
            ctx_.SetField(key);
            return &*it;
        };
        if (const json* v = field("tag")) Codec<std::string>::Get().Read(*v, &object.tag, ctx_);
        if (const json* v = field("layer")) {
            Codec<int>::Get().Read(*v, &object.layer, ctx_);
            if (object.layer < 0 || object.layer > 31) {
                ctx_.Error("a layer is from 0 to 31");
                object.layer = 0;
            }
        }
        // The locals start from the new object's pose, so an entry with only "position" keeps its
        // rotation and scale.
        Vector3 p = object.transform.LocalPosition(), s = object.transform.LocalScale();
        Quaternion r = object.transform.LocalRotation();
        if (const json* v = field("position")) Codec<Vector3>::Get().Read(*v, &p, ctx_);
        if (const json* v = field("euler")) Codec<Quaternion>::Get().Read(*v, &r, ctx_);
        if (const json* v = field("scale")) Codec<Vector3>::Get().Read(*v, &s, ctx_);
        object.transform.localPosition_ = p;
        object.transform.localRotation_ = r;
        object.transform.localScale_ = s;
        if (const json* v = field("active")) {
            bool active = true;
            Codec<bool>::Get().Read(*v, &active, ctx_);
            // Both flags are set directly, as SetActive would announce a change on a half-built
            // object. They have to agree: active under an inactive parent gives true for
            // activeSelf_ and false for activeInHierarchy_.
            object.activeSelf_ = active;
            object.activeInHierarchy_ = active && (!parent || parent->Object().activeInHierarchy_);
        }
        for (const auto& [key, value] : entry.items()) {
            // A key newly read in this method has to be added here too, or each use of it is
            // logged as unknown.
            static const std::set<std::string, std::less<>> known = {
                "name", "tag", "layer", "position", "euler", "scale", "active", "components", "children"};
            if (!known.contains(key)) {
                ctx_.SetField(key);
                ctx_.Error("unknown key");
            }
        }
        if (const json* list = field("components")) {
            if (!list->is_array()) {
                ctx_.Error("expected a list of components");
            } else {
                for (const json& c : *list) ReadComponent(object, c);
            }
        }
        if (const json* list = field("children")) {
            if (!list->is_array()) {
                ctx_.Error("expected a list of objects");
            } else {
                for (const json& child : *list) Build(child, &object.transform, "");
            }
        }
        return &object;
    }

    // An entry without a usable type is logged and skipped; the object and its other components
    // are still built.
    void ReadComponent(SceneObject& object, const json& entry) {
        ctx_.SetObject(&object, object.Path());
        ctx_.SetField("components");
        if (!entry.is_object() || !entry.contains("type") || !entry["type"].is_string()) {
            ctx_.Error("a component needs a \"type\"");
            return;
        }
        const std::string typeName = entry["type"].get<std::string>();
        const ComponentType* type = engine_.Types().Find(typeName);
        if (!type) {
            ctx_.Error(fmt::format("unknown component type '{}'", typeName));
            return;
        }
        Component* c = type->make();
        // Attached before its settings are read. The open batch holds back its creation, so it is
        // not created with default values.
        object.Attach(*c, type);
        void* self = type->self(c);
        for (const auto& [key, value] : entry.items()) {
            if (key == "type") continue;
            ctx_.SetObject(&object, object.Path());
            // Gives messages a field such as "Image.color".
            ctx_.SetField(fmt::format("{}.{}", typeName, key));
            // Belongs to every component rather than to a type's field table, so a registered
            // field named "enabled" would never be reached from a file.
            if (key == "enabled") {
                bool on = true;
                Codec<bool>::Get().Read(value, &on, ctx_);
                c->enabled_ = on;
                continue;
            }
            const FieldInfo* f = type->fields.FindField(key);
            if (!f)
                ctx_.Error("unknown setting");
            else if (!f->access)
                ctx_.Error("can only be read");
            else
                f->codec->Read(value, f->access(self), ctx_);
        }
    }

    // Runs the references and bindings that waited for the whole tree.
    void Finish(const std::vector<SceneObject*>& roots) {
        // Set before any reference is finished, because absolute paths search these roots first.
        ctx_.roots_ = roots;
        // Moved to a local list, so a finish step that defers something more cannot disturb the
        // loop.
        auto deferred = std::move(ctx_.deferred_);
        for (auto& d : deferred) {
            // Puts back the place where the setting was read; by now the context stands at the
            // last object built.
            ctx_.SetObject(d.holder, d.objectPath);
            ctx_.SetField(d.field);
            d.finish(ctx_);
        }
    }

    ReadContext& Context() { return ctx_; }

private:
    // Objects do not exist yet during Expand, so paths for messages come from the entries: "/Menu"
    // and a child named "Title" give "/Menu/Title", a child without a name "/Menu/?".
    static std::string ChildPath(const std::string& parent, const json& child) { return parent + "/" + NameOf(child); }

    // Lays `over` onto `base` in place. The base is already expanded, while children in `over` are
    // raw and must be expanded before they are stored, as Build cannot resolve templates.
    void Merge(json& base, const json& over, const std::string& path) {
        for (const auto& [key, value] : over.items()) {
            if (key == "components" && value.is_array() && base.contains("components") &&
                base["components"].is_array()) {
                // One flag for each component the base had at the start, so each is matched at
                // most once and added ones never are. With two Images in the template and three in
                // the overrides, the first two merge into indexes 0 and 1 and the third is
                // appended.
                std::vector<bool> merged(base["components"].size(), false);
                for (const json& c : value) {
                    bool done = false;
                    if (c.is_object() && c.contains("type"))
                        for (std::size_t i = 0; i < merged.size() && !done; ++i) {
                            json& b = base["components"][i];
                            if (!merged[i] && b.is_object() && b.value("type", json()) == c["type"]) {
                                // Goes one level deep: a setting given here replaces the old value
                                // whole, and settings not given keep the template's.
                                for (const auto& [k, v] : c.items()) b[k] = v;
                                merged[i] = done = true;
                            }
                        }
                    if (!done) base["components"].push_back(c);
                }
            } else if (key == "children" && value.is_array() && base.contains("children") &&
                       base["children"].is_array()) {
                std::vector<bool> merged(base["children"].size(), false);
                for (const json& c : value) {
                    bool done = false;
                    // A child that names its own template is added as a new object, even when the
                    // base has a child of the same name.
                    if (c.is_object() && c.contains("name") && !c.contains("template"))
                        for (std::size_t i = 0; i < merged.size() && !done; ++i) {
                            json& b = base["children"][i];
                            if (!merged[i] && b.is_object() && b.value("name", json()) == c["name"]) {
                                // Nested children are expanded inside this call, so a matched
                                // child needs no Expand of its own.
                                Merge(b, c, ChildPath(path, c));
                                merged[i] = done = true;
                            }
                        }
                    if (!done) base["children"].push_back(Expand(c, ChildPath(path, c)));
                }
            } else if (key == "children" && value.is_array()) {
                json children = json::array();
                for (const json& c : value) children.push_back(Expand(c, ChildPath(path, c)));
                base["children"] = std::move(children);
            } else {
                // Replaced whole, lists included: "position" [0, 1, 0] takes the place of all
                // three numbers. Components land here when the base has none.
                base[key] = value;
            }
        }
    }

    Engine& engine_;
    Scene& scene_;
    ReadContext ctx_;
    // Names of the files being expanded, outermost first.
    std::vector<std::string> stack_;
    std::vector<std::shared_ptr<const Asset>> held_;  // the files whose trees are being expanded
};

// A file that does not parse still yields an asset, with the reason in its document, so the fault
// is reported where the file is used. The paths put together here only label messages.
void SceneReader::RegisterLoaders(Resources& resources) {
    resources.RegisterLoader<SceneFile>(
        {{".json"}, "scenes", [](const std::vector<unsigned char>& bytes, const std::string& name) {
             auto file = std::make_shared<SceneFile>();
             file->document = ParseBytes(bytes, "scenes/" + name + ".json");
             return Decoded{file, {}};
         }});
    resources.RegisterLoader<TemplateFile>(
        {{".json"}, "templates", [](const std::vector<unsigned char>& bytes, const std::string& name) {
             auto file = std::make_shared<TemplateFile>();
             file->document = ParseBytes(bytes, "templates/" + name + ".json");
             return Decoded{file, {}};
         }});
}

SceneDocument SceneReader::Parse(const std::string& file) {
    std::vector<unsigned char> bytes;
    if (!Resources::ReadFile(file, bytes)) {
        SceneDocument doc;
        doc.file = file;
        doc.error = "cannot be read";
        return doc;
    }
    return ParseBytes(bytes, file);
}

// False only when the document has no tree or no "objects" list, and then before the batch is
// opened. Faults inside single objects are logged and still give true.
bool SceneReader::Build(Engine& engine, Scene& scene, const SceneDocument& document) {
    if (!document.tree) {
        engine.GetLog().Error("{}: {}", document.file, document.error.empty() ? "empty" : document.error);
        return false;
    }
    const json& tree = *document.tree;
    SceneBuilder builder(engine, scene, document.file);
    if (!tree.is_object() || !tree.contains("objects") || !tree["objects"].is_array()) {
        builder.Context().Error("a scene is {\"objects\": [...]}");
        return false;
    }
    engine.BeginBatch();
    std::vector<SceneObject*> roots;
    for (const json& entry : tree["objects"]) {
        const json expanded = builder.Expand(entry, "/" + NameOf(entry));
        roots.push_back(builder.Build(expanded, nullptr, ""));
    }
    // Inside the batch, so references are settled while the new components are still queued.
    builder.Finish(roots);
    engine.EndBatch();
    return true;
}

// Wraps the name in an entry of its own, so the outermost file takes the same path as a nested one
// and is covered by the check for including itself.
SceneObject* SceneReader::BuildTemplate(Engine& engine, std::string_view name, Transform* parent, Scene& scene) {
    SceneBuilder builder(engine, scene, fmt::format("templates/{}.json", name));
    const json entry = {{"template", std::string(name)}};
    engine.BeginBatch();
    const json expanded = builder.Expand(entry, std::string(name));
    SceneObject* object = nullptr;
    // Stricter than a scene: an error during Expand, or an empty template, gives null and builds
    // nothing. Errors logged later by Build or Finish do not take the object back.
    if (!expanded.empty() && builder.Context().Errors() == 0) {
        object = builder.Build(expanded, parent, "");
        builder.Finish({object});
    }
    engine.EndBatch();
    return object;
}

namespace {

// Writes the keys that Build reads. Active, tag and layer are left out at their defaults, which a
// new object has anyway. `root` stays the same all the way down, so references within the copied
// tree are written relative to their holder.
json WriteTree(const SceneObject& o, const SceneObject& root) {
    json entry = {{"name", o.name}};
    if (!o.ActiveSelf()) entry["active"] = false;
    if (o.tag != "Untagged") entry["tag"] = o.tag;
    if (o.layer != 0) entry["layer"] = o.layer;
    WriteContext ctx(&root);
    ctx.holder = &o;
    o.transform.Expose();  // a copy of a live dinosaur takes its bones as they stand
    const Vector3 p = o.transform.LocalPosition(), s = o.transform.LocalScale();
    const Quaternion r = o.transform.LocalRotation();
    Codec<Vector3>::Get().Write(entry["position"], &p, ctx);
    Codec<Quaternion>::Get().Write(entry["euler"], &r, ctx);
    Codec<Vector3>::Get().Write(entry["scale"], &s, ctx);
    json components = json::array();
    for (Component* c : o.Components()) {
        const ComponentType* type = c->Type();
        // Without a registered type there is no name to make it by again, so the component is left
        // out of the copy.
        if (!type) continue;
        json comp = {{"type", type->name}};
        if (!c->Enabled()) comp["enabled"] = false;
        void* self = type->self(c);
        // Fields without access are passed over, since ReadComponent would report them as
        // read-only.
        for (const FieldInfo& f : type->fields.fields)
            if (f.access) f.codec->Write(comp[f.name], f.access(self), ctx);
        components.push_back(std::move(comp));
    }
    entry["components"] = std::move(components);
    json children = json::array();
    for (int i = 0; i < o.transform.ChildCount(); ++i)
        children.push_back(WriteTree(o.transform.GetChild(i).Object(), root));
    entry["children"] = std::move(children);
    return entry;
}

}  // namespace

SceneObject* SceneReader::Copy(Engine& engine, const SceneObject& original, Transform* parent, Scene& scene) {
    // Written in full before anything is built, so a `parent` inside the original does not make
    // the copy contain itself. No Expand is needed, as WriteTree writes no template keys.
    const json tree = WriteTree(original, original);
    SceneBuilder builder(engine, scene, "copy of " + original.name);
    engine.BeginBatch();
    SceneObject* object = builder.Build(tree, parent, "");
    // With the copy as the only root, absolute paths search it first.
    builder.Finish({object});
    engine.EndBatch();
    return object;
}

// Unlike WriteTree this gives the world pose and the activity through the ancestors, and goes no
// further than the object itself, without its children.
std::string SceneReader::Describe(const SceneObject& object) {
    WriteContext ctx;
    ctx.holder = &object;
    json out = {{"name", object.name}, {"active", object.ActiveInHierarchy()}};
    const Vector3 p = object.transform.Position(), e = object.transform.EulerAngles();
    Codec<Vector3>::Get().Write(out["position"], &p, ctx);
    Codec<Vector3>::Get().Write(out["euler"], &e, ctx);
    json components = json::object();
    for (Component* c : object.Components()) {
        std::string key(c->TypeName());
        // Keys in a JSON object must differ, so repeats are numbered from 2: three Images become
        // "Image", "Image (2)" and "Image (3)".
        for (int n = 2; components.contains(key); ++n) key = fmt::format("{} ({})", c->TypeName(), n);
        json& settings = components[key] = json::object();
        if (const ComponentType* type = c->Type()) codec::WriteStruct(settings, type->self(c), type->fields, ctx);
    }
    out["components"] = std::move(components);
    return out.dump();
}

}  // namespace engine
