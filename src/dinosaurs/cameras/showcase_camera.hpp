#pragma once
// The showcase's camera: follows one dinosaur of its list, framed by species, orbits and zooms with the mouse, and
// keeps a side panel of the immediate-mode GUI with the keys, the frame rate, screen and camera switches and the
// settings of the dinosaur in view, which it reads from and writes back to that dinosaur's species controller.
//
// The panel opens when the pointer comes to the window's left edge, where a small tab says so, and closes when the
// pointer leaves it to the right (or goes off the edge).

#include <string>
#include <vector>

#include "dinosaurs/cameras/framing.hpp"
#include "dinosaurs/species_controller.hpp"
#include "engine/core/math.hpp"
#include "engine/scene/component.hpp"
#include "engine/scene/fields.hpp"

namespace engine {
class Camera;
class TouchControls;
}  // namespace engine

namespace dinosaurs {

class camera_cs final : public engine::Component {
public:
    static constexpr float kPanelWidth = 240;
    /// The pointer this far from the left edge (and no nearer than 5) opens the panel.
    static constexpr float kOpeningEdge = 20;

    std::vector<engine::Ref<engine::SceneObject>> target;  ///< empty: every object tagged "Dino", found at start
    int dino = 0;                                          ///< index in `target` of the dinosaur in view
    int cammode = 0;                                       ///< 0 free orbit, 1 chase, 2 lock
    bool wireframe = false;
    bool gui = false;  ///< the panel is shown

    float Zoom() const { return zoom; }
    engine::Vector3 DistanceVector() const { return distanceVector; }
    float Pitch() const { return y; }
    const std::string& FullName() const { return fullname; }

    static void Describe(engine::Fields<camera_cs>& f) {
        f("target", &camera_cs::target)("dino", &camera_cs::dino)("cammode", &camera_cs::cammode)(
            "wireframe", &camera_cs::wireframe)("gui", &camera_cs::gui)
            .Property("fullname", &camera_cs::FullName)
            .Property("zoom", &camera_cs::Zoom);
    }

private:
    void OnStart() override;
    void OnFrame() override;
    void OnGui() override;
    engine::SceneObject* InView();
    void Read(SpeciesController& c, const SpeciesView& view);
    void Panel();

    engine::TouchControls* keys_ = nullptr;
    float yadd = 0, distance = 0, zoom = 0;
    float x = 0, y = 0;
    engine::Vector3 distanceVector;
    float timer = 0, frame = 0, fps = 0;
    bool load = false;
    std::string fullname, infos;
    bool AI = false;
    int body = 0, eyes = 0, lod = 0;
    float scale = 0;
    /// The controller of the dinosaur in view, whichever species it is.
    engine::Ref<SpeciesController> controller_;
    SpeciesController* Controller() const { return controller_.TryGet(); }
    bool toldGone_ = false;
};

}  // namespace dinosaurs
