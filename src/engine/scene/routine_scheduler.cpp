/*
 * Steps routines and parks them between steps in one of three queues, chosen by the wait each one
 * yields. Start takes a slot and runs the first step through Resume; Enqueue then lists the slot,
 * and RunQueue resumes it when its turn comes. byId_ and the owner's linked list hold the routines
 * that have neither ended nor been stopped. A slot stopped while queued stays listed until that
 * queue is next run or cleared, and is reused after that.
 */
#include "engine/scene/routine_scheduler.hpp"

#include <exception>
#include <type_traits>

#include "engine/core/clock.hpp"
#include "engine/core/log.hpp"
#include "engine/scene/component.hpp"

namespace engine {

RoutineScheduler::~RoutineScheduler() { StopEverything(); }

// Ids start at 1, so 0 tells the caller that nothing was started.
std::uint64_t RoutineScheduler::Start(Component& owner, Routine routine) {
    if (!routine.Valid()) return 0;
    RoutineSlot* slot;
    if (!spare_.empty()) {
        slot = spare_.back();
        spare_.pop_back();
    } else {
        storage_.push_back(std::make_unique<RoutineSlot>());
        slot = storage_.back().get();
    }
    slot->id = ++lastId_;
    slot->routine = std::move(routine);
    slot->owner = &owner;
    slot->prev = nullptr;
    slot->next = owner.routines_;
    if (owner.routines_) owner.routines_->prev = slot;
    owner.routines_ = slot;
    slot->stopped = false;
    slot->operation.reset();
    byId_[slot->id] = slot;
    // The first step runs here, so the routine may have ended by the time its id is returned;
    // IsRunning then gives false.
    const std::uint64_t id = slot->id;
    Resume(*slot);
    return id;
}

// Writes to the owner's routines_, so a component must have its routines stopped before it is
// destroyed. Does nothing the second time, when Finish follows a Stop made while the routine ran.
void RoutineScheduler::Unlink(RoutineSlot& slot) {
    if (!slot.owner) return;
    if (slot.prev) slot.prev->next = slot.next;
    if (slot.next) slot.next->prev = slot.prev;
    if (slot.owner->routines_ == &slot) slot.owner->routines_ = slot.next;
    slot.prev = slot.next = nullptr;
    slot.owner = nullptr;
}

void RoutineScheduler::Finish(RoutineSlot& slot) {
    // Taken out of byId_ and the owner's list before the locals unwind, so that code they call
    // cannot reach this routine by its id and finish it twice.
    byId_.erase(slot.id);
    Unlink(slot);
    slot.operation.reset();
    // Destroying the frame unwinds the routine's locals, which may call back into the engine: keep the slot
    // marked stopped meanwhile so that nothing resumes it.
    slot.stopped = true;
    Routine ended = std::move(slot.routine);
    ended = Routine();
}

void RoutineScheduler::Stop(std::uint64_t id) {
    auto it = byId_.find(id);
    if (it == byId_.end()) return;
    RoutineSlot& slot = *it->second;
    if (slot.running) {
        slot.stopped = true;  // ends when it next yields
        byId_.erase(it);
        Unlink(slot);
        return;
    }
    Finish(slot);  // it stays listed in its queue, which frees it when it next runs
}

// Ends because both paths in Stop unlink the slot at the head. The head is read again each time,
// so a routine started on the owner during an unwinding is stopped too.
void RoutineScheduler::StopAll(Component& owner) {
    while (RoutineSlot* slot = owner.routines_) Stop(slot->id);
}

void RoutineScheduler::Resume(RoutineSlot& slot) {
    bool more = false;
    slot.running = true;
    try {
        more = slot.routine.Step();
    } catch (const std::exception& e) {
        // A throw leaves `more` false and so ends the routine. The owner is null here if the
        // routine was stopped during this step.
        log_.Error("exception in a routine of '{}': {}", slot.owner ? slot.owner->DisplayName() : "?", e.what());
    } catch (...) {
        log_.Error("exception in a routine of '{}'", slot.owner ? slot.owner->DisplayName() : "?");
    }
    slot.running = false;
    if (!more || slot.stopped) {
        Finish(slot);
        spare_.push_back(&slot);  // in no queue while it ran
        return;
    }
    Enqueue(slot);
}

void RoutineScheduler::Enqueue(RoutineSlot& slot) {
    // Due compares this with the current frame, so that even a wait of 0 seconds lasts until a
    // later one.
    slot.yieldFrame = clock_.FrameCount();
    slot.operation.reset();
    std::visit(
        [&](const auto& w) {
            using W = std::decay_t<decltype(w)>;
            if constexpr (std::is_same_v<W, NextFrame>) {
                slot.resumeAt = 0;
                slot.realTime = false;
                frameQueue_.push_back(&slot);
            } else if constexpr (std::is_same_v<W, Seconds>) {
                // With Time() at 2.0, a wait of 0.5 gives 2.5 and ends in the first frame whose
                // time has reached it.
                slot.resumeAt = clock_.Time() + static_cast<double>(w.value);
                slot.realTime = false;
                frameQueue_.push_back(&slot);
            } else if constexpr (std::is_same_v<W, RealSeconds>) {
                slot.resumeAt = clock_.RealTime() + static_cast<double>(w.value);
                slot.realTime = true;
                frameQueue_.push_back(&slot);
            } else if constexpr (std::is_same_v<W, EndOfFrame>) {
                endQueue_.push_back(&slot);
            } else if constexpr (std::is_same_v<W, NextPhysicsStep>) {
                physicsQueue_.push_back(&slot);
            } else {
                slot.resumeAt = 0;
                slot.realTime = false;
                // A null operation falls through Due to resumeAt 0, and so waits like NextFrame.
                slot.operation = w;
                frameQueue_.push_back(&slot);
            }
        },
        slot.routine.CurrentWait());
}

bool RoutineScheduler::Due(const RoutineSlot& slot) const {
    if (slot.yieldFrame >= clock_.FrameCount()) return false;
    if (slot.operation) return slot.operation->IsDone();
    if (slot.realTime) return clock_.RealTime() >= slot.resumeAt;
    return static_cast<double>(clock_.Time()) >= slot.resumeAt;
}

void RoutineScheduler::RunQueue(std::vector<RoutineSlot*>& queue, bool checkDue) {
    // Routines that yield during the pass go into the emptied queue, not the list being walked.
    // pass_ and kept_ serve all three queues, so one pass must end before another begins.
    pass_.swap(queue);
    for (RoutineSlot* slot : pass_) {
        if (slot->stopped) {
            spare_.push_back(slot);  // stopped while it waited here
            continue;
        }
        if (checkDue && !Due(*slot)) {
            kept_.push_back(slot);
            continue;
        }
        Resume(*slot);
    }
    pass_.clear();
    // Those still waiting yielded before anything queued during this pass.
    kept_.insert(kept_.end(), queue.begin(), queue.end());
    // With A, B and C queued and only B due, B yielding again gives the order A, C, B.
    queue.swap(kept_);
    kept_.clear();
}

void RoutineScheduler::ResumeFrame() { RunQueue(frameQueue_, true); }
// This queue and the next skip Due, so Enqueue leaves resumeAt and realTime unset for them.
void RoutineScheduler::ResumePhysicsStep() { RunQueue(physicsQueue_, false); }
void RoutineScheduler::ResumeEndOfFrame() { RunQueue(endQueue_, false); }

void RoutineScheduler::StopEverything() {
    while (!byId_.empty()) {
        RoutineSlot& slot = *byId_.begin()->second;
        Stop(slot.id);
    }
    frameQueue_.clear();
    physicsQueue_.clear();
    endQueue_.clear();
    spare_.clear();
    // Rebuilt from storage_, since the queues that would have freed the stopped slots were just
    // cleared. A running slot is left out: Resume adds it when its step returns.
    for (auto& s : storage_)
        if (!s->running) spare_.push_back(s.get());
}

}  // namespace engine
