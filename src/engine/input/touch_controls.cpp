/*
 * Joins the on-screen controls to the raw input. SetVirtualKey only moves a count; Latch, run from
 * the input hook, turns the counts into held_ and keeps the former set in previous_, so a virtual
 * press or release is the difference between two latches.
 */
#include "engine/input/touch_controls.hpp"

namespace engine {

TouchControls::TouchControls(Engine& engine) : input_(engine.Get<Input>()) {
    engine.AddHook(Hook::Input, 1000, [this] { Latch(); });
}

void TouchControls::SetVirtualKey(KeyCode key, bool held) {
    int& n = pendingCount_[key];
    n += held ? 1 : -1;
    // A release without a press stays at zero, so the next press still counts to 1 and holds.
    if (n < 0) n = 0;
}

void TouchControls::Latch() {
    previous_ = held_;
    held_.clear();
    for (const auto& [key, count] : pendingCount_)
        if (count > 0) held_[key] = true;
}

bool TouchControls::GetKey(KeyCode key) const { return input_.GetKey(key) || held_.contains(key); }

bool TouchControls::GetKeyDown(KeyCode key) const {
    const bool virtualDown = held_.contains(key) && !previous_.contains(key) && !input_.GetKey(key);
    return input_.GetKeyDown(key) || (virtualDown && !input_.RawKey(key));
}

bool TouchControls::GetKeyUp(KeyCode key) const {
    const bool virtualUp = previous_.contains(key) && !held_.contains(key) && !input_.GetKey(key);
    // A raw release goes unreported while a finger still holds the key.
    return (input_.GetKeyUp(key) && !held_.contains(key)) || virtualUp;
}

float TouchControls::GetAxis(std::string_view name) const {
    float v = input_.GetAxis(name);
    if (auto it = axes_.find(name); it != axes_.end()) v += it->second;
    if (name == "Horizontal" || name == "Vertical") v = Clamp(v, -1.0f, 1.0f);
    return v;
}

}  // namespace engine
