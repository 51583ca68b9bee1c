// World: cell-user requests, the update loop that applies them, and the routines that wait for it.

#include <fmt/format.h>

#include "engine/scene/engine.hpp"
#include "world/errors.hpp"
#include "world/world.hpp"

namespace world {

// The counter rises once per cell, duplicates included, because the loop counts every entry it
// takes out. Waiting routines compare these counts, so nothing should be pushed to the queues
// without going through here.
void World::Enqueue(std::deque<Cell>& queue, const std::vector<Cell>& cells, bool oneBased) {
    for (const Cell& c : cells) {
        queue.push_back(oneBased ? In(c) : c);
        ++requestsQueued_;
    }
}

// Merely queues the request; the cells are loaded later by UpdateLoop. A cell listed twice gets
// two users and needs two removals.
void World::AddCellUsers(const std::vector<Cell>& cells) {
    RequireInitialized("AddCellUsers");
    AwakeFromIdle();
    Enqueue(cellsToAddUsersTo_, cells, true);
}

void World::AddCellUsers_ZeroBased(const std::vector<Cell>& cells) {
    RequireInitialized("AddCellUsers_ZeroBased");
    AwakeFromIdle();
    Enqueue(cellsToAddUsersTo_, cells, false);
}

void World::RemoveCellUsers(const std::vector<Cell>& cells) {
    RequireInitialized("RemoveCellUsers");
    AwakeFromIdle();
    Enqueue(cellsToRemoveUsersFrom_, cells, true);
}

void World::RemoveCellUsers_ZeroBased(const std::vector<Cell>& cells) {
    RequireInitialized("RemoveCellUsers_ZeroBased");
    AwakeFromIdle();
    Enqueue(cellsToRemoveUsersFrom_, cells, false);
}

// Works at once only if the world's loop is not running and the component manager is asleep or
// absent. In any other case the cells are queued like an ordinary request.
void World::AddCellUsersImmediately(std::vector<Cell>& cells) {
    RequireInitialized("AddCellUsersImmediately");
    const bool asleep = !componentManager_ || componentManager_->Phase() == ManagerPhase::Asleep;
    if (state_ > WorldState::Idle || !asleep) {
        AwakeFromIdle();
        Enqueue(cellsToAddUsersTo_, cells, true);
        return;
    }
    GetEngine().GetLog().Info("Adding Starting Cell Users");
    // The conversion overwrites the caller's vector, and the zero-based version then empties it.
    // Callers should not count on its content afterwards.
    for (Cell& c : cells) c = In(c);
    AddCellUsersImmediately_ZeroBased(cells);
}

// The vector is consumed on the immediate path, where it is filtered and cleared, but left
// untouched on the queued path.
void World::AddCellUsersImmediately_ZeroBased(std::vector<Cell>& cells) {
    RequireInitialized("AddCellUsersImmediately_ZeroBased");
    const bool asleep = !componentManager_ || componentManager_->Phase() == ManagerPhase::Asleep;
    if (state_ > WorldState::Idle || !asleep) {
        AwakeFromIdle();
        Enqueue(cellsToAddUsersTo_, cells, false);
        return;
    }
    // This path bypasses ProcessAddRequest, so unusable cells have to be filtered here. Going
    // backwards keeps the unvisited indices valid while entries are erased.
    for (std::size_t i = cells.size(); i-- > 0;)
        if (Droppable(cells[i])) cells.erase(cells.begin() + static_cast<std::ptrdiff_t>(i));
    cellController_->AddStartingCellUsers_ZeroBased(cells);
    cells.clear();
}

// The bounds test comes first, so out-of-bounds cells are never converted or looked up on the
// grid. Both request kinds apply this test, which keeps adds and removes of such cells balanced at
// nothing.
bool World::Droppable(Cell c) const {
    return !inBoundsChecker_.IsCellInBounds(c) || isCellEmpty_(ConvertCellOnEndlessGridToCellOnWorldGrid_ZeroBased(c));
}

// An add first cancels a waiting removal of the same cell. With two removals pending, one add
// leaves one removal and no add. A cell is thus never in both buffers, and no cell is unloaded and
// loaded again within one pass.
void World::ProcessAddRequest(Cell c) {
    if (Droppable(c)) return;
    if (std::int32_t* pending = removeRequestBuffer_.Find(c)) {
        // A count that would fall to zero is erased, so an empty buffer reliably means there is no
        // work; the loop decides by that which controller pass to run.
        if (*pending == 1)
            removeRequestBuffer_.Erase(c);
        else
            --*pending;
        return;
    }
    if (std::int32_t* count = addRequestBuffer_.Find(c))
        ++*count;
    else
        addRequestBuffer_.Set(c, 1);
}

// Mirror image of ProcessAddRequest: a pending add is used up before a removal is recorded. Adding
// a cell three times and removing it once leaves an add count of 2.
void World::ProcessRemoveRequest(Cell c) {
    if (Droppable(c)) return;
    if (std::int32_t* pending = addRequestBuffer_.Find(c)) {
        if (*pending == 1)
            addRequestBuffer_.Erase(c);
        else
            --*pending;
        return;
    }
    if (std::int32_t* count = removeRequestBuffer_.Find(c))
        ++*count;
    else
        removeRequestBuffer_.Set(c, 1);
}

// Starts a loop only from Idle, so a second one cannot run beside the first. A hidden world keeps
// its requests queued until OnEnable calls this again.
void World::AwakeFromIdle() {
    if (state_ == WorldState::Idle && Object().ActiveInHierarchy()) Start(UpdateLoop());
}

// Zero or a negative value switches the cushion off, and the loop then waits a single frame at
// that point. A change takes effect the next time the loop reaches its wait.
void World::UpdateLoadCushion(float newLoadCushion) {
    waitForSeconds_.reset();
    if (newLoadCushion > 0) waitForSeconds_ = newLoadCushion;
}

void World::OnEnable() {
    // A loop ended by hiding the world left it idle with its requests queued: take them up again.
    if (IsInitialized()) AwakeFromIdle();
}

// Each round drains the queues into the buffers, runs one origin change or one ordinary pass, and
// then publishes the progress. All queued work is applied here, so controller passes started by
// the loop never overlap.
engine::Routine World::UpdateLoop() {
    // The loop never touches `update`: a routine holding the world keeps it until it lets go. Ended early (the
    // world hidden, in whatever state), it leaves the world idle, so that showing it again starts a new one.
    struct BackToIdle {
        engine::Ref<World> world;
        bool ended = false;
        ~BackToIdle() {
            // The world may already be gone when the frame is destroyed, hence the lookup. After a
            // normal end the flag keeps this from overwriting the state a later loop may have set.
            if (World* w = world.TryGet(); w && !ended) w->state_ = WorldState::Idle;
        }
    } idle{engine::Ref<World>(this)};
    state_ = WorldState::WaitingForRequest;
    for (;;) {
        // Tested before a round starts. A holder seeing WaitingForRequest with the flag cleared
        // knows that the loop will stay here.
        if (!update_) {
            co_yield engine::NextFrame{};
            continue;
        }
        if (cellsToAddUsersTo_.empty() && cellsToRemoveUsersFrom_.empty() &&
            cellOriginUpdateType_ == CellOriginUpdateType::None) {
            // Registered users keep the loop alive and polling. Without any, it ends, and the next
            // request starts a new one through AwakeFromIdle.
            if (users_.RegistrantsExists()) {
                co_yield engine::NextFrame{};
                continue;
            }
            state_ = WorldState::Idle;
            idle.ended = true;
            co_return;
        }
        state_ = WorldState::ProcessingRequest;
        bool fromRemovals = false;
        // Gathers until both queues are found empty after a wait, so requests arriving close
        // together share one pass. A steady stream of requests, or a long cushion, postpones the
        // pass accordingly.
        for (;;) {
            if (!fromRemovals) {
                while (!cellsToAddUsersTo_.empty()) {
                    const Cell c = cellsToAddUsersTo_.front();
                    cellsToAddUsersTo_.pop_front();
                    ++requestsTaken_;
                    ProcessAddRequest(c);
                }
                // This frame lets removals that follow the adds still arrive and cancel them
                // before any loading is done.
                co_yield engine::NextFrame{};
            }
            while (!cellsToRemoveUsersFrom_.empty()) {
                const Cell c = cellsToRemoveUsersFrom_.front();
                cellsToRemoveUsersFrom_.pop_front();
                ++requestsTaken_;
                ProcessRemoveRequest(c);
            }
            if (waitForSeconds_)
                co_yield engine::Seconds{*waitForSeconds_};
            else
                co_yield engine::NextFrame{};
            if (!cellsToAddUsersTo_.empty()) {
                fromRemovals = false;
                continue;
            }
            // New removals alone skip the add step and its extra frame; new adds, tested first,
            // restart the full sequence.
            if (!cellsToRemoveUsersFrom_.empty()) {
                fromRemovals = true;
                continue;
            }
            break;
        }
        // Taken before the pass, as requests queued during it belong to the next round and must
        // not be reported as applied.
        const std::uint64_t taken = requestsTaken_;
        const CellOriginUpdateType pending = cellOriginUpdateType_;
        // A shift whose grids are not all ready does not hold up other work: the ordinary pass
        // runs instead and the shift is tried again next round. Both origin changes also apply the
        // buffered requests themselves.
        if (pending != CellOriginUpdateType::None && CheckForPreparedness(pending)) {
            if (pending == CellOriginUpdateType::WorldShift)
                co_await CarryOutWorldShift();
            else
                co_await CarryOutExplicitUpdate();
        } else {
            const bool adds = !addRequestBuffer_.Empty(), removes = !removeRequestBuffer_.Empty();
            state_ = WorldState::UpdatingWorldWithoutShift;
            if (adds || removes) {
                CellController& c = *cellController_;
                if (adds && removes)
                    co_await RunControllerPass(
                        c.AddAndRemoveCellUsers_ZeroBased(&addRequestBuffer_, &removeRequestBuffer_));
                else if (adds)
                    co_await RunControllerPass(c.AddCellUsers_ZeroBased(&addRequestBuffer_));
                else
                    co_await RunControllerPass(c.RemoveCellUsers_ZeroBased(&removeRequestBuffer_));
                addRequestBuffer_.Clear();
                removeRequestBuffer_.Clear();
            }
        }
        // The count may only grow. RemoveAllCellUsersAndCellObjects can raise it past this round's
        // snapshot, and lowering it again would make finished batches wait.
        if (requestsApplied_ < taken) requestsApplied_ = taken;
        state_ = WorldState::WaitingForRequest;
        co_yield engine::NextFrame{};
    }
}

// Keeps an exception from the controller out of the update loop, which would otherwise end.
// Recovery comes before the report because the number of dropped cells is part of the message.
engine::Routine World::RunControllerPass(engine::Routine pass) {
    std::exception_ptr failure;
    try {
        co_await std::move(pass);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!failure) co_return;
    // One missing cell object must not stop the world: drop what failed and go on.
    const std::size_t dropped = cellController_->RecoverFromFailedPass();
    const auto report = [&](std::string_view why) {
        GetEngine().GetLog().Error(fmt::format("World with ID {}: a cell update failed and {} cell(s) were dropped: {}",
                                               worldID, dropped, why));
    };
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception& e) {
        report(e.what());
    } catch (...) {
        report("unknown error");
    }
    // Waiting batches notice a failure by the changed count and then throw the stored exception in
    // their own routine.
    ++failedPasses_;
    lastFailure_ = failure;
}

engine::Routine World::WaitForBatch(engine::Ref<World> ref, std::uint64_t target, std::uint64_t failures) {
    for (;;) {
        World* w = ref.TryGet();
        if (!w || w->destroyed_) co_return;
        // Tested before the applied count, because a failed pass still counts as applied and would
        // look like success. Any pass that fails after the batch was queued is reported, even if
        // other cells caused it.
        if (w->failedPasses_ != failures) std::rethrow_exception(w->lastFailure_);
        if (w->requestsApplied_ >= target) co_return;
        co_yield engine::NextFrame{};
    }
}

// Adding and removing in either numbering share this routine. It owns the cells and holds the
// world by reference, so both the caller's vector and the world may disappear during the wait.
engine::Routine World::QueueAndWait(engine::Ref<World> ref, std::vector<Cell> cells, bool add, bool oneBased,
                                    const char* operation) {
    World* w = ref.TryGet();
    if (!w) co_return;
    w->RequireInitialized(operation);
    w->AwakeFromIdle();
    w->Enqueue(add ? w->cellsToAddUsersTo_ : w->cellsToRemoveUsersFrom_, cells, oneBased);
    // The queued total is the batch's finishing mark. With 10 requests made earlier and 3 cells
    // now, the target is 13, which is reached once the earlier ones are applied too. The failure
    // count is noted so that older failures are not blamed on this batch.
    const std::uint64_t target = w->requestsQueued_, failures = w->failedPasses_;
    // An idle world has no loop to raise the applied count, so the wait below would not end.
    if (w->state_ == WorldState::Idle) w->Start(w->UpdateLoop());
    co_await WaitForBatch(ref, target, failures);
}

engine::Routine World::AddCellUsersAndWaitForCellObjectsToBeLoaded(std::vector<Cell> cells) {
    return QueueAndWait(this, std::move(cells), true, true, "AddCellUsersAndWaitForCellObjectsToBeLoaded");
}
engine::Routine World::AddCellUsers_ZeroBasedAndWaitForCellObjectsToBeLoaded(std::vector<Cell> cells) {
    return QueueAndWait(this, std::move(cells), true, false, "AddCellUsers_ZeroBasedAndWaitForCellObjectsToBeLoaded");
}
engine::Routine World::RemoveCellUsersAndWaitForCellObjectsToBeUnloaded(std::vector<Cell> cells) {
    return QueueAndWait(this, std::move(cells), false, true, "RemoveCellUsersAndWaitForCellObjectsToBeUnloaded");
}
engine::Routine World::RemoveCellUsers_ZeroBasedAndWaitForCellObjectsToBeUnloaded(std::vector<Cell> cells) {
    return QueueAndWait(this, std::move(cells), false, false,
                        "RemoveCellUsers_ZeroBasedAndWaitForCellObjectsToBeUnloaded");
}

}  // namespace world
