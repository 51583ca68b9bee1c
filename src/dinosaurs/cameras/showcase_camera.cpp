/*
 * Keeps a camera on one dinosaur of a list and draws a side panel for it. Each frame turns wheel
 * and mouse into zoom and angles, scales the offset to the dinosaur in view and places the camera
 * by mode. The GUI pass opens or closes the panel by the pointer, then passes settings between the
 * panel's copies and the species controller, and draws the panel last. `load` decides the
 * direction: while it is false the copies are read from the controller, afterwards they are
 * written to it.
 */
#include "dinosaurs/cameras/showcase_camera.hpp"

#include <fmt/format.h>

#include "engine/graphics/graphics.hpp"
#include "engine/input/touch_controls.hpp"
#include "engine/scene/drawn_motion.hpp"
#include "engine/scene/engine.hpp"
#include "engine/scene/scene_manager.hpp"
#include "engine/ui/gui.hpp"

namespace dinosaurs {

using engine::Rect;
using engine::Vector3;

namespace {

constexpr engine::Color kYellow{1, 0.92f, 0.016f, 1};
// The panel's rows are 20 apart and its rules 10 below their headings: small text fits them.
constexpr float kPanelFontSize = 11;
const std::string kRule(57, '-');
constexpr const char* kKeys[] = {"Middle Mouse = Camera/Zoom",
                                 "Right Mouse = Spine move",
                                 "Left Mouse = Attack/Rise",
                                 "W,A,S,D = Moves",
                                 "LeftShift = Run/Landing/Fly Down",
                                 "Space = Steps/Jump/Takeoff/Fly Up",
                                 "Ctrl = Steps/Attack pose",
                                 "E = Growl",
                                 "Num 1-9 = Idles/Eat/Drink/Sit/Sleep/Die"};

/// A label with its top left corner at the point.
Rect At(float x, float y) { return {x, y, camera_cs::kPanelWidth - x, 20}; }

}  // namespace

// A list already set on the component is kept; the search by tag runs only when it is empty.
// `keys_` is set here because the frame and GUI passes use it without a null test.
void camera_cs::OnStart() {
    keys_ = &GetEngine().Get<engine::TouchControls>();
    if (target.empty())
        for (engine::SceneObject* o : GetEngine().FindAllWithTag("Dino")) target.emplace_back(o);
}

// The list must not be empty: an index outside it falls back to 0, which is then read. The callers
// return early on an empty list. The result is null for a dinosaur that is gone, which is logged
// once in the component's life, not once per dinosaur.
engine::SceneObject* camera_cs::InView() {
    if (dino < 0 || dino >= static_cast<int>(target.size())) dino = 0;
    engine::SceneObject* o = target[static_cast<std::size_t>(dino)].TryGet();
    if (!o && !toldGone_) {
        toldGone_ = true;
        GetEngine().GetLog().Warning(fmt::format("{}: dinosaur {} of its list is gone", Object().name, dino));
    }
    return o;
}

void camera_cs::OnFrame() {
    // Done before the early returns, so the switch also works with no dinosaur to show.
    if (engine::Camera* camera = GetComponent<engine::Camera>()) camera->wireframe = wireframe;
    if (target.empty()) return;
    engine::SceneObject* d = InView();
    if (!d) return;
    frame += 1;
    timer += GetEngine().GetClock().DeltaTime();
    // The count covers slightly more than a second: with frames of 0.016 s the timer passes 1 at
    // the 63rd (1.008 s), and 63 is shown until the next count ends.
    if (timer > 1) {
        fps = frame;
        timer = 0;
        frame = 0;
    }
    const float wheel = keys_->GetAxis("Mouse ScrollWheel");
    // Only the wheel's direction counts. The limit is tested before the step, so from 0 one notch
    // inwards gives 2 and stops there, while outwards it ends at -60.
    if (wheel > 0 && zoom < 1) zoom += 2;
    if (wheel < 0 && zoom > -60) zoom -= 2;
    const float s = d->transform.LocalScale().x;
    // Scaling the whole offset frames small and large dinosaurs alike. With distance 20, zoom -10
    // and scale 0.5, z is (-10 - 20) * 0.5 = -15.
    distanceVector = {0, yadd * s, (zoom - distance) * s};

    // Drawn with the dinosaur as it is drawn between physics steps, so that it never shakes against it.
    GetEngine().Get<engine::DrawnMotion>().Follow(
        Object(), d, cammode == 2 ? engine::FollowKind::Aimed : engine::FollowKind::Carried);
    engine::Transform& camera = Object().transform;
    const bool orbiting = keys_->GetMouseButton(2);
    float pitch = 0;
    switch (cammode) {
        case 1:
            if (orbiting) {
                y += keys_->GetAxis("Mouse Y") * -5;
                x += keys_->GetAxis("Mouse X") * 10;
            } else {
                // Closes a twentieth of the shortest way to the dinosaur's heading each frame:
                // from 350 towards 10 the difference is 20, not -340, so `x` becomes 351.
                x += engine::DeltaAngle(x, d->transform.EulerAngles().y) * 0.05f;
            }
            pitch = d->transform.EulerAngles().z + y;
            break;
        case 2:
            // Lock mode only turns the camera. Returning here keeps it where it stands, as the
            // placement below would carry it along.
            camera.LookAt(d->transform.Position());
            return;
        default:
            if (orbiting) {
                x += keys_->GetAxis("Mouse X") * 2.5f;
                y -= keys_->GetAxis("Mouse Y") * 2.5f;
            }
            // Only the pitch used is limited: dragged past a limit, `y` must come back as far before it moves.
            pitch = engine::Clamp(y, -90.0f, 15.0f);
            break;
    }
    // One rotation both swings the offset and turns the camera, so seen from the camera the
    // dinosaur's origin is always at minus `distanceVector`, whatever the angles.
    const engine::Quaternion r = engine::Quaternion::Euler(pitch, x, 0);
    camera.SetPositionAndRotation(r * distanceVector + d->transform.Position(), r);
}

// Fills the panel's copies from the controller and the framing from the species. Once `load` is
// set, the copies are what counts, and an open panel writes them back.
void camera_cs::Read(SpeciesController& c, const SpeciesView& view) {
    controller_ = &c;
    yadd = view.yadd;
    distance = view.distance;
    fullname = std::string(view.fullName);
    infos = c.infos;
    AI = c.AI;
    body = static_cast<int>(c.BodySkin);
    eyes = static_cast<int>(c.EyesSkin);
    lod = static_cast<int>(c.LodLevel);
    scale = c.scale;
    load = true;
}

void camera_cs::OnGui() {
    engine::Gui& g = GetEngine().Get<engine::Gui>();
    const engine::Graphics& screen = GetEngine().Get<engine::Graphics>();
    const auto width = static_cast<float>(screen.ScreenWidth());
    const auto height = static_cast<float>(screen.ScreenHeight());
    if (target.empty()) {
        g.color = kYellow;
        g.Box({width / 2 - 200, height / 2, 400, 25}, "No dino found, please drag a dino prefab in your scene");
        return;
    }
    const float pointer = keys_->MousePosition().x;
    // Between the opening edge and the panel's width the state stays as it was: at 100 the panel
    // is still open if the pointer came from the edge, and still closed if it came from the right.
    // A `gui` set from elsewhere is also cleared while the pointer is outside.
    if (pointer < 5 || pointer > kPanelWidth) gui = false;
    if (!gui && pointer >= 5 && pointer <= kOpeningEdge) gui = true;
    if (!gui) {
        // The tab that tells where the panel is.
        g.color = {1, 1, 1, 0.8f};
        g.Box({5, height / 2 - 40, 16, 80}, ">");
        g.fontSize = 11;
        g.Label({24, height / 2 - 8, 200, 16}, "Settings: pointer to the left edge");
        g.fontSize = 14;
    }

    engine::SceneObject* d = InView();
    const auto name = d ? FirstChildName(*d) : std::nullopt;
    const SpeciesView* view = name ? FindSpeciesView(*name) : nullptr;
    if (view) {
        SpeciesController* c = Controller();
        if (!load) {
            // Drops the previous dinosaur's controller before looking for the new one. If none
            // with the right prefix is found, `load` stays false and the next pass tries again,
            // with nothing written meanwhile.
            controller_ = nullptr;
            c = d->GetComponent<SpeciesController>();
            if (c && c->Prefix() == view->prefix) Read(*c, *view);
        } else if (gui && c) {
            // `infos` alone flows from the controller to the panel. The rest is written on every
            // pass with the panel open, so a click in `Panel` takes effect one pass later, and
            // values set elsewhere are overwritten.
            infos = c->infos;
            c->AI = AI;
            c->BodySkin = static_cast<skinselect>(body);
            c->EyesSkin = static_cast<eyesselect>(eyes);
            c->LodLevel = static_cast<lodselect>(lod);
            c->scale = scale;
        }
    }
    if (gui) Panel();
}

// Edits only the copies and switches of this component; `OnGui` carries the copies to the
// controller. It runs after the empty list has been ruled out, which `InView` relies on.
void camera_cs::Panel() {
    engine::Gui& g = GetEngine().Get<engine::Gui>();
    const auto height = static_cast<float>(GetEngine().Get<engine::Graphics>().ScreenHeight());
    g.Box({0, 0, kPanelWidth, height}, fullname);
    g.color = kYellow;
    g.fontSize = kPanelFontSize;
    g.Label(At(5, 20), "KEYS:");
    g.Label(At(5, 30), kRule);
    for (int i = 0; i < 9; ++i) g.Label(At(5, 40 + 20 * static_cast<float>(i)), kKeys[i]);
    g.Label(At(5, 220), "SCREEN:");
    g.Label(At(5, 230), kRule);
    g.Label({5, 250, 55, 20}, fmt::format("Fps {}", fps));
    if (g.Button({60, 250, 120, 20}, "Fullscreen")) keys_->ToggleFullScreen();
    const char* modes[] = {"Cam Free", "Cam Chase", "Cam Lock"};
    // The clamp keeps the label's index inside the array, since `cammode` is an open field that
    // can hold other numbers.
    if (g.Button({60, 270, 120, 20}, modes[engine::Clamp(cammode, 0, 2)])) cammode = (cammode + 1) % 3;
    if (g.Button({60, 290, 120, 20}, wireframe ? "Wireframe : ON" : "Wireframe : OFF")) wireframe = !wireframe;
    if (g.Button({60, 310, 120, 20}, "Reset World")) GetEngine().Scenes().Load(0);
    g.Label(At(5, 360), "MODEL:");
    g.Label(At(5, 370), kRule);
    g.Label(At(5, 390), infos);
    // Clicks go from -1 (automatic) through 0, 1 and 2 and back to -1.
    if (g.Button({100, 390, 120, 20}, lod == -1 ? std::string("LOD_Auto") : fmt::format("LOD_{}", lod)))
        lod = lod >= 2 ? -1 : lod + 1;
    g.Label(At(5, 430), "Dino AI");
    if (g.Button({100, 430, 120, 20}, AI ? "True" : "False")) AI = !AI;
    g.Label(At(5, 450), "Body skin");
    if (g.Button({100, 450, 120, 20}, fmt::format("Skin {}", body))) body = body >= 2 ? 0 : body + 1;
    g.Label(At(5, 470), "Eyes skin");
    if (g.Button({100, 470, 120, 20}, fmt::format("Type {}", eyes))) eyes = eyes >= 15 ? 0 : eyes + 1;
    g.Label(At(5, 490), "Model Scale");
    scale = g.HorizontalSlider({100, 490, 120, 20}, scale, 0.05f, 0.5f);
    g.Label(At(5, 510), "Change Dino");
    engine::SceneObject* d = InView();
    const auto name = d ? FirstChildName(*d) : std::nullopt;
    // The button works without a name too, so the user can move on from a dinosaur that is gone.
    if (g.Button({100, 510, 120, 20}, name ? *name : std::string_view())) {
        dino = dino + 1 >= static_cast<int>(target.size()) ? 0 : dino + 1;
        // Makes the next pass find and read the new dinosaur's controller. Without it the panel
        // would go on changing the previous one.
        load = false;
    }
    g.fontSize = 14;
}

}  // namespace dinosaurs
