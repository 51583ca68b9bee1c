#pragma once
// Runs the interface: lays out the canvases, routes presses to widgets, and builds what the window draws over the
// scene, the immediate-mode GUI on top.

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
        Rect rect;    ///< window pixels
        float scale;  ///< the canvas's pixels per unit
    };
    void Collect();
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
    std::vector<Canvas*> order_;       // the canvases by sort order, kept for its room
    std::vector<Drawn> drawn_;         // in drawing order
    std::map<int, Pointer> pointers_;  // -1 is the mouse, others are fingers
    DrawList frame_;
    std::shared_ptr<Font> font_;
    std::shared_ptr<Texture> panel_;
    bool fontTried_ = false, panelTried_ = false;
};

}  // namespace engine
