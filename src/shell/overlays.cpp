/*
 * Animates the splash pictures and the loading overlays by changing positions, sprites, colours
 * and fills over time. Longer fades run as routines that yield between frames, while the OnFrame
 * methods advance by the clock's time step. The slideshow is a chain: Transition fades the front
 * picture out, SwitchPictures refills both images and starts the next Transition. References are
 * tested again after a yield, since an image or text can go while its routine waits.
 */
#include "shell/overlays.hpp"

#include "engine/scene/component_types.hpp"
#include "engine/scene/engine.hpp"
#include "engine/scene/resources.hpp"

namespace shell {

namespace {
float Step(const engine::Component& c) { return c.GetEngine().GetClock().DeltaTime(); }
float Now(const engine::Component& c) { return c.GetEngine().GetClock().Time(); }
}  // namespace

engine::UiRect* Slideshow::FrontRect() const {
    return activeImage ? activeImage->Object().GetComponent<engine::UiRect>() : nullptr;
}

// Notes the front picture's resting place before anything moves it, because SwitchPictures returns
// it there after each pan. With fewer than three pictures, or with either image unset, no
// transition starts.
void Slideshow::OnEnable() {
    backgroundSprites = GetEngine().GetResources().LoadAll<engine::Texture>("_Art/_Splash");
    if (engine::UiRect* rect = FrontRect()) defaultImagePosition = rect->anchoredPosition;
    if (backgroundSprites.size() < 3) {
        GetEngine().GetLog().Error("Please assign more sprites to the splash screen.");
        return;
    }
    if (!activeImage || !inactiveImage) return;
    activeImage->sprite = backgroundSprites[0];
    inactiveImage->sprite = backgroundSprites[1];
    // The index of the picture waiting behind, not of the one in front; the first switch therefore
    // fetches index 2.
    lastSpriteID = 1;
    Start(Transition());
}

// Moves the front picture each frame and, once `end` has passed, lowers its alpha as well. The
// alpha is written before `fade` drops, so the first fading frame is still opaque. With fadeSpeed
// 0.5 and steps of 0.02 s, `fade` loses 0.01 a frame and the fade lasts about two seconds.
engine::Routine Slideshow::Transition() {
    if (!activeImage) co_return;
    const engine::Color colour = activeImage->color;
    float fade = 1;
    const float end = Now(*this) + nextImageTimer;
    while (activeImage && activeImage->color.a > 0) {
        if (engine::UiRect* rect = FrontRect())
            rect->Translate(engine::Vector3{scrollSpeed, 0, -zoomSpeed} * Step(*this));
        co_yield engine::EndOfFrame{};
        if (!activeImage) co_return;
        if (Now(*this) > end) {
            activeImage->color = {colour.r, colour.g, colour.b, fade};
            fade -= Step(*this) * fadeSpeed;
        }
        if (fade <= 0) {
            activeImage->color.a = 0;
            SwitchPictures();
            co_return;
        }
    }
}

// Moves the rear sprite to the front at full alpha, then puts the next one behind it. It uses both
// images untested, so call it only while they exist.
void Slideshow::SwitchPictures() {
    activeImage->sprite = inactiveImage->sprite;
    activeImage->color.a = 1;
    // With three pictures the index behind runs 1, 2, 0, 1: at 2 there is no next one, so it wraps
    // to the first.
    if (lastSpriteID + 1 < static_cast<int>(backgroundSprites.size())) {
        inactiveImage->sprite = backgroundSprites[static_cast<std::size_t>(++lastSpriteID)];
    } else {
        lastSpriteID = 0;
        inactiveImage->sprite = backgroundSprites[0];
    }
    if (engine::UiRect* rect = FrontRect()) rect->anchoredPosition = defaultImagePosition;
    // The calling Transition ends as soon as this returns, so the new one carries the chain on.
    Start(Transition());
}

void Slideshow::Describe(engine::Fields<Slideshow>& f) {
    f("activeImage", &Slideshow::activeImage)("inactiveImage", &Slideshow::inactiveImage);
    f("scrollSpeed", &Slideshow::scrollSpeed)("zoomSpeed", &Slideshow::zoomSpeed)("fadeSpeed", &Slideshow::fadeSpeed);
    f("nextImageTimer", &Slideshow::nextImageTimer);
}

void MoveSplashBG::OnFrame() {
    if (!target) return;
    engine::Transform& t = Object().transform;
    // The product is the furthest the object may go this frame: speed 2 and a step of 0.02 s allow
    // 0.04. The target's position is read afresh each time, so a moving target is followed.
    t.SetPosition(engine::MoveTowards(t.Position(), target->transform.Position(), speed * Step(*this)));
}

void LoadingFillIcon::OnCreate() { img = GetComponent<engine::Image>(); }

void LoadingFillIcon::OnFrame() {
    t += speed * Step(*this);
    if (img) img->fillAmount = engine::Lerp(static_cast<float>(from), static_cast<float>(to), t);
    // At 1 or beyond: a single long step past 2 must still turn the sweep, not leave the icon stuck at its end.
    if (t >= 1) {
        // Swapping the ends makes the next sweep start from the fill this one was heading for. Any
        // excess is dropped: t = 1.03 restarts at 0, not 0.03.
        from = from == 0 ? 1 : 0;
        to = to == 0 ? 1 : 0;
        t = 0;
        if (img) img->fillClockwise = !img->fillClockwise;
    }
}

void NavMeshLoading::OnStart() {
    if (loadingText) loadingText->color.a = 1;
    timeCount = 0;
}

void NavMeshLoading::OnFrame() {
    if (handedOver_) return;
    timeCount += Step(*this);
    // The pulse follows the game clock, not timeCount: at clock time 0.25 the alpha is 0.75, at
    // 1.25 it is 0.25.
    if (timeCount <= static_cast<float>(timeMax)) {
        if (loadingText)
            loadingText->color =
                engine::Lerp(engine::Color{1, 1, 1, 1}, engine::Color{1, 1, 1, 0}, engine::PingPong(Now(*this), 1));
        return;
    }
    // Latches the hand-over so it happens once; from here OnFrame returns early and leaves the
    // text's colour to FadeOut.
    handedOver_ = true;
    Start(FadeOut());
    if (controlsPanel) controlsPanel->SetActive(true);
    if (backButton) backButton->SetActive(true);
}

engine::Routine NavMeshLoading::FadeOut() {
    if (!loadingText) co_return;
    loadingText->text = "Time to take off!";
    loadingText->color.a = 1;
    while (loadingText && loadingText->color.a > 0) {
        // A fixed loss per frame, so the fade takes about 100 frames whatever their length.
        loadingText->color.a -= 0.01f;
        co_yield engine::NextFrame{};
    }
    if (loadingText) loadingText->color.a = 0;
}

void NavMeshLoading::Describe(engine::Fields<NavMeshLoading>& f) {
    f("controlsPanel", &NavMeshLoading::controlsPanel)("backButton", &NavMeshLoading::backButton);
    f("loadingText", &NavMeshLoading::loadingText)("timeMax", &NavMeshLoading::timeMax);
}

engine::Routine FadeText::Fade() {
    co_yield engine::Seconds{timeToWaitBeforeFade};
    if (!textC) co_return;
    // Full alpha is set only after the wait; until then the text keeps the colour it had. A
    // fadeSpeed of 0.02 then takes about 50 frames.
    textC->color.a = 1;
    while (textC->color.a > 0) {
        co_yield engine::NextFrame{};
        if (!textC) co_return;  // the text went with its scene
        textC->color.a -= fadeSpeed;
    }
}

void FadeText::Describe(engine::Fields<FadeText>& f) {
    f("timeToWaitBeforeFade", &FadeText::timeToWaitBeforeFade)("fadeSpeed", &FadeText::fadeSpeed)("textC",
                                                                                                  &FadeText::textC);
}

void RegisterOverlays(engine::ComponentTypes& types) {
    types.Add<Slideshow>("Slideshow");
    types.Add<MoveSplashBG>("MoveSplashBG");
    types.Add<LoadingFillIcon>("LoadingFillIcon");
    types.Add<NavMeshLoading>("NavMeshLoading");
    types.Add<FadeText>("FadeText");
}

}  // namespace shell
