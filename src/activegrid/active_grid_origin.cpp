// Active grid: making a cell the world's origin cell.

#include <fmt/format.h>

#include "activegrid/active_grid.hpp"
#include "activegrid/grid_messages.hpp"
#include "world/errors.hpp"

namespace activegrid {

// Makes a requested cell the world's origin and re-forms the grid's block around it, in a
// coroutine that can span several frames. The entry point packs its arguments into a request; the
// coroutine checks it, works out the cell and section that will apply under the new origin, swaps
// the claimed cells, waits for the world and then rebuilds the block. An ActionScope carries the
// hidden player and the new claim, so an early exit has to come before the claim is kept. Events
// are raised last.
engine::Routine ActiveGrid::TryMakeCellOriginCell(Cell cell, bool disablePlayer, bool movePlayer,
                                                  std::optional<engine::Vector3> positionAfter, bool onTerrain,
                                                  float offset, bool relative) {
    return ChangeOriginCell(engine::Ref<ActiveGrid>(this),
                            {cell, disablePlayer, movePlayer, positionAfter, {onTerrain, offset}, relative});
}

// Both parameters are taken by value because the coroutine frame needs its own copies across
// frames. The reference is tested again after the waits, since the grid or its world may be gone
// by then.
engine::Routine ActiveGrid::ChangeOriginCell(engine::Ref<ActiveGrid> grid, OriginChangeRequest request) {
    constexpr std::string_view op = "TryMakeCellOriginCell";
    if (!grid) co_return;
    grid->CheckForCommonExceptions(op, request.movePlayer, "movePlayerAfterChange cannot be true",
                                   request.placement.onTerrain, grid->world.TryGet());
    if (grid->world->GetNumberOfUsersRegistered() >= 2)
        throw world::InvalidOperationException(fmt::format(
            "TryMakeCellOriginCell on Active Grid with ID {} failed. The world the Active Grid is synced to has more "
            "than 1 user registered. This method is only useable when the Active Grid is the only user registered "
            "with the World.",
            grid->activeGridID));
    // Checked before the action starts, because positionAfter() below dereferences the optional
    // without a test.
    if (request.movePlayer && !request.positionAfter)
        throw world::InvalidOperationException("Nullable object must have a value.");
    world::World& w = *grid->world;
    ActiveGrid& g = *grid;
    ActiveGridState& s = g.activeGridState;
    const bool threeD = w.IsWorld3D();
    const Cell requested = world::CellExtensions::ConvertTo0Based(request.cell, threeD);
    // The world keeps its origin inside its grid: the cell and the positions are worked out from the same cell.
    const Cell origin = w.ConvertCellOnEndlessGridToCellOnWorldGrid_ZeroBased(requested);
    // Called once before the origin changes and once after, so a relative position is resolved
    // against the origin cell's position at that moment.
    const auto positionAfter = [&] {
        return *request.positionAfter + (request.relativeToOriginCell ? w.OriginCellPosition() : engine::Vector3{});
    };
    ActionScope action(g);
    s.waitingOnCellOriginUpdate = true;
    engine::Vector3 p;
    if (request.movePlayer)
        p = positionAfter();
    else if (g.player)
        p = g.PlayerPosition();
    else
        p = w.GetPositionOfEndlessGridCell_ZeroBased(g.activeGridCells_->FirstCellInInnerArea());
    // The world still has its old origin here, so the lookup is told which origin to assume; e is
    // the cell p will lie in afterwards.
    const Cell e = w.FindEndlessGridCellPositionIsInUsingTheoreticalOriginCell_ZeroBased(p, origin);
    g.SetStandardPreActionData(e, MultiFrameActionType::OriginCellChange, false, w);
    s.layerOfSectionAfterActionCompletes = s.rowOfSectionAfterActionCompletes = s.columnOfSectionAfterActionCompletes =
        0;
    if (g.player) {
        // A player that was already inactive is not registered, so ending the action does not show
        // one that was hidden beforehand.
        if (request.disablePlayer && g.player->ActiveSelf()) {
            g.player->SetActive(false);
            action.ShowAtEnd(g.player);
        }
        const engine::Vector3 at = w.GetPositionOfEndlessGridCellUsingTheoreticalOriginCell_ZeroBased(e, origin);
        const world::CellDimensions d = w.GetDimensionsOfEndlessGridCell_ZeroBased(e);
        const world::PlaneAxes axes = world::PlaneAxes::For(w.WorldGrid()->GetWorldType());
        // Reaching the midpoint counts as the upper half: in a cell starting at x = 100 and 50
        // wide, 125 gives column 1 and 124 gives column 0.
        s.columnOfSectionAfterActionCompletes = p.x >= at.x + d.width / 2 ? 1 : 0;
        s.rowOfSectionAfterActionCompletes = p[axes.rowAxis] >= at[axes.rowAxis] + d.length / 2 ? 1 : 0;
        s.layerOfSectionAfterActionCompletes = threeD && p.y >= at.y + d.height / 2 ? 1 : 0;
    }
    g.StopAllBoundaryMonitoring();

    // Only a grid that holds its cells lets them go and claims the new ones.
    const bool loaded = s.cellObjectsLoaded;
    if (loaded) {
        g.RemoveClaimOnCurrentCells();
        g.activeGridTypeSpecificLogic_->CreateCellsForCurrentAction();
        // Abandoned from here, the grid holds neither block: the new one is let go as the old one was.
        action.LoadedIfAbandoned(false);
        // Moves the list out and leaves the grid's own empty; the claim is the action's until
        // KeepClaim.
        action.Claim(w, std::exchange(g.cellsToAddUsersTo_, {}));
    }
    if (request.cell == w.OriginCell()) {
        // A cell that is already the origin needs no origin update, so loading is the thing to
        // wait for.
        if (loaded) co_await w.AddCellUsers_ZeroBasedAndWaitForCellObjectsToBeLoaded(action.Claimed());
        if (!grid || !grid->world) co_return;
    } else {
        if (loaded) w.AddCellUsers_ZeroBased(action.Claimed());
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
    // Has to follow the last early return, since from here on the cells stay with the grid.
    action.KeepClaim();
    const Cell primary = g.activeGridTypeSpecificLogic_->FindPrimaryCellInGridUsingFirstCellInInnerAreaOfGrid(w, e);
    s.SetPrimaryCell(world::CellExtensions::ConvertTo1Based(primary, threeD));
    g.ApplyPostActionSections();
    g.SetUpBlockFromPrimaryCell();
    if (s.monitorInnerAreaBoundaries && g.player && g.innerAreaAndWorldShiftBoundaryMonitorID_)
        g.SetupInnerAreaAndShiftBoundaryMonitors();
    const bool movePlayer = request.movePlayer && g.player;
    if (movePlayer) {
        s.worldToSyncTo = g.world;
        engine::Vector3 target = positionAfter();
        target.y = g.GetYPositionToMovePlayerTo(target, request.placement.onTerrain, request.placement.offset);
        g.player->transform.SetPosition(target);
    }
    const bool cellChanged = g.player && g.UpdateActiveCell(e);
    s.worldToSyncTo = nullptr;
    s.setPlayerYPositionUsingTerrainHeight = false;
    s.playerYOffsetWhenSettingBasedOnTerrainHeight = 0;
    // The player is shown and the grid free before anyone hears where the player now is.
    action.End();
    if (movePlayer) g.OnPlayerMoved();
    // A listener to the move may have destroyed the grid, so the reference is tested once more.
    if (cellChanged && grid) g.OnCellPlayerIsInChanged();
}

}  // namespace activegrid
