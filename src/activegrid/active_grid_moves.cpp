// Active grid: the checks the actions share, moving the player, syncing to another world and leaving a world.

#include <fmt/format.h>

#include <algorithm>

#include "activegrid/active_grid.hpp"
#include "activegrid/grid_messages.hpp"
#include "engine/scene/engine.hpp"
#include "engine/terrain/terrain.hpp"
#include "world/errors.hpp"
#include "world/world_cell.hpp"

namespace activegrid {

/// A move to another world in progress: the registration it made on the new world, undone unless the grid gets
/// there, and the block it builds for it.
struct ActiveGrid::Sync {
    // Notes the world the grid leaves and registers the grid with the new one.
    Sync(engine::Ref<ActiveGrid> g, engine::Ref<world::World> w, bool shifts)
        : grid(g), newWorld(w), allowShifts(shifts) {
        // Kept aside while the grid is still on its old world. A grid that was on none leaves both
        // empty, and PostSync then has nothing to deregister.
        if (g->world) {
            oldWorld = g->registeredWorld_;
            oldWorldID = g->worldRegistrationID_;
        }
        newRegistration = w->Register(*g);
    }
    // A copy would take back the same registration a second time when it was destroyed.
    Sync(const Sync&) = delete;
    Sync& operator=(const Sync&) = delete;
    ~Sync() {
        // Runs however the coroutine ends, by return, exception or destruction of its frame. Only
        // PostSync sets posted, so each earlier exit gives the new registration back, provided the
        // new world still exists.
        if (world::World* w = newWorld.TryGet(); w && !posted && newRegistration) w->DeRegister(*newRegistration);
    }
    engine::Ref<ActiveGrid> grid;
    engine::Ref<world::World> newWorld;
    std::optional<std::int32_t> newRegistration;
    engine::Ref<world::World> oldWorld;
    // Remembered apart from the grid's own ID, so PostSync takes down the right registration even
    // if the grid holds another by then.
    std::optional<std::int32_t> oldWorldID;
    // Built beside the grid's current block, which stays in place until PostSync swaps them; the
    // old cells can still be listed for release until then.
    std::unique_ptr<ActiveGridCells> block;
    // oldLoaded tells whether the old block held its cells when the action began. It has to be
    // kept here because the grid's own flag soon speaks for the new block.
    bool oldLoaded = false, posted = false;
    bool allowShifts = false;
};

// Throws before the action has changed anything, so a refused action needs no undoing. The busy
// test comes ahead of the world, player and terrain tests, so a busy grid is reported as busy
// whatever else is amiss. terrainWorld is read only if onTerrain is set.
void ActiveGrid::CheckForCommonExceptions(std::string_view op, bool movePlayerAfterChange,
                                          std::string_view playerReason, bool onTerrain,
                                          const world::World* terrainWorld) const {
    if (!IsInitialized()) throw world::InvalidOperationException(Refusal(op, activeGridID, kNotInitialized));
    if (IsBusy()) throw world::InvalidOperationException(Refusal(op, activeGridID, kBusy));
    if (!world)
        throw world::InvalidOperationException(
            fmt::format("{} on Active Grid with ID {} failed. The Active Grid is not currently synced to a World.", op,
                        activeGridID));
    if (movePlayerAfterChange) MakeSurePlayerIsPresent(op, playerReason);
    if (onTerrain) MakeSurePlayerYPositionCanBeSetBasedOnTerrain(op, terrainWorld);
}

void ActiveGrid::MakeSurePlayerIsPresent(std::string_view op, std::string_view whyPlayerMustBePresent) const {
    if (!player)
        throw world::InvalidOperationException(
            Refusal(op, activeGridID,
                    fmt::format(" No Player is associated with the Active Grid, so {}.", whyPlayerMustBePresent)));
}

void ActiveGrid::MakeSurePlayerYPositionCanBeSetBasedOnTerrain(std::string_view op,
                                                               const world::World* terrainWorld) const {
    // Disabled cell objects count as a refusal because the action would then load no cells, and
    // there would be no terrain of its own to measure.
    if (!terrainWorld || terrainWorld->WorldGrid()->GetCellObjectType() != world::CellObjectType::Hollin_Terrain ||
        !activeGridState.cellObjectsEnabled)
        throw world::InvalidOperationException(
            Refusal(op, activeGridID,
                    " You've indicated that the y position of the player should be set based on the terrain at the "
                    "new location, yet the world does not use Hollin Terrain and/or the Active Grid has cell objects "
                    "disabled."));
}

// The checks for a move to another world, made before a Sync registers the grid there. A null
// playerReason means that the action can do without a player, as SyncAtCell does.
void ActiveGrid::CheckNewWorld(std::string_view op, world::World* newWorld, const char* playerReason,
                               bool onTerrain) const {
    if (!newWorld) throw ArgumentNullException(Refusal(op, activeGridID, " The new world to sync to is null."));
    // The rule works one way: a persistent grid needs a persistent world, while a grid that is not
    // persistent may sync to either kind.
    if (persistent && !newWorld->IsWorldPersistent())
        throw InvalidPersistenceException(Refusal(
            op, activeGridID,
            fmt::format(" The Active Grid is persistent, but the World you are trying to sync to (ID = {}) is not. "
                        "This is not allowed.",
                        newWorld->ID())));
    if (playerReason) MakeSurePlayerIsPresent(op, playerReason);
    if (IsBusy()) throw world::InvalidOperationException(Refusal(op, activeGridID, kBusy));
    if (onTerrain) MakeSurePlayerYPositionCanBeSetBasedOnTerrain(op, newWorld);
}

// Being on the requested world already is no error: it is logged and the caller ends without
// starting an action.
bool ActiveGrid::IsSyncNeeded(std::string_view op, const world::World* newWorld) const {
    if (!IsInitialized()) throw world::InvalidOperationException(Refusal(op, activeGridID, kNotInitialized));
    if (newWorld != world.TryGet()) return true;
    GetEngine().GetLog().Info(SameWorldNotice(op));
    return false;
}

// Fills in the record of the action while the grid's current block stays as it is. The primary
// cell is worked out for the world on which the action ends, which need not be the present one.
void ActiveGrid::SetStandardPreActionData(Cell first, MultiFrameActionType type, bool complete,
                                          world::World& postActionWorld) {
    ActiveGridState& s = activeGridState;
    s.primaryCellOfGridAfterActionCompletes =
        activeGridTypeSpecificLogic_->FindPrimaryCellInGridUsingFirstCellInInnerAreaOfGrid(postActionWorld, first);
    s.multiFrameActionType = type;
    s.completeActionNextSessionIfGameExitsBeforeActionCompletes = complete;
    // Set even for a move within the same world, since GetYPositionToMovePlayerTo takes the world
    // to measure from here.
    s.worldToSyncTo = postActionWorld;
    s.worldToSyncToID = postActionWorld.ID();
}

// Writes only the "after" fields. The current section still belongs to the old block, and
// ApplyPostActionSections replaces it once the player has been dealt with.
void ActiveGrid::SetPostActionSection(Cell cell, engine::Vector3 position, const world::World& w) {
    const Sections s = FindSectionPositionIsIn(cell, position, w);
    activeGridState.layerOfSectionAfterActionCompletes = s.layer;
    activeGridState.rowOfSectionAfterActionCompletes = s.row;
    activeGridState.columnOfSectionAfterActionCompletes = s.column;
}

void ActiveGrid::ApplyPostActionSections() {
    activeGridState.layerOfSection = activeGridState.layerOfSectionAfterActionCompletes;
    activeGridState.rowOfSection = activeGridState.rowOfSectionAfterActionCompletes;
    activeGridState.columnOfSection = activeGridState.columnOfSectionAfterActionCompletes;
}

// Needs worldToSyncTo to be set and the target cells to be loaded. With ground at 12.5 and an
// offset of 1 the result is 13.5; if no height can be found, the y of the location is kept.
float ActiveGrid::GetYPositionToMovePlayerTo(engine::Vector3 location, bool onTerrain, float offset) const {
    const world::World* w = activeGridState.worldToSyncTo.TryGet();
    if (!onTerrain || !w) return location.y;
    return TerrainHeightAt(*w, location, offset).value_or(location.y);
}

std::optional<float> ActiveGrid::TerrainHeightAt(const world::World& on, engine::Vector3 position, float offset) {
    // A cast of a null pointer gives null, so a failed lookup and a cell without terrain both end
    // in an empty result.
    const auto* cell =
        dynamic_cast<const world::WorldCellWithTerrain*>(on.TryGetWorldCellPositionIsIn(position).worldCell);
    const engine::Terrain* terrain = cell ? cell->Terrain() : nullptr;
    const std::optional<float> ground = terrain ? terrain->SampleHeight(position) : std::nullopt;
    // No ground means no result, rather than the bare offset, which a caller could mistake for a
    // height.
    if (!ground) return std::nullopt;
    return *ground + offset;
}

// Steps the mover's routine by hand instead of awaiting it, so the events go out in the step in
// which the mover reports the player moved, not when its whole routine, with whatever follows the
// move, is over.
engine::Routine ActiveGrid::MovePlayerViaPlayerMover(engine::Ref<ActiveGrid> grid, engine::Vector3 location,
                                                     bool fireSyncEventOnMove) {
    engine::Routine move = grid->playerMover->MovePlayerToPosition(grid->player, location);
    // Keeps the events to one round: once they have been raised in the loop, the call after it is
    // skipped.
    bool reported = false;
    auto report = [&](bool moved) {
        // Set before the events, so handlers already find the move recorded. A mover that ends
        // without having reported a move leaves the flag as it was, though the events are still
        // raised.
        if (moved) grid->activeGridState.playerMovedDuringMultiFrameAction = true;
        grid->OnPlayerMoved();
        // Tested again because a handler of the event just raised may have destroyed the grid.
        if (grid && fireSyncEventOnMove)
            grid->OnSyncedToNewWorld(grid->world.TryGet(), grid->activeGridState.worldToSyncTo.TryGet());
    };
    while (move.Step()) {
        if (!grid) co_return;
        if (!reported && grid->playerMover && grid->playerMover->PlayerMoved()) {
            reported = true;
            report(true);
            if (!grid) co_return;
        }
        // Hands on the wait the mover asked for, so its own timing is kept.
        co_yield engine::Wait(move.CurrentWait());
        if (!grid) co_return;
    }
    if (!reported) report(false);
}

// Must run while the grid still has its old world, block and indexes, because the cells to release
// are read from them. Move and PostSync therefore switch to the new ones only afterwards.
engine::Routine ActiveGrid::RemoveOldObject(engine::Ref<ActiveGrid> grid, ActionScope& action, bool waitForOldObjects) {
    world::World* w = grid->world.TryGet();
    // A grid that comes from no world has no old cells to let go.
    if (!w || !grid->activeGridCells_) co_return;
    // From here the old block's cells are let go: an action abandoned now leaves the grid holding none.
    action.LoadedIfAbandoned(false);
    if (!waitForOldObjects) {
        grid->RemoveClaimOnCurrentCells();
        co_return;
    }
    // A local list, since the wait can last for many frames and the list must belong to this
    // routine for as long.
    std::vector<Cell> cells;
    grid->activeGridTypeSpecificLogic_->GetAllCellsThatNeedOrHaveObjects(cells);
    co_await w->RemoveCellUsers_ZeroBasedAndWaitForCellObjectsToBeUnloaded(std::move(cells));
}

// The part that both player moves share: wait for the go-ahead, place the player, then let the old
// cells go. The action and the request are held by reference, which works because the caller
// awaits this routine and keeps both in its own frame.
engine::Routine ActiveGrid::MoveAndRemoveOldObjects(engine::Ref<ActiveGrid> grid, ActionScope& action,
                                                    const MoveRequest& move, bool needToRemoveOldObjects,
                                                    bool fireSyncEvent) {
    if (move.waitForCommand && grid->activeGridState.delayMove) {
        // Tells whoever holds the move back that the new cells are ready. At least one frame
        // passes before delayMove is looked at again.
        grid->PlayerReadyToBeMoved = true;
        do {
            co_yield engine::NextFrame{};
            if (!grid) co_return;
        } while (grid->activeGridState.delayMove);
    }
    engine::Vector3 target = grid->activeGridState.amountToMoveGridOrPositionToMoveGridTo;
    // Measured only now, after the cells at the target have been loaded and any wait is over;
    // earlier there might be no terrain to sample.
    target.y = grid->GetYPositionToMovePlayerTo(target, move.placement.onTerrain, move.placement.offset);
    if (grid->playerMover) {
        co_await MovePlayerViaPlayerMover(grid, target, fireSyncEvent);
        if (!grid) co_return;
    } else {
        grid->player->transform.SetPosition(target);
        // Moved at once: a quit from here on saves the new position with the action's outcome.
        grid->activeGridState.playerMovedDuringMultiFrameAction = true;
        grid->OnPlayerMoved();
        if (grid && fireSyncEvent)
            grid->OnSyncedToNewWorld(grid->world.TryGet(), grid->activeGridState.worldToSyncTo.TryGet());
        if (!grid) co_return;
    }
    grid->PlayerReadyToBeMoved = false;
    // Comes after the move, so the player has left the old cells before they are released.
    if (needToRemoveOldObjects) co_await RemoveOldObject(grid, action, move.waitForOldObjects);
}

// Wraps the grid in a reference that can be tested, as the move runs over many frames and the grid
// may be gone by then. An offset without terrain placement is stored as 0.
engine::Routine ActiveGrid::TryMovePlayerToLocation(engine::Vector3 location, bool complete, bool waitForCommand,
                                                    bool waitForOldObjects, bool onTerrain, float offset) {
    return Move(engine::Ref<ActiveGrid>(this),
                {location, complete, waitForCommand, waitForOldObjects, {onTerrain, onTerrain ? offset : 0}});
}

// Loads the cells around the target, moves the player, releases the old cells, and only then turns
// the grid's indexes to the new block. The request is taken by value because the coroutine
// outlives the call that made it.
engine::Routine ActiveGrid::Move(engine::Ref<ActiveGrid> grid, MoveRequest request) {
    if (!grid) co_return;
    grid->CheckForCommonExceptions("TryMovePlayerToLocation", true, "it is not possible to move the player",
                                   request.placement.onTerrain, grid->world.TryGet());
    world::World& w = *grid->world;
    // These plain references are good only while the grid lives, so grid is tested after each wait
    // before they are used again.
    ActiveGrid& g = *grid;
    ActiveGridState& s = g.activeGridState;
    ActionScope action(g);
    const Cell f = w.FindEndlessGridCellPositionIsIn_ZeroBased(request.location);
    g.SetStandardPreActionData(f, MultiFrameActionType::MoveToLocation, request.completeOnLoad, w);
    s.amountToMoveGridOrPositionToMoveGridTo = request.location;
    s.setPlayerYPositionUsingTerrainHeight = request.placement.onTerrain;
    s.playerYOffsetWhenSettingBasedOnTerrainHeight = request.placement.offset;
    g.SetPostActionSection(f, request.location, w);
    g.StopAllBoundaryMonitoring();
    if (request.waitForCommand) s.delayMove = true;
    // Read before the flag is set for the new cells below; afterwards it could no longer tell
    // whether there are old ones to remove.
    const bool needToRemoveOldObjects = s.cellObjectsLoaded;
    action.LoadedIfAbandoned(needToRemoveOldObjects);

    if (s.cellObjectsEnabled) {
        g.activeGridTypeSpecificLogic_->CreateCellsForCurrentAction();
        // Takes the shared list and leaves it empty, so the claim owns its cells while the routine
        // waits.
        action.Claim(w, std::exchange(g.cellsToAddUsersTo_, {}));
        s.cellObjectsLoaded = true;
        co_await w.AddCellUsers_ZeroBasedAndWaitForCellObjectsToBeLoaded(action.Claimed());
        if (!grid || !grid->world) co_return;
    } else {
        s.cellObjectsLoaded = false;
    }
    co_await MoveAndRemoveOldObjects(grid, action, request, needToRemoveOldObjects, false);
    if (!grid || !grid->world) co_return;
    // Reached only once the player has moved and the old cells are dealt with. Until here the
    // claim stays with the action, which covers each early return above.
    action.KeepClaim();
    g.ApplyPostActionSections();
    // Has to wait until now, because removing the old cells relied on the old indexes.
    g.activeGridTypeSpecificLogic_->ReassignActiveGridCellIndexesUsingPrimaryCell(
        s.primaryCellOfGridAfterActionCompletes);
    if (s.monitorInnerAreaBoundaries && g.innerAreaBoundary_) {
        g.SetFirstAndLastCellInInnerArea();
        g.activeGridTypeSpecificLogic_->CalculateInnerAreaBoundaries();
    }
    // The change is only noted here and the event raised after the action has ended, so handlers
    // do not meet a half-updated grid.
    const bool cellChanged = g.UpdateActiveCell(g.world->FindEndlessGridCellPositionIsIn_ZeroBased(g.PlayerPosition()));
    g.ResetPrimaryCellIndexes();
    s.setPlayerYPositionUsingTerrainHeight = false;
    s.playerYOffsetWhenSettingBasedOnTerrainHeight = 0;
    s.worldToSyncTo = nullptr;
    action.End();
    if (cellChanged) g.OnCellPlayerIsInChanged();
}

engine::Routine ActiveGrid::TryMovePlayerToLocationOnNewWorld(engine::Vector3 location, world::World* newWorld,
                                                              bool complete, bool waitForCommand, bool allowShifts,
                                                              bool waitForOldObjects, bool onTerrain, float offset) {
    return MoveOnNewWorld(engine::Ref<ActiveGrid>(this),
                          {{location, complete, waitForCommand, waitForOldObjects, {onTerrain, onTerrain ? offset : 0}},
                           engine::Ref<world::World>(newWorld),
                           allowShifts});
}

// Like Move, but builds a separate block on the new world and hands over to PostSync at the end.
// The grid stays on its old world until then, so an abandoned move can still be taken back.
engine::Routine ActiveGrid::MoveOnNewWorld(engine::Ref<ActiveGrid> grid, MoveOnNewWorldRequest request) {
    constexpr std::string_view op = "TryMovePlayerToLocationOnNewWorld";
    if (!grid) co_return;
    if (!grid->IsInitialized())
        throw world::InvalidOperationException(Refusal(op, grid->activeGridID, kNotInitialized));
    world::World* newWorld = request.newWorld.TryGet();
    const MoveRequest& move = request.move;
    // Staying on the same world is an ordinary move. This also takes the case where both are null,
    // which Move then refuses because the grid is not synced.
    if (newWorld == grid->world.TryGet()) {
        co_await Move(grid, move);
        co_return;
    }
    grid->CheckNewWorld(op, newWorld, "the player cannot be moved", move.placement.onTerrain);
    ActiveGridState& s = grid->activeGridState;
    ActionScope action(*grid);
    // Declared after the action and so destroyed before it: when the move is abandoned, the new
    // registration goes first.
    Sync sync{grid, request.newWorld, request.allowShifts};
    const Cell f = newWorld->FindEndlessGridCellPositionIsIn_ZeroBased(move.location);
    grid->SetStandardPreActionData(f, MultiFrameActionType::MoveToLocationAndSyncToNewWorld, move.completeOnLoad,
                                   *newWorld);
    s.amountToMoveGridOrPositionToMoveGridTo = move.location;
    s.isWorldToSyncToPersistent = newWorld->IsWorldPersistent();
    s.setPlayerYPositionUsingTerrainHeight = move.placement.onTerrain;
    s.playerYOffsetWhenSettingBasedOnTerrainHeight = move.placement.offset;
    grid->SetPostActionSection(f, move.location, *newWorld);
    grid->StopAllBoundaryMonitoring();
    if (move.waitForCommand) s.delayMove = true;
    co_yield engine::NextFrame{};
    if (!grid || !sync.newWorld) co_return;

    co_await ClaimBlockOnNewWorld(grid, sync, action);
    if (!grid || !sync.newWorld) co_return;
    // The last argument raises the sync event together with the move, while the grid's own world
    // is still the old one, so the event can name both.
    co_await MoveAndRemoveOldObjects(grid, action, move, sync.oldLoaded, true);
    if (!grid || !sync.newWorld) co_return;
    grid->PostSync(sync, action);
}

engine::Routine ActiveGrid::TrySyncToNewWorldAroundPlayer(world::World* newWorld, bool complete, bool allowShifts,
                                                          bool waitForOldObjects, bool onTerrain, float offset) {
    return SyncAroundPlayer(engine::Ref<ActiveGrid>(this), {engine::Ref<world::World>(newWorld),
                                                            complete,
                                                            allowShifts,
                                                            waitForOldObjects,
                                                            {onTerrain, onTerrain ? offset : 0}});
}

// The player stays where they are and the block is built around that position in the new world. At
// most their height changes, when placement on terrain is asked for.
engine::Routine ActiveGrid::SyncAroundPlayer(engine::Ref<ActiveGrid> grid, SyncAroundPlayerRequest request) {
    constexpr std::string_view op = "TrySyncToNewWorldAroundPlayer";
    if (!grid || !grid->IsSyncNeeded(op, request.newWorld.TryGet())) co_return;
    world::World* newWorld = request.newWorld.TryGet();
    grid->CheckNewWorld(op, newWorld, "the world cannot be synced", request.placement.onTerrain);
    ActiveGridState& s = grid->activeGridState;
    ActionScope action(*grid);
    Sync sync{grid, request.newWorld, request.allowShifts};
    // The record names the new world from the start; the player's cell there is found again once an origin
    // update under way has renumbered it.
    const auto prepare = [&](world::World& on) {
        // Read anew on each call, as the player may have moved while an origin update was awaited.
        const engine::Vector3 at = grid->PlayerPosition();
        const Cell f = on.FindEndlessGridCellPositionIsIn_ZeroBased(at);
        grid->SetStandardPreActionData(f, MultiFrameActionType::SyncToNewWorldAroundPlayer, request.completeOnLoad, on);
        s.isWorldToSyncToPersistent = on.IsWorldPersistent();
        s.setPlayerYPositionUsingTerrainHeight = request.placement.onTerrain;
        s.playerYOffsetWhenSettingBasedOnTerrainHeight = request.placement.offset;
        grid->SetPostActionSection(f, at, on);
    };
    prepare(*newWorld);
    if (newWorld->IsOriginCellUpdateInProgress()) {
        // The world is tested on each turn too, since it can disappear during the wait.
        while (sync.newWorld && sync.newWorld->IsOriginCellUpdateInProgress()) {
            co_yield engine::NextFrame{};
            if (!grid) co_return;
        }
        if (!sync.newWorld) co_return;
        prepare(*sync.newWorld);
    }
    co_await SyncToNewWorld(grid, sync, action, request.waitForOldObjects, request.placement);
}

engine::Routine ActiveGrid::TrySyncToNewWorld(world::World* newWorld, bool complete, Cell primaryCell, bool allowShifts,
                                              bool waitForOldObjects, std::int32_t layerOfSection,
                                              std::int32_t rowOfSection, std::int32_t columnOfSection) {
    return SyncAtCell(engine::Ref<ActiveGrid>(this),
                      {engine::Ref<world::World>(newWorld), complete, primaryCell, allowShifts, waitForOldObjects,
                       layerOfSection, rowOfSection, columnOfSection});
}

// Syncs to a cell the caller names, so no player is needed and no position is looked up.
engine::Routine ActiveGrid::SyncAtCell(engine::Ref<ActiveGrid> grid, SyncRequest request) {
    constexpr std::string_view op = "TrySyncToNewWorld";
    if (!grid || !grid->IsSyncNeeded(op, request.newWorld.TryGet())) co_return;
    world::World* newWorld = request.newWorld.TryGet();
    grid->CheckNewWorld(op, newWorld, nullptr, false);
    ActiveGridState& s = grid->activeGridState;
    ActionScope action(*grid);
    Sync sync{grid, request.newWorld, request.allowShifts};
    // Callers count cells from 1, the grid from 0: a primary cell in column 3 is stored as column
    // 2.
    s.primaryCellOfGridAfterActionCompletes =
        world::CellExtensions::ConvertTo0Based(request.primaryCell, newWorld->IsWorld3D());
    s.multiFrameActionType = MultiFrameActionType::SyncToNewWorld;
    s.completeActionNextSessionIfGameExitsBeforeActionCompletes = request.completeOnLoad;
    s.worldToSyncTo = request.newWorld;
    s.worldToSyncToID = newWorld->ID();
    s.isWorldToSyncToPersistent = newWorld->IsWorldPersistent();
    // A section index can only be 0 or 1, so 5 becomes 1 and -2 becomes 0 instead of being
    // refused.
    s.layerOfSectionAfterActionCompletes = std::clamp(request.layerOfSection, 0, 1);
    s.rowOfSectionAfterActionCompletes = std::clamp(request.rowOfSection, 0, 1);
    s.columnOfSectionAfterActionCompletes = std::clamp(request.columnOfSection, 0, 1);
    co_await SyncToNewWorld(grid, sync, action, request.waitForOldObjects, {});
}

// Builds the new block from the "after" fields, which the caller must have filled, and waits until
// its cells are loaded. It touches neither grid nor world after the wait; callers must test both
// before going on.
engine::Routine ActiveGrid::ClaimBlockOnNewWorld(engine::Ref<ActiveGrid> grid, Sync& sync, ActionScope& action) {
    ActiveGridState& s = grid->activeGridState;
    sync.block = grid->activeGridTypeSpecificLogic_->CreateActiveGridCells(
        s.primaryCellOfGridAfterActionCompletes, sync.newWorld->WorldGrid()->GetWorldType(),
        s.layerOfSectionAfterActionCompletes, s.rowOfSectionAfterActionCompletes,
        s.columnOfSectionAfterActionCompletes);
    // Has to be read before cellObjectsLoaded is overwritten below, or the old block's cells might
    // not be released.
    sync.oldLoaded = s.cellObjectsLoaded;
    action.LoadedIfAbandoned(sync.oldLoaded);
    if (s.cellObjectsEnabled) {
        std::vector<Cell> cells;
        sync.block->GetAllCells(cells);
        action.Claim(*sync.newWorld, std::move(cells));
        s.cellObjectsLoaded = true;
        co_await sync.newWorld->AddCellUsers_ZeroBasedAndWaitForCellObjectsToBeLoaded(action.Claimed());
    } else {
        s.cellObjectsLoaded = false;
    }
}

// The common second half of both syncs that leave the player's x and z alone. Monitoring stops
// first, so a crossing on the old world cannot shift the grid during the change.
engine::Routine ActiveGrid::SyncToNewWorld(engine::Ref<ActiveGrid> grid, Sync& sync, ActionScope& action,
                                           bool waitForOldObjects, TerrainPlacement placement) {
    grid->StopAllBoundaryMonitoring();
    co_await ClaimBlockOnNewWorld(grid, sync, action);
    if (!grid || !sync.newWorld) co_return;
    if (placement.onTerrain && grid->player) {
        engine::Vector3 target = grid->PlayerPosition();
        target.y = grid->GetYPositionToMovePlayerTo(target, true, placement.offset);
        if (grid->playerMover) {
            // Passes false because the sync event is raised below for each path; with true it
            // would go out twice.
            co_await MovePlayerViaPlayerMover(grid, target, false);
        } else {
            grid->player->transform.SetPosition(target);
            grid->activeGridState.playerMovedDuringMultiFrameAction = true;
            grid->OnPlayerMoved();
        }
        if (!grid || !sync.newWorld) co_return;
    }
    // Raised before the switch, so the grid's own world is still the one being left.
    grid->OnSyncedToNewWorld(grid->world.TryGet(), sync.newWorld.TryGet());
    if (!grid || !sync.newWorld) co_return;
    if (sync.oldLoaded) {
        co_await RemoveOldObject(grid, action, waitForOldObjects);
        if (!grid || !sync.newWorld) co_return;
    }
    grid->PostSync(sync, action);
}

// The point at which the grid changes worlds. It has no wait in it, so no other routine sees the
// grid between the two worlds.
void ActiveGrid::PostSync(Sync& sync, ActionScope& action) {
    // The old registration is the one held on the world being left, whatever the grid holds now.
    if (world::World* old = sync.oldWorld.TryGet(); old && sync.oldWorldID) old->DeRegister(*sync.oldWorldID);
    if (registeredWorld_ == sync.oldWorld) {
        registeredWorld_.Reset();
        worldRegistrationID_.reset();
    }
    registeredWorld_ = sync.newWorld;
    worldRegistrationID_ = sync.newRegistration;
    // From here the registration belongs to the grid, and the destructor of Sync leaves it alone.
    sync.posted = true;
    action.KeepClaim();
    ActiveGridState& s = activeGridState;
    // The old block goes here, so its cells must have been released before.
    activeGridCells_ = std::move(sync.block);
    world = sync.newWorld;
    s.idOfSyncedToWorld = world->ID();
    s.worldToSyncTo = nullptr;
    ResetPrimaryCellIndexes();
    ApplyPostActionSections();
    // A grid without a player can never cause a shift; saying it may would fail every later start.
    s.monitorWorldShiftBoundaries = sync.allowShifts && player;
    s.setPlayerYPositionUsingTerrainHeight = false;
    s.playerMovedDuringMultiFrameAction = false;
    s.playerYOffsetWhenSettingBasedOnTerrainHeight = 0;
    // The boundaries are set up for the new block before the action ends, so that monitoring does
    // not resume with those of the old world.
    if (player && activeCellBoundaryMonitorID_ && registeredMonitor_) {
        SetupActiveCellBoundary();
        SetupInnerAreaAndShiftBoundaryMonitors();
    }
    action.End();
}

engine::Routine ActiveGrid::TryDesyncFromCurrentWorld(bool complete) {
    return Desync(engine::Ref<ActiveGrid>(this), complete);
}

// Silences the monitor, releases the cells, gives up the registration, and tells subscribers last.
// A grid on no world has nothing to leave and returns without an event.
engine::Routine ActiveGrid::Desync(engine::Ref<ActiveGrid> grid, bool complete) {
    constexpr std::string_view op = "TryDesyncFromCurrentWorld";
    if (!grid) co_return;
    if (!grid->IsInitialized())
        throw world::InvalidOperationException(Refusal(op, grid->activeGridID, kNotInitialized));
    if (grid->IsBusy()) throw world::InvalidOperationException(Refusal(op, grid->activeGridID, kBusy));
    if (!grid->world) co_return;
    ActiveGridState& s = grid->activeGridState;
    ActionScope action(*grid);
    action.LeaveWorldIfAbandoned();
    s.multiFrameActionType = MultiFrameActionType::Desync;
    s.worldToSyncTo = nullptr;
    s.completeActionNextSessionIfGameExitsBeforeActionCompletes = complete;
    const std::optional<std::int32_t>& monitorID = grid->innerAreaAndWorldShiftBoundaryMonitorID_;
    if (BoundaryMonitor* m = grid->registeredMonitor_.TryGet(); m && monitorID) {
        const std::int32_t id = *monitorID;
        // The boundaries are taken out of the registration as well as disabled, so the monitor is
        // left with none from the world being left.
        m->SetDynamicBoundaryMonitoringInfo(id, nullptr, nullptr);
        m->DisableDynamicBoundaryMonitoring(id);
        if (grid->world->IsWorldOriginCentered()) {
            m->SetStaticBoundaryMonitoringInfo(id, nullptr, nullptr);
            m->DisableStaticBoundaryMonitoring(id);
        }
        m->StopMonitoring(id);
    }
    // Only a grid that holds its cells releases them: another grid's users are not its own.
    if (s.cellObjectsLoaded && grid->activeGridCells_) {
        std::vector<Cell> cells;
        grid->activeGridTypeSpecificLogic_->GetAllCellsThatNeedOrHaveObjects(cells);
        co_await grid->world->RemoveCellUsers_ZeroBasedAndWaitForCellObjectsToBeUnloaded(std::move(cells));
        if (!grid || !grid->world) co_return;
    }
    // Off the world before anyone hears of it, so that a subscriber that throws cannot leave it half left; the
    // events carry the world left.
    const engine::Ref<world::World> left = grid->world;
    // Done while the grid still refers to its world; the copy taken above keeps the world at hand
    // for the event.
    grid->ReleaseWorldRegistration();
    s.cellObjectsLoaded = false;
    grid->world = nullptr;
    // Ended before the event, so a handler finds a grid that has finished leaving.
    action.End();
    grid->OnSyncedToNewWorld(left.TryGet(), nullptr);
}

}  // namespace activegrid
