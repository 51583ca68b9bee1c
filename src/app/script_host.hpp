#pragma once
// The script lines that need input and the picture, played through the real input and the real hit test.

#include <functional>
#include <string>
#include <vector>

#include "app/script_player.hpp"
#include "engine/core/math.hpp"

namespace engine {
class Engine;
}
namespace desktop {
class Window;
}

namespace app {

class ProgramHost final : public ScriptHost {
public:
    /// `window` may be null (headless): then only `screenshot` fails.
    ProgramHost(engine::Engine& engine, desktop::Window* window, std::function<void()> runFrame)
        : engine_(engine), window_(window), runFrame_(std::move(runFrame)) {}

    std::string Hold(const std::vector<std::string>& keys) override;
    std::string Axis(const std::string& name, float value) override;
    std::string TapObject(const std::string& object) override;
    std::string TapPoint(float x, float y) override;
    std::string Point(float x, float y) override;
    std::string Slide(const std::string& object, float fraction) override;
    std::string Screenshot(const std::string& file) override;

private:
    /// Where the object shows on screen, or why it cannot be pressed there.
    std::string Locate(const std::string& object, engine::Vector2& at);
    void Press(engine::Vector2 at, bool down);

    engine::Engine& engine_;
    desktop::Window* window_;
    std::function<void()> runFrame_;
};

}  // namespace app
