// The boundary monitor: its check cycle, callbacks, switches and registry.

#include "activegrid/boundary_monitor.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../support/frame_runner.hpp"
#include "engine/scene/engine.hpp"

namespace activegrid {
namespace {

using world::Boundary;
using world::BoundaryCrossed;
// Runs a monitor frame by frame on a fixed timeline and compares what it reports with exact frame
// numbers. The fixture registers one player against one box, and its callbacks append to a shared
// log stamped with the current frame, so a test proves both what was detected and when.
// Registering starts a registrant's cycle, while separate switches decide which boundaries that
// cycle tests. Tests therefore register, place the player, step frames, then read the log or the
// registrant's state.
constexpr auto XZ = world::WorldType::Two_Dimensional_On_XZ_Axes;

class Monitor : public ::testing::Test, public testing_support::FrameRunner {
protected:
    std::unique_ptr<engine::Engine> engine;
    // The engine owns the monitor and the player, so both pointers hold only while it lives.
    BoundaryMonitor* monitor = nullptr;
    engine::SceneObject* player = nullptr;
    Boundary box{XZ, {0, 0, 0}, 10, 10, 10, 10, 0, 0};  // x and z in [-10, 10]
    std::vector<std::string> heard;                     // "frame:kind"
    std::int64_t frame = 0;

    void SetUp() override {
        engine::EngineOptions options;
        options.fixedTimeline = true;
        engine = std::make_unique<engine::Engine>(options);
        engine->GetLog().echo = false;
        monitor = &engine->CreateObject("Monitor").AddComponent<BoundaryMonitor>();
        player = &engine->CreateObject("Player");
    }
    engine::Engine& RunnerEngine() override { return *engine; }
    // Counts before the frame runs, so callbacks in the first frame would be stamped 1, not 0.
    void BeforeFrame() override { ++frame; }
    std::int32_t RegisterBoth(bool dynamic, bool stat) {
        // Both boundaries are the same box, so one position outside can trigger either callback
        // and the switches alone decide which are heard.
        const std::int32_t id = monitor->Register(
            player, &box,
            [this](BoundaryCrossed ew, BoundaryCrossed ns, BoundaryCrossed tb) {
                // One digit per axis follows the d: at x = 11 the entry of frame 2 reads "2:d200",
                // at z = -11 "2:d040"; 0 means not crossed on that axis.
                heard.push_back(std::to_string(frame) + ":d" + std::to_string(int(ew)) + std::to_string(int(ns)) +
                                std::to_string(int(tb)));
            },
            &box, [this](engine::Ref<engine::SceneObject>) { heard.push_back(std::to_string(frame) + ":s"); });
        if (dynamic) monitor->EnableDynamicBoundaryMonitoring(id);
        if (stat) monitor->EnableStaticBoundaryMonitoring(id);
        return id;
    }
};

TEST_F(Monitor, ChecksAtTheSecondFrameThenAfterEachWaitAndRepeatsWhileOutside) {
    monitor->detectionFrequency = 0.11f;
    RegisterBoth(true, false);
    player->transform.SetPosition({11, 0, 0});
    Frames(20);
    // Start at frame 1, check at 2; the wait ends at the first frame more than 0.11 s later (frame 9, 7/60 s), and
    // the next check runs at the frame after it.
    EXPECT_EQ(heard, (std::vector<std::string>{"2:d200", "10:d200", "18:d200"}));
}

TEST_F(Monitor, DynamicBoundaryIsTestedBeforeTheStaticOneInOneCheck) {
    RegisterBoth(true, true);
    player->transform.SetPosition({0, 0, -11});
    Frames(2);
    EXPECT_EQ(heard, (std::vector<std::string>{"2:d040", "2:s"}));
}

TEST_F(Monitor, FlagsOffTestNothingButTheCycleRuns) {
    const std::int32_t id = RegisterBoth(false, false);
    player->transform.SetPosition({11, 0, 0});
    Frames(300);
    EXPECT_TRUE(heard.empty());
    // An empty log would also fit a cycle that had stopped, so the running state is checked
    // separately.
    EXPECT_TRUE(monitor->FindUser(id)->monitoringInProgress);
}

TEST_F(Monitor, NegativeDetectionFrequenciesBecomeZero) {
    engine::SceneObject& o = engine->CreateObject("Late");
    // Inactive while the component is added, so the negative value is in place before activation,
    // which raises it to 0.
    o.SetActive(false);
    auto& m = o.AddComponent<BoundaryMonitor>();
    m.detectionFrequency = -3;
    o.SetActive(true);
    EXPECT_EQ(m.detectionFrequency, 0);
    // This path clamps at once, with no frame in between.
    monitor->UpdateDetectionFrequency(-1);
    EXPECT_EQ(monitor->detectionFrequency, 0);
    // With no wait a registrant checks every second frame while game time advances.
    RegisterBoth(true, false);
    player->transform.SetPosition({11, 0, 0});
    Frames(6);
    EXPECT_EQ(heard, (std::vector<std::string>{"2:d200", "4:d200", "6:d200"}));
}

TEST_F(Monitor, ACallbackThatStopsItsOwnRegistrationDisablesItInThatCheck) {
    // Captured by reference because Register returns the id only after taking the callback; the
    // first check, at frame 2, sees the assigned value.
    std::int32_t id = -1;
    id = monitor->Register(
        player, &box, [&](BoundaryCrossed, BoundaryCrossed, BoundaryCrossed) { monitor->StopMonitoring(id); }, nullptr,
        nullptr);
    monitor->EnableDynamicBoundaryMonitoring(id);
    player->transform.SetPosition({11, 0, 0});
    Frames(2);
    BoundaryMonitorUser* user = monitor->FindUser(id);
    EXPECT_FALSE(user->monitoringInProgress);
    EXPECT_FALSE(user->Enabled());
}

TEST_F(Monitor, TheLaterOfAStartAndAStopInOneFrameWins) {
    monitor->detectionFrequency = 0;
    const std::int32_t id = RegisterBoth(true, false);
    player->transform.SetPosition({11, 0, 0});
    Frames(2);
    ASSERT_EQ(heard.size(), 1u);

    // Stop, then start: the stop is cancelled, and the cycle goes on where it was.
    monitor->StopMonitoring(id);
    // The cycle keeps its rhythm: checked at frame 2, it checks again at 4, giving two entries.
    monitor->StartMonitoring(id);
    Frames(2);
    EXPECT_EQ(heard.size(), 2u);

    // Stopped for good, then started and stopped again before the next step: it stays stopped.
    monitor->StopMonitoring(id);
    Frames(2);
    ASSERT_FALSE(monitor->FindUser(id)->monitoringInProgress);
    monitor->StartMonitoring(id);
    monitor->StopMonitoring(id);
    // With no wait, a running cycle would check about five times in these ten frames.
    Frames(10);
    EXPECT_EQ(heard.size(), 2u);
    EXPECT_FALSE(monitor->FindUser(id)->Enabled());

    // A restart checks at the frame after its start step, without waiting.
    monitor->detectionFrequency = 100;
    // A restart that waited first would stay silent for 100 s. The dynamic switch is not set again
    // here; the one made at registration still applies.
    monitor->StartMonitoring(id);
    Frames(2);
    EXPECT_EQ(heard.size(), 3u);
}

TEST_F(Monitor, IdsComeFromTheRegistryAndADestroyedRegistrantKeepsItsId) {
    std::vector<std::int32_t> ids;
    ids.reserve(5);
    for (int i = 0; i < 5; ++i) ids.push_back(RegisterBoth(false, false));
    EXPECT_EQ(ids, (std::vector<std::int32_t>{0, 1, 2, 3, 4}));
    monitor->DeRegister(1);
    // Deregistering gave id 1 back, so it is handed out again before a new id 5.
    EXPECT_EQ(RegisterBoth(false, false), 1);

    // Destroyed directly rather than through DeRegister, so the later call for id 2 frees nothing
    // and the next registration gets 5.
    engine->Destroy(*monitor->FindUser(2));
    Frames(1);
    monitor->DeRegister(2);
    EXPECT_EQ(RegisterBoth(false, false), 5);
}

TEST_F(Monitor, ADeregisteredRegistrantStepsNoMoreInItsLastFrame) {
    monitor->detectionFrequency = 0;
    std::int32_t other = -1;
    const std::int32_t first = monitor->Register(
        player, &box, [&](BoundaryCrossed, BoundaryCrossed, BoundaryCrossed) { monitor->DeRegister(other); }, nullptr,
        nullptr);
    // Registered second, so the first registrant's check in frame 2 removes it before its own
    // check due in that frame.
    other = RegisterBoth(true, false);
    monitor->EnableDynamicBoundaryMonitoring(first);
    player->transform.SetPosition({11, 0, 0});
    // The first registrant checks at frames 2, 4 and 6, so its callback also deregisters an id
    // already gone; the count must still end at 1.
    Frames(6);
    EXPECT_TRUE(heard.empty());
    EXPECT_EQ(monitor->RegistrantsRegistered(), 1);
}

}  // namespace
}  // namespace activegrid
