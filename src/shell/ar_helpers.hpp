#pragma once
// Helpers of the augmented-reality mode: installing the image-target data set, keeping the camera in autofocus,
// and the "Hello" button while a target is out of sight.

#include <string>
#include <vector>

#include "engine/core/math.hpp"
#include "engine/core/routine.hpp"
#include "engine/device/tracker.hpp"
#include "engine/scene/component.hpp"
#include "engine/scene/fields.hpp"

namespace engine {
class ComponentTypes;
}

namespace shell {

/// Copies the data set from the package into the data folder once per visit (or once for good with `runOnce`),
/// then moves on to `nextScene` (build index 1 when empty).
///
/// A read or write that fails is logged with the file's name and leaves the installed file as it was; the
/// installation marker and the success line are then not written, and the next scene still follows.
class dataSetCopier final : public engine::Component {
public:
    enum class options { Local = 0, SDCard = 1 };

    std::string nextScene;
    bool isEditor = false;
    std::string localPath;  ///< prefix of the destinations for Local, inside the data folder
    options dataLocation = options::Local;
    std::vector<std::string> dataSetName;
    std::string DataSetFolderLocation;
    bool runOnce = false;
    static void Describe(engine::Fields<dataSetCopier>& f);

private:
    void OnCreate() override;
    void OnStart() override;
    engine::Routine Copy();
    /// Copies one file; false when it could not be read or written.
    engine::Routine CopyOne(std::string name, std::string extension, bool* ok);
    void LoadNext();
    bool isRunning = false;
};

/// Asks the camera for continuous autofocus once the tracker runs, and again on every return to the program.
class CameraFocusController final : public engine::Component {
    void OnStart() override;
    void OnPause(bool paused) override;
    void SetFocus();
    bool started_ = false;
};

/// Shows a "Hello" button while its target is neither detected nor tracked.
class ARButtonPopup final : public engine::Component {
public:
    bool ButtonShown() const { return mShowGUIButton; }

private:
    void OnStart() override;
    void OnGui() override;
    void OnTrackingChanged(engine::TrackingStatus previous, engine::TrackingStatus now);
    bool mShowGUIButton = false;
    engine::Rect mButtonRect{50, 50, 120, 60};  // window pixels
};

void RegisterARHelpers(engine::ComponentTypes& types);

}  // namespace shell

template <>
struct engine::EnumNames<shell::dataSetCopier::options> {
    static constexpr std::string_view names[] = {"Local", "SDCard"};
};
