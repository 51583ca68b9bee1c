/*
 * Small components that turn one engine callback into one engine-wide request or setting, so
 * placing one in a scene is enough to trigger it. ZuOpenUrl differs: it waits for a control to
 * call its published operation. The components hold no state of their own.
 */
#include "shell/app_controls.hpp"

#include "engine/device/device.hpp"
#include "engine/graphics/graphics.hpp"
#include "engine/scene/component_types.hpp"
#include "engine/scene/engine.hpp"

namespace shell {

void AppQuitZu::OnStart() { GetEngine().Quit(); }

void ZuOpenUrl::OpenURL(const std::string& url) { GetEngine().Get<engine::Device>().OpenUrl(url); }
void ZuOpenUrl::Describe(engine::Fields<ZuOpenUrl>& f) { f.Operation("OpenURL", &ZuOpenUrl::OpenURL); }

void CleanGarbageZu::OnStart() { GetEngine().CollectGarbage(); }

// Writes the same global time scale as UnpauseGame, so whichever was enabled last wins. Disabling
// this component does not start time again.
void PauseGame::OnEnable() { GetEngine().GetClock().timeScale = 0; }
void UnpauseGame::OnEnable() { GetEngine().GetClock().timeScale = 1; }

void TargetFrameRate::OnStart() {
    auto& graphics = GetEngine().Get<engine::Graphics>();
    graphics.vSyncCount = 0;
    graphics.targetFrameRate = 30;
}

void DontDestroy::OnCreate() { GetEngine().DontDestroyOnLoad(Object()); }

void RegisterAppControls(engine::ComponentTypes& types) {
    types.Add<AppQuitZu>("AppQuitZu");
    types.Add<ZuOpenUrl>("ZuOpenUrl");
    types.Add<CleanGarbageZu>("CleanGarbageZu");
    types.Add<PauseGame>("PauseGame");
    types.Add<UnpauseGame>("UnpauseGame");
    types.Add<TargetFrameRate>("TargetFrameRate");
    types.Add<DontDestroy>("DontDestroy");
}

}  // namespace shell
