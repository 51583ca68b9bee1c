/*
 * Runs the immediate-mode controls, whose calls both draw and answer. BeginPass samples the
 * pointer and resets the pass, each control then appends triangles and its covering area, and
 * EndPass publishes the result if it differs. Controls are known by the order of their calls, so a
 * press and its release match only while the same calls come before the control. The pressed
 * control, the covering areas and the open modal window carry over from one pass to the next.
 */
#include "engine/ui/gui.hpp"

#include <algorithm>

#include "engine/input/input.hpp"
#include "engine/ui/ui_system.hpp"

namespace engine {

namespace {

constexpr Color kBox{0.09f, 0.11f, 0.13f, 0.82f};
constexpr Color kButton{0.3f, 0.35f, 0.4f, 0.95f};
constexpr Color kButtonHover{0.38f, 0.44f, 0.5f, 0.95f};
constexpr Color kButtonPressed{0.2f, 0.24f, 0.28f, 0.95f};
constexpr float kTitleHeight = 20;

}  // namespace

Gui::Gui(Engine& engine) : engine_(engine) {
    engine.AddHook(Hook::BeforeGui, 0, [this] { BeginPass(); });
    engine.AddHook(Hook::AfterGui, 0, [this] { EndPass(); });
}

// The pressed control, the covering areas and the modal flag are left alone, as this pass answers
// by them. The font size also keeps its last value, unlike the colour.
void Gui::BeginPass() {
    passFrame_ = engine_.GetClock().FrameCount();
    const Input& input = engine_.Get<Input>();
    base_.Clear();
    windows_.Clear();
    coveringNext_.clear();
    color = {1, 1, 1, 1};
    offset_ = {};
    nextId_ = 0;
    nextText_ = 0;
    modalThisPass_ = false;
    inModal_ = inWindow_ = false;
    pointer_ = input.MousePosition();
    pressed_ = input.RawKeyDown(KeyCode::Mouse0);
    released_ = input.RawKeyUp(KeyCode::Mouse0);
    held_ = input.RawKey(KeyCode::Mouse0);
    // The first finger counts as the mouse's left button.
    for (const Touch& t : input.AllTouches()) {
        pointer_ = t.position;
        pressed_ = pressed_ || t.phase == TouchPhase::Began;
        released_ = released_ || t.phase == TouchPhase::Ended;
        held_ = held_ || t.phase != TouchPhase::Ended;
        break;
    }
}

// Windows are appended after everything else, so they lie on top whatever the order of the calls.
void Gui::EndPass() {
    covering_ = coveringNext_;
    modalOpen_ = modalThisPass_;
    // Forgets a press whose control was not drawn to see the release.
    if (released_ || !held_) hot_ = 0;
    next_.Clear();
    next_.Append(base_);
    next_.Append(windows_);
    // The state above is updated even when the triangles are equal, as the pointer and covering
    // areas can change without them.
    if (next_ == frame_) return;
    std::swap(next_, frame_);
    ++version_;
}

// Answers from the last finished pass, so it can be asked before this frame's controls are drawn.
bool Gui::Covers(Vector2 point) const {
    if (modalOpen_) return true;
    return std::any_of(covering_.begin(), covering_.end(), [&](const Rect& r) { return r.Contains(point); });
}

void Gui::Panel(Rect r, Color c) {
    UiSystem& ui = engine_.Get<UiSystem>();
    Target().Sliced(r, Tint(c), ui.PanelLook(), UiSystem::kPanelBorder);
}

void Gui::Text(Rect r, std::string_view text, const TextStyle& style) {
    // Layouts are matched by call order, so one extra text early in a pass shifts the later ones
    // onto other layouts, which then have to be laid out again.
    if (nextText_ == texts_.size()) texts_.emplace_back();
    Target().Append(texts_[nextText_++].Lay(r, text, engine_.Get<UiSystem>().DefaultFont(), style));
}

void Gui::Label(Rect rect, std::string_view text) {
    BeginIfNeeded();
    // Labels take a number like other controls but add no covering area, so presses go through
    // them to the scene.
    ++nextId_;
    const Rect r = Place(rect);
    TextStyle style{fontSize, Tint({1, 1, 1, 1}), TextAnchor::UpperLeft, true, true, -1, 1};
    Text(r, text, style);
}

void Gui::Box(Rect rect, std::string_view text) {
    BeginIfNeeded();
    ++nextId_;
    const Rect r = Place(rect);
    Panel(r, kBox);
    coveringNext_.push_back(r);
    if (!text.empty()) {
        TextStyle style{fontSize, Tint({1, 1, 1, 1}), TextAnchor::UpperCenter, true, true, -1, 1};
        Text({r.x + 4, r.y + 3, r.width - 8, r.height - 6}, text, style);
    }
}

bool Gui::Button(Rect rect, std::string_view text) {
    BeginIfNeeded();
    const int id = ++nextId_;
    const Rect r = Place(rect);
    // The modal flag comes from the last pass, since a control drawn before the modal window
    // cannot know that one is coming.
    const bool over = r.Contains(pointer_) && Answers();
    bool clicked = false;
    // Taking the press before looking at the release lets a click that starts and ends within one
    // frame count.
    if (over && pressed_) hot_ = id;
    if (hot_ == id && released_) {
        clicked = over;
        hot_ = 0;
    }
    Panel(r, hot_ == id && over ? kButtonPressed : over ? kButtonHover : kButton);
    coveringNext_.push_back(r);
    TextStyle style{fontSize, Tint({1, 1, 1, 1}), TextAnchor::MiddleCenter, true, true, -1, 1};
    Text({r.x + 2, r.y, r.width - 4, r.height}, text, style);
    return clicked;
}

float Gui::HorizontalSlider(Rect rect, float value, float left, float right) {
    BeginIfNeeded();
    const int id = ++nextId_;
    const Rect r = Place(rect);
    const bool over = r.Contains(pointer_) && Answers();
    if (over && pressed_) hot_ = id;
    const float thumb = std::min(12.0f, r.width);
    // Once pressed, the thumb follows the pointer even off the slider. It travels the width less
    // its own: at x 100 and width 212, a pointer at 206 gives (206 - 100 - 6) / 200 = 0.5.
    if (hot_ == id && held_ && r.width > thumb) {
        const float t = Clamp01((pointer_.x - r.x - thumb / 2) / (r.width - thumb));
        value = LerpUnclamped(left, right, t);
    }
    // An empty range would divide by zero, so its thumb rests at the left.
    const float t = left == right ? 0 : InverseLerp(left, right, value);
    Panel({r.x, r.y + r.height / 2 - 3, r.width, 6}, kBox);
    Panel({r.x + t * (r.width - thumb), r.y, thumb, r.height}, hot_ == id ? kButtonPressed : kButton);
    coveringNext_.push_back(r);
    return value;
}

Rect Gui::DrawWindow(int id, Rect rect, const std::function<void(int)>& content, std::string_view title, bool modal) {
    BeginIfNeeded();
    ++nextId_;
    // The outer state is saved so that windows can nest: a plain window inside a modal one still
    // answers.
    const bool wasInWindow = inWindow_, wasInModal = inModal_;
    const Vector2 wasOffset = offset_;
    inWindow_ = true;
    if (modal) {
        modalThisPass_ = true;
        inModal_ = true;
    }
    const Rect r = Place(rect);
    Panel(r, kBox);
    coveringNext_.push_back(r);
    TextStyle style{fontSize, Tint({1, 1, 1, 1}), TextAnchor::MiddleCenter, false, true, -1, 1};
    Text({r.x, r.y, r.width, kTitleHeight}, title, style);
    // Content is placed from the window's corner, title strip included: in a window at (100, 50),
    // a button at (10, 30) lands at (110, 80).
    offset_ = {r.x, r.y};
    if (content) content(id);
    offset_ = wasOffset;
    inWindow_ = wasInWindow;
    inModal_ = wasInModal;
    // The caller's rectangle comes back without the outer offset, ready to be passed in again.
    return rect;
}

Rect Gui::Window(int id, Rect rect, const std::function<void(int)>& content, std::string_view title) {
    return DrawWindow(id, rect, content, title, false);
}

Rect Gui::ModalWindow(int id, Rect rect, const std::function<void(int)>& content, std::string_view title) {
    return DrawWindow(id, rect, content, title, true);
}

}  // namespace engine
