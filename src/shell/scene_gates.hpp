#pragma once
// The gates that lead from scene to scene. Each acts once, when it starts (or when a control of its scene calls
// it), decides from the preference store and the device's memory which scene comes next, and asks for it.
//
// Flags in the preference store (a missing key reads as 0):
//   "ARorMMValidation"       1: the augmented-reality how-to was opened on the way into the mode; 0: from the menu
//   "HowToARValidation"      1 once that how-to has been confirmed on the way into the mode
//   "ExploreOrMMValidation"  the park's counterpart of "ARorMMValidation"; 1 also lets the park open at once
//   "HowToExploreValidation" 1 once the park's how-to is confirmed on a device above the memory threshold
//   "ObservationInfoValidation", "musicState"

#include <string>

#include "engine/scene/component.hpp"
#include "engine/scene/fields.hpp"

namespace engine {
class ComponentTypes;
}

namespace shell {

/// Leads from the start-up scene to the splash.
class INITloadSplash final : public engine::Component {
    void OnStart() override;
};

/// Sends devices with less memory than `maxMemory` to the warning, all others to the menu.
class MemoryCheck final : public engine::Component {
public:
    int maxMemory = 0;  ///< megabytes
    void CheckMemory();
    static void Describe(engine::Fields<MemoryCheck>& f);
};

/// Returns to the menu after a pause.
class WaitUntilNextScene final : public engine::Component {
public:
    float delay = 10;  ///< seconds
    static void Describe(engine::Fields<WaitUntilNextScene>& f);

private:
    void OnStart() override;
    engine::Routine LoadLater();
};

/// Switches the music on and keeps the screen awake.
class Init final : public engine::Component {
    void OnStart() override;
};

/// Switches the music on.
class StartInit final : public engine::Component {
    void OnStart() override;
};

/// The menu's information control for the augmented-reality mode.
class InfoARModeSelect final : public engine::Component {
    void OnStart() override;
};

/// The menu's control for the augmented-reality mode: the how-to until it has been confirmed, then the mode.
class CheckInfoOrMainStart final : public engine::Component {
    void OnStart() override;
};

/// Confirms the augmented-reality how-to: into the mode when it was opened on the way there, else to the menu.
class SetYesToInfoValidation final : public engine::Component {
    void OnStart() override;
};

/// The menu's information control for the park.
class InfoExploreModeSelect final : public engine::Component {
    void OnStart() override;
};

/// The menu's park control: the how-to on the first entry, then the park that the device's memory allows.
class CheckExploreParkOrHowTo final : public engine::Component {
public:
    int memoryMax = 0;  ///< megabytes; above this the full park is loaded
    static void Describe(engine::Fields<CheckExploreParkOrHowTo>& f);

private:
    void OnStart() override;
};

/// Confirms the park's how-to: into the park when it was opened on the way there, else to the menu.
class YesToVelmoraValidation final : public engine::Component {
public:
    int memoryMax = 0;  ///< megabytes
    static void Describe(engine::Fields<YesToVelmoraValidation>& f);

private:
    void OnStart() override;
};

class LoadSceneARmode final : public engine::Component {
    void OnStart() override;
};

class LoadSceneVelmora final : public engine::Component {
    void OnStart() override;
};

class LoadSceneMM final : public engine::Component {
    void OnStart() override;
};

/// Loads `sceneName` at once when a control calls `Scene`.
class LoadScene final : public engine::Component {
public:
    std::string sceneName;
    void Scene();
    static void Describe(engine::Fields<LoadScene>& f);
};

/// Back from the park: collects garbage, then the menu.
class CGLoadMainMenu final : public engine::Component {
    void OnStart() override;
};

/// Back from the lighter park: collects garbage, unloads it, then the menu.
class CG_Unload_LoadMM final : public engine::Component {
    void OnStart() override;
};

/// Returns to the augmented-reality loading scene.
class BackToARLoading final : public engine::Component {
    void OnStart() override;
};

/// Moves on to the observation mode.
class CheckInfoOrObsStart final : public engine::Component {
    void OnStart() override;
};

/// Records that the observation information was seen.
class SetYesToObsValidation final : public engine::Component {
    void OnStart() override;
};

void RegisterSceneGates(engine::ComponentTypes& types);

}  // namespace shell
