#pragma once
// The retained interface: canvases of anchored rectangles, images, texts, buttons and sliders.
//
// Rectangles are laid out from the top left, y down, in canvas units; a canvas scales its units with the window so
// that a layout made for its reference size fills any window alike. A press on a widget is the interface's: the
// scene behind it sees no press.

#include <memory>
#include <string>

#include "engine/core/event.hpp"
#include "engine/core/math.hpp"
#include "engine/graphics/assets.hpp"
#include "engine/input/input.hpp"
#include "engine/scene/component.hpp"
#include "engine/ui/draw_list.hpp"
#include "engine/ui/font.hpp"

namespace engine {

class ComponentTypes;

/// How a canvas's scale follows the window.
enum class CanvasScale {
    /// The whole design size fits the window: the smaller of the two ratios, so nothing runs off an edge.
    Expand,
    /// A blend of the width's and the height's ratios, by `matchWidthOrHeight`.
    MatchWidthOrHeight
};
template <>
struct EnumNames<CanvasScale> {
    static constexpr std::string_view names[] = {"Expand", "MatchWidthOrHeight"};
};

/// The root of an interface: its children are laid out over the whole window.
class Canvas final : public Component {
public:
    /// The layout's design size; the window's size over it gives the scale.
    Vector2 referenceResolution{1280, 720};
    CanvasScale scaleMode = CanvasScale::Expand;
    /// With `MatchWidthOrHeight`: 0 scales with the window's width, 1 with its height, in between a blend of both.
    float matchWidthOrHeight = 0.5f;
    /// Higher orders draw over lower ones and take presses first.
    int sortOrder = 0;
    /// Window pixels per canvas unit.
    float ScaleFactor() const;
    static void Describe(Fields<Canvas>& f);

private:
    void OnEnable() override;
    void OnDisable() override;
};

/// Where an interface object lies inside its parent's rectangle.
class UiRect final : public Component {
public:
    /// Corners of the parent's rectangle the edges keep to, as fractions from its top left.
    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    /// The point the position places, as a fraction of this rectangle from its top left.
    Vector2 pivot{0.5f, 0.5f};
    /// Offset of the pivot from its anchor point, in canvas units; z towards the viewer when negative, which makes
    /// the rectangle look larger.
    Vector3 anchoredPosition;
    /// Size beyond the anchors' span, in canvas units.
    Vector2 sizeDelta{100, 100};

    void Translate(Vector3 delta) { anchoredPosition += delta; }
    /// The rectangle in window pixels, with its object's scale; empty outside any canvas. `print` shows it as
    /// "screenRect".
    Rect ScreenRect() const;
    /// The rectangle inside a parent's, both in window pixels, at `scale` pixels per canvas unit.
    Rect RectIn(Rect parent, float scale) const;
    static void Describe(Fields<UiRect>& f);

private:
    void OnEnable() override;
    void OnDisable() override;
};

/// Something drawn on a canvas.
class Graphic : public Component {
public:
    Color color;
    /// Takes presses; a press that hits nothing of the interface goes to the scene.
    bool raycastTarget = true;
    virtual void Draw(DrawList& list, Rect rect, Color tint, float scale) = 0;
    /// Whether a setting of its own has changed since its last `Draw`, so that drawing it again in the same
    /// rectangle and tint would make other triangles: the interface is built again only then.
    virtual bool Changed() const = 0;

private:
    void OnEnable() override;
    void OnDisable() override;
};

enum class ImageType { Simple, Sliced, Filled };
template <>
struct EnumNames<ImageType> {
    static constexpr std::string_view names[] = {"Simple", "Sliced", "Filled"};
};

class Image final : public Graphic {
public:
    std::shared_ptr<Texture> sprite;  ///< null: a plain rectangle of `color`
    ImageType type = ImageType::Simple;
    /// For `Sliced`: pixels of the sprite on each side that keep their size while the middle stretches.
    float border = 0;
    /// For `Filled`: the part of a full turn shown, from the top.
    float fillAmount = 1;
    bool fillClockwise = true;
    bool preserveAspect = false;
    /// With `preserveAspect`: the sprite covers the whole rectangle, its overflow drawn beyond it (a backdrop's edges
    /// lie off the window), in place of fitting inside it.
    bool envelopeParent = false;
    void Draw(DrawList& list, Rect rect, Color tint, float scale) override;
    bool Changed() const override { return !(Current() == drawn_); }
    static void Describe(Fields<Image>& f);

private:
    // What of it shapes its triangles.
    struct Look {
        Color color;
        std::shared_ptr<Texture> sprite;  // held, so that another sprite cannot take its address
        int width = 0, height = 0;
        ImageType type = ImageType::Simple;
        float border = 0, fillAmount = 1;
        bool fillClockwise = true, preserveAspect = false, envelopeParent = false;
        bool operator==(const Look&) const = default;
    };
    Look Current() const;
    Look drawn_;
};

template <>
struct EnumNames<TextAnchor> {
    static constexpr std::string_view names[] = {"UpperLeft",  "UpperCenter",  "UpperRight",
                                                 "MiddleLeft", "MiddleCenter", "MiddleRight",
                                                 "LowerLeft",  "LowerCenter",  "LowerRight"};
};

class Text final : public Graphic {
public:
    std::string text;
    std::shared_ptr<Font> font;  ///< null: the interface's font
    float fontSize = 24;         ///< canvas units; a `<size=N>` tag is in them too
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool wrap = true;
    bool richText = true;
    /// Characters shown, markup left out; -1 for all. The text animator moves it.
    int visibleCharacters = -1;
    Text() { raycastTarget = false; }
    void Draw(DrawList& list, Rect rect, Color tint, float scale) override;
    bool Changed() const override;
    static void Describe(Fields<Text>& f);

private:
    Font* UsedFont() const;
    TextStyle Style(Color tint, float scale) const;
    TextLayout laidOut_;
    // What the last Draw was given.
    Rect rect_;
    Color tint_;
    float scale_ = 1;
};

/// What a widget looks like in each state: colours that tint its graphic.
struct ColorBlock {
    Color normal{1, 1, 1, 1};
    Color highlighted{0.9f, 0.95f, 1, 1};
    Color pressed{0.72f, 0.76f, 0.8f, 1};
    Color disabled{0.6f, 0.6f, 0.6f, 0.55f};
    static void Describe(Fields<ColorBlock>& f) {
        f("normal", &ColorBlock::normal)("highlighted", &ColorBlock::highlighted)("pressed", &ColorBlock::pressed)(
            "disabled", &ColorBlock::disabled);
    }
};

enum class SelectionState { Normal, Highlighted, Pressed, Disabled };

class Selectable : public Component {
public:
    bool interactable = true;
    ColorBlock colors;
    /// The graphic it tints; its own object's first when unset.
    Ref<Graphic> targetGraphic;
    SelectionState State() const;
    static void Describe(Fields<Selectable>& f) {
        f("interactable", &Selectable::interactable)("colors", &Selectable::colors)("targetGraphic",
                                                                                    &Selectable::targetGraphic);
    }

private:
    friend class UiSystem;
    void OnEnable() override;
    void OnDisable() override;
    bool hovered_ = false;
    int pressedBy_ = 0;  // pointers holding it that are still over it
};

class Button final : public Selectable {
public:
    Event<> onClick;
    static void Describe(Fields<Button>& f) { f.Include<Selectable>()("onClick", &Button::onClick); }
};

class Slider final : public Selectable {
public:
    float minValue = 0;
    float maxValue = 1;
    bool wholeNumbers = false;
    /// Its width follows the value.
    Ref<UiRect> fillRect;
    /// Its place follows the value.
    Ref<UiRect> handleRect;
    /// Raised whenever the value changes, by the user or by code.
    Event<float> onValueChanged;
    /// Raised when the user's drag changes the value, after `onValueChanged`; never by code, so that showing a
    /// stored level on the slider moves nothing.
    Event<float> onMoved;
    /// Raised once per drag, after its first `onMoved`: what it starts hears the new value.
    Event<float> onMoveStarted;

    float Value() const { return value_; }
    /// Clamped to the range (and rounded for whole numbers); raises `onValueChanged` when that changes the value.
    void SetValue(float value);
    void SetValueWithoutNotify(float value);
    float NormalizedValue() const;
    void SetNormalizedValue(float fraction) { SetValue(LerpUnclamped(minValue, maxValue, Clamp01(fraction))); }
    /// The user's drag, at `fraction` of the range: `firstOfDrag` is true until this drag has changed the value, and
    /// the result says whether it is still true.
    bool Drag(float fraction, bool firstOfDrag);
    static void Describe(Fields<Slider>& f);

private:
    float Constrain(float v) const;
    void UpdateVisuals();
    void OnStart() override { UpdateVisuals(); }
    float value_ = 0;
};

/// Reveals its text character by character and raises `onEvent` with the name of each `<?name>` tag it reaches.
class TextAnimator final : public Component {
public:
    Ref<Text> text;  ///< its own object's when unset
    float charactersPerSecond = 40;
    Event<std::string> onEvent;
    /// Shows the whole text at once; the tags not reached yet are raised.
    void SkipToEnd();
    static void Describe(Fields<TextAnimator>& f);

private:
    void OnCreate() override;
    void OnFrame() override;
    void Reveal(float upTo);
    std::string source_;
    bool sourceSet_ = false;
    float shown_ = 0;
    std::size_t nextEvent_ = 0;
    ParsedText parsed_;  // of parsedSource_, kept while the text stays
    std::string parsedSource_;
    bool parsedRichText_ = true;
    bool parsedSet_ = false;
};

/// An on-screen key of the touch-controls layer: held while a finger or the mouse is on it.
class TouchButton final : public Component {
public:
    /// A key name as scripts write it: "Space", "W", "Mouse1".
    std::string key = "Space";
    static void Describe(Fields<TouchButton>& f);
};

/// An on-screen stick of the touch-controls layer: the finger's offset from the centre, over the rectangle's half
/// size, gives the two axes; pushed further than `keyThreshold` towards a side, it also holds that side's key, for
/// controllers that read keys rather than axes.
class TouchStick final : public Component {
public:
    std::string horizontalAxis = "Horizontal";
    std::string verticalAxis = "Vertical";
    /// Key names as scripts write them ("W"); empty holds nothing.
    std::string upKey, downKey, leftKey, rightKey;
    float keyThreshold = 0.5f;
    /// The knob that follows the finger, if any.
    Ref<UiRect> knob;
    static void Describe(Fields<TouchStick>& f);
};

void RegisterUiComponents(ComponentTypes& types);

}  // namespace engine
