/*
 * Chooses and loads the next scene from stored flags, device memory or a fixed target. Most gates
 * act in OnStart, while MemoryCheck and LoadScene wait for their operation to be called. The
 * how-to gates work in pairs through the preference store: one records why the how-to is being
 * opened, and the confirming gate in turn reads that flag to choose between the mode and the menu.
 * Flags are therefore written before the next scene is requested.
 */
#include "shell/scene_gates.hpp"

#include "engine/device/device.hpp"
#include "engine/device/preferences.hpp"
#include "engine/scene/component_types.hpp"
#include "engine/scene/engine.hpp"
#include "engine/scene/scene_manager.hpp"

namespace shell {

namespace {

// Build indexes the gates load by number.
constexpr int kARLoadingScene = 3;
constexpr int kObservationScene = 5;

engine::PreferenceStore& Store(const engine::Component& c) { return c.GetEngine().Get<engine::PreferenceStore>(); }
int DeviceMemory(const engine::Component& c) { return c.GetEngine().Get<engine::Device>().SystemMemoryMegabytes(); }
void LoadAsync(const engine::Component& c, const char* scene) { c.GetEngine().Scenes().LoadAsync(scene); }
void LoadNow(const engine::Component& c, const char* scene) { c.GetEngine().Scenes().Load(scene); }
void Collect(const engine::Component& c) { c.GetEngine().CollectGarbage(); }

}  // namespace

void INITloadSplash::OnStart() { LoadAsync(*this, "SplashScreen"); }

// The limit itself passes: with maxMemory 2000, a device reporting 1999 gets the warning and one
// reporting 2000 the menu.
void MemoryCheck::CheckMemory() { LoadAsync(*this, DeviceMemory(*this) < maxMemory ? "MemoryWarning" : "MainMenu"); }
void MemoryCheck::Describe(engine::Fields<MemoryCheck>& f) {
    f("maxMemory", &MemoryCheck::maxMemory).Operation("CheckMemory", &MemoryCheck::CheckMemory);
}

void WaitUntilNextScene::OnStart() { Start(LoadLater()); }
engine::Routine WaitUntilNextScene::LoadLater() {
    co_yield engine::Seconds{delay};
    LoadAsync(*this, "MainMenu");
}
void WaitUntilNextScene::Describe(engine::Fields<WaitUntilNextScene>& f) { f("delay", &WaitUntilNextScene::delay); }

void Init::OnStart() {
    // Written on every start, so a value stored earlier does not survive it.
    Store(*this).SetInt("musicState", 1);
    GetEngine().Get<engine::Device>().keepScreenAwake = true;
}

void StartInit::OnStart() { Store(*this).SetInt("musicState", 1); }

void InfoARModeSelect::OnStart() {
    // With 0 stored, SetYesToInfoValidation leads back to the menu, even if the how-to was
    // confirmed before.
    Store(*this).SetInt("ARorMMValidation", 0);
    LoadAsync(*this, "HowToUseAR");
}

void CheckInfoOrMainStart::OnStart() {
    // This tests the confirmation, not the flag set below, so leaving the how-to unconfirmed
    // brings it up again next time.
    if (Store(*this).GetInt("HowToARValidation") == 1) {
        Collect(*this);
        LoadAsync(*this, "ARScene");
    } else {
        Store(*this).SetInt("ARorMMValidation", 1);
        LoadAsync(*this, "HowToUseAR");
    }
}

void SetYesToInfoValidation::OnStart() {
    // A missing key reads as 0 and so leads to the menu. On that path "HowToARValidation" is left
    // as it was: reading the how-to from the menu does not count as confirming it.
    if (Store(*this).GetInt("ARorMMValidation") != 1) {
        LoadAsync(*this, "MainMenu");
        return;
    }
    Collect(*this);
    Store(*this).SetInt("HowToARValidation", 1);
    LoadAsync(*this, "ARScene");
}

void InfoExploreModeSelect::OnStart() {
    // Besides sending the confirmation back to the menu, clearing this flag makes
    // CheckExploreParkOrHowTo show the how-to again on its next run.
    Store(*this).SetInt("ExploreOrMMValidation", 0);
    LoadAsync(*this, "HowToUseExplorePark");
}

void CheckExploreParkOrHowTo::OnStart() {
    // Unlike the augmented-reality gate, this one tests the same flag it sets. The first run
    // stores 1 and opens the how-to; the next goes to the park, confirmed or not, unless the flag
    // was cleared in between.
    if (Store(*this).GetInt("ExploreOrMMValidation") == 1) {
        const int memory = DeviceMemory(*this);
        Collect(*this);
        // Memory equal to the threshold gets the lighter park: with memoryMax 3000, 3000 loads
        // "ExploreVelmoraOld" and 3001 "ExploreVelmora".
        LoadAsync(*this, memory > memoryMax ? "ExploreVelmora" : "ExploreVelmoraOld");
    } else {
        Store(*this).SetInt("ExploreOrMMValidation", 1);
        LoadAsync(*this, "HowToUseExplorePark");
    }
}
void CheckExploreParkOrHowTo::Describe(engine::Fields<CheckExploreParkOrHowTo>& f) {
    f("memoryMax", &CheckExploreParkOrHowTo::memoryMax);
}

void YesToVelmoraValidation::OnStart() {
    if (Store(*this).GetInt("ExploreOrMMValidation") != 1) {
        LoadAsync(*this, "MainMenu");
    } else if (DeviceMemory(*this) <= memoryMax) {
        LoadAsync(*this, "ExploreVelmoraOld");
    } else {
        Collect(*this);
        Store(*this).SetInt("HowToExploreValidation", 1);
        LoadAsync(*this, "ExploreVelmora");
    }
}
void YesToVelmoraValidation::Describe(engine::Fields<YesToVelmoraValidation>& f) {
    f("memoryMax", &YesToVelmoraValidation::memoryMax);
}

void LoadSceneARmode::OnStart() { LoadAsync(*this, "ARscene"); }
void LoadSceneVelmora::OnStart() { LoadAsync(*this, "ExploreVelmora"); }
void LoadSceneMM::OnStart() { LoadAsync(*this, "MainMenu"); }

void LoadScene::Scene() { GetEngine().Scenes().Load(sceneName); }
void LoadScene::Describe(engine::Fields<LoadScene>& f) {
    f("sceneName", &LoadScene::sceneName).Operation("Scene", &LoadScene::Scene);
}

void CGLoadMainMenu::OnStart() {
    Collect(*this);
    LoadAsync(*this, "MainMenu");
}

void CG_Unload_LoadMM::OnStart() {
    Collect(*this);
    // The unload is only requested here; the menu is then loaded with Load, not LoadAsync as in
    // CGLoadMainMenu.
    GetEngine().Scenes().UnloadAsync("ExploreVelmoraOld");
    LoadNow(*this, "MainMenu");
}

// This gate and the next load by build index, so reordering the build's scenes means changing the
// constants above.
void BackToARLoading::OnStart() { GetEngine().Scenes().Load(kARLoadingScene); }
void CheckInfoOrObsStart::OnStart() { GetEngine().Scenes().Load(kObservationScene); }
// Stores the flag only; moving on is left to something else.
void SetYesToObsValidation::OnStart() { Store(*this).SetInt("ObservationInfoValidation", 1); }

void RegisterSceneGates(engine::ComponentTypes& types) {
    types.Add<INITloadSplash>("INITloadSplash");
    types.Add<MemoryCheck>("MemoryCheck");
    types.Add<WaitUntilNextScene>("WaitUntilNextScene");
    types.Add<Init>("Init");
    types.Add<StartInit>("StartInit");
    types.Add<InfoARModeSelect>("InfoARModeSelect");
    types.Add<CheckInfoOrMainStart>("CheckInfoOrMainStart");
    types.Add<SetYesToInfoValidation>("SetYesToInfoValidation");
    types.Add<InfoExploreModeSelect>("InfoExploreModeSelect");
    types.Add<CheckExploreParkOrHowTo>("CheckExploreParkOrHowTo");
    types.Add<YesToVelmoraValidation>("YesToVelmoraValidation");
    types.Add<LoadSceneARmode>("LoadSceneARmode");
    types.Add<LoadSceneVelmora>("LoadSceneVelmora");
    types.Add<LoadSceneMM>("LoadSceneMM");
    types.Add<LoadScene>("LoadScene");
    types.Add<CGLoadMainMenu>("CGLoadMainMenu");
    types.Add<CG_Unload_LoadMM>("CG_Unload_LoadMM");
    types.Add<BackToARLoading>("BackToARLoading");
    types.Add<CheckInfoOrObsStart>("CheckInfoOrObsStart");
    types.Add<SetYesToObsValidation>("SetYesToObsValidation");
}

}  // namespace shell
