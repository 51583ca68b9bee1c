#pragma once
// The one way a test advances its engine: frames of a fixed step, with what a fixture notes around each.

#include "engine/scene/engine.hpp"

namespace testing_support {

/// Runs frames on the fixture's engine. A fixture names its engine and its step (1/60 s unless it says otherwise),
/// and may note what it needs just before and just after each frame.
class FrameRunner {
public:
    virtual ~FrameRunner() = default;
    void Frames(int n) { Frames(n, FrameStep()); }
    /// `seconds` of game time a frame, capped by the engine.
    void Frames(int n, float seconds) {
        for (int i = 0; i < n; ++i) {
            BeforeFrame();
            RunnerEngine().RunFrame(seconds);
            AfterFrame();
        }
    }

protected:
    virtual engine::Engine& RunnerEngine() = 0;
    virtual float FrameStep() const { return 1.0f / 60; }
    virtual void BeforeFrame() {}
    virtual void AfterFrame() {}
};

}  // namespace testing_support
