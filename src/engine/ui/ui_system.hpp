#pragma once
// Runs the interface: lays out the canvases, routes presses to widgets, and builds what the window draws over the
// scene, the immediate-mode GUI on top. Nothing is laid out or built again in a frame in which nothing of it changed.

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "engine/scene/engine.hpp"
#include "engine/ui/draw_list.hpp"
#include "engine/ui/widgets.hpp"

namespace engine {

class Gui;

class UiSystem final : public Service {
public:
    explicit UiSystem(Engine& engine);

    /// The interface's font, "fonts/DejaVuSans"; null, logged once, when the content lacks it.
    Font* DefaultFont();
    /// The look of buttons, windows and boxes: "textures/ui/Panel", sliced by `kPanelBorder`; null draws plain
    /// rectangles.
    const std::shared_ptr<Texture>& PanelLook();
    static constexpr float kPanelBorder = 12;

    /// The topmost object of the interface that takes presses at a point in window pixels, or null.
    SceneObject* HitTest(Vector2 point);
    /// Whether anything of the interface, the immediate-mode GUI included, takes presses at a point.
    bool Covers(Vector2 point);

    /// What the window draws over the scene this frame.
    const DrawList& Frame() const { return frame_; }
    /// How many times the interface has been laid out and its triangles built: once more after each frame in which
    /// something of it changed, and never for a frame in which nothing did.
    std::uint64_t Layouts() const { return layouts_; }
    /// Lays the interface out again before it is next drawn or pressed: for what comparing its settings from frame
    /// to frame does not see, an object or component of it that came, went, or was switched on or off.
    void Invalidate() { invalidated_ = true; }

    /// Steps of the frame; the engine's hooks call them.
    void HandleInput();
    void Build();

private:
    friend class Canvas;
    struct Pointer {
        Ref<Selectable> pressed;
        Ref<TouchButton> button;
        Ref<TouchStick> stick;
        Ref<Slider> slider;
        bool sliderUnmoved = true;  ///< this drag has not changed its slider yet
        bool taken = false;
        KeySet stickKeys;  ///< the keys its stick holds
    };
    struct Drawn {
        Graphic* graphic;
        Rect rect;          ///< window pixels
        float scale;        ///< the canvas's pixels per unit
        Selectable* owner;  ///< the nearest usable widget on its object or above, which it belongs to; or null
        Color tint;         ///< the tint it was last drawn in
    };
    /// What places an object's rectangle.
    struct Placement {
        Vector2 anchorMin, anchorMax, pivot;
        Vector3 anchoredPosition;
        Vector2 sizeDelta;
        Vector3 scale;
        bool operator==(const Placement&) const = default;
    };
    /// An object that the last walk of the canvases passed, as it was then.
    struct Visited {
        Handle object;
        const Transform* parent;
        int children;
        bool active;
        Handle rect;  ///< its UiRect's; null where it has none
        Placement placement;
    };
    struct CanvasLayout {
        const Canvas* canvas;
        int sortOrder;
        float scale;
    };
    static Placement PlacementOf(const UiRect& r);
    /// Whether anything that the last walk read has changed since: what came, went, moved or was resized.
    bool LayoutStale() const;
    /// Whether a graphic or a widget's tint has changed since the interface was last built.
    bool LookStale() const;
    /// Walks the canvases again when their layout is stale.
    void Refresh();
    void Collect();
    /// The triangles of the retained interface, from the last walk.
    void BuildInterface();
    Color TintOf(const Drawn& d) const;
    /// Every graphic below `t`, in drawing order; `scale` is its canvas's.
    void CollectTree(const Transform& t, float scale);
    /// `activate`: the press works the widget, rather than only keeping it from the scene.
    void Press(Pointer& p, Vector2 at, bool activate);
    void Hold(Pointer& p, Vector2 at);
    void Release(Pointer& p, Vector2 at, bool canceled);
    /// Holds exactly the stick keys that `v` reaches.
    void HoldStickKeys(Pointer& p, const TouchStick& s, Vector2 v);
    Selectable* SelectableAt(Vector2 at);

    Engine& engine_;
    std::vector<Canvas*> canvases_;
    std::vector<Canvas*> order_;    // the canvases by sort order, kept for its room
    std::vector<Drawn> drawn_;      // in drawing order
    std::vector<Visited> visited_;  // in walking order, parents first
    std::vector<CanvasLayout> canvasLayouts_;
    int screenWidth_ = 0, screenHeight_ = 0;
    bool invalidated_ = true;
    bool built_ = false;            // the interface's triangles follow the last walk
    std::uint64_t guiVersion_ = 0;  // of the immediate-mode GUI's triangles in frame_
    std::uint64_t layouts_ = 0;
    std::map<int, Pointer> pointers_;  // -1 is the mouse, others are fingers
    DrawList interface_, frame_;
    std::shared_ptr<Font> font_;
    std::shared_ptr<Texture> panel_;
    bool fontTried_ = false, panelTried_ = false;
};

}  // namespace engine
