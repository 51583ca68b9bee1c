/*
 * Holds the first scene until the camera and storage permissions are granted, then loads
 * "INITgplay". CheckCamera asks for the first missing one at start, and its OnGui keeps polling,
 * hanging the matching explanation window on the `dialog` object. A window's OK button asks again
 * and loads "INIT_ObbExtractor" without waiting for the answer.
 */
#include "shell/permission_gate.hpp"

#include "engine/device/device.hpp"
#include "engine/graphics/graphics.hpp"
#include "engine/scene/component_types.hpp"
#include "engine/scene/engine.hpp"
#include "engine/scene/scene_manager.hpp"
#include "engine/ui/gui.hpp"

namespace shell {

namespace {

constexpr std::string_view kCameraText =
    "<size=50>Camera Permissions are needed for Augmented Reality to work. This app may will not work without it. "
    "It can be turned on manually in Setup Menu - Apps. A reinstall may also activate permission request.</size>";
constexpr std::string_view kStorageText =
    "<size=50>Reading/Writing External Storage is needed to load Orvane Database. It can be turned on manually in "
    "Setup Menu - Apps. A reinstall may also activate permission request.</size>";

engine::Device& DeviceOf(const engine::Component& c) { return c.GetEngine().Get<engine::Device>(); }

}  // namespace

// Requests one permission at most: if both are missing, only the camera is asked for here, and
// storage is left to its own window.
void CheckCamera::OnStart() {
    engine::Device& device = DeviceOf(*this);
    for (std::string_view permission : {engine::kCameraPermission, engine::kStoragePermission}) {
        if (!device.HasPermission(permission)) {
            device.RequestPermission(permission);
            dialog = &GetEngine().CreateObject("Permission Dialog");
            return;
        }
    }
    // Reached only with both permissions held. `dialog` is still empty then, so OnGui does not
    // load the scene a second time.
    GetEngine().Scenes().LoadAsync("INITgplay");
}

void CheckCamera::OnGui() {
    engine::Device& device = DeviceOf(*this);
    if (!device.HasPermission(engine::kCameraPermission)) {
        // OnGui runs repeatedly, so the lookup keeps it from adding a second window. The window
        // appears while the permission is missing, whether the request is still pending or was
        // refused.
        if (dialog && !dialog->GetComponent<PermissionsRationaleDialog>())
            dialog->AddComponent<PermissionsRationaleDialog>();
        return;
    }
    if (!device.HasPermission(engine::kStoragePermission)) {
        if (dialog && !dialog->GetComponent<PermissionsRationaleDialogStorage>())
            dialog->AddComponent<PermissionsRationaleDialogStorage>();
        return;
    }
    // A set `dialog` means OnStart had to ask. Resetting it makes this load happen once.
    if (dialog) {
        GetEngine().Destroy(*dialog);
        dialog.Reset();
        GetEngine().Scenes().Load("INITgplay");
    }
}

// The base class keeps views, not copies, so the texts must outlive the windows; these constants
// view string literals, which do.
PermissionsRationaleDialog::PermissionsRationaleDialog() : RationaleDialog(engine::kCameraPermission, kCameraText) {}
PermissionsRationaleDialogStorage::PermissionsRationaleDialogStorage()
    : RationaleDialog(engine::kStoragePermission, kStorageText) {}

void RationaleDialog::OnGui() {
    if (!windowOpen) return;
    const auto& graphics = GetEngine().Get<engine::Graphics>();
    // Laid out in unscaled, whole pixels: on a small screen the window reaches past its edges.
    const int left = graphics.ScreenWidth() / 2 - 512, top = graphics.ScreenHeight() / 2 - 275;
    // Centred by half the window's size: on a 1920 by 1080 screen the corner is at 448, 265.
    const engine::Rect rect{static_cast<float>(left), static_cast<float>(top), 1024, 550};
    GetEngine().Get<engine::Gui>().ModalWindow(
        0, rect, [this](int id) { DoMyWindow(id); }, "Permissions Request Dialog");
}

void RationaleDialog::DoMyWindow(int) {
    auto& gui = GetEngine().Get<engine::Gui>();
    gui.Label({10, 20, 1004, 500}, text_);
    if (gui.Button({724, 400, 200, 100}, "<size=50>OK</size>")) {
        DeviceOf(*this).RequestPermission(permission_);
        windowOpen = false;
        GetEngine().Scenes().Load("INIT_ObbExtractor");
    }
}

void RegisterPermissionGate(engine::ComponentTypes& types) {
    types.Add<CheckCamera>("CheckCamera");
    types.Add<PermissionsRationaleDialog>("PermissionsRationaleDialog");
    types.Add<PermissionsRationaleDialogStorage>("PermissionsRationaleDialogStorage");
}

}  // namespace shell
