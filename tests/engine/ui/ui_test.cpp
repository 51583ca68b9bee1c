#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <iterator>

#include "engine/graphics/graphics.hpp"
#include "engine/input/touch_controls.hpp"
#include "engine/scene/resources.hpp"
#include "engine/ui/font.hpp"
#include "engine/ui/gui.hpp"
#include "engine/ui/ui_system.hpp"
#include "engine/ui/widgets.hpp"

namespace {

using engine::KeyCode;
using engine::Rect;
using engine::Vector2;

class Interface : public ::testing::Test {
protected:
    engine::Engine engine{{.contentRoots = {VELMORA_GENERATED_DIR}}};
    engine::Input& input = engine.Get<engine::Input>();
    engine::SceneObject& canvas = engine.CreateObject("Canvas");

    Interface() {
        engine::RegisterGraphicsLoaders(engine.GetResources());
        engine::RegisterFontLoader(engine.GetResources());
        engine.Get<engine::Graphics>().SetScreenSize(1280, 720);
        canvas.AddComponent<engine::Canvas>();
    }
    /// A widget of `size` canvas units centred at `centre` units from the canvas's top left.
    engine::SceneObject& Widget(const char* name, Vector2 centre, Vector2 size, engine::SceneObject* parent = nullptr) {
        engine::SceneObject& o = engine.CreateObject(name);
        o.transform.SetParent(&(parent ? *parent : canvas).transform);
        auto& r = o.AddComponent<engine::UiRect>();
        r.anchorMin = r.anchorMax = {0, 0};
        r.anchoredPosition = {centre.x, centre.y, 0};
        r.sizeDelta = size;
        o.AddComponent<engine::Image>();
        return o;
    }
    void Frame() { engine.RunFrame(1.0f / 60); }
    /// What the window would draw, as a copy.
    struct DrawnFrame {
        std::vector<engine::UiVertex> vertices;
        std::vector<std::uint32_t> indices;
        std::vector<engine::UiBatch> batches;
        bool operator==(const DrawnFrame&) const = default;
    };
    DrawnFrame Drawn() {
        const engine::DrawList& f = engine.Get<engine::UiSystem>().Frame();
        return {f.Vertices(), f.Indices(), f.Batches()};
    }
    void Click(Vector2 at) {
        input.SetPointer(at);
        input.SetKey(KeyCode::Mouse0, true);
        Frame();
        input.SetKey(KeyCode::Mouse0, false);
        Frame();
    }
};

TEST_F(Interface, RectanglesScaleWithTheWindow) {
    engine::SceneObject& w = Widget("Box", {640, 360}, {100, 50});
    const auto& rect = *w.GetComponent<engine::UiRect>();
    EXPECT_EQ(rect.ScreenRect(), (Rect{590, 335, 100, 50}));
    engine.Get<engine::Graphics>().SetScreenSize(2560, 1440);
    EXPECT_EQ(rect.ScreenRect(), (Rect{1180, 670, 200, 100}));
    // A window of another shape: the whole design fits it, and nothing runs off an edge (800x600 takes the width's
    // 0.625); blended, twice as wide and as high keeps the scale at sqrt(2 * 1) of 1280x720 at 2560x720.
    auto& c = *canvas.GetComponent<engine::Canvas>();
    engine.Get<engine::Graphics>().SetScreenSize(800, 600);
    EXPECT_FLOAT_EQ(c.ScaleFactor(), 0.625f);
    engine.Get<engine::Graphics>().SetScreenSize(2560, 720);
    EXPECT_FLOAT_EQ(c.ScaleFactor(), 1);
    c.scaleMode = engine::CanvasScale::MatchWidthOrHeight;
    EXPECT_NEAR(c.ScaleFactor(), 1.41421f, 1e-4);
    c.scaleMode = engine::CanvasScale::Expand;
    // Stretched between anchors, a child follows its parent's edges.
    engine.Get<engine::Graphics>().SetScreenSize(1280, 720);
    engine::SceneObject& fill = Widget("Fill", {0, 0}, {-20, -10}, &w);
    auto& f = *fill.GetComponent<engine::UiRect>();
    f.anchorMin = {0, 0};
    f.anchorMax = {1, 1};
    EXPECT_EQ(f.ScreenRect(), (Rect{600, 340, 80, 40}));
}

// A slider's listeners store and apply levels: they must hear changes made by code too, once per real change.
TEST_F(Interface, SliderRaisesItsEventWhenCodeChangesTheValue) {
    auto& slider = Widget("Slider", {640, 360}, {200, 20}).AddComponent<engine::Slider>();
    std::vector<float> heard;
    slider.onValueChanged.Subscribe([&](float v) { heard.push_back(v); });
    slider.SetValue(0.3f);
    slider.SetValue(0.3f);
    slider.SetValue(7);
    slider.SetValueWithoutNotify(0.1f);
    EXPECT_EQ(heard, (std::vector<float>{0.3f, 1}));
    EXPECT_EQ(slider.Value(), 0.1f);
    slider.minValue = -80;
    slider.maxValue = 20;
    slider.wholeNumbers = true;
    slider.SetValue(-2.5f);  // halves go to the even neighbour
    EXPECT_EQ(slider.Value(), -2);
}

// The user's moves are told apart from code's, and a drag starts once: showing a stored level on a slider moves
// nothing, and a sample bound to the start of a drag does not restart on every frame of it.
TEST_F(Interface, DraggingASliderSetsItFromThePointer) {
    auto& slider = Widget("Slider", {640, 360}, {200, 20}).AddComponent<engine::Slider>();
    std::vector<float> moved;
    int started = 0;
    slider.onMoved.Subscribe([&](float v) { moved.push_back(v); });
    slider.onMoveStarted.Subscribe([&](float) { ++started; });
    slider.SetValue(0.5f);
    EXPECT_TRUE(moved.empty());
    input.SetPointer({640, 360});  // a press where the value already is moves nothing yet
    input.SetKey(KeyCode::Mouse0, true);
    Frame();
    EXPECT_EQ(started, 0);
    input.SetPointer({560, 360});
    Frame();
    EXPECT_FLOAT_EQ(slider.Value(), 0.1f);
    input.SetPointer({700, 500});  // dragging off the slider keeps the drag, and the value within range
    Frame();
    EXPECT_FLOAT_EQ(slider.Value(), 0.8f);
    input.SetPointer({900, 360});
    Frame();
    EXPECT_FLOAT_EQ(slider.Value(), 1);
    input.SetKey(KeyCode::Mouse0, false);
    Frame();
    EXPECT_EQ(moved, (std::vector<float>{0.1f, 0.8f, 1}));
    EXPECT_EQ(started, 1);
    input.SetPointer({640, 360});  // a second drag starts again
    input.SetKey(KeyCode::Mouse0, true);
    Frame();
    input.SetKey(KeyCode::Mouse0, false);
    Frame();
    EXPECT_EQ(started, 2);
}

// A press on a widget is the interface's: a scene that reads the mouse must not also act on it.
TEST_F(Interface, APressOnAWidgetDoesNotReachTheScene) {
    auto& button = Widget("Button", {640, 360}, {200, 60}).AddComponent<engine::Button>();
    int clicks = 0;
    button.onClick.Subscribe([&] { ++clicks; });
    input.SetPointer({640, 360});
    input.SetKey(KeyCode::Mouse0, true);
    Frame();
    EXPECT_FALSE(input.GetMouseButtonDown(0));
    EXPECT_FALSE(input.GetMouseButton(0));
    EXPECT_TRUE(input.RawKeyDown(KeyCode::Mouse0));
    EXPECT_EQ(button.State(), engine::SelectionState::Pressed);
    input.SetKey(KeyCode::Mouse0, false);
    Frame();
    EXPECT_EQ(clicks, 1);
    input.SetKey(KeyCode::Mouse1, true);  // another button on it is kept from the scene too, and clicks nothing
    Frame();
    EXPECT_FALSE(input.GetMouseButtonDown(1));
    input.SetKey(KeyCode::Mouse1, false);
    Frame();
    EXPECT_EQ(clicks, 1);
    Click({100, 100});  // beside it, the scene has the press
    EXPECT_EQ(clicks, 1);
    input.SetKey(KeyCode::Mouse0, true);
    Frame();
    EXPECT_TRUE(input.GetMouseButtonDown(0));
    input.SetKey(KeyCode::Mouse0, false);
    Frame();
}

TEST_F(Interface, ButtonsClickOnlyWhenReleasedOverThemAndEnabled) {
    auto& button = Widget("Button", {640, 360}, {200, 60}).AddComponent<engine::Button>();
    int clicks = 0;
    button.onClick.Subscribe([&] { ++clicks; });
    input.SetPointer({640, 360});
    input.SetKey(KeyCode::Mouse0, true);
    Frame();
    input.SetPointer({100, 100});  // dragged away before the release: no click
    Frame();
    EXPECT_EQ(button.State(), engine::SelectionState::Normal);
    input.SetKey(KeyCode::Mouse0, false);
    Frame();
    EXPECT_EQ(clicks, 0);
    button.interactable = false;
    Click({640, 360});
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(button.State(), engine::SelectionState::Disabled);
    button.interactable = true;
    Click({640, 360});
    EXPECT_EQ(clicks, 1);
}

// The widget drawn last lies on top and takes the press.
TEST_F(Interface, TheTopmostWidgetTakesThePress) {
    auto& below = Widget("Below", {640, 360}, {200, 60}).AddComponent<engine::Button>();
    auto& above = Widget("Above", {700, 360}, {200, 60}).AddComponent<engine::Button>();
    int b = 0, a = 0;
    below.onClick.Subscribe([&] { ++b; });
    above.onClick.Subscribe([&] { ++a; });
    Click({660, 360});
    Click({560, 360});
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 1);
    EXPECT_EQ(engine.Get<engine::UiSystem>().HitTest({660, 360}), &above.Object());
    EXPECT_EQ(engine.Get<engine::UiSystem>().HitTest({10, 10}), nullptr);
}

TEST_F(Interface, SeveralFingersHoldSeveralOnScreenKeys) {
    Widget("Jump", {200, 600}, {100, 100}).AddComponent<engine::TouchButton>().key = "Space";
    Widget("Run", {400, 600}, {100, 100}).AddComponent<engine::TouchButton>().key = "LeftShift";
    engine::TouchControls& controls = engine.Get<engine::TouchControls>();
    input.SetTouch(1, {200, 600}, true);
    input.SetTouch(2, {400, 600}, true);
    Frame();
    Frame();
    EXPECT_TRUE(controls.GetKey(KeyCode::Space));
    EXPECT_TRUE(controls.GetKey(KeyCode::LeftShift));
    EXPECT_TRUE(input.Touches().empty());  // both fingers are on the interface
    input.SetTouch(1, {200, 600}, false);
    Frame();
    Frame();
    EXPECT_FALSE(controls.GetKey(KeyCode::Space));
    EXPECT_TRUE(controls.GetKey(KeyCode::LeftShift));
}

TEST_F(Interface, AFingerThatCameAndWentBetweenFramesStillTaps) {
    auto& button = Widget("Button", {640, 360}, {200, 60}).AddComponent<engine::Button>();
    int clicks = 0;
    button.onClick.Subscribe([&] { ++clicks; });
    input.SetTouch(4, {640, 360}, true);
    input.SetTouch(4, {640, 360}, false);
    Frame();
    EXPECT_EQ(clicks, 1);
}

TEST_F(Interface, AStickGivesTheSameAxesAsTheKeys) {
    engine::SceneObject& pad = Widget("Stick", {200, 500}, {100, 100});
    pad.AddComponent<engine::TouchStick>();
    engine::TouchControls& controls = engine.Get<engine::TouchControls>();
    input.SetTouch(3, {200, 500}, true);
    Frame();
    input.SetTouch(3, {300, 450}, true);  // far right, half way up: held to the rim
    Frame();
    EXPECT_NEAR(controls.GetAxis("Horizontal"), 0.894f, 1e-3);
    EXPECT_NEAR(controls.GetAxis("Vertical"), 0.447f, 1e-3);
    input.SetTouch(3, {300, 450}, false);
    Frame();
    EXPECT_EQ(controls.GetAxis("Horizontal"), 0);
}

TEST_F(Interface, TextAnimatorRevealsAndRaisesTheEndTag) {
    engine::SceneObject& o = Widget("Fact", {640, 360}, {600, 100});
    auto& text = o.AddComponent<engine::Text>();
    auto& animator = o.AddComponent<engine::TextAnimator>();
    animator.charactersPerSecond = 60;  // one a frame
    std::vector<std::string> events;
    animator.onEvent.Subscribe([&](const std::string& e) { events.push_back(e); });
    text.text = "<size=50>Rex</size><?end>";
    Frame();
    EXPECT_EQ(text.visibleCharacters, 0);
    Frame();
    Frame();
    EXPECT_EQ(text.visibleCharacters, 2);
    EXPECT_TRUE(events.empty());
    Frame();
    EXPECT_EQ(events, (std::vector<std::string>{"end"}));
    EXPECT_EQ(text.visibleCharacters, -1);
    for (int i = 0; i < 10; ++i) Frame();
    EXPECT_EQ(events.size(), 1u);
    text.text = "Again<?end>";  // a new text is revealed afresh
    for (int i = 0; i < 7; ++i) Frame();
    EXPECT_EQ(events.size(), 2u);
}

// A text keeps its last layout from frame to frame: every change that shapes it must still be drawn. Each step
// draws the kept text beside one made afresh with the same settings, and the two must come out alike.
TEST_F(Interface, AKeptTextLayoutFollowsEveryChange) {
    engine::SceneObject& kept = Widget("Kept", {640, 200}, {300, 100});
    engine.Destroy(*kept.GetComponent<engine::Image>());
    auto& text = kept.AddComponent<engine::Text>();
    text.text = "Rex";
    Frame();
    const auto& frame = engine.Get<engine::UiSystem>().Frame();
    const std::vector<std::function<void()>> changes = {
        [&] { text.text = "Triceratops"; },
        [&] { text.color = {1, 0, 0, 1}; },
        [&] { text.fontSize = 40; },
        [&] { text.visibleCharacters = 4; },
        [&] { text.alignment = engine::TextAnchor::MiddleCenter; },
        [&] { kept.GetComponent<engine::UiRect>()->anchoredPosition = {600, 300, 0}; },
        [&] { engine.Get<engine::Graphics>().SetScreenSize(1920, 1080); },
    };
    for (std::size_t step = 0; step < changes.size(); ++step) {
        Frame();
        const std::vector<engine::UiVertex> before = frame.Vertices();
        changes[step]();
        engine::SceneObject& fresh = engine.CreateObject("Fresh");
        fresh.transform.SetParent(&canvas.transform);
        auto& rect = fresh.AddComponent<engine::UiRect>();
        const auto& keptRect = *kept.GetComponent<engine::UiRect>();
        rect.anchorMin = keptRect.anchorMin;
        rect.anchorMax = keptRect.anchorMax;
        rect.anchoredPosition = keptRect.anchoredPosition;
        rect.sizeDelta = keptRect.sizeDelta;
        auto& again = fresh.AddComponent<engine::Text>();
        again.text = text.text;
        again.color = text.color;
        again.fontSize = text.fontSize;
        again.visibleCharacters = text.visibleCharacters;
        again.alignment = text.alignment;
        Frame();
        const auto& v = frame.Vertices();
        ASSERT_EQ(v.size() % 2, 0u) << step;
        const std::size_t half = v.size() / 2;
        ASSERT_GT(half, 0u) << step;
        bool changed = before.size() != half;
        for (std::size_t i = 0; i < half && !changed; ++i)
            changed = !(before[i].position == v[i].position) || !(before[i].color == v[i].color);
        EXPECT_TRUE(changed) << "step " << step << " drew the old layout";
        for (std::size_t i = 0; i < half; ++i) {
            EXPECT_EQ(v[i].position, v[half + i].position) << step;
            EXPECT_EQ(v[i].color, v[half + i].color) << step;
        }
        engine.Destroy(fresh);
    }
}

// The interface is laid out again only when something in it changed: idle frames lay nothing out, and each kind of
// change is laid out once and drawn as a layout made afresh draws it.
TEST_F(Interface, TheInterfaceIsLaidOutOnlyWhenSomethingInItChanged) {
    auto& ui = engine.Get<engine::UiSystem>();
    engine::SceneObject& panel = Widget("Panel", {640, 360}, {400, 200});
    engine::SceneObject& box = Widget("Box", {50, 50}, {60, 40}, &panel);
    auto& button = box.AddComponent<engine::Button>();
    auto& image = *box.GetComponent<engine::Image>();
    engine::SceneObject& label = Widget("Label", {200, 100}, {300, 60}, &panel);
    engine.Destroy(*label.GetComponent<engine::Image>());
    auto& text = label.AddComponent<engine::Text>();
    text.text = "Rex";
    engine::SceneObject* child = nullptr;
    const auto layouts = [&](int frames) {
        const std::uint64_t before = ui.Layouts();
        for (int i = 0; i < frames; ++i) Frame();
        return ui.Layouts() - before;
    };
    EXPECT_GT(layouts(2), 0u);
    EXPECT_EQ(layouts(10), 0u) << "idle frames laid the interface out";
    const struct {
        const char* what;
        std::function<void()> change;
    } changes[] = {
        {"a text", [&] { text.text = "Triceratops"; }},
        {"a text's size", [&] { text.fontSize = 40; }},
        {"a colour", [&] { image.color = {1, 0, 0, 1}; }},
        {"an image's kind", [&] { image.type = engine::ImageType::Filled; }},
        {"a fill", [&] { image.fillAmount = 0.4f; }},
        {"a place", [&] { box.GetComponent<engine::UiRect>()->anchoredPosition = {80, 60, 0}; }},
        {"a size", [&] { panel.GetComponent<engine::UiRect>()->sizeDelta = {500, 260}; }},
        {"a scale", [&] { panel.transform.SetLocalScale({1.5f, 1.5f, 1}); }},
        {"a hidden object", [&] { box.SetActive(false); }},
        {"a shown object", [&] { box.SetActive(true); }},
        {"a graphic switched off", [&] { image.SetEnabled(false); }},
        {"a graphic switched on", [&] { image.SetEnabled(true); }},
        {"a widget's state", [&] { button.interactable = false; }},
        {"the pointer over a widget",
         [&] {
             button.interactable = true;
             const Rect r = box.GetComponent<engine::UiRect>()->ScreenRect();
             input.SetPointer({r.x + r.width / 2, r.y + r.height / 2});
         }},
        {"the window's size", [&] { engine.Get<engine::Graphics>().SetScreenSize(1920, 1080); }},
        {"a new child", [&] { child = &Widget("Child", {10, 10}, {20, 20}, &box); }},
        {"a child moved to another parent", [&] { child->transform.SetParent(&panel.transform, false); }},
        {"a destroyed child", [&] { engine.Destroy(*child); }},
    };
    for (const auto& c : changes) {
        c.change();
        // Destruction lands at the end of the frame, and is laid out in the next.
        EXPECT_EQ(layouts(2), 1u) << c.what;
        const DrawnFrame drawn = Drawn();
        // Another window size and back: everything is laid out afresh.
        auto& graphics = engine.Get<engine::Graphics>();
        const int width = graphics.ScreenWidth(), height = graphics.ScreenHeight();
        graphics.SetScreenSize(width + 1, height);
        Frame();
        graphics.SetScreenSize(width, height);
        Frame();
        EXPECT_TRUE(drawn == Drawn()) << c.what << " was drawn otherwise than afresh";
        EXPECT_EQ(layouts(5), 0u) << "idle frames after " << c.what;
    }
}

// While a text animator reveals its text, every frame is laid out; once the whole text shows, none is.
TEST_F(Interface, ARunningRevealIsLaidOutEveryFrameAndAFinishedOneNot) {
    auto& ui = engine.Get<engine::UiSystem>();
    engine::SceneObject& o = Widget("Fact", {640, 360}, {600, 100});
    engine.Destroy(*o.GetComponent<engine::Image>());
    o.AddComponent<engine::Text>().text = "Rex";
    o.AddComponent<engine::TextAnimator>().charactersPerSecond = 60;  // a character a frame
    Frame();
    std::uint64_t before = ui.Layouts();
    Frame();
    Frame();
    EXPECT_EQ(ui.Layouts() - before, 2u);
    for (int i = 0; i < 5; ++i) Frame();
    before = ui.Layouts();
    for (int i = 0; i < 10; ++i) Frame();
    EXPECT_EQ(ui.Layouts(), before);
}

// The loading icon sweeps from the top; clockwise, half a turn is the right half, and the other way the left.
TEST(RadialFill, SweepsFromTheTopInItsDirection) {
    const struct {
        float fill;
        bool clockwise;
        float minX, maxX;
    } cases[] = {{0.5f, true, 50, 100}, {0.5f, false, 0, 50}, {0.25f, true, 50, 100}, {1, true, 0, 100}};
    for (const auto& c : cases) {
        engine::DrawList list;
        list.RadialFill({0, 0, 100, 100}, {}, nullptr, c.fill, c.clockwise);
        float lo = 1e9f, hi = -1e9f, lowest = -1e9f;
        for (const engine::UiVertex& v : list.Vertices()) {
            lo = std::min(lo, v.position.x);
            hi = std::max(hi, v.position.x);
            lowest = std::max(lowest, v.position.y);
        }
        EXPECT_NEAR(lo, c.minX, 1e-3) << c.fill << c.clockwise;
        EXPECT_NEAR(hi, c.maxX, 1e-3) << c.fill << c.clockwise;
        if (c.fill == 0.25f) EXPECT_NEAR(lowest, 50, 1e-3);  // a quarter turn ends at the right edge's middle
    }
    engine::DrawList none;
    none.RadialFill({0, 0, 100, 100}, {}, nullptr, 0, true);
    EXPECT_TRUE(none.Vertices().empty());
}

TEST(RichText, SizeTagsColourTagsAndEventTags) {
    const engine::ParsedText p = engine::ParseRichText("<size=50>OK</size> go<?end>", 14, {}, true);
    ASSERT_EQ(p.runs.size(), 2u);
    EXPECT_EQ(p.runs[0].text, "OK");
    EXPECT_EQ(p.runs[0].size, 50);
    EXPECT_EQ(p.runs[1].text, " go");
    EXPECT_EQ(p.runs[1].size, 14);
    EXPECT_EQ(p.visibleLength, 5);
    ASSERT_EQ(p.events.size(), 1u);
    EXPECT_EQ(p.events[0].visibleIndex, 5);
    EXPECT_EQ(p.events[0].name, "end");
    // What is not markup stays text.
    const engine::ParsedText q = engine::ParseRichText("a < b <size=huge>", 14, {}, true);
    EXPECT_EQ(q.runs.at(0).text, "a < b <size=huge>");
    const engine::ParsedText c = engine::ParseRichText("<color=#FF000080>x</color>", 14, {}, true);
    EXPECT_EQ(c.runs.at(0).color, (engine::Color{1, 0, 0, 128.0f / 255}));
}

// A parser keeps its buffers from text to text: nothing of an earlier text may show in a later one's result.
TEST(RichText, AParserUsedAgainGivesWhatAFreshParseGives) {
    engine::RichTextParser parser;
    const char* texts[] = {"<size=50>Tyrannosaurus</size> <color=#FF0000>rex</color> lived<?one> here<?two>", "Rex", "",
                           "<b>a</b><size=9>b</size><?end>", "Rex"};
    for (const char* text : texts) {
        const engine::ParsedText& again = parser.Parse(text, 14, {1, 1, 1, 1}, true);
        const engine::ParsedText fresh = engine::ParseRichText(text, 14, {1, 1, 1, 1}, true);
        ASSERT_EQ(again.runs.size(), fresh.runs.size()) << text;
        for (std::size_t i = 0; i < fresh.runs.size(); ++i) {
            EXPECT_EQ(again.runs[i].text, fresh.runs[i].text) << text;
            EXPECT_EQ(again.runs[i].size, fresh.runs[i].size) << text;
            EXPECT_EQ(again.runs[i].color, fresh.runs[i].color) << text;
        }
        ASSERT_EQ(again.events.size(), fresh.events.size()) << text;
        for (std::size_t i = 0; i < fresh.events.size(); ++i) EXPECT_EQ(again.events[i].name, fresh.events[i].name);
        EXPECT_EQ(again.visibleLength, fresh.visibleLength) << text;
    }
}

TEST_F(Interface, TextWrapsWithinItsWidth) {
    engine::Font* font = engine.Get<engine::UiSystem>().DefaultFont();
    ASSERT_NE(font, nullptr);
    engine::DrawList list;
    engine::TextStyle style;
    style.size = 20;
    const float one = list.Text({0, 0, 1000, 100}, "three short words", font, style);
    const float wrapped = list.Text({0, 0, 60, 100}, "three short words", font, style);
    EXPECT_NEAR(wrapped, 3 * one, 0.01);
    for (const engine::UiVertex& v : list.Vertices()) EXPECT_LE(v.position.x, 1000);
}

// The glyph renderer follows the file's offsets blindly; a lying font must be refused before it gets there.
TEST(Fonts, TruncatedOrLyingFontsAreRefused) {
    std::ifstream in(std::string(VELMORA_GENERATED_DIR) + "/fonts/DejaVuSans.ttf", std::ios::binary);
    const std::vector<unsigned char> good{std::istreambuf_iterator<char>(in), {}};
    ASSERT_GT(good.size(), 1000u);
    EXPECT_EQ(engine::CheckTrueType(good), "");
    std::vector<unsigned char> cut(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(good.size() / 2));
    EXPECT_NE(engine::CheckTrueType(cut), "");
    std::vector<unsigned char> lying = good;
    lying[4] = 0xFF;  // claims 65 000 tables
    EXPECT_EQ(engine::CheckTrueType(lying), "lists more tables than it holds");
    EXPECT_FALSE(engine::Font().Parse(cut));
}

// The rationale dialog's OK button: true in the pass of the release over it, and a modal window blocks the rest.
class ImmediateGui : public Interface {
protected:
    struct Panel : engine::Component {
        std::function<void(engine::Gui&)> draw;
        void OnGui() override {
            if (draw) draw(GetEngine().Get<engine::Gui>());
        }
    };
    Panel& panel = engine.CreateObject("Panel").AddComponent<Panel>();
};

// A pass that draws what the last one drew lays no text out and leaves the triangles as they were; a changed label
// is drawn as it would be laid out afresh.
TEST_F(ImmediateGui, AnUnchangedPassKeepsItsTriangles) {
    auto& gui = engine.Get<engine::Gui>();
    std::string said = "Rex";
    panel.draw = [&](engine::Gui& g) { g.Label({20, 30, 300, 40}, said); };
    Frame();
    const std::uint64_t version = gui.Version();
    for (int i = 0; i < 5; ++i) Frame();
    EXPECT_EQ(gui.Version(), version);
    said = "<size=30>Triceratops</size>";
    Frame();
    EXPECT_EQ(gui.Version(), version + 1);
    engine::DrawList fresh;
    fresh.Text({20, 30, 300, 40}, said, engine.Get<engine::UiSystem>().DefaultFont(),
               {gui.fontSize, {1, 1, 1, 1}, engine::TextAnchor::UpperLeft, true, true, -1, 1});
    EXPECT_GT(fresh.Vertices().size(), 0u);
    EXPECT_TRUE(gui.Frame() == fresh);
    EXPECT_TRUE(engine.Get<engine::UiSystem>().Frame() == fresh);
}

TEST_F(ImmediateGui, ButtonAnswersOnReleaseAndModalWindowsBlockTheRest) {
    int ok = 0, behind = 0;
    bool modal = false;
    panel.draw = [&](engine::Gui& gui) {
        if (gui.Button({0, 0, 100, 40}, "Behind")) ++behind;
        if (modal)
            gui.ModalWindow(
                0, {200, 100, 400, 300},
                [&](int) {
                    if (gui.Button({10, 20, 100, 40}, "<size=50>OK</size>")) ++ok;
                },
                "Permissions Request Dialog");
    };
    Click({50, 20});
    EXPECT_EQ(behind, 1);
    modal = true;
    Frame();
    Click({50, 20});
    EXPECT_EQ(behind, 1);
    EXPECT_FALSE(input.GetMouseButtonDown(0));
    input.SetPointer({250, 140});
    input.SetKey(KeyCode::Mouse0, true);
    Frame();
    EXPECT_EQ(ok, 0);
    input.SetKey(KeyCode::Mouse0, false);
    Frame();
    EXPECT_EQ(ok, 1);
}

}  // namespace
