#pragma once
// The first scene's gate: it asks for the camera and storage permissions and explains a refused one in a modal
// window, then moves on to the start-up scenes.

#include <string_view>

#include "engine/scene/component.hpp"

namespace engine {
class ComponentTypes;
}

namespace shell {

class CheckCamera final : public engine::Component {
private:
    void OnStart() override;
    void OnGui() override;
    engine::Ref<engine::SceneObject> dialog;
};

/// A window that explains one permission; OK asks again and goes on.
class RationaleDialog : public engine::Component {
public:
    bool IsOpen() const { return windowOpen; }

protected:
    RationaleDialog(std::string_view permission, std::string_view text) : permission_(permission), text_(text) {}

private:
    void OnGui() override;
    void DoMyWindow(int windowId);
    std::string_view permission_;
    std::string_view text_;
    bool windowOpen = true;
};

class PermissionsRationaleDialog final : public RationaleDialog {
public:
    PermissionsRationaleDialog();
};

class PermissionsRationaleDialogStorage final : public RationaleDialog {
public:
    PermissionsRationaleDialogStorage();
};

void RegisterPermissionGate(engine::ComponentTypes& types);

}  // namespace shell
