#include "app/system_prompts.hpp"

#include <string>

#include "engine/device/device.hpp"
#include "engine/graphics/graphics.hpp"
#include "engine/scene/engine.hpp"
#include "engine/ui/gui.hpp"

namespace app {

namespace {

const char* Question(const std::string& permission) {
    if (permission == engine::kCameraPermission)
        return "<size=26>Allow Velmora to take pictures and record video?</size>";
    return "<size=26>Allow Velmora to access photos, media and files on your device?</size>";
}

}  // namespace

void ShowSystemPrompts(engine::Engine& engine) {
    // Before the interface pass ends, after every component has drawn: the prompt lies on top.
    engine.AddHook(engine::Hook::AfterGui, -100, [&engine] {
        auto& device = engine.Get<engine::Device>();
        if (device.OpenPrompts().empty()) return;
        const std::string permission = device.OpenPrompts().front();
        const auto& graphics = engine.Get<engine::Graphics>();
        // Low on the screen and to the left, on whole pixels, as a device's own prompt sits: over the empty lower
        // left of a centred rationale window, clear of its text and of its OK button on the right.
        const int left = graphics.ScreenWidth() / 2 - 480, top = graphics.ScreenHeight() - 250;
        const engine::Rect rect{static_cast<float>(left), static_cast<float>(top), 600, 240};
        auto& gui = engine.Get<engine::Gui>();
        gui.ModalWindow(
            1000, rect,
            [&](int) {
                gui.Label({24, 36, 552, 110}, Question(permission));
                if (gui.Button({24, 160, 264, 60}, "<size=24>Don't allow</size>")) device.Answer(permission, false);
                if (gui.Button({312, 160, 264, 60}, "<size=24>Allow</size>")) device.Answer(permission, true);
            },
            "Velmora");
    });
}

}  // namespace app
