/*
 * Keeps the tracker's started state and passes view changes on to the image targets. `Start` may
 * be called repeatedly until the data files exist; success raises the start event once. Each
 * `ImageTarget` adds itself to the tracker's list when created, and `SetInView` finds it there by
 * name and sets its status, which raises `trackingChanged` only on a real change.
 */
#include "engine/device/tracker.hpp"

#include <system_error>

#include "engine/device/device.hpp"
#include "engine/device/virtual_table.hpp"
#include "engine/scene/component_types.hpp"

namespace engine {

ImageTracker::ImageTracker(Engine& engine) : engine_(engine) {}

bool ImageTracker::Start(const std::vector<std::string>& dataSets) {
    if (started_) return true;
    const auto& folder = engine_.Get<Device>().DataFolder();
    for (const std::string& name : dataSets)
        for (const char* ext : {".xml", ".dat"}) {
            // With an error code, a folder that cannot be read counts as not installed instead of
            // throwing.
            std::error_code ec;
            if (!std::filesystem::is_regular_file(folder / (name + ext), ec)) {
                if (!waitingReported_)
                    engine_.GetLog().Info("the image tracker waits for its data set: {} is not installed yet",
                                          (folder / (name + ext)).string());
                waitingReported_ = true;
                return false;
            }
        }
    // Set before the event is raised, so that a callback that calls `OnStarted` runs its own at
    // once instead of subscribing to an event about to be cleared.
    started_ = true;
    started.Raise();
    started.Clear();
    return true;
}

void ImageTracker::OnStarted(Ref<EngineObject> owner, std::function<void()> callback) {
    if (started_) {
        callback();
        return;
    }
    started.Subscribe(owner, std::move(callback));
}

bool ImageTracker::SetFocusMode(FocusMode mode) {
    // The stand-in camera has every mode but triggered autofocus, which needs a real lens.
    if (mode == FocusMode::TriggerAuto) return false;
    focus_ = mode;
    return true;
}

void ImageTracker::SetInView(std::string_view target, bool inView) {
    // Targets that are gone leave empty references, which must go before the loop follows them.
    std::erase_if(targets_, [](const Ref<ImageTarget>& t) { return !t; });
    for (const Ref<ImageTarget>& t : targets_)
        if (t->targetName == target) t->SetStatus(inView ? TrackingStatus::Tracked : TrackingStatus::ExtendedTracked);
}

void ImageTarget::OnCreate() { GetEngine().Get<ImageTracker>().targets_.push_back(Ref<ImageTarget>(this)); }

void ImageTarget::SetStatus(TrackingStatus status) {
    if (status == status_) return;
    const TrackingStatus previous = status_;
    // Stored before the event, so that a handler that sets the status again is compared with the
    // new one.
    status_ = status;
    trackingChanged.Raise(previous, status);
}

void ImageTarget::Describe(Fields<ImageTarget>& f) { f("targetName", &ImageTarget::targetName); }

void RegisterDeviceComponents(ComponentTypes& types) {
    types.Add<ImageTarget>("ImageTarget");
    types.Add<VirtualTable>("VirtualTable");
}

}  // namespace engine
