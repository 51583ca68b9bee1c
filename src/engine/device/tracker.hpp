#pragma once
// The image-target tracker: finds printed targets and reports how well each is tracked.
//
// No camera is used. The stand-in is a virtual table whose printed target the user moves into and out of view
// (`SetInView`); it starts only once the installed data set is found in the data folder. Start callbacks that are
// registered after it has started run at once.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/event.hpp"
#include "engine/scene/component.hpp"
#include "engine/scene/engine.hpp"
#include "engine/scene/fields.hpp"

namespace engine {

class ComponentTypes;

enum class TrackingStatus { NoPose = 0, Limited = 1, Detected = 2, Tracked = 3, ExtendedTracked = 4 };

enum class FocusMode { Normal = 0, TriggerAuto = 1, ContinuousAuto = 2, Infinity = 3, Macro = 4 };

class ImageTarget;

class ImageTracker final : public Service {
public:
    explicit ImageTracker(Engine& engine);

    /// Starts when every data set named is installed ("<name>.xml" and "<name>.dat" in the data folder).
    /// False when one is not; the first refusal names the missing file in the log.
    bool Start(const std::vector<std::string>& dataSets);
    bool Started() const { return started_; }
    /// Runs `callback` once the tracker has started: now, when it already has.
    void OnStarted(Ref<EngineObject> owner, std::function<void()> callback);
    /// True when the camera accepts the mode.
    bool SetFocusMode(FocusMode mode);
    FocusMode CurrentFocusMode() const { return focus_; }

    /// The stand-in's table: the printed target comes into view (tracked) or leaves it (extended tracking).
    void SetInView(std::string_view target, bool inView);

private:
    friend class ImageTarget;
    Engine& engine_;
    bool started_ = false;
    bool waitingReported_ = false;
    FocusMode focus_ = FocusMode::Normal;
    Event<> started;
    std::vector<Ref<ImageTarget>> targets_;
};

/// A printed target that the tracker looks for; raises (previous, new) status on every change.
class ImageTarget final : public Component {
public:
    std::string targetName;
    Event<TrackingStatus, TrackingStatus> trackingChanged;
    void SetStatus(TrackingStatus status);
    static void Describe(Fields<ImageTarget>& f);

private:
    void OnCreate() override;
    TrackingStatus status_ = TrackingStatus::NoPose;
};

void RegisterDeviceComponents(ComponentTypes& types);

}  // namespace engine
