// Active grid: taking part in world shifts, the world's other notices, and destruction.

#include <exception>
#include <utility>

#include "activegrid/active_grid.hpp"
#include "engine/scene/engine.hpp"

namespace activegrid {

// The first step of a shift: WorldShiftCompleteRoutine does nothing unless the grid is busy with
// this action type. Monitoring stopped here is taken up again by EndAction.
void ActiveGrid::BlockOtherActionsUntilWorldShiftCompletes() {
    activeGridState.multiFrameActionType = MultiFrameActionType::WorldShift;
    activeGridState.completeActionNextSessionIfGameExitsBeforeActionCompletes = false;
    activeGridState.multiFrameActionExecuting = true;
    StopAllBoundaryMonitoring();
}

void ActiveGrid::WorldShiftCommencing(engine::Vector3 amountOfShift) {
    activeGridState.amountToMoveGridOrPositionToMoveGridTo = amountOfShift;
    // Decided once, before a grid completes the shift. Asked later, a grid that had already
    // finished would no longer count as busy, and a second grid would move the shared player
    // again.
    movesPlayerInShift_ = MovesPlayerInThisShift();
}

bool ActiveGrid::MovesPlayerInThisShift() const {
    if (!player) return false;
    // Grids that share a player on one world move it once: the first of them in creation order does.
    for (ActiveGrid* other : GetEngine().FindObjectsOfType<ActiveGrid>(true)) {
        // Grids listed after this one have no say. If A and B share a player and both are blocked
        // for the shift, A meets itself first and moves the player, while B meets A first and does
        // not.
        if (other == this) return true;
        if (other->player == player && other->world == world && other->IsBusy() &&
            other->activeGridState.multiFrameActionType == MultiFrameActionType::WorldShift)
            return false;
    }
    // Reached only when the search does not list this grid and no listed grid claims the player.
    return true;
}

engine::Routine ActiveGrid::WorldShiftComplete(Cell endlessGridResetAddition) {
    // The routine gets a reference instead of running on `this`, because the grid can be destroyed
    // while the routine is suspended; the reference then tests false.
    return WorldShiftCompleteRoutine(engine::Ref<ActiveGrid>(this), endlessGridResetAddition);
}

engine::Routine ActiveGrid::WorldShiftCompleteRoutine(engine::Ref<ActiveGrid> grid, Cell reset) {
    if (!grid) co_return;
    // Only the shift this grid was blocked for ends here; however it ends (a mover that fails, a routine dropped
    // with its world), the player ends up carried by the shift and the grid free.
    if (!grid->IsBusy() || grid->activeGridState.multiFrameActionType != MultiFrameActionType::WorldShift) co_return;
    ActionScope action(*grid);
    const bool carries = grid->player && grid->movesPlayerInShift_;
    const engine::Vector3 amount = grid->activeGridState.amountToMoveGridOrPositionToMoveGridTo;
    // Armed before the first suspension. It must be disarmed as soon as the player has been moved,
    // or an abandoned routine would apply the amount a second time.
    if (carries) action.CarryIfAbandoned(grid->player, amount);
    // The cells and the boundary are brought to the shifted world before the player is moved. The
    // result is kept so that listeners hear of a cell change only after the action has ended.
    const bool cellChanged = grid->AdjustForEndlessCellReset(reset);
    bool movedByGrid = false;
    if (PlayerMover* mover = carries ? grid->playerMover.TryGet() : nullptr) {
        grid->activeGridState.completeActionNextSessionIfGameExitsBeforeActionCompletes = true;
        engine::Routine move = mover->MovePlayerByAmount(grid->player, amount);
        bool reported = false, failed = false;
        // The mover is stepped by hand instead of awaited, so that its exceptions can be caught
        // and PlayerMoved can be asked between steps.
        for (;;) {
            bool running = false;
            try {
                running = move.Step();
            } catch (const std::exception& e) {
                grid->GetEngine().GetLog().Error(std::string("The player mover failed in a world shift: ") + e.what());
                failed = true;
                break;
            }
            // The mover's step may have destroyed the grid, so the reference is tested before the
            // grid is used again. The same holds after listeners have run and after each wait.
            if (!grid) co_return;
            // Leaves before PlayerMoved is asked, so a mover that reports only in its last step is
            // announced after the loop, through movedByGrid.
            if (!running) break;
            if (!reported && grid->playerMover && grid->playerMover->PlayerMoved()) {
                reported = true;
                // The player has moved, so the fallback is withdrawn before listeners run; they
                // may end the routine by destroying the grid.
                action.CarryIfAbandoned({}, {});
                grid->activeGridState.playerMovedDuringMultiFrameAction = true;
                grid->OnPlayerMoved();
                if (!grid) co_return;
            }
            co_yield engine::Wait(move.CurrentWait());
            if (!grid) co_return;
        }
        // A mover whose routine ended has moved the player, whether or not it said so on the way; one that failed
        // before saying so has not, and the shift carries the player itself.
        if (failed && !reported) grid->player->transform.SetPosition(grid->PlayerPosition() + amount);
        movedByGrid = !reported && !failed;
    } else if (carries) {
        grid->player->transform.SetPosition(grid->PlayerPosition() + amount);
        movedByGrid = true;
    }
    // By now the player has been moved on each path that had to move it, so the fallback is
    // withdrawn before the scope closes.
    action.CarryIfAbandoned({}, {});
    // Ended before the notices below, so that listeners find the grid free to start another
    // action. Each notice tests the grid again because the one before may have destroyed it.
    action.End();
    if (movedByGrid && grid) grid->OnPlayerMoved();
    if (cellChanged && grid) grid->OnCellPlayerIsInChanged();
}

// The flags are cleared before monitoring starts again, so the start calls see a grid that is no
// longer executing an action.
void ActiveGrid::EndAction() {
    activeGridState.multiFrameActionExecuting = false;
    activeGridState.completeActionNextSessionIfGameExitsBeforeActionCompletes = false;
    activeGridState.playerMovedDuringMultiFrameAction = false;
    StartMonitoringIfNecessary();
    // The exchange clears the postponed request before the call, so a request set again during the
    // call is not lost.
    if (std::exchange(pendingActiveCellStart_, false)) StartMonitoringOfActiveCellBoundary();
    if (std::exchange(pendingInnerAreaStart_, false)) StartMonitoringOfInnerAreaAndWorldShiftBoundaries();
}

// Renumbers the grid after the endless cells are reset; the result says whether the active cell
// changed. An addition of -50 rows turns block rows 60 to 64 into 10 to 14. Without a player or a
// world the active cell is left alone and the result is false.
bool ActiveGrid::AdjustForEndlessCellReset(Cell addition) {
    if (activeGridCells_) {
        activeGridCells_->AddToAllCells(addition);
        // The stored inner corners are copies, so they are refreshed once the block's cells have
        // changed.
        SetFirstAndLastCellInInnerArea();
    }
    // The saved primary cell is kept apart from the block, so it is moved even when no block
    // exists.
    activeGridState.SetPrimaryCell(activeGridState.PrimaryCell() + addition);
    // Boundaries are positions, so they move by the stored shift amount, not by the cell addition.
    // WorldShiftCommencing must have stored it first.
    if (innerAreaBoundary_)
        innerAreaBoundary_->AdjustBoundaryByAmount(activeGridState.amountToMoveGridOrPositionToMoveGridTo);
    return player && world && UpdateActiveCell(activeCell_ + addition);
}

void ActiveGrid::OnWorldDestroyed() {
    // Empties and stops the inner-area monitoring but keeps its ID, so the registration can be
    // used again; ReleaseMonitorRegistrations is what gives it up.
    if (BoundaryMonitor* m = registeredMonitor_.TryGet(); m && innerAreaAndWorldShiftBoundaryMonitorID_) {
        const std::int32_t id = *innerAreaAndWorldShiftBoundaryMonitorID_;
        m->SetDynamicBoundaryMonitoringInfo(id, nullptr, nullptr);
        m->DisableDynamicBoundaryMonitoring(id);
        m->SetStaticBoundaryMonitoringInfo(id, nullptr, nullptr);
        m->DisableStaticBoundaryMonitoring(id);
        m->StopMonitoring(id);
    }
    activeGridState.cellObjectsLoaded = false;
    // The world is going away: its registration goes with it.
    worldRegistrationID_.reset();
    registeredWorld_.Reset();
    // Cleared before EndAction below, so that the monitoring it restarts finds no world.
    world = nullptr;
    // A shift of that world will never complete.
    if (IsBusy() && activeGridState.multiFrameActionType == MultiFrameActionType::WorldShift) EndAction();
}

// Deregisters with the monitor that issued the IDs, which is held apart from the public
// boundaryMonitor field. If that monitor is gone, only the IDs are dropped. A second call finds
// nothing to release.
void ActiveGrid::ReleaseMonitorRegistrations() {
    if (BoundaryMonitor* m = registeredMonitor_.TryGet()) {
        if (innerAreaAndWorldShiftBoundaryMonitorID_) m->DeRegister(*innerAreaAndWorldShiftBoundaryMonitorID_);
        if (activeCellBoundaryMonitorID_) m->DeRegister(*activeCellBoundaryMonitorID_);
    }
    innerAreaAndWorldShiftBoundaryMonitorID_.reset();
    activeCellBoundaryMonitorID_.reset();
    registeredMonitor_.Reset();
    boundaryMonitor = nullptr;
}

// Leaves the `world` field set; callers clear it themselves once they no longer need it.
void ActiveGrid::ReleaseWorldRegistration() {
    if (world::World* w = registeredWorld_.TryGet(); w && worldRegistrationID_) w->DeRegister(*worldRegistrationID_);
    worldRegistrationID_.reset();
    registeredWorld_.Reset();
}

void ActiveGrid::PrepareForDestruction() {
    if (activeGridState.cellObjectsLoaded) {
        // The claim is released first, while the block and the world that it concerns are still in
        // place.
        if (activeGridCells_ && world && world->IsInitialized()) RemoveClaimOnCurrentCells();
        // Lowered even when no claim could be removed, so a repeated call does not try again.
        activeGridState.cellObjectsLoaded = false;
    }
    ReleaseWorldRegistration();
    activeGridCells_.reset();
    world = nullptr;
    ReleaseMonitorRegistrations();
}

void ActiveGrid::DestroyImmediately() {
    PrepareForDestruction();
    GetEngine().Destroy(*this);
}

engine::Routine ActiveGrid::DestroyAfterRemovingAllCellUsers() {
    return DestroyAfterRemovingAllCellUsersRoutine(engine::Ref<ActiveGrid>(this));
}

engine::Routine ActiveGrid::DestroyAfterRemovingAllCellUsersRoutine(engine::Ref<ActiveGrid> grid) {
    if (!grid) co_return;
    grid->persistent = false;
    grid->ReleaseMonitorRegistrations();
    if (grid->activeGridState.cellObjectsLoaded && grid->activeGridCells_ && grid->world) {
        // Lowered before the wait, so that PrepareForDestruction, should it run meanwhile, does
        // not release the same cells again.
        grid->activeGridState.cellObjectsLoaded = false;
        std::vector<Cell> cells;
        grid->activeGridTypeSpecificLogic_->GetAllCellsThatNeedOrHaveObjects(cells);
        // The list and the routine are made while the block and the world are still set. The list
        // lives in this routine's frame, so it outlasts the wait below.
        engine::Routine removal = grid->world->RemoveCellUsers_ZeroBasedAndWaitForCellObjectsToBeUnloaded(cells);
        grid->ReleaseWorldRegistration();
        grid->activeGridCells_.reset();
        grid->world = nullptr;
        co_await std::move(removal);
        // Something else may have destroyed the grid during the unload.
        if (grid) grid->GetEngine().Destroy(*grid);
        co_return;
    }
    // With nothing to unload there is nothing to wait for, and the grid is destroyed in the same
    // step.
    grid->activeGridState.cellObjectsLoaded = false;
    grid->ReleaseWorldRegistration();
    grid->world = nullptr;
    grid->GetEngine().Destroy(*grid);
}

}  // namespace activegrid
