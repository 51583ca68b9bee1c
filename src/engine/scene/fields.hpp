#pragma once
// Settings and operations that a type lists once, beside its code, for the scene reader, copies and `print`.
//
//     class FadeText final : public Component {
//     public:
//         float fadeSpeed = 0;
//         Ref<Text> textC;
//         void Play();
//         static void Describe(Fields<FadeText>& f) {
//             f("fadeSpeed", &FadeText::fadeSpeed)("textC", &FadeText::textC).Operation("Play", &FadeText::Play);
//         }
//     };
//
// Field types: bool, int, float, std::string, Vector2, Vector3, Quaternion (as Euler degrees), Color, enums with
// `EnumNames`, std::vector of any of these, `Ref` to a scene object or a component, `std::shared_ptr` to an asset
// (by name), `Event`s (bindings to operations), and structs with their own `Describe`.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/event.hpp"
#include "engine/core/math.hpp"
#include "engine/core/object.hpp"
#include "engine/scene/component_cast.hpp"

namespace engine {

class Asset;
class Component;
class Engine;
class ReadContext;
class SceneObject;
class WriteContext;

struct FieldCodec {
    virtual ~FieldCodec() = default;
    /// Reads `value` into `field`; problems go to `ctx.Error`, leaving the field as it was.
    virtual void Read(const nlohmann::json& value, void* field, ReadContext& ctx) const = 0;
    virtual void Write(nlohmann::json& out, const void* field, const WriteContext& ctx) const = 0;
};

/// `Codec<T>::Get()` reads and writes a field of type T.
template <class T, class = void>
struct Codec;

struct FieldInfo {
    std::string name;
    const FieldCodec* codec;
    std::function<void*(void*)> access;  // the described object -> the field; null for a read-only property
    /// For a read-only property: computes the value and hands its address to the callback.
    std::function<void(void*, const std::function<void(const void*)>&)> compute;
};

struct OperationInfo {
    std::string name;
    std::function<void(void*, const EventValue&)> call;  // the described object, the argument
};

struct FieldList {
    std::vector<FieldInfo> fields;
    std::vector<OperationInfo> operations;
    const FieldInfo* FindField(std::string_view name) const;
    const OperationInfo* FindOperation(std::string_view name) const;
};

/// Converts an event's argument, or a bound one, to what an operation takes; false when it cannot.
bool ConvertEventValue(const EventValue& from, bool& to);
bool ConvertEventValue(const EventValue& from, int& to);
bool ConvertEventValue(const EventValue& from, float& to);
bool ConvertEventValue(const EventValue& from, std::string& to);

template <class C>
class Fields {
public:
    using Self = std::function<void*(void*)>;
    explicit Fields(FieldList& list, Self self = [](void* p) { return p; }) : list_(list), self_(std::move(self)) {}

    template <class M>
        requires std::is_member_object_pointer_v<M>
    Fields& operator()(std::string_view name, M member) {
        using F = std::remove_cvref_t<decltype(std::declval<C&>().*member)>;
        list_.fields.push_back(
            {std::string(name), &Codec<F>::Get(),
             [self = self_, member](void* p) -> void* { return &(static_cast<C*>(self(p))->*member); }, nullptr});
        return *this;
    }

    /// A setting that is not a member of its own, such as an entry of a list that the type sizes itself: `get`
    /// gives the setting of the described object, of type F.
    template <class F, class Get>
    Fields& Field(std::string_view name, Get get) {
        list_.fields.push_back({std::string(name), &Codec<F>::Get(),
                                [self = self_, get](void* p) -> void* {
                                    F& field = get(*static_cast<C*>(self(p)));
                                    return &field;
                                },
                                nullptr});
        return *this;
    }

    /// A computed value that `print` shows and content cannot set.
    template <class R, class B>
    Fields& Property(std::string_view name, R (B::*getter)() const) {
        using V = std::remove_cvref_t<R>;
        list_.fields.push_back({std::string(name), &Codec<V>::Get(), nullptr,
                                [self = self_, getter](void* p, const std::function<void(const void*)>& use) {
                                    const V value = (static_cast<C*>(self(p))->*getter)();
                                    use(&value);
                                }});
        return *this;
    }

    template <class R, class B>
    Fields& Operation(std::string_view name, R (B::*fn)()) {
        list_.operations.push_back(
            {std::string(name), [self = self_, fn](void* p, const EventValue&) { (static_cast<C*>(self(p))->*fn)(); }});
        return *this;
    }
    template <class R, class B, class A>
    Fields& Operation(std::string_view name, R (B::*fn)(A)) {
        using Arg = std::remove_cvref_t<A>;
        list_.operations.push_back({std::string(name), [self = self_, fn](void* p, const EventValue& v) {
                                        Arg a{};
                                        if (ConvertEventValue(v, a)) (static_cast<C*>(self(p))->*fn)(a);
                                    }});
        return *this;
    }

    /// Lists a base class's fields and operations as this type's own.
    template <class Base>
    Fields& Include() {
        Fields<Base> base(list_,
                          [self = self_](void* p) -> void* { return static_cast<Base*>(static_cast<C*>(self(p))); });
        Base::Describe(base);
        return *this;
    }

private:
    FieldList& list_;
    Self self_;
};

template <class T>
concept Described = requires(Fields<T>& f) { T::Describe(f); };

/// Names of an enum's values, in order from 0: `template <> struct EnumNames<E> { static constexpr ... names; };`
template <class E>
struct EnumNames;

/// A typed handle to something loaded from the content.
class Asset {
public:
    virtual ~Asset() = default;
    std::string name;
};

// Building blocks of the templated codecs; their bodies live with the reader.
namespace codec {
std::size_t ArraySize(const nlohmann::json& value, ReadContext& ctx);
const nlohmann::json& Element(const nlohmann::json& value, std::size_t index);
void MakeArray(nlohmann::json& out);
nlohmann::json& Append(nlohmann::json& out);
int ReadEnum(const nlohmann::json& value, const std::string_view* names, std::size_t count, ReadContext& ctx);
void WriteString(nlohmann::json& out, std::string_view text);
void WriteNull(nlohmann::json& out);
/// Resolves a path once the whole tree is built; `bind` gets the object and says whether it fit the field.
void ReadReference(const nlohmann::json& value, ReadContext& ctx, std::string_view wanted,
                   std::function<bool(SceneObject*)> bind);
void WriteReference(nlohmann::json& out, const SceneObject* target, const WriteContext& ctx);
std::shared_ptr<Asset> ReadAsset(const nlohmann::json& value, ReadContext& ctx,
                                 const std::function<std::shared_ptr<Asset>(Engine&, const std::string&)>& load);
void ReadCalls(const nlohmann::json& value, ReadContext& ctx, std::vector<PersistentCall>& calls,
               const std::function<void(const std::function<void(const EventValue&)>&, Ref<EngineObject>)>& subscribe);
void WriteCalls(nlohmann::json& out, const std::vector<PersistentCall>& calls);
/// The first live component on `target` for which `is` holds; null for a null target.
Component* FindComponent(SceneObject* target, bool (*is)(Component*));
void ReadStruct(const nlohmann::json& value, void* self, const FieldList& list, ReadContext& ctx);
void WriteStruct(nlohmann::json& out, const void* self, const FieldList& list, const WriteContext& ctx);
}  // namespace codec

#define ENGINE_PLAIN_CODEC(T)           \
    template <>                         \
    struct Codec<T> {                   \
        static const FieldCodec& Get(); \
    }
ENGINE_PLAIN_CODEC(bool);
ENGINE_PLAIN_CODEC(int);
ENGINE_PLAIN_CODEC(float);
ENGINE_PLAIN_CODEC(std::string);
ENGINE_PLAIN_CODEC(Vector2);
ENGINE_PLAIN_CODEC(Vector3);
ENGINE_PLAIN_CODEC(Quaternion);
ENGINE_PLAIN_CODEC(Color);
ENGINE_PLAIN_CODEC(Rect);
#undef ENGINE_PLAIN_CODEC

template <class T>
struct Codec<std::vector<T>> : FieldCodec {
    void Read(const nlohmann::json& value, void* field, ReadContext& ctx) const override {
        auto& v = *static_cast<std::vector<T>*>(field);
        const std::size_t n = codec::ArraySize(value, ctx);
        v.clear();
        v.resize(n);
        for (std::size_t i = 0; i < n; ++i) Codec<T>::Get().Read(codec::Element(value, i), &v[i], ctx);
    }
    void Write(nlohmann::json& out, const void* field, const WriteContext& ctx) const override {
        codec::MakeArray(out);
        for (const T& e : *static_cast<const std::vector<T>*>(field))
            Codec<T>::Get().Write(codec::Append(out), &e, ctx);
    }
    static const FieldCodec& Get() {
        static const Codec instance;
        return instance;
    }
};

template <class E>
struct Codec<E, std::enable_if_t<std::is_enum_v<E>>> : FieldCodec {
    void Read(const nlohmann::json& value, void* field, ReadContext& ctx) const override {
        const int i = codec::ReadEnum(value, std::data(EnumNames<E>::names), std::size(EnumNames<E>::names), ctx);
        if (i >= 0) *static_cast<E*>(field) = static_cast<E>(i);
    }
    void Write(nlohmann::json& out, const void* field, const WriteContext&) const override {
        const auto i = static_cast<std::size_t>(*static_cast<const E*>(field));
        codec::WriteString(out, i < std::size(EnumNames<E>::names) ? EnumNames<E>::names[i] : std::string_view("?"));
    }
    static const FieldCodec& Get() {
        static const Codec instance;
        return instance;
    }
};

template <class T>
struct Codec<Ref<T>> : FieldCodec {
    void Read(const nlohmann::json& value, void* field, ReadContext& ctx) const override {
        auto* ref = static_cast<Ref<T>*>(field);
        codec::ReadReference(value, ctx, WantedName(), [ref](SceneObject* target) {
            if constexpr (std::is_same_v<T, SceneObject>) {
                *ref = Ref<T>(target);
                return true;
            } else {
                T* c = static_cast<T*>(
                    codec::FindComponent(target, [](Component* x) { return ComponentAs<T>(x) != nullptr; }));
                *ref = Ref<T>(c);
                return c != nullptr || target == nullptr;
            }
        });
    }
    void Write(nlohmann::json& out, const void* field, const WriteContext& ctx) const override {
        const T* t = static_cast<const Ref<T>*>(field)->TryGet();
        if constexpr (std::is_same_v<T, SceneObject>)
            codec::WriteReference(out, t, ctx);
        else
            codec::WriteReference(out, t ? &t->Object() : nullptr, ctx);
    }
    static std::string_view WantedName() { return std::is_same_v<T, SceneObject> ? "object" : "component"; }
    static const FieldCodec& Get() {
        static const Codec instance;
        return instance;
    }
};

template <class T>
struct Codec<std::shared_ptr<T>, std::enable_if_t<std::is_base_of_v<Asset, T>>> : FieldCodec {
    void Read(const nlohmann::json& value, void* field, ReadContext& ctx) const override;
    void Write(nlohmann::json& out, const void* field, const WriteContext&) const override {
        const auto& p = *static_cast<const std::shared_ptr<T>*>(field);
        if (p)
            codec::WriteString(out, p->name);
        else
            codec::WriteNull(out);
    }
    static const FieldCodec& Get() {
        static const Codec instance;
        return instance;
    }
};

template <class... Args>
struct Codec<Event<Args...>> : FieldCodec {
    void Read(const nlohmann::json& value, void* field, ReadContext& ctx) const override {
        auto* event = static_cast<Event<Args...>*>(field);
        codec::ReadCalls(value, ctx, event->persistentCalls,
                         [event](const std::function<void(const EventValue&)>& call, Ref<EngineObject> owner) {
                             event->Subscribe(owner, [call](const Args&... args) { call(ToValue(args...)); });
                         });
    }
    void Write(nlohmann::json& out, const void* field, const WriteContext&) const override {
        codec::WriteCalls(out, static_cast<const Event<Args...>*>(field)->persistentCalls);
    }
    static EventValue ToValue() { return {}; }
    template <class A>
    static EventValue ToValue(const A& a) {
        if constexpr (std::is_constructible_v<EventValue, A>)
            return EventValue(a);
        else
            return {};
    }
    static const FieldCodec& Get() {
        static const Codec instance;
        return instance;
    }
};

template <Described S>
struct Codec<S> : FieldCodec {
    void Read(const nlohmann::json& value, void* field, ReadContext& ctx) const override {
        codec::ReadStruct(value, field, List(), ctx);
    }
    void Write(nlohmann::json& out, const void* field, const WriteContext& ctx) const override {
        codec::WriteStruct(out, field, List(), ctx);
    }
    static const FieldList& List() {
        static const FieldList list = [] {
            FieldList l;
            Fields<S> f(l);
            S::Describe(f);
            return l;
        }();
        return list;
    }
    static const FieldCodec& Get() {
        static const Codec instance;
        return instance;
    }
};

}  // namespace engine
