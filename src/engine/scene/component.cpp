/*
 * Hands a component's switching on or off and its routines to the engine, and deals out the class
 * ids that index the cast tables of `ComponentAs`.
 */
#include "engine/scene/component.hpp"

#include <typeindex>
#include <unordered_map>

#include "engine/scene/component_types.hpp"
#include "engine/scene/engine.hpp"

namespace engine {

std::uint32_t ComponentClassId(const std::type_info& type) {
    static std::unordered_map<std::type_index, std::uint32_t> ids;
    // The size is read before the insertion, so ids run 1, 2, 3 and a known class keeps its own; 0
    // stays free for unattached components.
    return ids.try_emplace(std::type_index(type), static_cast<std::uint32_t>(ids.size() + 1)).first->second;
}

std::string_view Component::TypeName() const { return type_ ? std::string_view(type_->name) : "Component"; }

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    GetEngine().EnableChanged(*this);
}

bool Component::IsActiveAndEnabled() const { return enabled_ && !destroying_ && object_->ActiveInHierarchy(); }

RoutineHandle Component::Start(Routine routine) {
    // `enabled_` is not asked here: a disabled component on an active object can still start a
    // routine.
    if (destroying_ || !object_->ActiveInHierarchy()) return {};
    return {GetEngine().Routines().Start(*this, std::move(routine))};
}

void Component::Stop(RoutineHandle handle) { GetEngine().Routines().Stop(handle.id); }
void Component::StopAllRoutines() { GetEngine().Routines().StopAll(*this); }
bool Component::IsRunning(RoutineHandle handle) const { return GetEngine().Routines().IsRunning(handle.id); }

std::vector<std::string> ComponentTypes::Names() const {
    std::vector<std::string> out;
    out.reserve(byName_.size());
    for (const auto& [name, type] : byName_) out.push_back(name);
    return out;
}

}  // namespace engine
