#pragma once
// The touch-controls layer: what the game's controllers read instead of the raw input.
//
// It adds the on-screen sticks and buttons to the keyboard and mouse: a virtual key held by a finger reads like the
// real key, and a stick's axis adds to the keyboard's. Several fingers may hold several controls at once.

#include <map>
#include <string>
#include <string_view>

#include "engine/input/input.hpp"
#include "engine/scene/engine.hpp"

namespace engine {

class TouchControls final : public Service {
public:
    explicit TouchControls(Engine& engine);

    bool GetKey(KeyCode key) const;
    bool GetKeyDown(KeyCode key) const;
    bool GetKeyUp(KeyCode key) const;
    bool GetMouseButton(int button) const { return GetKey(Mouse(button)); }
    bool GetMouseButtonDown(int button) const { return GetKeyDown(Mouse(button)); }
    bool GetMouseButtonUp(int button) const { return GetKeyUp(Mouse(button)); }
    /// The raw axis plus the sticks', within [-1, 1] for the key axes.
    float GetAxis(std::string_view name) const;
    Vector2 MousePosition() const { return input_.MousePosition(); }

    /// A control on screen holds or releases a key; counted per control, so two fingers on one key hold it once.
    void SetVirtualKey(KeyCode key, bool held);
    void SetVirtualAxis(std::string_view name, float value) { axes_[std::string(name)] = value; }

    /// The full-screen switch; the window follows it.
    bool fullScreen = false;
    void ToggleFullScreen() { fullScreen = !fullScreen; }

    /// Latches the virtual keys; runs after the raw input is latched.
    void Latch();

private:
    static KeyCode Mouse(int b) { return static_cast<KeyCode>(static_cast<int>(KeyCode::Mouse0) + b); }
    Input& input_;
    std::map<KeyCode, int> pendingCount_;
    std::map<KeyCode, bool> held_, previous_;
    std::map<std::string, float, std::less<>> axes_;
};

}  // namespace engine
