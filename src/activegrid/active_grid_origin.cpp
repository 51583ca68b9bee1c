// Active grid: making a cell the world's origin cell.

#include <fmt/format.h>

#include "activegrid/active_grid.hpp"
#include "activegrid/grid_messages.hpp"
#include "activegrid/sectioned_logic.hpp"
#include "world/errors.hpp"

namespace activegrid {

engine::Routine ActiveGrid::TryMakeCellOriginCell(Cell cell, bool disablePlayer, bool movePlayer,
                                                  std::optional<engine::Vector3> positionAfter, bool onTerrain,
                                                  float offset, bool relative) {
    return OriginChangeRoutine(engine::Ref<ActiveGrid>(this), cell, disablePlayer, movePlayer, positionAfter, onTerrain,
                               offset, relative);
}

engine::Routine ActiveGrid::OriginChangeRoutine(engine::Ref<ActiveGrid> grid, Cell cell, bool disablePlayer,
                                                bool movePlayer, std::optional<engine::Vector3> positionAfter,
                                                bool onTerrain, float offset, bool relative) {
    constexpr std::string_view op = "TryMakeCellOriginCell";
    if (!grid) co_return;
    grid->CheckForCommonExceptions(op, movePlayer, "movePlayerAfterChange cannot be true", onTerrain,
                                   grid->world.TryGet());
    if (grid->world->GetNumberOfUsersRegistered() >= 2)
        throw world::InvalidOperationException(fmt::format(
            "TryMakeCellOriginCell on Active Grid with ID {} failed. The world the Active Grid is synced to has more "
            "than 1 user registered. This method is only useable when the Active Grid is the only user registered "
            "with the World.",
            grid->activeGridID));
    if (movePlayer && !positionAfter) throw world::InvalidOperationException("Nullable object must have a value.");
    world::World& w = *grid->world;
    ActiveGrid& g = *grid;
    ActiveGridState& s = g.activeGridState;
    const bool threeD = w.IsWorld3D();
    const Cell requested = world::CellExtensions::ConvertTo0Based(cell, threeD);
    // The world keeps its origin inside its grid: the cell and the positions are worked out from the same cell.
    const Cell origin = w.ConvertCellOnEndlessGridToCellOnWorldGrid_ZeroBased(requested);
    s.waitingOnCellOriginUpdate = true;
    engine::Vector3 p;
    if (movePlayer)
        p = *positionAfter + (relative ? w.OriginCellPosition() : engine::Vector3{});
    else if (g.player)
        p = g.PlayerPosition();
    else
        p = w.GetPositionOfEndlessGridCell_ZeroBased(g.activeGridCells_->FirstCellInInnerArea());
    const Cell e = w.FindEndlessGridCellPositionIsInUsingTheoreticalOriginCell_ZeroBased(p, origin);
    g.SetStandardPreActionData(e, MultiFrameActionType::OriginCellChange, false, w);
    s.layerOfSectionAfterActionCompletes = s.rowOfSectionAfterActionCompletes = s.columnOfSectionAfterActionCompletes =
        0;
    const bool playerWasActive = g.player && g.player->ActiveSelf();
    if (g.player) {
        if (disablePlayer) g.player->SetActive(false);
        const engine::Vector3 at = w.GetPositionOfEndlessGridCellUsingTheoreticalOriginCell_ZeroBased(e, origin);
        const world::CellDimensions d = w.GetDimensionsOfEndlessGridCell_ZeroBased(e);
        const world::PlaneAxes axes = world::PlaneAxes::For(w.WorldGrid()->GetWorldType());
        s.columnOfSectionAfterActionCompletes = p.x >= at.x + d.width / 2 ? 1 : 0;
        s.rowOfSectionAfterActionCompletes = p[axes.rowAxis] >= at[axes.rowAxis] + d.length / 2 ? 1 : 0;
        s.layerOfSectionAfterActionCompletes = threeD && p.y >= at.y + d.height / 2 ? 1 : 0;
    }
    // However it ends, the player comes back and the grid is free again.
    struct Finish {
        engine::Ref<ActiveGrid> grid;
        bool reactivate;
        bool done = false;
        ~Finish() {
            ActiveGrid* g = grid.TryGet();
            if (!g) return;
            if (reactivate && g->player) g->player->SetActive(true);
            if (done) return;
            g->activeGridState.waitingOnCellOriginUpdate = false;
            g->activeGridState.worldToSyncTo = nullptr;
            g->EndAction();
        }
    } finish{grid, disablePlayer && playerWasActive};
    g.StopAllBoundaryMonitoring();

    // Only a grid that holds its cells lets them go and claims the new ones.
    const bool loaded = s.cellObjectsLoaded;
    std::vector<Cell> newCells;
    if (loaded) {
        g.RemoveClaimOnCurrentCells();
        if (auto* ring = dynamic_cast<OuterRingActiveGridCells*>(g.activeGridCells_.get()))
            ring->CreateCellsUsingFirstCellInGroup(
                Cell(e.row - s.outerRingWidth, e.column - s.outerRingWidth, threeD ? e.layer - s.outerRingWidth : 0),
                newCells);
        else if (auto* sectioned = dynamic_cast<SectionedGridCells*>(g.activeGridCells_.get()))
            sectioned->CreateCellsUsingInnerAreaCell(
                Cell(e.row, e.column, threeD ? e.layer : 0), s.layerOfSectionAfterActionCompletes,
                s.rowOfSectionAfterActionCompletes, s.columnOfSectionAfterActionCompletes, newCells);
    }
    if (cell == w.OriginCell()) {
        if (loaded) co_await w.AddCellUsers_ZeroBasedAndWaitForCellObjectsToBeLoaded(newCells);
        if (!grid || !grid->world) co_return;
    } else {
        if (loaded) w.AddCellUsers_ZeroBased(newCells);
        w.UpdateOriginCell(requested);
        while (grid && grid->world && grid->activeGridState.waitingOnCellOriginUpdate) {
            // The world drops a request made while another update was pending: ask again once it is free.
            if (grid->world->PendingOriginCellUpdate() == world::World::CellOriginUpdateType::None &&
                !grid->world->IsOriginCellUpdateInProgress())
                grid->world->UpdateOriginCell(requested);
            co_yield engine::NextFrame{};
        }
        if (!grid || !grid->world) co_return;
    }
    finish.done = true;
    const Cell primary = g.activeGridTypeSpecificLogic_->FindPrimaryCellInGridUsingFirstCellInInnerAreaOfGrid(w, e);
    s.SetPrimaryCell(world::CellExtensions::ConvertTo1Based(primary, threeD));
    g.ApplyPostActionSections();
    g.SetUpBlockFromPrimaryCell();
    if (s.monitorInnerAreaBoundaries && g.player && g.innerAreaAndWorldShiftBoundaryMonitorID_)
        g.SetupInnerAreaAndShiftBoundaryMonitors();
    if (movePlayer && g.player) {
        s.worldToSyncTo = g.world;
        engine::Vector3 target = *positionAfter + (relative ? w.OriginCellPosition() : engine::Vector3{});
        target.y = g.GetYPositionToMovePlayerTo(target, onTerrain, offset);
        g.player->transform.SetPosition(target);
        g.OnPlayerMoved();
        if (!grid) co_return;
    }
    if (g.player) {
        if (finish.reactivate) {
            g.player->SetActive(true);
            finish.reactivate = false;
        }
        g.CheckIfActiveCellChangedAndReactAccordingly(e);
        if (!grid) co_return;
    }
    s.worldToSyncTo = nullptr;
    s.setPlayerYPositionUsingTerrainHeight = false;
    s.playerYOffsetWhenSettingBasedOnTerrainHeight = 0;
    g.EndAction();
}

}  // namespace activegrid
