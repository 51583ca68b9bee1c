// Active grid: moving the player, syncing to another world, leaving a world, and the monitoring switches that
// hold while synced.

#include <fmt/format.h>

#include <algorithm>

#include "activegrid/active_grid.hpp"
#include "activegrid/grid_messages.hpp"
#include "engine/scene/engine.hpp"
#include "engine/terrain/terrain.hpp"
#include "world/errors.hpp"
#include "world/world_cell.hpp"

namespace activegrid {

/// A move to another world in progress: what it holds on the new world, released if the action ends early.
struct ActiveGrid::Sync {
    // Notes the world the grid leaves and registers the grid with the new one; the destructor undoes what the sync
    // did not finish.
    Sync(engine::Ref<ActiveGrid> g, engine::Ref<world::World> w, bool shifts)
        : grid(g), newWorld(w), allowShifts(shifts) {
        if (g->world) {
            oldWorld = g->registeredWorld_;
            oldWorldID = g->worldRegistrationID_;
        }
        newRegistration = w->Register(*g);
    }
    Sync(const Sync&) = delete;
    Sync& operator=(const Sync&) = delete;
    engine::Ref<ActiveGrid> grid;
    engine::Ref<world::World> newWorld;
    std::optional<std::int32_t> newRegistration;
    engine::Ref<world::World> oldWorld;
    std::optional<std::int32_t> oldWorldID;
    std::unique_ptr<ActiveGridCells> block;
    std::vector<Cell> claimed;
    bool oldLoaded = false, oldReleased = false, posted = false;
    bool allowShifts = false;

    ~Sync() {
        if (posted) return;
        if (world::World* w = newWorld.TryGet()) {
            if (!claimed.empty() && w->IsInitialized()) w->RemoveCellUsers_ZeroBased(claimed);
            if (newRegistration) w->DeRegister(*newRegistration);
        }
        if (ActiveGrid* g = grid.TryGet()) {
            g->activeGridState.cellObjectsLoaded = oldLoaded && !oldReleased && g->world;
            g->activeGridState.worldToSyncTo = nullptr;
            g->EndAction();
        }
    }
};

namespace {
/// Ends a move on one world that stops before its end: the claim on the destination goes, the old one stays.
struct MoveGuard {
    engine::Ref<ActiveGrid> grid;
    engine::Ref<world::World> world;
    std::vector<Cell> claimed;
    bool oldLoaded = false, done = false;
};
}  // namespace

void ActiveGrid::CheckForCommonExceptions(std::string_view op, bool movePlayerAfterChange,
                                          std::string_view playerReason, bool onTerrain,
                                          const world::World* terrainWorld) const {
    if (!IsInitialized()) throw world::InvalidOperationException(Refusal(op, activeGridID, kNotInitialized));
    if (IsBusy()) throw world::InvalidOperationException(Refusal(op, activeGridID, kBusy));
    if (!world)
        throw world::InvalidOperationException(
            fmt::format("{} on Active Grid with ID {} failed. The Active Grid is not currently synced to a World.", op,
                        activeGridID));
    if (movePlayerAfterChange && !player)
        throw world::InvalidOperationException(Refusal(
            op, activeGridID, fmt::format(" No Player is associated with the Active Grid, so {}.", playerReason)));
    if (onTerrain &&
        (!terrainWorld || terrainWorld->WorldGrid()->GetCellObjectType() != world::CellObjectType::Hollin_Terrain ||
         !activeGridState.cellObjectsEnabled))
        throw world::InvalidOperationException(
            Refusal(op, activeGridID,
                    " You've indicated that the y position of the player should be set based on the terrain at the "
                    "new location, yet the world does not use Hollin Terrain and/or the Active Grid has cell objects "
                    "disabled."));
}

void ActiveGrid::CheckNewWorld(std::string_view op, world::World* newWorld, const char* playerReason,
                               bool onTerrain) const {
    if (!newWorld) throw ArgumentNullException(Refusal(op, activeGridID, " The new world to sync to is null."));
    if (persistent && !newWorld->IsWorldPersistent())
        throw InvalidPersistenceException(Refusal(
            op, activeGridID,
            fmt::format(" The Active Grid is persistent, but the World you are trying to sync to (ID = {}) is not. "
                        "This is not allowed.",
                        newWorld->ID())));
    if (playerReason && !player)
        throw world::InvalidOperationException(Refusal(
            op, activeGridID, fmt::format(" No Player is associated with the Active Grid, so {}.", playerReason)));
    if (IsBusy()) throw world::InvalidOperationException(Refusal(op, activeGridID, kBusy));
    if (onTerrain && (newWorld->WorldGrid()->GetCellObjectType() != world::CellObjectType::Hollin_Terrain ||
                      !activeGridState.cellObjectsEnabled))
        throw world::InvalidOperationException(
            Refusal(op, activeGridID,
                    " You've indicated that the y position of the player should be set based on the terrain at the "
                    "new location, yet the world does not use Hollin Terrain and/or the Active Grid has cell objects "
                    "disabled."));
}

void ActiveGrid::SetStandardPreActionData(Cell first, MultiFrameActionType type, bool complete,
                                          world::World& postActionWorld) {
    ActiveGridState& s = activeGridState;
    s.primaryCellOfGridAfterActionCompletes =
        activeGridTypeSpecificLogic_->FindPrimaryCellInGridUsingFirstCellInInnerAreaOfGrid(postActionWorld, first);
    s.multiFrameActionType = type;
    s.completeActionNextSessionIfGameExitsBeforeActionCompletes = complete;
    s.worldToSyncTo = postActionWorld;
    s.worldToSyncToID = postActionWorld.ID();
    s.multiFrameActionExecuting = true;
}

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

float ActiveGrid::GetYPositionToMovePlayerTo(engine::Vector3 location, bool onTerrain, float offset) const {
    if (!onTerrain) return location.y;
    world::World* w = activeGridState.worldToSyncTo.TryGet();
    if (!w) return location.y;
    const auto* cell =
        dynamic_cast<const world::WorldCellWithTerrain*>(w->TryGetWorldCellPositionIsIn(location).worldCell);
    const engine::Terrain* terrain = cell ? cell->Terrain() : nullptr;
    const std::optional<float> ground = terrain ? terrain->SampleHeight(location) : std::nullopt;
    return ground ? *ground + offset : location.y;
}

engine::Routine ActiveGrid::MovePlayerViaPlayerMover(engine::Ref<ActiveGrid> grid, engine::Vector3 location,
                                                     bool fireSyncEventOnMove) {
    engine::Routine move = grid->playerMover->MovePlayerToPosition(grid->player, location);
    bool reported = false;
    auto report = [&](bool moved) {
        if (moved) grid->activeGridState.playerMovedDuringMultiFrameAction = true;
        grid->OnPlayerMoved();
        if (grid && fireSyncEventOnMove) grid->OnSyncedToNewWorld(grid->activeGridState.worldToSyncTo.TryGet());
    };
    while (move.Step()) {
        if (!grid) co_return;
        if (!reported && grid->playerMover && grid->playerMover->PlayerMoved()) {
            reported = true;
            report(true);
            if (!grid) co_return;
        }
        co_yield engine::Wait(move.CurrentWait());
        if (!grid) co_return;
    }
    if (!reported) report(false);
}

engine::Routine ActiveGrid::RemoveOldObject(engine::Ref<ActiveGrid> grid, bool waitForOldObjects) {
    world::World* w = grid->world.TryGet();
    if (!w || !grid->activeGridCells_) co_return;
    if (!waitForOldObjects) {
        grid->RemoveClaimOnCurrentCells();
        co_return;
    }
    std::vector<Cell> cells;
    grid->activeGridTypeSpecificLogic_->GetAllCellsThatNeedOrHaveObjects(cells);
    co_await w->RemoveCellUsers_ZeroBasedAndWaitForCellObjectsToBeUnloaded(std::move(cells));
}

engine::Routine ActiveGrid::MoveAndRemoveOldObjects(engine::Ref<ActiveGrid> grid, bool waitForCommand,
                                                    bool needToRemoveOldObjects, bool waitForOldObjects,
                                                    bool fireSyncEvent, bool onTerrain, float offset) {
    if (waitForCommand && grid->activeGridState.delayMove) {
        grid->PlayerReadyToBeMoved = true;
        do {
            co_yield engine::NextFrame{};
            if (!grid) co_return;
        } while (grid->activeGridState.delayMove);
    }
    engine::Vector3 target = grid->activeGridState.amountToMoveGridOrPositionToMoveGridTo;
    target.y = grid->GetYPositionToMovePlayerTo(target, onTerrain, offset);
    if (grid->playerMover) {
        co_await MovePlayerViaPlayerMover(grid, target, fireSyncEvent);
        if (!grid) co_return;
    } else {
        grid->player->transform.SetPosition(target);
        // Moved at once: a quit from here on saves the new position with the action's outcome.
        grid->activeGridState.playerMovedDuringMultiFrameAction = true;
        grid->OnPlayerMoved();
        if (grid && fireSyncEvent) grid->OnSyncedToNewWorld(grid->activeGridState.worldToSyncTo.TryGet());
        if (!grid) co_return;
    }
    grid->PlayerReadyToBeMoved = false;
    if (needToRemoveOldObjects) co_await RemoveOldObject(grid, waitForOldObjects);
}

engine::Routine ActiveGrid::TryMovePlayerToLocation(engine::Vector3 location, bool complete, bool waitForCommand,
                                                    bool waitForOldObjects, bool onTerrain, float offset) {
    return MoveRoutine(engine::Ref<ActiveGrid>(this), location, complete, waitForCommand, waitForOldObjects, onTerrain,
                       offset);
}

engine::Routine ActiveGrid::MoveRoutine(engine::Ref<ActiveGrid> grid, engine::Vector3 location, bool complete,
                                        bool waitForCommand, bool waitForOldObjects, bool onTerrain, float offset) {
    if (!grid) co_return;
    grid->CheckForCommonExceptions("TryMovePlayerToLocation", true, "it is not possible to move the player", onTerrain,
                                   grid->world.TryGet());
    world::World& w = *grid->world;
    ActiveGridState& s = grid->activeGridState;
    const Cell f = w.FindEndlessGridCellPositionIsIn_ZeroBased(location);
    grid->SetStandardPreActionData(f, MultiFrameActionType::MoveToLocation, complete, w);
    s.amountToMoveGridOrPositionToMoveGridTo = location;
    s.setPlayerYPositionUsingTerrainHeight = onTerrain;
    s.playerYOffsetWhenSettingBasedOnTerrainHeight = onTerrain ? offset : 0;
    grid->SetPostActionSection(f, location, w);
    grid->StopAllBoundaryMonitoring();
    if (waitForCommand) s.delayMove = true;
    const bool needToRemoveOldObjects = s.cellObjectsLoaded;

    struct Guard {
        MoveGuard m;
        ~Guard() {
            ActiveGrid* g = m.grid.TryGet();
            if (m.done) return;
            if (world::World* w = m.world.TryGet(); w && !m.claimed.empty()) w->RemoveCellUsers_ZeroBased(m.claimed);
            if (!g) return;
            g->activeGridState.cellObjectsLoaded = m.oldLoaded;
            g->activeGridState.worldToSyncTo = nullptr;
            g->PlayerReadyToBeMoved = false;
            g->EndAction();
        }
    } guard{{grid, grid->world, {}, needToRemoveOldObjects, false}};

    if (s.cellObjectsEnabled) {
        grid->activeGridTypeSpecificLogic_->CreateCellsForCurrentAction();
        guard.m.claimed = std::move(grid->cellsToAddUsersTo_);
        grid->cellsToAddUsersTo_.clear();
        s.cellObjectsLoaded = true;
        co_await w.AddCellUsers_ZeroBasedAndWaitForCellObjectsToBeLoaded(guard.m.claimed);
        if (!grid || !grid->world) co_return;
    } else {
        s.cellObjectsLoaded = false;
    }
    co_await MoveAndRemoveOldObjects(grid, waitForCommand, needToRemoveOldObjects, waitForOldObjects, false, onTerrain,
                                     offset);
    if (!grid || !grid->world) co_return;
    guard.m.done = true;
    ActiveGrid& g = *grid;
    g.ApplyPostActionSections();
    g.activeGridTypeSpecificLogic_->ReassignActiveGridCellIndexesUsingPrimaryCell(
        s.primaryCellOfGridAfterActionCompletes);
    if (s.monitorInnerAreaBoundaries && g.innerAreaBoundary_) {
        g.SetFirstAndLastCellInInnerArea();
        g.activeGridTypeSpecificLogic_->CalculateInnerAreaBoundaries();
    }
    g.CheckIfActiveCellChangedAndReactAccordingly(
        g.world->FindEndlessGridCellPositionIsIn_ZeroBased(g.PlayerPosition()));
    if (!grid) co_return;
    g.ResetPrimaryCellIndexes();
    s.setPlayerYPositionUsingTerrainHeight = false;
    s.playerYOffsetWhenSettingBasedOnTerrainHeight = 0;
    s.worldToSyncTo = nullptr;
    g.EndAction();
}

engine::Routine ActiveGrid::TryMovePlayerToLocationOnNewWorld(engine::Vector3 location, world::World* newWorld,
                                                              bool complete, bool waitForCommand, bool allowShifts,
                                                              bool waitForOldObjects, bool onTerrain, float offset) {
    return MoveOnNewWorldRoutine(engine::Ref<ActiveGrid>(this), location, engine::Ref<world::World>(newWorld), complete,
                                 waitForCommand, allowShifts, waitForOldObjects, onTerrain, offset);
}

engine::Routine ActiveGrid::MoveOnNewWorldRoutine(engine::Ref<ActiveGrid> grid, engine::Vector3 location,
                                                  engine::Ref<world::World> newWorldRef, bool complete,
                                                  bool waitForCommand, bool allowShifts, bool waitForOldObjects,
                                                  bool onTerrain, float offset) {
    constexpr std::string_view op = "TryMovePlayerToLocationOnNewWorld";
    if (!grid) co_return;
    if (!grid->IsInitialized())
        throw world::InvalidOperationException(Refusal(op, grid->activeGridID, kNotInitialized));
    world::World* newWorld = newWorldRef.TryGet();
    if (newWorld == grid->world.TryGet()) {
        co_await MoveRoutine(grid, location, complete, waitForCommand, waitForOldObjects, onTerrain, offset);
        co_return;
    }
    grid->CheckNewWorld(op, newWorld, "the player cannot be moved", onTerrain);
    ActiveGridState& s = grid->activeGridState;
    Sync sync{grid, newWorldRef, allowShifts};
    const Cell f = newWorld->FindEndlessGridCellPositionIsIn_ZeroBased(location);
    grid->SetStandardPreActionData(f, MultiFrameActionType::MoveToLocationAndSyncToNewWorld, complete, *newWorld);
    s.amountToMoveGridOrPositionToMoveGridTo = location;
    s.isWorldToSyncToPersistent = newWorld->IsWorldPersistent();
    s.setPlayerYPositionUsingTerrainHeight = onTerrain;
    s.playerYOffsetWhenSettingBasedOnTerrainHeight = onTerrain ? offset : 0;
    grid->SetPostActionSection(f, location, *newWorld);
    grid->StopAllBoundaryMonitoring();
    if (waitForCommand) s.delayMove = true;
    co_yield engine::NextFrame{};
    if (!grid || !sync.newWorld) co_return;

    co_await ClaimBlockOnNewWorld(grid, sync);
    if (!grid || !sync.newWorld) co_return;
    co_await MoveAndRemoveOldObjects(grid, waitForCommand, sync.oldLoaded, waitForOldObjects, true, onTerrain, offset);
    if (!grid || !sync.newWorld) co_return;
    sync.oldReleased = true;
    grid->PostSync(sync);
}

engine::Routine ActiveGrid::TrySyncToNewWorldAroundPlayer(world::World* newWorld, bool complete, bool allowShifts,
                                                          bool waitForOldObjects, bool onTerrain, float offset) {
    return SyncAroundPlayerRoutine(engine::Ref<ActiveGrid>(this), engine::Ref<world::World>(newWorld), complete,
                                   allowShifts, waitForOldObjects, onTerrain, offset);
}

engine::Routine ActiveGrid::SyncAroundPlayerRoutine(engine::Ref<ActiveGrid> grid, engine::Ref<world::World> newWorldRef,
                                                    bool complete, bool allowShifts, bool waitForOldObjects,
                                                    bool onTerrain, float offset) {
    constexpr std::string_view op = "TrySyncToNewWorldAroundPlayer";
    if (!grid) co_return;
    if (!grid->IsInitialized())
        throw world::InvalidOperationException(Refusal(op, grid->activeGridID, kNotInitialized));
    world::World* newWorld = newWorldRef.TryGet();
    if (newWorld == grid->world.TryGet()) {
        grid->GetEngine().GetLog().Info(SameWorldNotice(op));
        co_return;
    }
    grid->CheckNewWorld(op, newWorld, "the world cannot be synced", onTerrain);
    ActiveGridState& s = grid->activeGridState;
    Sync sync{grid, newWorldRef, allowShifts};
    s.multiFrameActionType = MultiFrameActionType::SyncToNewWorldAroundPlayer;
    s.completeActionNextSessionIfGameExitsBeforeActionCompletes = complete;
    s.multiFrameActionExecuting = true;
    // The player's cell is found once an origin update has renumbered the new world.
    while (sync.newWorld && sync.newWorld->IsOriginCellUpdateInProgress()) {
        co_yield engine::NextFrame{};
        if (!grid) co_return;
    }
    if (!sync.newWorld) co_return;
    const engine::Vector3 at = grid->PlayerPosition();
    const Cell f = sync.newWorld->FindEndlessGridCellPositionIsIn_ZeroBased(at);
    grid->SetStandardPreActionData(f, MultiFrameActionType::SyncToNewWorldAroundPlayer, complete, *sync.newWorld);
    s.isWorldToSyncToPersistent = sync.newWorld->IsWorldPersistent();
    s.setPlayerYPositionUsingTerrainHeight = onTerrain;
    s.playerYOffsetWhenSettingBasedOnTerrainHeight = onTerrain ? offset : 0;
    grid->SetPostActionSection(f, at, *sync.newWorld);
    co_await SyncToNewWorld(grid, sync, waitForOldObjects, onTerrain, offset);
}

engine::Routine ActiveGrid::TrySyncToNewWorld(world::World* newWorld, bool complete, Cell primaryCell, bool allowShifts,
                                              bool waitForOldObjects, std::int32_t layerOfSection,
                                              std::int32_t rowOfSection, std::int32_t columnOfSection) {
    return SyncRoutine(engine::Ref<ActiveGrid>(this), engine::Ref<world::World>(newWorld), complete, primaryCell,
                       allowShifts, waitForOldObjects, {layerOfSection, rowOfSection, columnOfSection});
}

engine::Routine ActiveGrid::SyncRoutine(engine::Ref<ActiveGrid> grid, engine::Ref<world::World> newWorldRef,
                                        bool complete, Cell primaryCell, bool allowShifts, bool waitForOldObjects,
                                        Sections sections) {
    constexpr std::string_view op = "TrySyncToNewWorld";
    if (!grid) co_return;
    if (!grid->IsInitialized())
        throw world::InvalidOperationException(Refusal(op, grid->activeGridID, kNotInitialized));
    world::World* newWorld = newWorldRef.TryGet();
    if (newWorld == grid->world.TryGet()) {
        grid->GetEngine().GetLog().Info(SameWorldNotice(op));
        co_return;
    }
    grid->CheckNewWorld(op, newWorld, nullptr, false);
    ActiveGridState& s = grid->activeGridState;
    Sync sync{grid, newWorldRef, allowShifts};
    s.primaryCellOfGridAfterActionCompletes =
        world::CellExtensions::ConvertTo0Based(primaryCell, newWorld->IsWorld3D());
    s.multiFrameActionType = MultiFrameActionType::SyncToNewWorld;
    s.completeActionNextSessionIfGameExitsBeforeActionCompletes = complete;
    s.worldToSyncTo = newWorldRef;
    s.worldToSyncToID = newWorld->ID();
    s.isWorldToSyncToPersistent = newWorld->IsWorldPersistent();
    s.multiFrameActionExecuting = true;
    s.layerOfSectionAfterActionCompletes = std::clamp(sections.layer, 0, 1);
    s.rowOfSectionAfterActionCompletes = std::clamp(sections.row, 0, 1);
    s.columnOfSectionAfterActionCompletes = std::clamp(sections.column, 0, 1);
    co_await SyncToNewWorld(grid, sync, waitForOldObjects, false, 1);
}

engine::Routine ActiveGrid::ClaimBlockOnNewWorld(engine::Ref<ActiveGrid> grid, Sync& sync) {
    ActiveGridState& s = grid->activeGridState;
    sync.block = grid->activeGridTypeSpecificLogic_->CreateActiveGridCells(
        s.primaryCellOfGridAfterActionCompletes, sync.newWorld->WorldGrid()->GetWorldType(),
        s.layerOfSectionAfterActionCompletes, s.rowOfSectionAfterActionCompletes,
        s.columnOfSectionAfterActionCompletes);
    sync.oldLoaded = s.cellObjectsLoaded;
    if (s.cellObjectsEnabled) {
        sync.block->GetAllCells(sync.claimed);
        s.cellObjectsLoaded = true;
        co_await sync.newWorld->AddCellUsers_ZeroBasedAndWaitForCellObjectsToBeLoaded(sync.claimed);
    } else {
        s.cellObjectsLoaded = false;
    }
}

engine::Routine ActiveGrid::SyncToNewWorld(engine::Ref<ActiveGrid> grid, Sync& sync, bool waitForOldObjects,
                                           bool onTerrain, float offset) {
    grid->StopAllBoundaryMonitoring();
    co_await ClaimBlockOnNewWorld(grid, sync);
    if (!grid || !sync.newWorld) co_return;
    if (onTerrain && grid->player) {
        engine::Vector3 target = grid->PlayerPosition();
        target.y = grid->GetYPositionToMovePlayerTo(target, true, offset);
        if (grid->playerMover) {
            co_await MovePlayerViaPlayerMover(grid, target, false);
        } else {
            grid->player->transform.SetPosition(target);
            grid->activeGridState.playerMovedDuringMultiFrameAction = true;
            grid->OnPlayerMoved();
        }
        if (!grid || !sync.newWorld) co_return;
    }
    grid->OnSyncedToNewWorld(sync.newWorld.TryGet());
    if (!grid || !sync.newWorld) co_return;
    if (sync.oldLoaded) {
        co_await RemoveOldObject(grid, waitForOldObjects);
        if (!grid || !sync.newWorld) co_return;
    }
    sync.oldReleased = true;
    grid->PostSync(sync);
}

void ActiveGrid::PostSync(Sync& sync) {
    // The old registration is the one held on the world being left, whatever the grid holds now.
    if (world::World* old = sync.oldWorld.TryGet(); old && sync.oldWorldID) old->DeRegister(*sync.oldWorldID);
    if (registeredWorld_ == sync.oldWorld) {
        registeredWorld_.Reset();
        worldRegistrationID_.reset();
    }
    registeredWorld_ = sync.newWorld;
    worldRegistrationID_ = sync.newRegistration;
    sync.posted = true;
    ActiveGridState& s = activeGridState;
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
    s.multiFrameActionExecuting = false;
    if (player && activeCellBoundaryMonitorID_ && registeredMonitor_) {
        SetupActiveCellBoundary();
        SetupInnerAreaAndShiftBoundaryMonitors();
    }
    EndAction();
}

engine::Routine ActiveGrid::TryDesyncFromCurrentWorld(bool complete) {
    return DesyncRoutine(engine::Ref<ActiveGrid>(this), complete);
}

engine::Routine ActiveGrid::DesyncRoutine(engine::Ref<ActiveGrid> grid, bool complete) {
    constexpr std::string_view op = "TryDesyncFromCurrentWorld";
    if (!grid) co_return;
    if (!grid->IsInitialized())
        throw world::InvalidOperationException(Refusal(op, grid->activeGridID, kNotInitialized));
    if (grid->IsBusy()) throw world::InvalidOperationException(Refusal(op, grid->activeGridID, kBusy));
    if (!grid->world) co_return;
    ActiveGridState& s = grid->activeGridState;
    s.multiFrameActionExecuting = true;
    s.multiFrameActionType = MultiFrameActionType::Desync;
    s.worldToSyncTo = nullptr;
    s.completeActionNextSessionIfGameExitsBeforeActionCompletes = complete;
    // However it ends, the grid leaves the world and is free again.
    struct Leave {
        engine::Ref<ActiveGrid> grid;
        bool raised = false;
        ~Leave() {
            ActiveGrid* g = grid.TryGet();
            if (!g || raised) return;
            g->ReleaseWorldRegistration();
            g->activeGridState.cellObjectsLoaded = false;
            g->activeGridState.multiFrameActionExecuting = false;
            g->world = nullptr;
        }
    } leave{grid};
    const std::optional<std::int32_t>& monitorID = grid->innerAreaAndWorldShiftBoundaryMonitorID_;
    if (BoundaryMonitor* m = grid->registeredMonitor_.TryGet(); m && monitorID) {
        const std::int32_t id = *monitorID;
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
    grid->ReleaseWorldRegistration();
    s.cellObjectsLoaded = false;
    s.multiFrameActionExecuting = false;
    leave.raised = true;
    grid->OnSyncedToNewWorld(nullptr);
    if (grid) grid->world = nullptr;
}

void ActiveGrid::EnableInnerAreaBoundaryMonitoringWhenSynced() {
    if (activeGridState.monitorInnerAreaBoundaries) return;
    if (!player)
        throw world::RequiredComponentNotFoundException(fmt::format(
            "Could not enable the Inner Area Boundary Monitor on the Active Grid with ID {} because no Player is "
            "present on that Active Grid.",
            activeGridID));
    activeGridState.monitorInnerAreaBoundaries = true;
    if (IsInitialized() && world && registeredMonitor_) {
        SetupInnerAreaAndShiftBoundaryMonitors();
        StartMonitoringOfInnerAreaAndWorldShiftBoundaries();
    }
}

void ActiveGrid::DisableInnerAreaBoundaryMonitoringWhenSynced() {
    if (!activeGridState.monitorInnerAreaBoundaries) return;
    activeGridState.monitorInnerAreaBoundaries = false;
    BoundaryMonitor* m = registeredMonitor_.TryGet();
    if (!IsInitialized() || !world || !m || !innerAreaAndWorldShiftBoundaryMonitorID_) return;
    m->DisableDynamicBoundaryMonitoring(*innerAreaAndWorldShiftBoundaryMonitorID_);
    if (!(world->IsWorldOriginCentered() && activeGridState.monitorWorldShiftBoundaries))
        StopMonitoringOfInnerAreaAndWorldShiftBoundaries();
}

void ActiveGrid::AllowGridToCauseWorldShiftsWhenSynced() {
    if (activeGridState.monitorWorldShiftBoundaries) return;
    if (!player)
        throw world::RequiredComponentNotFoundException(
            fmt::format("Could not allow the Active Grid with ID {} to cause world shifts when synced because no "
                        "Player is present on that Active Grid.",
                        activeGridID));
    activeGridState.monitorWorldShiftBoundaries = true;
    if (IsInitialized() && world && world->IsWorldOriginCentered() && registeredMonitor_) {
        SetupInnerAreaAndShiftBoundaryMonitors();
        StartMonitoringOfInnerAreaAndWorldShiftBoundaries();
    }
}

void ActiveGrid::StopGridFromCausingWorldShiftsWhenSynced() {
    if (!activeGridState.monitorWorldShiftBoundaries) return;
    activeGridState.monitorWorldShiftBoundaries = false;
    BoundaryMonitor* m = registeredMonitor_.TryGet();
    if (!IsInitialized() || !world || !m || !innerAreaAndWorldShiftBoundaryMonitorID_) return;
    m->DisableStaticBoundaryMonitoring(*innerAreaAndWorldShiftBoundaryMonitorID_);
    if (!activeGridState.monitorInnerAreaBoundaries) StopMonitoringOfInnerAreaAndWorldShiftBoundaries();
}

}  // namespace activegrid
