#pragma once
// The splash's slideshow and the loading overlays: they only draw.

#include <memory>
#include <vector>

#include "engine/core/routine.hpp"
#include "engine/graphics/assets.hpp"
#include "engine/scene/component.hpp"
#include "engine/scene/fields.hpp"
#include "engine/ui/widgets.hpp"

namespace engine {
class ComponentTypes;
}

namespace shell {

/// Pans, zooms and cross-fades through the pictures of "_Art/_Splash", from the first, each time it is enabled.
class Slideshow final : public engine::Component {
public:
    engine::Ref<engine::Image> activeImage;    ///< the front picture, which moves and fades
    engine::Ref<engine::Image> inactiveImage;  ///< the picture behind it
    float scrollSpeed = 0;                     ///< canvas units a second, sideways
    float zoomSpeed = 0;                       ///< canvas units a second, towards the viewer
    float fadeSpeed = 0;                       ///< alpha a second
    float nextImageTimer = 0;                  ///< seconds a picture shows before it fades
    static void Describe(engine::Fields<Slideshow>& f);

private:
    void OnEnable() override;
    engine::Routine Transition();
    void SwitchPictures();
    engine::UiRect* FrontRect() const;
    int lastSpriteID = 0;
    engine::Vector3 defaultImagePosition;
    std::vector<std::shared_ptr<engine::Texture>> backgroundSprites;
};

/// Glides its object towards a target without overshooting.
class MoveSplashBG final : public engine::Component {
public:
    engine::Ref<engine::SceneObject> target;
    float speed = 0;  ///< metres a second
    static void Describe(engine::Fields<MoveSplashBG>& f) {
        f("target", &MoveSplashBG::target)("speed", &MoveSplashBG::speed);
    }

private:
    void OnFrame() override;
};

/// A loading icon whose radial fill sweeps one way, then back the other.
class LoadingFillIcon final : public engine::Component {
public:
    float speed = 0.2f;  ///< sweeps a second
    static void Describe(engine::Fields<LoadingFillIcon>& f) { f("speed", &LoadingFillIcon::speed); }

private:
    void OnCreate() override;
    void OnFrame() override;
    engine::Ref<engine::Image> img;
    int from = 0;
    int to = 1;
    float t = 0;
};

/// The start overlay: pulses a loading text for `timeMax` seconds, then says "Time to take off!" and shows the
/// scene's controls.
class NavMeshLoading final : public engine::Component {
public:
    engine::Ref<engine::SceneObject> controlsPanel;
    engine::Ref<engine::SceneObject> backButton;
    engine::Ref<engine::Text> loadingText;
    int timeMax = 12;  ///< seconds
    static void Describe(engine::Fields<NavMeshLoading>& f);

private:
    void OnStart() override;
    void OnFrame() override;
    engine::Routine FadeOut();
    float timeCount = 0;
    bool handedOver_ = false;
};

/// Shows a text, then fades it out.
class FadeText final : public engine::Component {
public:
    float timeToWaitBeforeFade = 0;  ///< seconds
    float fadeSpeed = 0;             ///< alpha lost per frame, not per second
    engine::Ref<engine::Text> textC;
    static void Describe(engine::Fields<FadeText>& f);

private:
    void OnStart() override { Start(Fade()); }
    engine::Routine Fade();
};

void RegisterOverlays(engine::ComponentTypes& types);

}  // namespace shell
