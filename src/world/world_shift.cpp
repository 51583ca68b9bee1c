// World: origin-cell changes, explicit and by world shift, and the handshake with the active grids.

#include <fmt/format.h>

#include <stdexcept>

#include "engine/scene/engine.hpp"
#include "world/world.hpp"

namespace world {

namespace {

/// Steps a participant's routine while the participant lives; at once, or passing its waits up. A participant that
/// fails ends only its own completion, logged: the shift and the world's loop go on.
engine::Routine CompleteWhileAlive(engine::Log& log, LiveRef<IWorldShiftParticipant> grid, engine::Routine r,
                                   bool atOnce) {
    for (;;) {
        bool running = false;
        try {
            // Liveness is tested before each step, so a grid destroyed during a wait ends its
            // completion without its code being entered again.
            running = grid && r.Step();
        } catch (const std::exception& e) {
            log.Error(std::string("A user of the world failed to complete a world shift: ") + e.what());
            co_return;
        }
        if (!running) co_return;
        // In the at-once mode waits are skipped and the routine is stepped straight to its end.
        // Otherwise the caller waits exactly as the participant asked.
        if (!atOnce) co_yield engine::Wait(r.CurrentWait());
    }
}

}  // namespace

// The first crossing wins. While an origin change is pending, later crossings are dropped, so the
// player stored here stays the one the shift is calculated for.
void World::WorldShiftBoundaryCrossed(engine::Ref<engine::SceneObject> player) {
    if (cellOriginUpdateType_ != CellOriginUpdateType::None) return;
    cellOriginUpdateType_ = CellOriginUpdateType::WorldShift;
    transformToUseToCalculateShift_ = player;
    AwakeFromIdle();
}

// A second explicit change is ignored while one is pending. A pending world shift, by contrast, is
// replaced. The cell is stored as given and converted to the world grid when the update runs.
void World::UpdateOriginCell(Cell e) {
    if (cellOriginUpdateType_ == CellOriginUpdateType::ExplicitUpdate) return;
    // A shift that has not begun waits for every grid, and the grid asking for this change waits for the world:
    // the explicit change takes its place.
    if (cellOriginUpdateType_ == CellOriginUpdateType::WorldShift) ReleaseBlockedGrids();
    newEndlessGridZeroBasedOriginCell_ = e;
    cellOriginUpdateType_ = CellOriginUpdateType::ExplicitUpdate;
    AwakeFromIdle();
}

// Cancels a pending origin change and resets everything the handshake has gathered.
// CheckForPreparedness then starts again from the registered users the next time a change is
// requested.
void World::ReleaseBlockedGrids() {
    if (cellOriginUpdateType_ == CellOriginUpdateType::WorldShift)
        for (std::size_t i = 0; i < usersPreparedForOriginCellChange_.size(); ++i) {
            const LiveRef<IWorldShiftParticipant> grid = usersPreparedForOriginCellChange_[i];
            if (!grid) continue;
            // Blocked grids expect a shift to begin and to complete. They get both calls with zero
            // movement and zero renumbering, which releases them without anything having moved.
            grid->WorldShiftCommencing({});
            CompleteWhileAlive(GetEngine().GetLog(), grid, grid->WorldShiftComplete(Cell()), true).RunToEnd();
        }
    usersPreparedForOriginCellChange_.clear();
    usersUnpreparedForOriginCellChange_.clear();
    checkedUsersForPreparednessAtLeastOnce_ = false;
    transformToUseToCalculateShift_.Reset();
    cellOriginUpdateType_ = CellOriginUpdateType::None;
}

// Called once per round until it returns true. A world shift must have every participating grid
// ready and blocked; an explicit change merely collects them and passes on the first call, since
// its unprepared list stays empty.
bool World::CheckForPreparedness(CellOriginUpdateType type) {
    // Users are collected once per origin change. Collecting them again each round would put grids
    // that are already blocked back among the unprepared.
    if (!checkedUsersForPreparednessAtLeastOnce_) {
        auto& list = type == CellOriginUpdateType::WorldShift ? usersUnpreparedForOriginCellChange_
                                                              : usersPreparedForOriginCellChange_;
        users_.ForEachRegistrant([&](std::int32_t, UserSlot* slot) {
            if (auto* grid = dynamic_cast<IWorldShiftParticipant*>(slot->user.Get())) list.emplace_back(grid);
        });
        checkedUsersForPreparednessAtLeastOnce_ = true;
    }
    if (type == CellOriginUpdateType::WorldShift) {
        auto& unprepared = usersUnpreparedForOriginCellChange_;
        // Goes backwards because grids that are ready, or destroyed, are erased on the way. The
        // rest stay in the list and are asked again next round.
        for (std::size_t i = unprepared.size(); i-- > 0;) {
            const LiveRef<IWorldShiftParticipant> grid = unprepared[i];
            if (grid && !grid->IsReadyForWorldShiftPreparation()) continue;
            unprepared.erase(unprepared.begin() + static_cast<std::ptrdiff_t>(i));
            if (!grid) continue;  // destroyed while waiting
            // A grid is blocked as soon as it is ready, even if others are not. It then stays
            // blocked until the shift completes or ReleaseBlockedGrids lets it go.
            grid->BlockOtherActionsUntilWorldShiftCompletes();
            usersPreparedForOriginCellChange_.push_back(grid);
        }
    }
    return usersUnpreparedForOriginCellChange_.empty();
}

// Works out the new origin cell, the renumbering of endless cells and the distance to move. It
// changes no origin field; the results wait in desiredOrigin_ and endlessGridCellShift_ until the
// controller pass is over.
void World::ComputeShift(engine::Vector3 p, Boundary::Crossings crossed, engine::Vector3& shiftAmount) {
    WorldGridBase& grid = *worldGrid;
    const Cell o = ZeroBasedOriginCell();
    struct AxisShift {
        std::int32_t index;
        float shift = 0;
    };
    // One piece of arithmetic for the three axes. An axis that is not endless is left unshifted when the player
    // stands beyond its edge: renumbering would carry live cells out of bounds, where they could not be released.
    const auto shiftAxis = [&](bool isCrossed, WorldGridBase::AxisName which, float coordinate, std::int32_t origin,
                               float originPosition, std::int32_t count, bool endless) -> AxisShift {
        // An axis that was not crossed keeps its origin index and, by the default member value,
        // moves by 0.
        if (!isCrossed) return {origin};
        try {
            const GridAxis::Found f = grid.PreparedAxis(which).Containing(coordinate, origin, originPosition);
            if (!endless && (f.index < 0 || f.index >= count)) return {origin};
            // The displacement is negated to bring the cell found back to the origin. A cell
            // displaced by 200 along an axis gives a shift of -200 there.
            return {f.index, -f.displacement};
        } catch (const std::invalid_argument&) {
            // An axis that cannot place the coordinate is left unshifted, while the others may
            // still shift.
            return {origin};
        }
    };
    const auto crossedOn = [](BoundaryCrossed b) { return b != BoundaryCrossed::None; };
    const auto rl = axes_.GetRowAndLayerPosition(p);
    const AxisShift column = shiftAxis(crossedOn(crossed.eastOrWest), WorldGridBase::AxisName::Column, p.x, o.column,
                                       worldOrigin.x, grid.columns, areColumnsEndless);
    const AxisShift row = shiftAxis(crossedOn(crossed.northOrSouth), WorldGridBase::AxisName::Row, rl.rowPosition,
                                    o.row, originRowPosition_, grid.rows, areRowsEndless);
    const bool is3D = IsWorld3D();
    const AxisShift layer =
        is3D ? shiftAxis(crossedOn(crossed.topOrBottom), WorldGridBase::AxisName::Layer, rl.layerPosition, o.layer,
                         originLayerPosition_, grid.layers, areLayersEndless)
             : AxisShift{o.layer};

    const bool unchanged = row.index == o.row && column.index == o.column && (!is3D || layer.index == o.layer);
    // Only informs; the shift is carried out even so, with zero movement on the axes that kept
    // their cell.
    if (unchanged && !WarningsSuppressed()) {
        constexpr const char* tail =
            "This is most likely due to your shift boundaries not being far enough away from your world origin.";
        if (is3D)
            GetEngine().GetLog().Info(fmt::format(
                "A shift was executed, but the new origin cell ({}, {}, {}) was the same as the old origin cell ({}, "
                "{}, {}). {}",
                layer.index + 1, row.index + 1, column.index + 1, o.layer + 1, o.row + 1, o.column + 1, tail));
        else
            GetEngine().GetLog().Info(
                fmt::format("A shift was executed, but the new origin cell ({}, {}) was the same as the old origin "
                            "cell ({}, {}). {}",
                            row.index + 1, column.index + 1, o.row + 1, o.column + 1, tail));
    }
    // The new origin is stored as a world grid index, while the cell found may have an endless
    // index outside that range.
    desiredOrigin_.row = WorldGridBase::EndlessToWorldIndex(row.index, grid.rows);
    desiredOrigin_.column = WorldGridBase::EndlessToWorldIndex(column.index, grid.columns);
    desiredOrigin_.layer = is3D ? grid.ConvertEndlessGridLayerToWorldGridLayer_ZeroBased(layer.index) : 0;
    // The amount to add to an old endless index to get the new one. If endless column 12 lies on
    // world column 2, the shift is 2 - 12 = -10, and a cell numbered 13 becomes 3.
    endlessGridCellShift_ = Cell(desiredOrigin_.row - row.index, desiredOrigin_.column - column.index,
                                 is3D ? desiredOrigin_.layer - layer.index : 0);
    shiftAmount = axes_.SetPosition(row.shift, column.shift, is3D ? layer.shift : 0);
}

// Publishes the new origin cell in the one-based fields. Both origin changes call this after their
// controller pass and before telling users, so that users are told the new cell.
void World::CommitOriginCellChange() {
    oneBasedOriginCellRow = desiredOrigin_.row + 1;
    oneBasedOriginCellColumn = desiredOrigin_.column + 1;
    oneBasedOriginCellLayer = desiredOrigin_.layer + 1;
}

// Moves requests still in the queues to the new numbering; without this they would address
// different cells after the shift. The buffers need no such step, as the controller receives them
// together with the shift and they are then cleared.
void World::RenumberQueued(Cell shift) {
    if (shift == Cell()) return;
    for (Cell& c : cellsToAddUsersTo_) c = c + shift;
    for (Cell& c : cellsToRemoveUsersFrom_) c = c + shift;
}

// Order matters here: calculate, warn the grids, rebuild the world, commit the numbering, tell the
// users, then complete the grids. Grids may resume their own requests on completion, so the new
// numbering has to be in place by then.
engine::Routine World::CarryOutWorldShift() {
    state_ = WorldState::UpdatingWorldWithShift;
    engine::Vector3 amount;
    // A player destroyed before the shift shifts the world by nothing.
    if (engine::SceneObject* player = transformToUseToCalculateShift_.TryGet()) {
        const engine::Vector3 p = player->transform.Position();
        // Without a shift boundary no axis counts as crossed, so nothing moves on any axis.
        ComputeShift(p, worldShiftBoundary_ ? worldShiftBoundary_->WereBoundariesCrossed(p) : Boundary::Crossings{},
                     amount);
    } else {
        ComputeShift(worldOrigin, {}, amount);
    }
    // The pending change is cleared before the first wait, so a crossing reported while the shift
    // runs is recorded as a new one instead of being ignored.
    transformToUseToCalculateShift_.Reset();
    cellOriginUpdateType_ = CellOriginUpdateType::None;
    checkedUsersForPreparednessAtLeastOnce_ = false;
    originCellUpdateInProgress_ = true;
    // Goes through the grids blocked by CheckForPreparedness. They hear the amount before the
    // controller moves anything; entries whose grid has been destroyed are skipped.
    for (std::size_t i = 0; i < usersPreparedForOriginCellChange_.size(); ++i)
        if (const auto grid = usersPreparedForOriginCellChange_[i]) grid->WorldShiftCommencing(amount);

    // Controller, queues, users and grids must all work with the same renumbering, so one copy
    // serves the whole routine.
    const Cell reset = endlessGridCellShift_;
    co_await RunControllerPass(
        cellController_->CreateNewShiftedWorld_ZeroBased(amount, &addRequestBuffer_, &removeRequestBuffer_, reset));
    addRequestBuffer_.Clear();
    removeRequestBuffer_.Clear();
    CommitOriginCellChange();
    // Requests still queued were made against the old numbering.
    RenumberQueued(reset);
    state_ = WorldState::CompletingWorldShift;
    users_.ForEachRegistrant([&](std::int32_t, UserSlot* slot) {
        if (IWorldUser* u = slot->user.Get()) u->OnWorldShifted(amount, OriginCell(), reset);
    });
    // Decides how grids complete: stepped to the end within this frame, or one after another with
    // their waits observed, which can spread the activation over several frames.
    const bool atOnce = performShiftActivationInSingleFrame;
    for (std::size_t i = 0; i < usersPreparedForOriginCellChange_.size(); ++i) {
        const LiveRef<IWorldShiftParticipant> grid = usersPreparedForOriginCellChange_[i];
        if (!grid) continue;  // destroyed during the shift
        if (atOnce)
            CompleteWhileAlive(GetEngine().GetLog(), grid, grid->WorldShiftComplete(reset), true).RunToEnd();
        else
            co_await CompleteWhileAlive(GetEngine().GetLog(), grid, grid->WorldShiftComplete(reset), false);
    }
    // The list must be empty before the next handshake, which appends to it.
    usersPreparedForOriginCellChange_.clear();
    // When completion was spread over frames, the old world is removed only after the last grid
    // has finished, in a pass of its own.
    if (!atOnce) co_await RunControllerPass(cellController_->RemovePreShiftWorld());
    originCellUpdateInProgress_ = false;
}

// Makes a chosen cell the origin without a player or a distance. The controller resets positions
// and applies the buffered requests in one pass. The endless numbering is not shifted, so queued
// requests stay as they are.
engine::Routine World::CarryOutExplicitUpdate() {
    state_ = WorldState::UpdatingWorldWithExplicitOriginCellUpdate;
    const Cell w = ConvertCellOnEndlessGridToCellOnWorldGrid_ZeroBased(newEndlessGridZeroBasedOriginCell_);
    // Set before the pass, while the public origin fields still name the old cell;
    // CommitOriginCellChange brings them into line afterwards.
    desiredOrigin_.row = w.row;
    desiredOrigin_.column = w.column;
    if (IsWorld3D()) desiredOrigin_.layer = w.layer;
    // As in the world shift, the pending mark goes before the wait so that a change requested
    // meanwhile is kept for a later round.
    cellOriginUpdateType_ = CellOriginUpdateType::None;
    checkedUsersForPreparednessAtLeastOnce_ = false;
    originCellUpdateInProgress_ = true;
    co_await RunControllerPass(cellController_->AddAndRemoveCellUsersAndResetPositionOfWorld_ZeroBased(
        &addRequestBuffer_, &removeRequestBuffer_));
    addRequestBuffer_.Clear();
    removeRequestBuffer_.Clear();
    CommitOriginCellChange();
    // Goes to every registered user still alive, not just to the participants, and follows the
    // commit so that OriginCell() is the new one.
    users_.ForEachRegistrant([&](std::int32_t, UserSlot* slot) {
        if (IWorldUser* u = slot->user.Get()) u->OnOriginCellChanged(OriginCell());
    });
    // The grids were collected by CheckForPreparedness but never blocked for this kind of change,
    // so the list is emptied without completion calls.
    usersPreparedForOriginCellChange_.clear();
    originCellUpdateInProgress_ = false;
}

}  // namespace world
