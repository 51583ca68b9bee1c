/*
 * Turns described C++ fields into JSON and back, and connects event bindings to the operations
 * they name. Each codec works on an untyped field pointer: reading checks the JSON's shape and
 * reports a mismatch through the `ReadContext`, and writing fills a JSON value. References and
 * event bindings can name objects that do not exist yet, so reading queues a callback on the
 * context's deferred list, to be run once the tree is built. Those callbacks share one path
 * lookup, which handles paths relative to the holder and paths from the roots. Structs recurse
 * through their field lists, extending the field name used in error messages on the way down and
 * restoring it afterwards.
 */
#include "engine/scene/fields.hpp"

#include <charconv>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/scene/component_types.hpp"
#include "engine/scene/engine.hpp"
#include "engine/scene/scene.hpp"
#include "engine/scene/scene_manager.hpp"
#include "engine/scene/scene_reader.hpp"

namespace engine {

using nlohmann::json;

namespace {

// The shortest decimal that reads back as the same float, as a JSON number.
double ShortestDouble(float v) {
    // Widening a float directly exposes its binary error: 0.1f becomes 0.10000000149011612 as a
    // double. Printing the float's shortest text and parsing that as a double gives 0.1, which
    // still reads back as the same float.
    char buffer[32];
    const auto end = fmt::format_to_n(buffer, sizeof buffer - 1, "{}", v).out;
    // Starts from the plain widened value, which `from_chars` leaves alone if it cannot parse the
    // text.
    double d = v;
    std::from_chars(buffer, end, d);
    return d;
}

}  // namespace

void ReadContext::Error(std::string_view reason) const {
    // An error is counted and logged, not thrown, so the caller carries on and one read can report
    // several problems.
    ++errors_;
    engine_.GetLog().Error("{}: object '{}', field '{}': {}", file_, objectPath_.empty() ? "-" : objectPath_,
                           field_.empty() ? "-" : field_, reason);
}

const FieldInfo* FieldList::FindField(std::string_view name) const {
    // A linear search where the first match wins, so a field listed before `Include` hides a base
    // field of the same name. The pointer refers into the vector and is valid only while the list
    // is not changed.
    for (const FieldInfo& f : fields)
        if (f.name == name) return &f;
    return nullptr;
}

const OperationInfo* FieldList::FindOperation(std::string_view name) const {
    // Same order rule as `FindField`: the earliest entry of that name is the one found.
    for (const OperationInfo& o : operations)
        if (o.name == name) return &o;
    return nullptr;
}

// Numbers follow the C rule that anything but 0 is true, for integers only. A float, a text or an
// empty value is refused, and `to` is then left untouched.
bool ConvertEventValue(const EventValue& from, bool& to) {
    if (auto* b = std::get_if<bool>(&from)) return to = *b, true;
    if (auto* i = std::get_if<int>(&from)) return to = *i != 0, true;
    return false;
}
// A float is cut toward zero, so 2.9 gives 2 and -2.9 gives -2.
bool ConvertEventValue(const EventValue& from, int& to) {
    if (auto* i = std::get_if<int>(&from)) return to = *i, true;
    if (auto* f = std::get_if<float>(&from)) return to = static_cast<int>(*f), true;
    if (auto* b = std::get_if<bool>(&from)) return to = *b ? 1 : 0, true;
    return false;
}
// Unlike the integer version, this one refuses a bool.
bool ConvertEventValue(const EventValue& from, float& to) {
    if (auto* f = std::get_if<float>(&from)) return to = *f, true;
    if (auto* i = std::get_if<int>(&from)) return to = static_cast<float>(*i), true;
    return false;
}
// Only text converts to text; numbers are not formatted.
bool ConvertEventValue(const EventValue& from, std::string& to) {
    if (auto* s = std::get_if<std::string>(&from)) return to = *s, true;
    return false;
}

namespace {

// Carries a pair of plain function pointers, so one class serves all the simple types. The macro
// below makes one static instance per type, from lambdas that capture nothing and can therefore
// become such pointers.
struct PlainCodec : FieldCodec {
    using ReadFn = bool (*)(const json&, void*);
    using WriteFn = void (*)(json&, const void*);
    PlainCodec(const char* expected, ReadFn read, WriteFn write) : expected(expected), read(read), write(write) {}
    void Read(const json& value, void* field, ReadContext& ctx) const override {
        // The read function only says whether the value fit; the message is built here from the
        // type's `expected` text.
        if (!read(value, field)) ctx.Error(fmt::format("expected {}", expected));
    }
    void Write(json& out, const void* field, const WriteContext&) const override { write(out, field); }
    const char* expected;
    ReadFn read;
    WriteFn write;
};

// Checks the length and every entry before writing the first float, so a failed read changes
// nothing. The Color codec depends on this: it tries four floats, then three, and sets alpha to 1
// in the second case. Callers pass the address of the first member, so the n floats must lie next
// to each other in the type.
bool ReadFloats(const json& v, float* out, std::size_t n) {
    if (!v.is_array() || v.size() != n) return false;
    for (std::size_t i = 0; i < n; ++i)
        if (!v[i].is_number()) return false;
    for (std::size_t i = 0; i < n; ++i) out[i] = v[i].get<float>();
    return true;
}

void WriteFloats(json& out, const float* in, std::size_t n) {
    out = json::array();
    for (std::size_t i = 0; i < n; ++i) out.push_back(ShortestDouble(in[i]));
}

}  // namespace

#define ENGINE_DEFINE_CODEC(T, expected, readBody, writeBody)  \
    const FieldCodec& Codec<T>::Get() {                        \
        using Value = T;                                       \
        static const PlainCodec codec(                         \
            expected,                                          \
            [](const json& v, void* f) -> bool {               \
                auto& x = *static_cast<Value*>(f);             \
                readBody;                                      \
            },                                                 \
            [](json& out, const void* f) {                     \
                const auto& x = *static_cast<const Value*>(f); \
                writeBody;                                     \
            });                                                \
        return codec;                                          \
    }

ENGINE_DEFINE_CODEC(bool, "true or false", if (!v.is_boolean()) return false; x = v.get<bool>(); return true;, out = x)
ENGINE_DEFINE_CODEC(
    int, "a whole number",
    if (v.is_number_integer()) {
        // Fetched as 64 bits so that 3000000000 fails the range check instead of being narrowed to
        // some other int.
        const auto i = v.get<std::int64_t>();
        if (i < INT32_MIN || i > INT32_MAX) return false;
        x = static_cast<int>(i);
        return true;
    } if (v.is_number_float() && v.get<double>() == static_cast<double>(static_cast<int>(v.get<double>()))) {
        // Reached only if cutting off the fraction changed nothing: 2.0 is accepted as 2, while
        // 2.5 falls through and is refused.
        x = static_cast<int>(v.get<double>());
        return true;
    } return false;
    , out = x)
ENGINE_DEFINE_CODEC(float, "a number", if (!v.is_number()) return false; x = v.get<float>(); return true;
                    , out = ShortestDouble(x))
ENGINE_DEFINE_CODEC(std::string, "a text", if (!v.is_string()) return false; x = v.get<std::string>(); return true;
                    , out = x)
ENGINE_DEFINE_CODEC(Vector2, "[x, y]", return ReadFloats(v, &x.x, 2);, WriteFloats(out, &x.x, 2))
ENGINE_DEFINE_CODEC(Vector3, "[x, y, z]", return ReadFloats(v, &x.x, 3);, WriteFloats(out, &x.x, 3))
ENGINE_DEFINE_CODEC(Color, "[r, g, b, a] or [r, g, b]", if (ReadFloats(v, &x.r, 4)) return true;
                    if (!ReadFloats(v, &x.r, 3)) return false; x.a = 1; return true;, WriteFloats(out, &x.r, 4))
ENGINE_DEFINE_CODEC(Rect, "[x, y, width, height]", return ReadFloats(v, &x.x, 4);, WriteFloats(out, &x.x, 4))
ENGINE_DEFINE_CODEC(Quaternion, "Euler angles [x, y, z]", Vector3 e; if (!ReadFloats(v, &e.x, 3)) return false;
                    x = Quaternion::Euler(e); return true;, const Vector3 e = x.EulerAngles();
                    WriteFloats(out, &e.x, 3))
#undef ENGINE_DEFINE_CODEC

namespace codec {

std::size_t ArraySize(const json& value, ReadContext& ctx) {
    if (value.is_array()) return value.size();
    // The 0 returned after this error leaves the vector codec with no elements to read.
    ctx.Error("expected a list");
    return 0;
}
// No bounds check here; the caller keeps the index below what `ArraySize` returned.
const json& Element(const json& value, std::size_t index) { return value[index]; }
void MakeArray(json& out) { out = json::array(); }
// Adds a null element and returns a reference to it. A further append may move the array's
// storage, so each element has to be filled before the next one is added.
json& Append(json& out) { return out.emplace_back(); }
void WriteString(json& out, std::string_view text) { out = std::string(text); }
void WriteNull(json& out) { out = nullptr; }

// Accepts a name or its index. The result -1 tells the enum codec to leave the field as it was.
int ReadEnum(const json& value, const std::string_view* names, std::size_t count, ReadContext& ctx) {
    if (value.is_string()) {
        const std::string& s = value.get_ref<const std::string&>();
        for (std::size_t i = 0; i < count; ++i)
            if (names[i] == s) return static_cast<int>(i);
    } else if (value.is_number_integer()) {
        const auto i = value.get<std::int64_t>();
        if (i >= 0 && i < static_cast<std::int64_t>(count)) return static_cast<int>(i);
    }
    // An unknown name, an index out of range and a value of another type all end here, and the
    // message lists the allowed names.
    std::string list;
    for (std::size_t i = 0; i < count; ++i) list += (i ? ", " : "") + std::string(names[i]);
    ctx.Error(fmt::format("expected one of: {}", list));
    return -1;
}

namespace {

// Resolves a reference path against the holder ("Child", "../Sibling", ".") or the roots ("/Root/Child").
SceneObject* Resolve(std::string_view path, SceneObject* holder, const std::vector<SceneObject*>& roots,
                     Engine& engine) {
    if (path.starts_with('/')) {
        // "/Root/Child/Leaf" splits into `first` = "Root" and `below` = "Child/Leaf". For "/Root"
        // there is no second slash, so `first` takes the whole rest and `below` stays empty.
        std::string_view rest = path.substr(1);
        const std::size_t slash = rest.find('/');
        const std::string_view first = rest.substr(0, slash);
        const std::string_view below = slash == std::string_view::npos ? std::string_view{} : rest.substr(slash + 1);
        auto search = [&](const std::vector<SceneObject*>& list) -> SceneObject* {
            for (SceneObject* r : list)
                if (r->name == first) {
                    // A root with the right name but without the path below it does not end the
                    // search; another root of the same name may have it.
                    Transform* t = below.empty() ? &r->transform : r->transform.Find(below);
                    if (t) return &t->Object();
                }
            return nullptr;
        };
        // The order decides between equal names: the given roots come first, then the holder's
        // scene, the loaded scenes, and last the persistent scene. Objects of the tree being read
        // thus win over those already loaded.
        if (SceneObject* o = search(roots)) return o;
        if (holder)
            if (SceneObject* o = search(holder->GetScene().Roots())) return o;
        for (const auto& scene : engine.Scenes().Loaded())
            if (SceneObject* o = search(scene->Roots())) return o;
        return search(engine.PersistentScene().Roots());
    }
    // A relative path has no starting point without a holder.
    if (!holder) return nullptr;
    Transform* t = holder->transform.Find(path);
    return t ? &t->Object() : nullptr;
}

EventValue ToEventValue(const json& v) {
    if (v.is_boolean()) return v.get<bool>();
    // Must come before the `is_number` test, which also holds for integers and would turn them
    // into floats.
    if (v.is_number_integer()) return v.get<int>();
    if (v.is_number()) return v.get<float>();
    if (v.is_string()) return v.get<std::string>();
    // Null, lists and objects become the empty value, which a binding treats as having no argument
    // of its own.
    return {};
}

json FromEventValue(const EventValue& v) {
    return std::visit(
        [](const auto& x) -> json {
            using X = std::decay_t<decltype(x)>;
            if constexpr (std::is_same_v<X, std::monostate>)
                return nullptr;
            else if constexpr (std::is_same_v<X, float>)
                return ShortestDouble(x);
            else
                return x;
        },
        v);
}

}  // namespace

void ReadReference(const json& value, ReadContext& ctx, std::string_view wanted,
                   std::function<bool(SceneObject*)> bind) {
    if (value.is_null()) {
        // Null clears the field at once, as there is no path to wait for.
        bind(nullptr);
        return;
    }
    if (!value.is_string()) {
        ctx.Error("expected a path to an object");
        return;
    }
    std::string path = value.get<std::string>();
    // The callback outlives this call, so it owns copies of the path and of `wanted`. For a `Ref`
    // field, `bind` holds the field's raw address, so the field must not move before the callback
    // runs. The vector codec respects this by sizing the vector once, before it reads any element.
    ctx.deferred_.push_back({ctx.Holder(), ctx.objectPath_, ctx.Field(),
                             [path, wanted = std::string(wanted), bind = std::move(bind)](ReadContext& c) {
                                 SceneObject* target = Resolve(path, c.Holder(), c.Roots(), c.GetEngine());
                                 if (!target)
                                     c.Error(fmt::format("no object at '{}'", path));
                                 else if (!bind(target))
                                     c.Error(fmt::format("'{}' has no {} of the needed type", path, wanted));
                             }});
}

void WriteReference(json& out, const SceneObject* target, const WriteContext& ctx) {
    if (!target) {
        out = nullptr;
        return;
    }
    // Only a target inside the tree being written gets a relative path; others are written with
    // their full path.
    const SceneObject* root = ctx.Root();
    if (root && ctx.holder && target->transform.IsChildOf(root->transform)) {
        // Relative to the holder, so that a copy of the tree points into the copy.
        std::vector<const Transform*> up;
        // Lists the holder, its parent and so on upward, so an entry's index equals the number of
        // ".." steps needed to reach it.
        for (const Transform* t = &ctx.holder->transform; t; t = t->Parent()) up.push_back(t);
        std::vector<std::string> down;
        const Transform* t = &target->transform;
        std::size_t ups = 0;
        // Climbs from the target to the nearest ancestor shared with the holder, noting names on
        // the way. With the holder at A/B/C and the target at A/D/E, `down` becomes E, D and A is
        // found at index 2, giving "../../D/E".
        for (; t; t = t->Parent()) {
            auto it = std::find(up.begin(), up.end(), t);
            if (it != up.end()) {
                ups = static_cast<std::size_t>(it - up.begin());
                break;
            }
            down.push_back(t->Object().name);
        }
        std::string path;
        for (std::size_t i = 0; i < ups; ++i) path += path.empty() ? ".." : "/..";
        // The names were gathered from the target upward, so they are joined in reverse.
        for (auto it = down.rbegin(); it != down.rend(); ++it) path += (path.empty() ? "" : "/") + *it;
        // An empty path means that the target is the holder itself.
        out = path.empty() ? "." : path;
        return;
    }
    out = target->Path();
}

std::shared_ptr<Asset> ReadAsset(const json& value, ReadContext& ctx,
                                 const std::function<std::shared_ptr<Asset>(Engine&, const std::string&)>& load) {
    // Null is a valid way to name no asset and gives an empty pointer without an error.
    if (value.is_null()) return nullptr;
    if (!value.is_string()) {
        ctx.Error("expected the name of an asset");
        return nullptr;
    }
    // Loaded immediately, not deferred, because an asset name does not depend on the object tree.
    return load(ctx.GetEngine(), value.get<std::string>());
}

namespace {

using Subscribe = std::function<void(const std::function<void(const EventValue&)>&, Ref<EngineObject>)>;

// The live component of `type` on the object at the root path `path`, or null.
Component* FindOperationTarget(Engine& engine, std::string_view path, const ComponentType* type) {
    // With no holder and no roots given, only the loaded scenes and the persistent scene are
    // searched, and a relative path finds nothing.
    SceneObject* target = Resolve(path, nullptr, {}, engine);
    if (!target || target->IsDestroying()) return nullptr;
    for (Component* comp : target->Components())
        if (comp->Type() == type && !comp->IsBeingDestroyed()) return comp;
    return nullptr;
}

// Finds what a binding names and subscribes it; the subscription ends with the component (or object) it calls, or,
// for a path from the roots, with the object that holds the event.
void Bind(const PersistentCall& call, ReadContext& c, const Subscribe& subscribe) {
    SceneObject* target = Resolve(call.target, c.Holder(), c.Roots(), c.GetEngine());
    if (!target) return c.Error(fmt::format("no object at '{}'", call.target));
    const EventValue fixed = call.argument;
    // An argument written in the binding replaces the one the event sends. With `false` bound, an
    // event raised with `true` still passes `false`; with nothing bound, the event's value goes
    // through.
    auto argument = [fixed](const EventValue& v) { return std::holds_alternative<std::monostate>(fixed) ? v : fixed; };
    if (call.call == "SceneObject.SetActive") {
        // The one operation of objects themselves: showing and hiding them.
        subscribe(
            [target, argument](const EventValue& v) {
                bool on = false;
                // If the value cannot become a bool, the object keeps its state.
                if (ConvertEventValue(argument(v), on)) target->SetActive(on);
            },
            Ref<EngineObject>(target));
        return;
    }
    // "Text.Play" asks for `Play` on a component of type Text. A bare "Play" has an empty type
    // name and matches the first component that offers the operation.
    const std::size_t dot = call.call.find('.');
    const std::string_view typeName =
        dot == std::string::npos ? std::string_view{} : std::string_view(call.call).substr(0, dot);
    const std::string_view opName =
        dot == std::string::npos ? std::string_view(call.call) : std::string_view(call.call).substr(dot + 1);
    for (Component* comp : target->Components()) {
        const ComponentType* type = comp->Type();
        if (!type || (!typeName.empty() && type->name != typeName)) continue;
        const OperationInfo* op = type->fields.FindOperation(opName);
        // A component without the operation is passed over, since a later one on the same object
        // may have it.
        if (!op) continue;
        // Relative bindings, and those without a holder, are fixed to this component. Capturing
        // its raw pointer relies on the subscription ending with the component, which is passed as
        // the owner.
        if (!call.target.starts_with('/') || !c.Holder()) {
            subscribe([op, type, comp, argument](const EventValue& v) { op->call(type->self(comp), argument(v)); },
                      Ref<EngineObject>(comp));
            return;
        }
        // A path from the roots names whatever object stands there when the event is raised. A scene's own copy of
        // an object that is kept across loads removes itself when it starts (the music of every scene), and its
        // controls must then reach the kept one.
        Engine* engine = &c.GetEngine();
        subscribe(
            [op, type, engine, path = call.target, bound = Ref<Component>(comp),
             argument](const EventValue& v) mutable {
                // Looks the path up again only when the remembered component is gone, and keeps
                // the result for later calls, which is why the lambda is `mutable`.
                if (!bound) bound = FindOperationTarget(*engine, path, type);
                // If nothing stands at the path right now, the call is dropped and a later event
                // tries again.
                if (Component* now = bound.TryGet()) op->call(type->self(now), argument(v));
            },
            Ref<EngineObject>(c.Holder()));
        return;
    }
    c.Error(fmt::format("'{}' has no operation '{}'", call.target, call.call));
}

}  // namespace

void ReadCalls(const json& value, ReadContext& ctx, std::vector<PersistentCall>& calls, const Subscribe& subscribe) {
    if (!value.is_array()) {
        ctx.Error("expected a list of bindings");
        return;
    }
    for (const json& b : value) {
        if (!b.is_object() || !b.contains("target") || !b["target"].is_string() || !b.contains("call") ||
            !b["call"].is_string()) {
            ctx.Error("a binding needs \"target\" and \"call\"");
            // A malformed entry is reported and skipped; the other bindings are still read.
            continue;
        }
        // A missing argument and an explicit null both give the empty value, so the event's own
        // argument is used.
        PersistentCall call{b["target"].get<std::string>(), b["call"].get<std::string>(),
                            b.contains("argument") ? ToEventValue(b["argument"]) : EventValue{}};
        // Recorded before the target is looked up, so `WriteCalls` can write the binding back even
        // if connecting it fails later.
        calls.push_back(call);
        ctx.deferred_.push_back({ctx.Holder(), ctx.objectPath_, ctx.Field(),
                                 [call, subscribe](ReadContext& c) { Bind(call, c, subscribe); }});
    }
}

void WriteCalls(json& out, const std::vector<PersistentCall>& calls) {
    out = json::array();
    for (const PersistentCall& c : calls) {
        json b = {{"target", c.target}, {"call", c.call}};
        // Left out when empty, which `ReadCalls` reads back as the same empty value.
        if (!std::holds_alternative<std::monostate>(c.argument)) b["argument"] = FromEventValue(c.argument);
        out.push_back(std::move(b));
    }
}

// The `Ref` codec casts the result straight to its own type, so `is` must hold only for components
// that really are of that type. An object being destroyed yields none of its components.
Component* FindComponent(SceneObject* target, bool (*is)(Component*)) {
    if (!target) return nullptr;
    for (Component* c : target->Components())
        if (is(c) && !target->IsDestroying()) return c;
    return nullptr;
}

void ReadStruct(const json& value, void* self, const FieldList& list, ReadContext& ctx) {
    if (!value.is_object()) return ctx.Error("expected an object of settings");
    // Kept as a copy because the loop below changes the context's field name.
    const std::string outer = ctx.Field();
    // Goes through the keys present in the JSON, so settings it does not mention keep their
    // current values.
    for (const auto& [key, v] : value.items()) {
        // Nested structs build up a dotted name: a key "size" inside the field "style" is reported
        // as "style.size".
        ctx.SetField(fmt::format("{}.{}", outer, key));
        const FieldInfo* f = list.FindField(key);
        if (!f) {
            ctx.Error("unknown setting");
        } else if (!f->access) {
            // A property added with `Property` has no `access` function, and so no address to read
            // into.
            ctx.Error("can only be read");
        } else {
            f->codec->Read(v, f->access(self), ctx);
        }
    }
    // Restored so that errors the caller reports next name its own field and not the last key read
    // here.
    ctx.SetField(outer);
}

void WriteStruct(json& out, const void* self, const FieldList& list, const WriteContext& ctx) {
    out = json::object();
    for (const FieldInfo& f : list.fields) {
        // Indexing by name creates the entry, and the codec then fills it in place.
        json& slot = out[f.name];
        if (f.access)
            f.codec->Write(slot, f.access(const_cast<void*>(self)), ctx);
        else
            f.compute(const_cast<void*>(self), [&](const void* v) { f.codec->Write(slot, v, ctx); });
    }
}

}  // namespace codec

}  // namespace engine
