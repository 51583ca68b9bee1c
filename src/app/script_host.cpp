/*
 * Carries out script steps on the running engine by feeding its input as a player's hand would,
 * and reports each outcome as a string: empty for success, otherwise the reason. Hold, Axis and
 * Point only set input state and leave the running of frames to the caller. Taps and slides call
 * runFrame_ between changes, so that the engine sees every stage of the gesture. Objects named by
 * a script go through Locate first, which refuses those a player could not reach on screen.
 */
#include "app/script_host.hpp"

#include <algorithm>

#include <fmt/format.h>

#include "desktop/window.hpp"
#include "engine/graphics/graphics.hpp"
#include "engine/input/input.hpp"
#include "engine/scene/engine.hpp"
#include "engine/ui/gui.hpp"
#include "engine/ui/ui_system.hpp"

namespace app {

// All names are translated before the input is touched, so an unknown key leaves the held keys as
// they were.
std::string ProgramHost::Hold(const std::vector<std::string>& keys) {
    std::vector<engine::KeyCode> codes;
    for (const std::string& k : keys) {
        const engine::KeyCode code = engine::KeyFromName(k);
        if (code == engine::KeyCode::None) return fmt::format("unknown key '{}'", k);
        codes.push_back(code);
    }
    engine_.Get<engine::Input>().SetHeldKeys(codes);
    return {};
}

std::string ProgramHost::Axis(const std::string& name, float value) {
    engine_.Get<engine::Input>().SetAxis(name, value);
    return {};
}

void ProgramHost::Press(engine::Vector2 at, bool down) {
    engine::Input& input = engine_.Get<engine::Input>();
    input.SetPointer(at);
    input.SetKey(engine::KeyCode::Mouse0, down);
}

// Finds the screen point at which to press the object, and fails if a press there would not reach
// it. `at` may be filled in even on failure, so callers must check the returned reason first.
std::string ProgramHost::Locate(const std::string& name, engine::Vector2& at) {
    engine::SceneObject* object = engine_.Find(name);
    if (!object) return fmt::format("no active object '{}'", name);
    const engine::Graphics& g = engine_.Get<engine::Graphics>();
    const float w = static_cast<float>(g.ScreenWidth()), h = static_cast<float>(g.ScreenHeight());
    engine::UiSystem& ui = engine_.Get<engine::UiSystem>();
    if (const engine::UiRect* rect = object->GetComponent<engine::UiRect>()) {
        const engine::Rect r = rect->ScreenRect();
        at = {r.x + r.width / 2, r.y + r.height / 2};
        if (r.width <= 0 || r.height <= 0 || at.x < 0 || at.y < 0 || at.x >= w || at.y >= h)
            return fmt::format("'{}' is off screen", name);
        engine::SceneObject* hit = ui.HitTest(at);
        // A hit on a child or a parent counts as the object's own: a button is often hit through
        // its label, and a label through the button around it.
        const bool ours = hit && (hit == object || hit->transform.IsChildOf(object->transform) ||
                                  object->transform.IsChildOf(hit->transform));
        if (engine_.Get<engine::Gui>().Covers(at) || (hit && !ours))
            return fmt::format("'{}' is covered by '{}'", name, hit ? hit->name : std::string("a window"));
        // Nothing is in the way here, yet the hit test found nothing either, so a tap would
        // silently do nothing.
        if (!hit) return fmt::format("'{}' takes no presses", name);
        return {};
    }
    const engine::Camera* camera = g.MainCamera();
    if (!camera) return fmt::format("there is no camera to see '{}' through", name);
    engine::Vector3 centre = object->transform.Position();
    // A renderer's bounds give the middle of what is drawn; the transform's position, often at an
    // object's feet or edge, is the fallback.
    if (const auto* r = object->GetComponent<engine::Renderer>()) centre = r->WorldBounds().center;
    const engine::Vector3 p = camera->WorldToScreenPoint(centre);
    at = {p.x, p.y};
    // Depth is tested too, as a point behind the camera can still project to x and y inside the
    // window. The right and bottom edges are exclusive: at a width of 1280, x = 1279 is on screen
    // and 1280 is not.
    if (p.z <= 0 || p.x < 0 || p.y < 0 || p.x >= w || p.y >= h) return fmt::format("'{}' is off screen", name);
    if (ui.Covers(at)) {
        engine::SceneObject* hit = ui.HitTest(at);
        return fmt::format("'{}' is covered by '{}'", name, hit ? hit->name : std::string("a window"));
    }
    return {};
}

std::string ProgramHost::TapObject(const std::string& object) {
    engine::Vector2 at;
    if (std::string error = Locate(object, at); !error.empty()) return error;
    return TapPoint(at.x, at.y);
}

std::string ProgramHost::TapPoint(float x, float y) {
    const engine::Graphics& g = engine_.Get<engine::Graphics>();
    if (x < 0 || y < 0 || x >= static_cast<float>(g.ScreenWidth()) || y >= static_cast<float>(g.ScreenHeight()))
        return fmt::format("({}, {}) is outside the window of {} x {}", x, y, g.ScreenWidth(), g.ScreenHeight());
    // Press and release each get a frame; set together before one frame, the press would be
    // overwritten before the engine ran.
    Press({x, y}, true);
    runFrame_();
    Press({x, y}, false);
    runFrame_();
    return {};
}

std::string ProgramHost::Point(float x, float y) {
    engine_.Get<engine::Input>().SetPointer({x, y});
    return {};
}

std::string ProgramHost::Slide(const std::string& name, float fraction) {
    engine::SceneObject* object = engine_.Find(name);
    engine::Slider* slider = object ? object->GetComponent<engine::Slider>() : nullptr;
    if (!slider) return object ? fmt::format("'{}' is not a slider", name) : fmt::format("no active object '{}'", name);
    const engine::UiRect* rect = object->GetComponent<engine::UiRect>();
    // Locate falls back to the camera for an object without a UiRect, so this must be ruled out
    // before `rect` is used below.
    if (!rect) return fmt::format("'{}' is not laid out on a canvas", name);
    engine::Vector2 centre;
    if (std::string error = Locate(name, centre); !error.empty()) return error;
    const engine::Rect r = rect->ScreenRect();
    const float y = r.y + r.height / 2;
    // From where the handle is, as a hand would drag it.
    const engine::Vector2 from{std::min(r.x + slider->NormalizedValue() * r.width, r.x + r.width - 1), y};
    const engine::Vector2 to{r.x + engine::Clamp01(fraction) * r.width, y};
    Press(from, true);
    runFrame_();
    // Quarter steps give the slider a drag to follow rather than a jump: from 100 to 300 the
    // pointer passes 150, 200 and 250. With the press and the release, a slide takes six frames.
    for (int step = 1; step <= 4; ++step) {
        const float t = static_cast<float>(step) / 4;
        Press({from.x + (to.x - from.x) * t, y}, true);
        runFrame_();
    }
    Press(to, false);
    runFrame_();
    return {};
}

std::string ProgramHost::Screenshot(const std::string& file) {
    if (!window_) return "screenshot needs a window: --headless draws nothing";
    std::string error;
    return window_->Screenshot(file, error) ? std::string{} : error;
}

}  // namespace app
