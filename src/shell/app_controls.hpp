#pragma once
// One-purpose components that scenes use to control the program itself.

#include <string>

#include "engine/scene/component.hpp"
#include "engine/scene/fields.hpp"

namespace engine {
class ComponentTypes;
}

namespace shell {

/// Quits the program when it starts.
class AppQuitZu final : public engine::Component {
    void OnStart() override;
};

/// Opens a link for the controls that call it.
class ZuOpenUrl final : public engine::Component {
public:
    void OpenURL(const std::string& url);
    static void Describe(engine::Fields<ZuOpenUrl>& f);
};

/// A full garbage collection when it starts.
class CleanGarbageZu final : public engine::Component {
    void OnStart() override;
};

/// Stops game time each time it is enabled.
class PauseGame final : public engine::Component {
    void OnEnable() override;
};

/// Lets game time run at its normal pace each time it is enabled.
class UnpauseGame final : public engine::Component {
    void OnEnable() override;
};

/// Turns vertical sync off and aims at 30 frames a second.
class TargetFrameRate final : public engine::Component {
    void OnStart() override;
};

/// Keeps its object across scene loads; copies are not checked for.
class DontDestroy final : public engine::Component {
    void OnCreate() override;
};

void RegisterAppControls(engine::ComponentTypes& types);

}  // namespace shell
