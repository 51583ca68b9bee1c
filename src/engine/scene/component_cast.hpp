#pragma once
// Asking whether a component is a T without searching the class tree at each question. Every concrete component
// class gets a dense id when its first instance is attached; whether that class is a T, and where its T lies, is
// worked out once for the pair by the language's own cast and kept in a table per T.
//
// Components are made, attached and looked up on the main thread only, which is what lets the tables go unlocked.

#include <cstddef>
#include <cstdint>
#include <limits>
#include <type_traits>
#include <typeinfo>
#include <vector>

namespace engine {

class Component;

/// The dense id of a concrete component class, given on first sight, from 1 up.
std::uint32_t ComponentClassId(const std::type_info& type);

namespace detail {

inline constexpr std::ptrdiff_t kCastUnknown = std::numeric_limits<std::ptrdiff_t>::min();
inline constexpr std::ptrdiff_t kCastNone = std::numeric_limits<std::ptrdiff_t>::max();
/// By class id: the offset from a component of that class to its T, or one of the two marks above.
template <class T>
inline std::vector<std::ptrdiff_t> castOffsets;

}  // namespace detail

/// `from` as a T, or null: what `dynamic_cast` gives, from a table once the pair of classes has been seen. `C` is
/// `Component` or a class derived from it, named by the caller's template so that it may still be incomplete there.
template <class T, class C>
T* ComponentAs(C* from) {
    using Base = std::conditional_t<std::is_const_v<C>, const Component, Component>;
    using Byte = std::conditional_t<std::is_const_v<C>, const char, char>;
    if (!from) return nullptr;
    Base* c = static_cast<Base*>(from);  // offsets are kept from the component base, whatever the caller holds
    std::vector<std::ptrdiff_t>& offsets = detail::castOffsets<std::remove_cv_t<T>>;
    const std::uint32_t id = c->ClassId();
    if (id >= offsets.size()) offsets.resize(id + 1, detail::kCastUnknown);
    std::ptrdiff_t& offset = offsets[id];
    if (offset == detail::kCastUnknown) {
        T* t = dynamic_cast<T*>(c);
        offset = t ? reinterpret_cast<const char*>(t) - reinterpret_cast<const char*>(c) : detail::kCastNone;
        return t;
    }
    if (offset == detail::kCastNone) return nullptr;
    return reinterpret_cast<T*>(reinterpret_cast<Byte*>(c) + offset);
}

}  // namespace engine
