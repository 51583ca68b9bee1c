/*
 * Gathers the component registrations of the shell's separate parts behind one call, so the
 * program needs only the single function in the shell's header. The type registry is passed
 * through by reference to each part, which adds its own types to it; nothing is kept here between
 * calls.
 */
#include "shell/shell.hpp"

#include "shell/app_controls.hpp"
#include "shell/ar_helpers.hpp"
#include "shell/audio_levels.hpp"
#include "shell/audio_sliders.hpp"
#include "shell/facts.hpp"
#include "shell/overlays.hpp"
#include "shell/permission_gate.hpp"
#include "shell/read_outs.hpp"
#include "shell/scene_gates.hpp"
#include "shell/tap.hpp"
#include "shell/ui_animation.hpp"

namespace shell {

void RegisterShellComponents(engine::ComponentTypes& types) {
    RegisterSceneGates(types);
    RegisterPermissionGate(types);
    RegisterAppControls(types);
    RegisterReadOuts(types);
    RegisterAudioLevels(types);
    RegisterAudioSliders(types);
    RegisterUiAnimation(types);
    RegisterOverlays(types);
    RegisterFacts(types);
    RegisterTap(types);
    RegisterARHelpers(types);
}

}  // namespace shell
