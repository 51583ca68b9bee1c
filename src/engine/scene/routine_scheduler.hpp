#pragma once
// Runs the routines started on components, each at the point of the frame its wait names.
//
// Routines that are due resume in the order in which they yielded. A wait begun in one frame never ends in that
// same frame, except `EndOfFrame` and `NextPhysicsStep`. A routine ends with its component or when its object is
// deactivated; its locals unwind at once, unless it is the one running, which ends when it next yields.

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/core/routine.hpp"

namespace engine {

class Clock;
class Component;
class Log;

struct RoutineSlot {
    std::uint64_t id = 0;
    Routine routine;
    Component* owner = nullptr;
    RoutineSlot* prev = nullptr;  // the owner's list
    RoutineSlot* next = nullptr;
    std::int64_t yieldFrame = 0;
    double resumeAt = 0;
    bool realTime = false;
    std::shared_ptr<AsyncOperation> operation;
    bool running = false;
    bool stopped = false;
};

class RoutineScheduler {
public:
    RoutineScheduler(const Clock& clock, Log& log) : clock_(clock), log_(log) {}
    ~RoutineScheduler();
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;

    std::uint64_t Start(Component& owner, Routine routine);
    void Stop(std::uint64_t id);
    void StopAll(Component& owner);
    bool IsRunning(std::uint64_t id) const { return byId_.contains(id); }
    std::size_t Count() const { return byId_.size(); }

    void ResumeFrame();
    void ResumePhysicsStep();
    void ResumeEndOfFrame();
    /// Ends every routine, as at quit.
    void StopEverything();

private:
    void Resume(RoutineSlot& slot);
    void Enqueue(RoutineSlot& slot);
    void Finish(RoutineSlot& slot);
    void Unlink(RoutineSlot& slot);
    bool Due(const RoutineSlot& slot) const;
    void RunQueue(std::vector<RoutineSlot*>& queue, bool checkDue);

    const Clock& clock_;
    Log& log_;
    std::uint64_t lastId_ = 0;
    std::unordered_map<std::uint64_t, RoutineSlot*> byId_;
    std::vector<std::unique_ptr<RoutineSlot>> storage_;
    std::vector<RoutineSlot*> spare_;
    std::vector<RoutineSlot*> frameQueue_, physicsQueue_, endQueue_;
    std::vector<RoutineSlot*> pass_, kept_;
};

}  // namespace engine
