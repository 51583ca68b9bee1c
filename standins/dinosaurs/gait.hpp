#pragma once
// Where each foot is during a clip: planted on the ground while the body travels over it, or swinging to its next
// footfall. The travel is the controller's own: its row's `velZ`, interpolated physics step by physics step.

#include <vector>

#include "rig.hpp"
#include "states.hpp"

namespace standins::dinosaurs {

/// The body's travel along the row's axis over a clip, in model units (the scale cancels).
class Travel {
public:
    Travel(const StateSpec& state, float duration, float defaultRate);
    /// Distance travelled at `t` seconds; a loop continues by whole strides.
    float At(float t) const;
    float Total() const { return stride_; }

private:
    float duration_;
    bool loop_;
    float stride_ = 0;
    std::vector<float> x_;  ///< after each physics step
};

/// When one foot comes down, and how long its swing before that lasts, in seconds.
struct Touchdown {
    float time, swing;
};

struct FootPath {
    float along = 0;  ///< offset from the neutral stance along the travel axis
    float lift = 0;
    float swing = -1;  ///< phase of the swing, or -1 on the ground
};

/// Touchdowns of each leg from the state's "Step" cues: bipeds alternate, quadrupeds move diagonal pairs.
std::vector<std::vector<Touchdown>> TouchdownsOf(const Skeleton& skeleton, const StateSpec& state, float duration,
                                                 float travel, float hip);

class Gait {
public:
    /// Keeps a reference to `travel`.
    Gait(const std::vector<std::vector<Touchdown>>& legs, const Travel& travel, float duration, bool loop, float lift);
    FootPath At(std::size_t leg, float t) const;

private:
    float Plant(const std::vector<Touchdown>& all, int stance) const;

    std::vector<std::vector<Touchdown>> legs_;  ///< sorted; a loop's repeated a cycle either side
    const Travel& travel_;
    float duration_;
    bool loop_;
    float lift_;
};

}  // namespace standins::dinosaurs
