#pragma once
// The immediate-mode GUI: controls drawn, and answered, by the calls that components make in `OnGui`.
//
// Positions are window pixels from the top left, unscaled; inside a window's content they are from the window's
// corner. Texts take rich-text tags (`<size=50>`). A button answers true in the pass in which a press that began on
// it is released over it. While a modal window is open, nothing outside modal windows answers, and presses do not
// reach the scene.

#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "engine/core/math.hpp"
#include "engine/scene/engine.hpp"
#include "engine/ui/draw_list.hpp"

namespace engine {

class Gui final : public Service {
public:
    explicit Gui(Engine& engine);

    /// Tints everything drawn after it is set, until it is set again; white at the start of each pass.
    Color color{1, 1, 1, 1};
    /// Pixels; the size of text without a size tag.
    float fontSize = 14;

    void Label(Rect rect, std::string_view text);
    void Box(Rect rect, std::string_view text = {});
    bool Button(Rect rect, std::string_view text);
    float HorizontalSlider(Rect rect, float value, float left, float right);
    /// Draws a window and calls `content` with `id` to fill it; returns the rectangle.
    Rect Window(int id, Rect rect, const std::function<void(int)>& content, std::string_view title);
    Rect ModalWindow(int id, Rect rect, const std::function<void(int)>& content, std::string_view title);

    /// Whether a control drawn in the last pass takes presses at a point in window pixels.
    bool Covers(Vector2 point) const;
    const DrawList& Frame() const { return frame_; }
    /// Goes up with each pass whose triangles differ from the pass before.
    std::uint64_t Version() const { return version_; }

    /// The engine calls these around each frame's GUI pass.
    void BeginPass();
    void EndPass();

private:
    /// Begins the pass if the engine has not, for a control drawn before the first pass.
    void BeginIfNeeded() {
        if (passFrame_ != engine_.GetClock().FrameCount()) BeginPass();
    }
    Rect Place(Rect r) const { return {r.x + offset_.x, r.y + offset_.y, r.width, r.height}; }
    bool Answers() const { return !modalOpen_ || inModal_; }
    Color Tint(Color c) const { return {c.r * color.r, c.g * color.g, c.b * color.b, c.a * color.a}; }
    DrawList& Target() { return inWindow_ ? windows_ : base_; }
    Rect DrawWindow(int id, Rect rect, const std::function<void(int)>& content, std::string_view title, bool modal);
    void Panel(Rect r, Color c);
    /// Text drawn with the layout kept for the pass's next text, laid out anew only when it changed.
    void Text(Rect r, std::string_view text, const TextStyle& style);

    Engine& engine_;
    DrawList base_, windows_, frame_, next_;
    std::vector<TextLayout> texts_;  // in the order of a pass's texts
    std::size_t nextText_ = 0;
    std::uint64_t version_ = 0;
    std::vector<Rect> covering_, coveringNext_;
    Vector2 offset_;
    Vector2 pointer_;
    bool pressed_ = false, released_ = false, held_ = false;
    int nextId_ = 0;
    std::int64_t passFrame_ = -1;
    int hot_ = 0;  // the control a press began on
    bool modalOpen_ = false, modalThisPass_ = false, inModal_ = false, inWindow_ = false;
};

}  // namespace engine
