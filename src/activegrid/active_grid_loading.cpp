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

/// Clears the busy mark of an action that ends in any way, and resumes monitoring.
struct EndOfAction {
    engine::Ref<ActiveGrid> grid;
    std::function<void(ActiveGrid&)> end;
    ~EndOfAction() {
        if (ActiveGrid* g = grid.TryGet()) end(*g);
    }
};
}  // namespace

void ActiveGrid::CheckLoad(std::string_view op) const {
    if (!world) throw world::RequiredComponentNotFoundException(Refusal(op, activeGridID, kNotSyncedForUsers));
    // The immediate forms say "The Active Grid was busy"; the waiting one says it as every other action does.
    if (IsBusy())
        throw world::InvalidOperationException(Refusal(
            op, activeGridID,
            op == "TryLoadCellObjects" ? std::string(" The ") + std::string(kBusy.substr(1)) : std::string(kBusy)));
    if (!IsInitialized()) throw world::InvalidOperationException(Refusal(op, activeGridID, kNotInitialized));
}

void ActiveGrid::CheckUnload(std::string_view op) const {
    if (!world) throw world::RequiredComponentNotFoundException(Refusal(op, activeGridID, kNotSyncedForUsers));
    if (IsBusy()) throw world::InvalidOperationException(Refusal(op, activeGridID, kBusy));
}

void ActiveGrid::LoadCellObjects(bool immediately) {
    if (activeGridState.cellObjectsLoaded) return;
    CheckLoad("TryLoadCellObjects");
    struct Clear {
        std::vector<Cell>& list;
        ~Clear() { list.clear(); }
    } clear{cellsToAddUsersTo_};
    activeGridTypeSpecificLogic_->GetAllCellsThatNeedOrHaveObjects(cellsToAddUsersTo_);
    if (immediately)
        world->AddCellUsersImmediately_ZeroBased(cellsToAddUsersTo_);
    else
        world->AddCellUsers_ZeroBased(cellsToAddUsersTo_);
    activeGridState.cellObjectsEnabled = true;
    activeGridState.cellObjectsLoaded = true;
}

void ActiveGrid::TryLoadCellObjects() { LoadCellObjects(false); }
void ActiveGrid::TryLoadCellObjectsASAP() { LoadCellObjects(true); }

void ActiveGrid::TryUnloadCellObjects() {
    if (!activeGridState.cellObjectsLoaded) return;
    CheckUnload("TryDisableCellUsers");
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
    ActiveGridState& s = grid->activeGridState;
    s.cellObjectsEnabled = true;
    s.cellObjectsLoaded = true;
    s.multiFrameActionExecuting = true;
    s.completeActionNextSessionIfGameExitsBeforeActionCompletes = false;
    EndOfAction end{grid, [](ActiveGrid& g) {
                        g.cellsToAddUsersTo_.clear();
                        g.EndAction();
                    }};
    grid->StopMonitoringOfInnerAreaAndWorldShiftBoundaries();
    co_yield engine::NextFrame{};
    if (!grid || !grid->world) co_return;
    std::vector<Cell> cells;
    grid->activeGridTypeSpecificLogic_->GetAllCellsThatNeedOrHaveObjects(cells);
    co_await grid->world->AddCellUsers_ZeroBasedAndWaitForCellObjectsToBeLoaded(std::move(cells));
    if (!grid) co_return;
    if (grid->DoesPlayerYPositionNeedUpdatingToTerrainLocation()) {
        engine::Vector3 target = grid->PlayerPosition();
        if (const std::optional<float> y = grid->TerrainHeightAtPlayer()) target.y = *y;
        if (grid->playerMover) {
            co_await MovePlayerViaPlayerMover(grid, target, false);
            if (!grid) co_return;
        } else {
            grid->player->transform.SetPosition(target);
            grid->OnPlayerMoved();
            if (!grid) co_return;
        }
        grid->activeGridState.setPlayerYPositionUsingTerrainHeight = false;
        grid->activeGridState.playerYOffsetWhenSettingBasedOnTerrainHeight = 0;
    }
}

engine::Routine ActiveGrid::TryUnloadCellObjectsAndWaitForUnloadToComplete() {
    return UnloadAndWait(engine::Ref<ActiveGrid>(this));
}

engine::Routine ActiveGrid::UnloadAndWait(engine::Ref<ActiveGrid> grid) {
    if (!grid || !grid->activeGridState.cellObjectsLoaded) co_return;
    grid->CheckUnload("TryDisableCellUsersAndWaitForObjectsToBeUnloaded");
    ActiveGridState& s = grid->activeGridState;
    s.cellObjectsEnabled = false;
    s.cellObjectsLoaded = false;
    s.multiFrameActionExecuting = true;
    s.completeActionNextSessionIfGameExitsBeforeActionCompletes = false;
    EndOfAction end{grid, [](ActiveGrid& g) { g.EndAction(); }};
    grid->StopMonitoringOfInnerAreaAndWorldShiftBoundaries();
    std::vector<Cell> cells;
    grid->activeGridTypeSpecificLogic_->GetAllCellsThatNeedOrHaveObjects(cells);
    co_await grid->world->RemoveCellUsers_ZeroBasedAndWaitForCellObjectsToBeUnloaded(std::move(cells));
}

bool ActiveGrid::DoesPlayerYPositionNeedUpdatingToTerrainLocation() const {
    const ActiveGridState& s = activeGridState;
    return s.setPlayerYPositionUsingTerrainHeight && player && s.cellObjectsEnabled && s.cellObjectsLoaded && world &&
           world->WorldGrid()->GetCellObjectType() == world::CellObjectType::Hollin_Terrain;
}

std::optional<float> ActiveGrid::TerrainHeightAtPlayer() const {
    const engine::Vector3 p = PlayerPosition();
    const world::World::WorldCellLookup found = world->TryGetWorldCellPositionIsIn(p);
    const auto* cell = dynamic_cast<const world::WorldCellWithTerrain*>(found.worldCell);
    const engine::Terrain* terrain = cell ? cell->Terrain() : nullptr;
    if (!terrain) return std::nullopt;
    const std::optional<float> ground = terrain->SampleHeight(p);
    if (!ground) return std::nullopt;
    return *ground + activeGridState.playerYOffsetWhenSettingBasedOnTerrainHeight;
}

void ActiveGrid::UpdatePlayerYPositionToTerrainLocation() {
    if (!player || !world) return;
    engine::Vector3 p = PlayerPosition();
    if (const std::optional<float> y = TerrainHeightAtPlayer()) {
        p.y = *y;
        player->transform.SetPosition(p);
    }
    activeGridState.setPlayerYPositionUsingTerrainHeight = false;
    activeGridState.playerYOffsetWhenSettingBasedOnTerrainHeight = 0;
}

void ActiveGrid::TryChangeGridDimensions(ActiveGridDimensions d) {
    constexpr std::string_view op = "TryChangeGridDimensions";
    if (activeGridType != ActiveGridType::Outer_Ring_Grid)
        throw world::InvalidOperationException(
            Refusal(op, activeGridID,
                    " Active Grid Type is set to 'Sectioned_Grid'. Changing grid dimensions is only allowed when the "
                    "type is set to 'Outer_Ring_Grid'."));
    if (IsBusy()) throw world::InvalidOperationException(Refusal(op, activeGridID, kBusy));
    activeGridState.innerRows = d.innerAreaRows;
    activeGridState.innerColumns = d.innerAreaColumns;
    activeGridState.outerRingWidth = d.outerRingWidth;
    activeGridState.innerLayers = d.innerAreaLayers;
    if (IsInitialized() && world && activeGridCells_) UpdateBlockToStoredDimensions();
}

void ActiveGrid::UpdateBlockToStoredDimensions() {
    ActiveGridState& s = activeGridState;
    const bool threeD = Is3D();
    const Cell c = s.monitorInnerAreaBoundaries && player
                       ? world->FindEndlessGridCellPositionIsIn_ZeroBased(PlayerPosition())
                       : activeGridCells_->FirstCellInInnerArea();
    const std::int32_t ring = s.outerRingWidth;
    const Cell primary(c.row - ring, c.column - ring, threeD ? c.layer - ring : 0);
    struct Clear {
        std::vector<Cell>& a;
        std::vector<Cell>& r;
        ~Clear() {
            a.clear();
            r.clear();
        }
    } clear{cellsToAddUsersTo_, cellsToRemoveUsersFrom_};
    if (s.cellObjectsLoaded) activeGridTypeSpecificLogic_->GetAllCellsThatNeedOrHaveObjects(cellsToRemoveUsersFrom_);
    activeGridCells_ = activeGridTypeSpecificLogic_->CreateActiveGridCells(primary, TypeOfWorld(), s.layerOfSection,
                                                                           s.rowOfSection, s.columnOfSection);
    if (s.cellObjectsLoaded) {
        activeGridTypeSpecificLogic_->GetAllCellsThatNeedOrHaveObjects(cellsToAddUsersTo_);
        world->AddCellUsers_ZeroBased(cellsToAddUsersTo_);
        world->RemoveCellUsers_ZeroBased(cellsToRemoveUsersFrom_);
    }
    ResetPrimaryCellIndexes();
    if (s.monitorInnerAreaBoundaries && innerAreaBoundary_) {
        s.firstCellInInnerArea = c;
        s.lastCellInInnerArea = activeGridCells_->LastCellInInnerArea();
        activeGridTypeSpecificLogic_->CalculateInnerAreaBoundaries();
    }
}

}  // namespace activegrid
