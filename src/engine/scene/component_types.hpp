#pragma once
// The component types that content may name, each with its settings and operations.
//
// The program registers every type once at start: `types.Add<FadeText>("FadeText")`. A type with a static
// `Describe(Fields<T>&)` lists its settings there; scenes, copies and `print` use that list.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "engine/scene/component.hpp"
#include "engine/scene/fields.hpp"
#include "engine/scene/resources.hpp"

namespace engine {

struct ComponentType {
    std::string name;
    std::function<Component*()> make;
    void* (*self)(Component*) = nullptr;  // the component as the described type
    FieldList fields;
};

class ComponentTypes {
public:
    template <class T>
    const ComponentType& Add(std::string_view name) {
        auto type = std::make_unique<ComponentType>();
        type->name = name;
        type->make = [] { return static_cast<Component*>(new T()); };
        type->self = [](Component* c) -> void* { return static_cast<T*>(c); };
        if constexpr (Described<T>) {
            Fields<T> f(type->fields);
            T::Describe(f);
        }
        const ComponentType& added = *type;
        byType_[std::type_index(typeid(T))] = type.get();
        byName_[added.name] = type.get();
        types_.push_back(std::move(type));
        return added;
    }
    const ComponentType* Find(std::string_view name) const {
        auto it = byName_.find(name);
        return it == byName_.end() ? nullptr : it->second;
    }
    const ComponentType* Find(std::type_index type) const {
        auto it = byType_.find(type);
        return it == byType_.end() ? nullptr : it->second;
    }
    std::vector<std::string> Names() const;

private:
    std::vector<std::unique_ptr<ComponentType>> types_;
    std::map<std::string, ComponentType*, std::less<>> byName_;
    std::map<std::type_index, ComponentType*> byType_;
};

}  // namespace engine
