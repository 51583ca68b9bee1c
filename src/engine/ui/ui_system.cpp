/*
 * Draws the canvases' graphics and routes the mouse and touches to their widgets. Collect flattens
 * the active canvas trees into a list in drawing order, along with a snapshot by which LayoutStale
 * can tell when that list is out of date. Input walks the list backwards to find what is on top,
 * and follows each press through Press, Hold and Release. Build turns the list into triangles,
 * redoing only what changed, and adds the immediate-mode GUI over them.
 */
#include "engine/ui/ui_system.hpp"

#include <algorithm>

#include "engine/graphics/graphics.hpp"
#include "engine/input/touch_controls.hpp"
#include "engine/scene/resources.hpp"
#include "engine/ui/gui.hpp"

namespace engine {

namespace {

Color Tint(const Selectable& s) {
    switch (s.State()) {
        case SelectionState::Normal:
            return s.colors.normal;
        case SelectionState::Highlighted:
            return s.colors.highlighted;
        case SelectionState::Pressed:
            return s.colors.pressed;
        case SelectionState::Disabled:
            return s.colors.disabled;
    }
    return s.colors.normal;
}

bool Usable(const Component* c) { return c && c->IsActiveAndEnabled(); }

/// The nearest component of a type on the object or above it.
template <class T>
T* Above(SceneObject* o) {
    // A disabled component does not end the search, so a usable one higher up is still found.
    for (SceneObject* at = o; at; at = at->transform.Parent() ? &at->transform.Parent()->Object() : nullptr)
        if (T* t = at->GetComponent<T>(); Usable(t)) return t;
    return nullptr;
}

}  // namespace

UiSystem::UiSystem(Engine& engine) : engine_(engine) {
    engine.Get<Gui>();
    engine.Get<TouchControls>();
    engine.AddHook(Hook::Input, 0, [this] { HandleInput(); });
    engine.AddHook(Hook::Draw, 0, [this] { Build(); });
}

Font* UiSystem::DefaultFont() {
    if (!fontTried_) {
        // Marked before loading, so that a failed load is not tried again on every text.
        fontTried_ = true;
        font_ = engine_.GetResources().Load<Font>("fonts/DejaVuSans");
    }
    return font_.get();
}

const std::shared_ptr<Texture>& UiSystem::PanelLook() {
    if (!panelTried_) {
        panelTried_ = true;
        panel_ = engine_.GetResources().Load<Texture>("textures/ui/Panel");
    }
    return panel_;
}

// Gathers the rectangle's own inputs, so that LayoutStale can compare them without working out the
// screen rectangle.
UiSystem::Placement UiSystem::PlacementOf(const UiRect& r) {
    return {r.anchorMin, r.anchorMax, r.pivot, r.anchoredPosition, r.sizeDelta, r.Object().transform.LocalScale()};
}

// Visits parents before children, so children are drawn over them and are hit first. Graphics on
// an object without a UiRect are left out, but its children are still visited.
void UiSystem::CollectTree(const Transform& t, float scale) {
    const SceneObject& o = t.Object();
    const UiRect* r = o.GetComponent<UiRect>();
    // Recorded before the active test, so that an inactive object being switched on is noticed,
    // though nothing below it is kept.
    visited_.push_back({o.GetHandle(), t.Parent(), t.ChildCount(), o.ActiveInHierarchy(), r ? r->GetHandle() : Handle{},
                        r ? PlacementOf(*r) : Placement{}});
    if (!o.ActiveInHierarchy()) return;
    if (r) {
        const Rect rect = r->ScreenRect();
        for (Component* c : o.Components())
            if (auto* g = ComponentAs<Graphic>(c); g && g->IsActiveAndEnabled())
                drawn_.push_back({g, rect, scale, Above<Selectable>(&g->Object()), {}});
    }
    for (int i = 0; i < t.ChildCount(); ++i) CollectTree(t.GetChild(i), scale);
}

void UiSystem::Collect() {
    drawn_.clear();
    visited_.clear();
    canvasLayouts_.clear();
    const Graphics& g = engine_.Get<Graphics>();
    screenWidth_ = g.ScreenWidth();
    screenHeight_ = g.ScreenHeight();
    // Insertion keeps equal orders in the order they were enabled.
    std::vector<Canvas*>& order = order_;
    order.clear();
    for (Canvas* c : canvases_) {
        // Searching for the upper bound puts a canvas after its equals: orders 1, 0, 1 end up as
        // the second, the first, the third.
        auto at = std::upper_bound(order.begin(), order.end(), c->sortOrder,
                                   [](int o, const Canvas* x) { return o < x->sortOrder; });
        order.insert(at, c);
    }
    for (Canvas* c : order) {
        canvasLayouts_.push_back({c, c->sortOrder, c->ScaleFactor()});
        if (c->IsActiveAndEnabled()) CollectTree(c->Object().transform, c->ScaleFactor());
    }
    invalidated_ = false;
    // The new entries have no tint yet, so the triangles must be built again.
    built_ = false;
}

// Compares the world with the snapshot that Collect took, stopping at the first difference.
bool UiSystem::LayoutStale() const {
    if (invalidated_) return true;
    const Graphics& g = engine_.Get<Graphics>();
    if (g.ScreenWidth() != screenWidth_ || g.ScreenHeight() != screenHeight_) return true;
    for (const CanvasLayout& c : canvasLayouts_)
        if (c.canvas->sortOrder != c.sortOrder || c.canvas->ScaleFactor() != c.scale) return true;
    // By handle: an object or rectangle that has gone no longer resolves, and nothing freed is read.
    const ObjectTable& objects = engine_.Objects();
    for (const Visited& v : visited_) {
        const auto* o = static_cast<const SceneObject*>(objects.Find(v.object));
        // A new child is not in the snapshot itself, but shows in its parent's child count. The
        // stored parent is only compared, never followed.
        if (!o || o->transform.Parent() != v.parent || o->transform.ChildCount() != v.children ||
            o->ActiveInHierarchy() != v.active)
            return true;
        if (v.rect == Handle{}) continue;
        const auto* r = static_cast<const UiRect*>(objects.Find(v.rect));
        if (!r || !(PlacementOf(*r) == v.placement)) return true;
    }
    return false;
}

void UiSystem::Refresh() {
    if (LayoutStale()) Collect();
}

// Of the graphics under a widget just one takes its state colour: a button with a text child tints
// its background and leaves the text white.
Color UiSystem::TintOf(const Drawn& d) const {
    // A widget tints its target graphic, by default its own object's first.
    if (!d.owner) return {1, 1, 1, 1};
    Graphic* target = d.owner->targetGraphic.TryGet();
    if (!target) target = d.owner->Object().GetComponent<Graphic>();
    return target == d.graphic ? Tint(*d.owner) : Color{1, 1, 1, 1};
}

// The stored tint is the one last drawn with, so a widget that becomes hovered or pressed shows up
// here as a difference.
bool UiSystem::LookStale() const {
    return std::any_of(drawn_.begin(), drawn_.end(),
                       [this](const Drawn& d) { return d.graphic->Changed() || !(TintOf(d) == d.tint); });
}

// Goes through the list from last drawn to first, so the topmost graphic that takes raycasts wins.
// Refreshing first keeps the list's raw pointers and rectangles in step with the scene.
SceneObject* UiSystem::HitTest(Vector2 point) {
    Refresh();
    for (auto it = drawn_.rbegin(); it != drawn_.rend(); ++it)
        if (it->graphic->raycastTarget && it->rect.Contains(point)) return &it->graphic->Object();
    return nullptr;
}

bool UiSystem::Covers(Vector2 point) { return engine_.Get<Gui>().Covers(point) || HitTest(point) != nullptr; }

Selectable* UiSystem::SelectableAt(Vector2 at) {
    SceneObject* hit = HitTest(at);
    return hit ? Above<Selectable>(hit) : nullptr;
}

// Starts a pointer afresh at a press. The immediate-mode GUI is asked first because it is drawn on
// top of the canvases.
void UiSystem::Press(Pointer& p, Vector2 at, bool activate) {
    p = Pointer{};
    if (engine_.Get<Gui>().Covers(at)) {
        p.taken = true;
        return;
    }
    SceneObject* hit = HitTest(at);
    if (!hit) return;
    // Set before looking for widgets: a plain image that takes raycasts also keeps the press from
    // the scene.
    p.taken = true;
    if (!activate) return;
    // The three searches are independent, so one press can work a touch button, a stick and a
    // selectable together.
    if (TouchButton* b = Above<TouchButton>(hit)) {
        p.button = Ref<TouchButton>(b);
        engine_.Get<TouchControls>().SetVirtualKey(KeyFromName(b->key), true);
    }
    if (TouchStick* s = Above<TouchStick>(hit)) p.stick = Ref<TouchStick>(s);
    if (Selectable* s = Above<Selectable>(hit); s && s->interactable) {
        p.pressed = Ref<Selectable>(s);
        ++s->pressedBy_;
        if (auto* slider = ComponentAs<Slider>(s)) p.slider = Ref<Slider>(slider);
    }
    // Lets a slider or stick answer in the frame of the press, without waiting for the next one.
    Hold(p, at);
}

// Runs on the press and on each later frame while it lasts. Widgets are held by reference and
// looked up each time, so one that has gone is passed over.
void UiSystem::Hold(Pointer& p, Vector2 at) {
    if (Slider* s = p.slider.TryGet(); s && s->interactable) {
        const Rect r = s->GetComponent<UiRect>() ? s->GetComponent<UiRect>()->ScreenRect() : Rect{};
        // The position is a fraction of the width: at x 100 and width 200, a pointer at 150 gives
        // 0.25. The guard avoids dividing by zero.
        if (r.width > 0) p.sliderUnmoved = s->Drag((at.x - r.x) / r.width, p.sliderUnmoved);
    }
    if (TouchStick* s = p.stick.TryGet()) {
        const UiRect* r = s->GetComponent<UiRect>();
        const Rect rect = r ? r->ScreenRect() : Rect{};
        Vector2 v{};
        if (rect.width > 0 && rect.height > 0) {
            // Measured from the centre in half sizes, with y turned to point up: on a stick from
            // 100 to 300, a pointer at 250 gives x = 0.5. Anything longer than 1 is cut back to
            // the unit circle.
            v = {(at.x - (rect.x + rect.width / 2)) / (rect.width / 2),
                 ((rect.y + rect.height / 2) - at.y) / (rect.height / 2)};
            if (v.Length() > 1) v = Normalize(v);
        }
        TouchControls& tc = engine_.Get<TouchControls>();
        tc.SetVirtualAxis(s->horizontalAxis, v.x);
        tc.SetVirtualAxis(s->verticalAxis, v.y);
        HoldStickKeys(p, *s, v);
        if (UiRect* knob = s->knob.TryGet()) {
            const Canvas* c = s->Object().GetComponentInParent<Canvas>();
            const float scale = c ? c->ScaleFactor() : 1;
            // Converts back to canvas units with y pointing down: 0.5 on a stick 200 pixels wide
            // at scale 2 moves the knob by 25.
            knob->anchoredPosition = {v.x * rect.width / 2 / scale, -v.y * rect.height / 2 / scale, 0};
        }
    }
    // A pressed widget looks pressed only while the pointer stays over it.
    if (Selectable* s = p.pressed.TryGet()) {
        const bool over = SelectableAt(at) == s;
        if (over && s->pressedBy_ == 0) ++s->pressedBy_;
        // A slider is the exception and stays pressed when the pointer slips off while dragging.
        if (!over && s->pressedBy_ > 0 && !p.slider) s->pressedBy_ = 0;
    }
}

// Undoes what the press set: the virtual key, the axes, the keys of the stick's sides and the
// knob's place.
void UiSystem::Release(Pointer& p, Vector2 at, bool canceled) {
    if (TouchButton* b = p.button.TryGet()) engine_.Get<TouchControls>().SetVirtualKey(KeyFromName(b->key), false);
    if (TouchStick* s = p.stick.TryGet()) {
        TouchControls& tc = engine_.Get<TouchControls>();
        tc.SetVirtualAxis(s->horizontalAxis, 0);
        tc.SetVirtualAxis(s->verticalAxis, 0);
        HoldStickKeys(p, *s, {});
        if (UiRect* knob = s->knob.TryGet()) knob->anchoredPosition = {};
    }
    if (Selectable* s = p.pressed.TryGet()) {
        s->pressedBy_ = 0;
        // A click needs the button to be usable now and still topmost under the pointer, not just
        // where the press began. A cancelled touch never clicks.
        if (auto* button = ComponentAs<Button>(s); button && !canceled && button->interactable && SelectableAt(at) == s)
            button->onClick.Raise();
    }
    p = Pointer{};
}

// Sends only the changes between the keys this pointer holds and those the stick now reaches. With
// a threshold of 0.5, (0.8, 0.6) holds right and up, and a zero vector lets both go.
void UiSystem::HoldStickKeys(Pointer& p, const TouchStick& s, Vector2 v) {
    const struct {
        const std::string& name;
        bool reached;
    } sides[] = {{s.upKey, v.y > s.keyThreshold},
                 {s.downKey, v.y < -s.keyThreshold},
                 {s.leftKey, v.x < -s.keyThreshold},
                 {s.rightKey, v.x > s.keyThreshold}};
    // Several sides may name one key: it is held while any of them is reached.
    KeySet wanted;
    for (const auto& side : sides)
        if (side.reached && !side.name.empty()) wanted.Insert(KeyFromName(side.name));
    TouchControls& tc = engine_.Get<TouchControls>();
    for (const auto& side : sides) {
        const KeyCode key = side.name.empty() ? KeyCode::None : KeyFromName(side.name);
        // When two sides name the same key, the first one settles it and the second finds nothing
        // left to change.
        if (key == KeyCode::None || p.stickKeys.Contains(key) == wanted.Contains(key)) continue;
        tc.SetVirtualKey(key, wanted.Contains(key));
        if (wanted.Contains(key))
            p.stickKeys.Insert(key);
        else
            p.stickKeys.Erase(key);
    }
}

void UiSystem::HandleInput() {
    Input& input = engine_.Get<Input>();
    // The mouse is one pointer, held while any of its buttons is. Any button on a widget keeps the press from the
    // scene; only the left one works the widget.
    const Vector2 mouse = input.MousePosition();
    bool anyDown = false, anyHeld = false;
    for (int b = 0; b < Input::kMouseButtons; ++b) {
        const KeyCode k = static_cast<KeyCode>(static_cast<int>(KeyCode::Mouse0) + b);
        anyDown = anyDown || input.RawKeyDown(k);
        anyHeld = anyHeld || input.RawKey(k);
    }
    // The mouse keeps its entry under -1 from frame to frame, whereas a finger's entry is erased
    // when it lifts.
    Pointer& m = pointers_[-1];
    // Another button going down during a press that is already taken does not start a new one, so
    // a right click cannot break off a drag.
    if (anyDown && !m.pressed && !m.taken)
        Press(m, mouse, input.RawKeyDown(KeyCode::Mouse0));
    else if (anyHeld)
        Hold(m, mouse);
    // Comes after the press, so a click that began and ended within one frame is both pressed and
    // released here.
    if (!anyHeld && (m.taken || m.pressed)) Release(m, mouse, false);
    bool taken = m.taken;

    for (const Touch& t : input.AllTouches()) {
        const bool ended = t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
        // A finger that came and went between two frames still taps.
        const bool fresh = t.phase == TouchPhase::Began || (ended && !pointers_.contains(t.fingerId));
        Pointer& p = pointers_[t.fingerId];
        if (fresh)
            Press(p, t.position, true);
        else if (!ended)
            Hold(p, t.position);
        // Read before the release below, which resets the pointer and would lose it.
        taken = taken || p.taken;
        if (ended) {
            Release(p, t.position, t.phase == TouchPhase::Canceled);
            // Erased so that a finger id used again counts as a fresh touch.
            pointers_.erase(t.fingerId);
        }
    }
    if (taken) input.TakePointer();

    // Hover follows the mouse alone.
    Refresh();
    Selectable* hovered = nullptr;
    for (auto it = drawn_.rbegin(); it != drawn_.rend() && !hovered; ++it)
        if (it->graphic->raycastTarget && it->rect.Contains(mouse)) hovered = it->owner;
    const bool covered = engine_.Get<Gui>().Covers(mouse);
    // Written for every widget in the list, which also clears the one the mouse has just left.
    for (const Drawn& d : drawn_)
        if (d.owner) d.owner->hovered_ = d.owner == hovered && !covered;
}

void UiSystem::BuildInterface() {
    interface_.Clear();
    for (Drawn& d : drawn_) {
        // Kept in the entry for LookStale to compare with later.
        d.tint = TintOf(d);
        d.graphic->Draw(interface_, d.rect, d.tint, d.scale);
    }
    built_ = true;
    ++layouts_;
}

// There are three outcomes: a changed layout or look redraws the graphics, a changed GUI alone
// reuses their triangles, and no change leaves the frame as it is.
void UiSystem::Build() {
    Refresh();
    const Gui& gui = engine_.Get<Gui>();
    if (!built_ || LookStale())
        BuildInterface();
    else if (gui.Version() == guiVersion_)
        return;  // nothing of it changed: the last frame's triangles stand
    guiVersion_ = gui.Version();
    frame_.Clear();
    frame_.Append(interface_);
    // Added last, so that the immediate-mode GUI covers the canvases, matching the order in which
    // presses are tested.
    frame_.Append(gui.Frame());
}

}  // namespace engine
