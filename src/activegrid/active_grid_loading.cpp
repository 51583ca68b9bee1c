// Active grid: claiming and releasing its cells, the terrain placement left by an unfinished action, and
// resizing an outer-ring block.

#include <fmt/format.h>

#include "activegrid/active_grid.hpp"
#include "activegrid/grid_messages.hpp"
#include "engine/terrain/terrain.hpp"
#include "world/errors.hpp"
#include "world/world_cell.hpp"

namespace activegrid {

namespace {
constexpr std::string_view kNotSyncedForUsers =
    " The Active Grid is not synced to a world, so enabling cell users makes no sense.";
}  // namespace

// The checks run in a fixed order, so a grid with several faults is refused for the missing world
// first, then for being busy, then for not being initialized. `op` is the name that the message
// gives for the refused call.
void ActiveGrid::CheckLoad(std::string_view op) const {
    if (!world) throw world::RequiredComponentNotFoundException(Refusal(op, activeGridID, kNotSyncedForUsers));
    // The immediate forms say "The Active Grid was busy"; the waiting one says it as every other action does.
    if (IsBusy())
        throw world::InvalidOperationException(Refusal(
            op, activeGridID,
            op == "TryLoadCellObjects" ? std::string(" The ") + std::string(kBusy.substr(1)) : std::string(kBusy)));
    if (!IsInitialized()) throw world::InvalidOperationException(Refusal(op, activeGridID, kNotInitialized));
}

// Does not ask for initialization as CheckLoad does; the callers have already returned if no cells
// are loaded.
void ActiveGrid::CheckUnload(std::string_view op) const {
    if (!world) throw world::RequiredComponentNotFoundException(Refusal(op, activeGridID, kNotSyncedForUsers));
    if (IsBusy()) throw world::InvalidOperationException(Refusal(op, activeGridID, kBusy));
}

void ActiveGrid::LoadCellObjects(bool immediately) {
    // Comes before the checks, so a repeated load is silently accepted even while the grid is busy
    // or has no world.
    if (activeGridState.cellObjectsLoaded) return;
    CheckLoad("TryLoadCellObjects");
    const ScratchListsScope scratch(cellsToAddUsersTo_, cellsToRemoveUsersFrom_);
    activeGridTypeSpecificLogic_->GetAllCellsThatNeedOrHaveObjects(cellsToAddUsersTo_);
    if (immediately)
        world->AddCellUsersImmediately_ZeroBased(cellsToAddUsersTo_);
    else
        world->AddCellUsers_ZeroBased(cellsToAddUsersTo_);
    // Set only after the world has accepted the cells. If it throws, the grid still counts as not
    // loaded and the call can be repeated.
    activeGridState.cellObjectsEnabled = true;
    activeGridState.cellObjectsLoaded = true;
}

void ActiveGrid::TryLoadCellObjects() { LoadCellObjects(false); }
void ActiveGrid::TryLoadCellObjectsASAP() { LoadCellObjects(true); }

void ActiveGrid::TryUnloadCellObjects() {
    if (!activeGridState.cellObjectsLoaded) return;
    CheckUnload("TryDisableCellUsers");
    // The claim goes before the flags, so a failure here leaves the grid marked as loaded.
    RemoveClaimOnCurrentCells();
    activeGridState.cellObjectsEnabled = false;
    activeGridState.cellObjectsLoaded = false;
}

engine::Routine ActiveGrid::TryLoadCellObjectsAndWaitForLoadToComplete() {
    return LoadAndWait(engine::Ref<ActiveGrid>(this));
}

engine::Routine ActiveGrid::LoadAndWait(engine::Ref<ActiveGrid> grid) {
    if (!grid || grid->activeGridState.cellObjectsLoaded) co_return;
    grid->CheckLoad("TryLoadCellObjectsAndWaitForLoadToComplete");
    // This reference points into the grid, so it may be used after a suspension only once `grid`
    // has been tested again.
    ActiveGridState& s = grid->activeGridState;
    ActionScope action(*grid);
    s.cellObjectsEnabled = true;
    // Unlike LoadCellObjects, the flags are raised before the world is asked, so a second load
    // request made during the wait returns at once.
    s.cellObjectsLoaded = true;
    s.completeActionNextSessionIfGameExitsBeforeActionCompletes = false;
    grid->StopMonitoringOfInnerAreaAndWorldShiftBoundaries();
    co_yield engine::NextFrame{};
    // OnWorldDestroyed may have cleared the world during the frame, so both are tested before the
    // cells are claimed.
    if (!grid || !grid->world) co_return;
    // A list of its own, because this one must last across frames while the shared scratch lists
    // are emptied whenever a synchronous call ends. It is filled after the frame's wait, so it
    // reflects the block as it is then.
    std::vector<Cell> cells;
    grid->activeGridTypeSpecificLogic_->GetAllCellsThatNeedOrHaveObjects(cells);
    co_await grid->world->AddCellUsers_ZeroBasedAndWaitForCellObjectsToBeLoaded(std::move(cells));
    if (!grid || !grid->world) co_return;
    // Placed by the grid itself, the player is heard of once the grid is free; a mover reports its own move.
    bool placedByGrid = false;
    // Comes after the load, since the height is read from terrain that the cells bring in.
    if (grid->DoesPlayerYPositionNeedUpdatingToTerrainLocation()) {
        engine::Vector3 target = grid->PlayerPosition();
        const float offset = s.playerYOffsetWhenSettingBasedOnTerrainHeight;
        // Where no terrain height is found, the player keeps its present height.
        target.y = TerrainHeightAt(*grid->world, target, offset).value_or(target.y);
        if (grid->playerMover) {
            co_await MovePlayerViaPlayerMover(grid, target, false);
            if (!grid) co_return;
        } else {
            grid->player->transform.SetPosition(target);
            placedByGrid = true;
        }
        // The request is used up, so a later load does not place the player again.
        s.setPlayerYPositionUsingTerrainHeight = false;
        s.playerYOffsetWhenSettingBasedOnTerrainHeight = 0;
    }
    // The action ends before the notice, so listeners can act on a free grid.
    action.End();
    if (placedByGrid) grid->OnPlayerMoved();
}

engine::Routine ActiveGrid::TryUnloadCellObjectsAndWaitForUnloadToComplete() {
    return UnloadAndWait(engine::Ref<ActiveGrid>(this));
}

engine::Routine ActiveGrid::UnloadAndWait(engine::Ref<ActiveGrid> grid) {
    if (!grid || !grid->activeGridState.cellObjectsLoaded) co_return;
    grid->CheckUnload("TryDisableCellUsersAndWaitForObjectsToBeUnloaded");
    ActiveGridState& s = grid->activeGridState;
    ActionScope action(*grid);
    s.cellObjectsEnabled = false;
    // Lowered before the wait, so a second unload request returns at once instead of releasing the
    // same cells twice.
    s.cellObjectsLoaded = false;
    s.completeActionNextSessionIfGameExitsBeforeActionCompletes = false;
    grid->StopMonitoringOfInnerAreaAndWorldShiftBoundaries();
    std::vector<Cell> cells;
    grid->activeGridTypeSpecificLogic_->GetAllCellsThatNeedOrHaveObjects(cells);
    // The world needs no new test here: CheckUnload required it and the routine has not been
    // suspended since.
    co_await grid->world->RemoveCellUsers_ZeroBasedAndWaitForCellObjectsToBeUnloaded(std::move(cells));
    if (grid) action.End();
}

// The world's cell type is asked last, when the tests before it have shown that there is a world
// to ask.
bool ActiveGrid::DoesPlayerYPositionNeedUpdatingToTerrainLocation() const {
    const ActiveGridState& s = activeGridState;
    return s.setPlayerYPositionUsingTerrainHeight && player && s.cellObjectsEnabled && s.cellObjectsLoaded && world &&
           world->WorldGrid()->GetCellObjectType() == world::CellObjectType::Hollin_Terrain;
}

void ActiveGrid::UpdatePlayerYPositionToTerrainLocation() {
    // Returning here keeps the request open for a later call. Past this point it is cleared even
    // when no terrain height is found and the player stays where it is.
    if (!player || !world) return;
    engine::Vector3 p = PlayerPosition();
    if (const std::optional<float> y =
            TerrainHeightAt(*world, p, activeGridState.playerYOffsetWhenSettingBasedOnTerrainHeight)) {
        p.y = *y;
        // Sets the position directly, without the player mover that LoadAndWait uses when there is
        // one.
        player->transform.SetPosition(p);
    }
    activeGridState.setPlayerYPositionUsingTerrainHeight = false;
    activeGridState.playerYOffsetWhenSettingBasedOnTerrainHeight = 0;
}

// Stores nothing until every check has passed, so a refused call leaves the old dimensions whole.
// On a grid without a block or a world the new sizes are only stored.
void ActiveGrid::TryChangeGridDimensions(ActiveGridDimensions d) {
    constexpr std::string_view op = "TryChangeGridDimensions";
    if (activeGridType != ActiveGridType::Outer_Ring_Grid)
        throw world::InvalidOperationException(
            Refusal(op, activeGridID,
                    " Active Grid Type is set to 'Sectioned_Grid'. Changing grid dimensions is only allowed when the "
                    "type is set to 'Outer_Ring_Grid'."));
    if (IsBusy()) throw world::InvalidOperationException(Refusal(op, activeGridID, kBusy));
    // What the record's reader would refuse is refused here, before it is stored and saved.
    if (const auto fault =
            DimensionsFault(d.innerAreaLayers, d.innerAreaRows, d.innerAreaColumns, d.outerRingWidth, Is3D()))
        throw ArgumentOutOfRangeException(Refusal(op, activeGridID, " " + *fault));
    activeGridState.innerRows = d.innerAreaRows;
    activeGridState.innerColumns = d.innerAreaColumns;
    activeGridState.outerRingWidth = d.outerRingWidth;
    activeGridState.innerLayers = d.innerAreaLayers;
    if (IsInitialized() && world && activeGridCells_) UpdateBlockToStoredDimensions();
}

// Builds a new block around cell `c`, which becomes its first inner cell. With `c` at row 10,
// column 20, a ring of 1 and an inner area of 3 by 3, the primary cell is row 9, column 19 and the
// block covers rows 9 to 13 and columns 19 to 23.
void ActiveGrid::UpdateBlockToStoredDimensions() {
    ActiveGridState& s = activeGridState;
    const bool threeD = Is3D();
    // Read before the block is replaced. When boundaries are monitored and there is a player, the
    // inner area starts at the player's cell; otherwise the old first inner cell stays, and a
    // resize moves only the high edges of the inner area.
    const Cell c = s.monitorInnerAreaBoundaries && player
                       ? world->FindEndlessGridCellPositionIsIn_ZeroBased(PlayerPosition())
                       : activeGridCells_->FirstCellInInnerArea();
    const std::int32_t ring = s.outerRingWidth;
    const Cell primary(c.row - ring, c.column - ring, threeD ? c.layer - ring : 0);
    const ScratchListsScope scratch(cellsToAddUsersTo_, cellsToRemoveUsersFrom_);
    // Gathered while the old block is still in place; the same call further down gives the cells
    // of the new one.
    if (s.cellObjectsLoaded) activeGridTypeSpecificLogic_->GetAllCellsThatNeedOrHaveObjects(cellsToRemoveUsersFrom_);
    activeGridCells_ = activeGridTypeSpecificLogic_->CreateActiveGridCells(primary, TypeOfWorld(), s.layerOfSection,
                                                                           s.rowOfSection, s.columnOfSection);
    if (s.cellObjectsLoaded) {
        activeGridTypeSpecificLogic_->GetAllCellsThatNeedOrHaveObjects(cellsToAddUsersTo_);
        // Claims are added before the old ones are removed. A cell in both blocks thus stays
        // claimed by this grid throughout, instead of being given up for a moment.
        world->AddCellUsers_ZeroBased(cellsToAddUsersTo_);
        world->RemoveCellUsers_ZeroBased(cellsToRemoveUsersFrom_);
    }
    ResetPrimaryCellIndexes();
    if (s.monitorInnerAreaBoundaries && innerAreaBoundary_) {
        // The corners are stored before the boundaries are calculated, so that both describe the
        // new block.
        s.firstCellInInnerArea = c;
        s.lastCellInInnerArea = activeGridCells_->LastCellInInnerArea();
        activeGridTypeSpecificLogic_->CalculateInnerAreaBoundaries();
    }
}

}  // namespace activegrid
