#pragma once
// Game time. The engine advances it once a frame; everything reads it.

#include <cstdint>

namespace engine {

class Clock {
public:
    /// The step between physics steps, in game seconds.
    static constexpr float kPhysicsStep = 0.02f;
    /// A frame never advances game time by more than this.
    static constexpr float kMaximumFrameStep = 0.25f;

    /// Game time at the start of this frame, in seconds; stands still while the time scale is 0.
    float Time() const { return static_cast<float>(time_); }
    /// Game seconds this frame advanced by; during a physics step, the physics step.
    float DeltaTime() const { return inPhysicsStep_ ? kPhysicsStep : deltaTime_; }
    float UnscaledTime() const { return static_cast<float>(unscaledTime_); }
    float UnscaledDeltaTime() const { return unscaledDeltaTime_; }
    /// Time since start, in real seconds, however the frames were paced.
    double RealTime() const { return unscaledTime_; }
    std::int64_t FrameCount() const { return frameCount_; }

    float timeScale = 1;

    /// Starts a frame that took `realSeconds`; returns the game seconds it advances by.
    float BeginFrame(float realSeconds) {
        if (realSeconds < 0) realSeconds = 0;
        if (realSeconds > kMaximumFrameStep) realSeconds = kMaximumFrameStep;
        ++frameCount_;
        unscaledDeltaTime_ = realSeconds;
        unscaledTime_ += realSeconds;
        deltaTime_ = realSeconds * (timeScale > 0 ? timeScale : 0);
        time_ += deltaTime_;
        return deltaTime_;
    }
    void SetInPhysicsStep(bool on) { inPhysicsStep_ = on; }

private:
    double time_ = 0;
    double unscaledTime_ = 0;
    float deltaTime_ = 0;
    float unscaledDeltaTime_ = 0;
    std::int64_t frameCount_ = 0;
    bool inPhysicsStep_ = false;
};

}  // namespace engine
