/*
 * Places the interface's rectangles, turns images and texts into draw-list geometry, and keeps the
 * state of sliders and text reveals. Sizes flow down from the canvas: Layout climbs to it for the
 * window's rectangle and scale, then applies RectIn once per level on the way back. Enabling or
 * disabling a component marks the UiSystem stale at once, while edited settings are found by
 * comparing them with what the last Draw kept. Slider writes anchors and TextAnimator writes
 * visibleCharacters without telling the UiSystem, so both rely on such comparisons.
 */
#include "engine/ui/widgets.hpp"

#include <algorithm>
#include <cmath>

#include "engine/graphics/graphics.hpp"
#include "engine/scene/component_types.hpp"
#include "engine/ui/ui_system.hpp"

namespace engine {

namespace {

/// What comes, goes or is switched on or off is not seen by comparing settings: the interface is told.
void Invalidate(const Component& c) {
    if (UiSystem* ui = c.GetEngine().Find<UiSystem>()) ui->Invalidate();
}

Color Multiply(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

/// An object's rectangle in window pixels and the canvas's pixels per unit; false outside a canvas.
bool Layout(const SceneObject& object, Rect& rect, float& scale) {
    // A canvas ends the climb: a UiRect on the same object, or anything above it, has no say in
    // the rectangle.
    if (const Canvas* c = object.GetComponent<Canvas>()) {
        const Graphics& g = object.GetEngine().Get<Graphics>();
        rect = {0, 0, static_cast<float>(g.ScreenWidth()), static_cast<float>(g.ScreenHeight())};
        scale = c->ScaleFactor();
        return true;
    }
    const UiRect* own = object.GetComponent<UiRect>();
    const Transform* parent = object.transform.Parent();
    // Each object between here and the canvas needs a UiRect, or the whole chain fails. The
    // outputs are written only once the canvas is reached, so a false result leaves them as they
    // were.
    if (!own || !parent || !Layout(parent->Object(), rect, scale)) return false;
    rect = own->RectIn(rect, scale);
    return true;
}

}  // namespace

// For a 1280x720 reference in a 2560x720 window the ratios are 2 and 1: Expand gives 1, an even
// blend gives the square root of 2, about 1.41. A reference side below 1 counts as 1, which keeps
// the division from zero.
float Canvas::ScaleFactor() const {
    const Graphics& g = GetEngine().Get<Graphics>();
    const float w = static_cast<float>(g.ScreenWidth()) / std::max(1.0f, referenceResolution.x);
    const float h = static_cast<float>(g.ScreenHeight()) / std::max(1.0f, referenceResolution.y);
    if (scaleMode == CanvasScale::Expand) return std::min(w, h);
    const float m = Clamp01(matchWidthOrHeight);
    // Blended in log space, so that a window twice as wide and half as high keeps the scale.
    return std::exp2(std::log2(w) * (1 - m) + std::log2(h) * m);
}

void Canvas::OnEnable() {
    UiSystem& ui = GetEngine().Get<UiSystem>();
    ui.canvases_.push_back(this);
    ui.Invalidate();
}

void Canvas::OnDisable() {
    UiSystem& ui = GetEngine().Get<UiSystem>();
    // The list holds plain pointers, so a canvas must leave it here or the next walk would still
    // visit it.
    std::erase(ui.canvases_, this);
    ui.Invalidate();
}

void Canvas::Describe(Fields<Canvas>& f) {
    f("referenceResolution", &Canvas::referenceResolution)("scaleMode", &Canvas::scaleMode)(
        "matchWidthOrHeight", &Canvas::matchWidthOrHeight)("sortOrder", &Canvas::sortOrder);
}

Rect UiRect::ScreenRect() const {
    Rect rect;
    float scale = 1;
    return Layout(Object(), rect, scale) ? rect : Rect{};
}

// Equal anchors make a fixed size, separate ones stretch with the parent. At scale 1 in a 1280x720
// parent, the default anchors, pivot and size give a 100x100 rectangle at (590, 310); x anchors of
// 0 and 1 with a sizeDelta.x of -20 give a width of 1260.
Rect UiRect::RectIn(Rect parent, float scale) const {
    const float x0 = parent.x + anchorMin.x * parent.width, x1 = parent.x + anchorMax.x * parent.width;
    const float y0 = parent.y + anchorMin.y * parent.height, y1 = parent.y + anchorMax.y * parent.height;
    const Vector3 s = Object().transform.LocalScale();
    // Nearer than the canvas looks larger, as through a lens 1000 units away.
    const float depth = 1000.0f / std::max(1.0f, 1000.0f + anchoredPosition.z);
    // The object's scale and the depth resize the rectangle about its pivot and leave the pivot's
    // place alone. A z of -500 doubles the size, 1000 halves it.
    const float w = ((x1 - x0) + sizeDelta.x * scale) * s.x * depth;
    const float h = ((y1 - y0) + sizeDelta.y * scale) * s.y * depth;
    const float px = x0 + (x1 - x0) * pivot.x + anchoredPosition.x * scale;
    const float py = y0 + (y1 - y0) * pivot.y + anchoredPosition.y * scale;
    return {px - w * pivot.x, py - h * pivot.y, std::max(0.0f, w), std::max(0.0f, h)};
}

void UiRect::OnEnable() { Invalidate(*this); }
void UiRect::OnDisable() { Invalidate(*this); }
void Graphic::OnEnable() { Invalidate(*this); }
void Graphic::OnDisable() { Invalidate(*this); }
void Selectable::OnEnable() { Invalidate(*this); }
void Selectable::OnDisable() { Invalidate(*this); }

void UiRect::Describe(Fields<UiRect>& f) {
    f("anchorMin", &UiRect::anchorMin)("anchorMax", &UiRect::anchorMax)("pivot", &UiRect::pivot)(
        "anchoredPosition", &UiRect::anchoredPosition)("sizeDelta", &UiRect::sizeDelta);
    f.Property("screenRect", &UiRect::ScreenRect);
}

// The sprite's size is kept beside its pointer, so a texture resized in place also counts as a
// change. raycastTarget is absent because it shapes no triangles.
Image::Look Image::Current() const {
    return {color,
            sprite,
            sprite ? sprite->width : 0,
            sprite ? sprite->height : 0,
            type,
            border,
            fillAmount,
            fillClockwise,
            preserveAspect,
            envelopeParent};
}

void Image::Draw(DrawList& list, Rect r, Color tint, float scale) {
    // Taken before drawing, so that Changed compares later settings with the ones used here. The
    // tint is not part of it.
    drawn_ = Current();
    const Color c = Multiply(color, tint);
    if (preserveAspect && sprite && sprite->width > 0 && sprite->height > 0) {
        const float aspect = static_cast<float>(sprite->width) / static_cast<float>(sprite->height);
        // A square sprite in a 200x100 rectangle becomes 100x100 when fitted, moved 50 right; as
        // an envelope it becomes 200x200 and starts 50 above the rectangle.
        const float w = envelopeParent ? std::max(r.width, r.height * aspect) : std::min(r.width, r.height * aspect);
        const float h = w / aspect;
        r = {r.x + (r.width - w) / 2, r.y + (r.height - h) / 2, w, h};
    }
    switch (type) {
        case ImageType::Simple:
            list.Quad(r, c, sprite);
            break;
        case ImageType::Sliced:
            list.Sliced(r, c, sprite, border, scale);
            break;
        case ImageType::Filled:
            list.RadialFill(r, c, sprite, fillAmount, fillClockwise);
            break;
    }
}

void Image::Describe(Fields<Image>& f) {
    f("color", &Image::color)("raycastTarget", &Image::raycastTarget)("sprite", &Image::sprite)(
        "imageType", &Image::type)("border", &Image::border)("fillAmount", &Image::fillAmount)(
        "fillClockwise", &Image::fillClockwise)("preserveAspect", &Image::preserveAspect)("envelopeParent",
                                                                                          &Image::envelopeParent);
}

Font* Text::UsedFont() const { return font ? font.get() : GetEngine().Get<UiSystem>().DefaultFont(); }

TextStyle Text::Style(Color tint, float scale) const {
    return {fontSize, Multiply(color, tint), alignment, wrap, richText, visibleCharacters, scale};
}

void Text::Draw(DrawList& list, Rect r, Color tint, float scale) {
    // Kept so that Changed can ask about the same rectangle, tint and scale, leaving only the
    // text's own settings and font to differ.
    rect_ = r;
    tint_ = tint;
    scale_ = scale;
    list.Append(laidOut_.Lay(r, text, UsedFont(), Style(tint, scale)));
}

bool Text::Changed() const { return laidOut_.Stale(rect_, text, UsedFont(), Style(tint_, scale_)); }

void Text::Describe(Fields<Text>& f) {
    f("text", &Text::text)("color", &Text::color)("raycastTarget", &Text::raycastTarget)("font", &Text::font)(
        "fontSize", &Text::fontSize)("alignment", &Text::alignment)("wrap", &Text::wrap)("richText", &Text::richText);
}

// The order is the priority: a widget made non-interactable while held shows as disabled, and a
// held one shows as pressed even when hovered.
SelectionState Selectable::State() const {
    if (!interactable) return SelectionState::Disabled;
    if (pressedBy_ > 0) return SelectionState::Pressed;
    if (hovered_) return SelectionState::Highlighted;
    return SelectionState::Normal;
}

// The ends may be given in either order. NaN is replaced first, since clamping by comparison could
// let it through, and it would then differ from itself on each later call.
float Slider::Constrain(float v) const {
    const float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    if (std::isnan(v)) v = lo;
    v = Clamp(v, lo, hi);
    return wholeNumbers ? std::nearbyint(v) : v;
}

void Slider::SetValue(float value) {
    const float v = Constrain(value);
    // Compared after constraining, so pushing past an end, or 3.2 on a whole-number slider at 3,
    // raises nothing.
    if (v == value_) return;
    value_ = v;
    // Done before the event, so handlers find the fill and handle already in place.
    UpdateVisuals();
    onValueChanged.Raise(v);
}

void Slider::SetValueWithoutNotify(float value) {
    value_ = Constrain(value);
    UpdateVisuals();
}

// On a whole-number slider from 0 to 10 at 3, a fraction of 0.32 rounds back to 3 and returns
// firstOfDrag unchanged; 0.36 gives 4, raises the events and returns false.
bool Slider::Drag(float fraction, bool firstOfDrag) {
    const float before = value_;
    SetNormalizedValue(fraction);
    if (value_ == before) return firstOfDrag;
    onMoved.Raise(value_);
    if (firstOfDrag) onMoveStarted.Raise(value_);
    return false;
}

// A range of no width would divide by zero, so it reads as 0.
float Slider::NormalizedValue() const { return maxValue == minValue ? 0 : InverseLerp(minValue, maxValue, value_); }

void Slider::UpdateVisuals() {
    const float t = NormalizedValue();
    // Only the right anchor moves, so the fill grows from its left. The handle's two anchors move
    // together, which keeps its width.
    if (UiRect* fill = fillRect.TryGet()) fill->anchorMax.x = t;
    if (UiRect* handle = handleRect.TryGet()) handle->anchorMin.x = handle->anchorMax.x = t;
}

void Slider::Describe(Fields<Slider>& f) {
    f.Include<Selectable>()("minValue", &Slider::minValue)("maxValue", &Slider::maxValue)(
        "wholeNumbers", &Slider::wholeNumbers)("value", &Slider::value_)("fillRect", &Slider::fillRect)(
        "handleRect", &Slider::handleRect)("onValueChanged", &Slider::onValueChanged)("onMoved", &Slider::onMoved)(
        "onMoveStarted", &Slider::onMoveStarted);
}

void TextAnimator::OnCreate() {
    if (!text) text = Ref<Text>(GetComponent<Text>());
}

void TextAnimator::Reveal(float upTo) {
    Text* t = text.TryGet();
    if (!t) return;
    // Parsed once a text, as a reveal runs every frame; sizes and colours do not change what is visible.
    if (!parsedSet_ || parsedRichText_ != t->richText || parsedSource_ != source_) {
        parsed_ = ParseRichText(source_, t->fontSize, t->color, t->richText);
        parsedSource_ = source_;
        parsedRichText_ = t->richText;
        parsedSet_ = true;
    }
    // The fraction is kept between frames: at 40 characters a second and 60 frames a second each
    // frame adds about 0.67, giving 0, 1, then 2 whole characters. The cap stops it growing once
    // all is shown.
    shown_ = std::min(upTo, static_cast<float>(parsed_.visibleLength));
    const int whole = static_cast<int>(shown_);
    // With 5 visible characters, 3.7 shows 3 and 5 gives -1. Empty text gives -1 at once.
    t->visibleCharacters = whole >= parsed_.visibleLength ? -1 : whole;
    // Leaves before the string copy below in frames that reach no tag.
    if (nextEvent_ >= parsed_.events.size() || parsed_.events[nextEvent_].visibleIndex > whole) return;
    // Raised in order; a handler that changes the text starts a new reveal, and the old tags are dropped.
    const std::string current = source_;
    while (nextEvent_ < parsed_.events.size() && parsed_.events[nextEvent_].visibleIndex <= whole) {
        // Copied, and the index advanced, before raising: a handler may call SkipToEnd, which can
        // replace the parsed events, and must not meet this tag again.
        const std::string name = parsed_.events[nextEvent_++].name;
        onEvent.Raise(name);
        if (source_ != current) return;
    }
}

void TextAnimator::OnFrame() {
    Text* t = text.TryGet();
    if (!t) return;
    // sourceSet_ tells a text not yet read from one that is empty, so the first frame starts a
    // reveal either way.
    if (!sourceSet_ || t->text != source_) {
        source_ = t->text;
        sourceSet_ = true;
        shown_ = 0;
        nextEvent_ = 0;
        // Hides the new text in the same frame and raises tags that stand before its first
        // character; time counts from the next frame.
        Reveal(0);
        return;
    }
    Reveal(shown_ + charactersPerSecond * GetEngine().GetClock().DeltaTime());
}

void TextAnimator::SkipToEnd() {
    if (Text* t = text.TryGet()) {
        // A text that OnFrame has not seen yet is adopted here, or the next frame would take it
        // for new and reveal it from the start.
        if (t->text != source_) {
            source_ = t->text;
            sourceSet_ = true;
            nextEvent_ = 0;
        }
        // Any number beyond the text's length would do, as Reveal caps it.
        Reveal(1e9f);
    }
}

void TextAnimator::Describe(Fields<TextAnimator>& f) {
    f("text", &TextAnimator::text)("charactersPerSecond", &TextAnimator::charactersPerSecond)("onEvent",
                                                                                              &TextAnimator::onEvent)
        .Operation("SkipToEnd", &TextAnimator::SkipToEnd);
}

// Holds only settings; which pointer is on the button is kept in the UiSystem's Pointer, as it is
// for the stick.
void TouchButton::Describe(Fields<TouchButton>& f) { f("key", &TouchButton::key); }

void TouchStick::Describe(Fields<TouchStick>& f) {
    f("horizontalAxis", &TouchStick::horizontalAxis)("verticalAxis", &TouchStick::verticalAxis)(
        "upKey", &TouchStick::upKey)("downKey", &TouchStick::downKey)("leftKey", &TouchStick::leftKey)(
        "rightKey", &TouchStick::rightKey)("keyThreshold", &TouchStick::keyThreshold)("knob", &TouchStick::knob);
}

// Graphic and Selectable are not added themselves: their settings are described through the types
// built on them.
void RegisterUiComponents(ComponentTypes& types) {
    types.Add<Canvas>("Canvas");
    types.Add<UiRect>("UiRect");
    types.Add<Image>("Image");
    types.Add<Text>("Text");
    types.Add<Button>("Button");
    types.Add<Slider>("Slider");
    types.Add<TextAnimator>("TextAnimator");
    types.Add<TouchButton>("TouchButton");
    types.Add<TouchStick>("TouchStick");
}

}  // namespace engine
