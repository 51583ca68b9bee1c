/*
 * Installs tracker data files, keeps the camera focusing and switches a button with the tracking
 * state. For the data set, OnCreate decides whether an earlier installation still counts, and
 * OnStart then either goes straight to the next scene or starts Copy, which awaits CopyOne for one
 * file at a time. The focus and button components are driven by tracker callbacks that they
 * subscribe to in OnStart.
 */
#include "shell/ar_helpers.hpp"

#include "engine/device/device.hpp"
#include "engine/device/preferences.hpp"
#include "engine/scene/component_types.hpp"
#include "engine/scene/engine.hpp"
#include "engine/scene/scene_manager.hpp"
#include "engine/ui/gui.hpp"

namespace shell {

namespace {
constexpr int kStartupScene = 1;
}

void dataSetCopier::OnCreate() {
    auto& store = GetEngine().Get<engine::PreferenceStore>();
    // Must happen before OnStart tests the key. Without runOnce the marker is dropped, so this
    // visit copies again; with runOnce a marker from an earlier complete copy survives and OnStart
    // skips the copy.
    if (!runOnce && store.HasKey("dataSetPresent")) store.DeleteKey("dataSetPresent");
    DataSetFolderLocation = GetEngine().Get<engine::Device>().PackageFolder().string() + "/Quarn/";
    // Derived from dataLocation, so a value given to isEditor before this point is overwritten.
    isEditor = dataLocation == options::Local;
}

void dataSetCopier::OnStart() {
    // The presence of the key is what counts; the value stored under it is 0.
    if (GetEngine().Get<engine::PreferenceStore>().HasKey("dataSetPresent")) {
        LoadNext();
        return;
    }
    // isRunning is never reset, so one component runs the copy at most once.
    if (!isRunning) Start(Copy());
}

void dataSetCopier::LoadNext() {
    if (nextScene.empty())
        GetEngine().Scenes().Load(kStartupScene);
    else
        GetEngine().Scenes().Load(nextScene);
}

// The strings are taken by value because the routine is suspended during the read and needs its
// own copies afterwards. The flag belongs to Copy, which stays alive while it awaits this routine.
// For Local, a localPath of "sets/" with name "a" and extension ".dat" writes to "sets/a.dat"; for
// SDCard the destination is just "a.dat".
engine::Routine dataSetCopier::CopyOne(std::string name, std::string extension, bool* ok) {
    auto& device = GetEngine().Get<engine::Device>();
    const std::string source = dataLocation == options::Local ? "File:///" + DataSetFolderLocation + name + extension
                                                              : DataSetFolderLocation + name + extension;
    auto read = device.ReadPackageLocation(source);
    co_yield read;
    if (read->Failed()) {
        GetEngine().GetLog().Error("the data set file {} could not be read: {}", source, read->Error());
        *ok = false;
        co_return;
    }
    const std::string destination = dataLocation == options::Local ? localPath + name + extension : name + extension;
    // The flag is only ever lowered here, so a later file that succeeds cannot hide an earlier
    // failure.
    if (!device.WriteDataFile(destination, read->Bytes())) *ok = false;
}

engine::Routine dataSetCopier::Copy() {
    isRunning = true;
    bool ok = true;
    // Iterates over a copy, so a change to the field while the routine is suspended cannot
    // invalidate the loop.
    const std::vector<std::string> names = dataSetName;
    for (const std::string& n : names) co_await CopyOne(n, ".dat", &ok);
    co_yield engine::EndOfFrame{};
    for (const std::string& n : names) co_await CopyOne(n, ".xml", &ok);
    co_yield engine::EndOfFrame{};
    // The marker is written only after every file succeeded, so after a partial copy the next
    // visit tries again even with runOnce. LoadNext runs in both cases.
    if (ok) {
        GetEngine().Get<engine::PreferenceStore>().SetInt("dataSetPresent", 0);
        GetEngine().GetLog().Info(dataLocation == options::Local ? "DataSet succesfully copied on your Local Folder"
                                                                 : "DataSet succesfully copied on your SD Card");
    }
    LoadNext();
}

void dataSetCopier::Describe(engine::Fields<dataSetCopier>& f) {
    f("nextScene", &dataSetCopier::nextScene)("isEditor", &dataSetCopier::isEditor)("localPath",
                                                                                    &dataSetCopier::localPath);
    f("dataLocation", &dataSetCopier::dataLocation)("dataSetName", &dataSetCopier::dataSetName);
    f("runOnce", &dataSetCopier::runOnce);
}

void CameraFocusController::OnStart() {
    GetEngine().Get<engine::ImageTracker>().OnStarted(engine::Ref<engine::EngineObject>(this), [this] {
        started_ = true;
        SetFocus();
    });
}

void CameraFocusController::SetFocus() {
    if (GetEngine().Get<engine::ImageTracker>().SetFocusMode(engine::FocusMode::ContinuousAuto))
        GetEngine().GetLog().Info("Autofocus set");
    else
        GetEngine().GetLog().Info("this device doesn't support auto focus");
}

void CameraFocusController::OnPause(bool paused) {
    // A return before the tracker has started is ignored; the callback from OnStart sets the focus
    // once it runs.
    if (!paused && started_) SetFocus();
}

void ARButtonPopup::OnStart() {
    // On an object without an image target nothing is subscribed, and the button stays hidden.
    if (auto* target = GetComponent<engine::ImageTarget>())
        target->trackingChanged.Subscribe(
            engine::Ref<engine::EngineObject>(this),
            [this](engine::TrackingStatus p, engine::TrackingStatus n) { OnTrackingChanged(p, n); });
}

// The button appears only after a first status change, since the flag starts false. The previous
// status plays no part.
void ARButtonPopup::OnTrackingChanged(engine::TrackingStatus, engine::TrackingStatus now) {
    mShowGUIButton = now != engine::TrackingStatus::Detected && now != engine::TrackingStatus::Tracked;
}

void ARButtonPopup::OnGui() {
    // The button says hello and does nothing more.
    if (mShowGUIButton) GetEngine().Get<engine::Gui>().Button(mButtonRect, "Hello");
}

void RegisterARHelpers(engine::ComponentTypes& types) {
    types.Add<dataSetCopier>("dataSetCopier");
    types.Add<CameraFocusController>("CameraFocusController");
    types.Add<ARButtonPopup>("ARButtonPopup");
}

}  // namespace shell
