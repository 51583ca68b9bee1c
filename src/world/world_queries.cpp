// World: where cells are, how large they are, which cell holds a position, and which active cell belongs to it.

#include <fmt/format.h>

#include "world/errors.hpp"
#include "world/world.hpp"

namespace world {

using Axis = WorldGridBase::AxisName;

// Each size comes from its own axis: height from the layer, length from the row, width from the
// column. The cell must already be numbered on the world grid, so the endless-grid callers below
// convert before they call.
CellDimensions World::GetDimensionsOfWorldGridCell_ZeroBased(Cell w) const {
    return {worldGrid->GetHeightOfWorldGridLayer_ZeroBased(w.layer),
            worldGrid->GetLengthOfWorldGridRow_ZeroBased(w.row),
            worldGrid->GetWidthOfWorldGridColumn_ZeroBased(w.column)};
}

// An active cell answers with the dimensions it carries itself. With no active cell the size is
// read from the grid asset, so the call also works for cells that are not loaded.
CellDimensions World::GetDimensionsOfEndlessGridCell_ZeroBased(Cell e) const {
    if (WorldCell* active = TryGetWorldCellAssociatedWithEndlessGridCell_ZeroBased(e)) return active->dimensions;
    return GetDimensionsOfWorldGridCell_ZeroBased(ConvertCellOnEndlessGridToCellOnWorldGrid_ZeroBased(e));
}

// The axes are converted independently of one another. The result names a cell of the grid and not
// a place in the scene, which is why positions below are worked out from the endless cell and
// never from this value.
Cell World::ConvertCellOnEndlessGridToCellOnWorldGrid_ZeroBased(Cell e) const {
    return {worldGrid->ConvertEndlessGridRowToWorldGridRow_ZeroBased(e.row),
            worldGrid->ConvertEndlessGridColumnToWorldGridColumn_ZeroBased(e.column),
            worldGrid->ConvertEndlessGridLayerToWorldGridLayer_ZeroBased(e.layer)};
}

// Answers where a cell would lie if t were the origin cell, without touching the world's real
// origin. The origin's position in the scene stays the same; t only changes which index sits
// there.
engine::Vector3 World::GetPositionOfEndlessGridCellUsingTheoreticalOriginCell_ZeroBased(Cell e, Cell t) const {
    RequireInitialized("GetPositionOfEndlessGridCellUsingTheoreticalOriginCell_ZeroBased");
    // Columns are measured along x, so worldOrigin.x is used directly. Which scene axes carry rows
    // and layers is decided by axes_, so their origin positions are kept separately and
    // SetPosition puts the three numbers back in place.
    return axes_.SetPosition(
        worldGrid->GetPositionOfEndlessGridRow_ZeroBased(e.row, t.row, originRowPosition_),
        worldGrid->GetPositionOfEndlessGridColumn_ZeroBased(e.column, t.column, worldOrigin.x),
        worldGrid->GetPositionOfEndlessGridLayer_ZeroBased(e.layer, t.layer, originLayerPosition_));
}

// Same calculation as the theoretical version, with the world's current origin cell. The answer
// for one and the same cell can therefore differ before and after an origin change.
engine::Vector3 World::GetPositionOfEndlessGridCell_ZeroBased(Cell e) const {
    RequireInitialized("GetPositionOfEndlessGridCell_ZeroBased");
    const Cell o = ZeroBasedOriginCell();
    return axes_.SetPosition(
        worldGrid->GetPositionOfEndlessGridRow_ZeroBased(e.row, o.row, originRowPosition_),
        worldGrid->GetPositionOfEndlessGridColumn_ZeroBased(e.column, o.column, worldOrigin.x),
        worldGrid->GetPositionOfEndlessGridLayer_ZeroBased(e.layer, o.layer, originLayerPosition_));
}

Cell World::FindEndlessGridCellPositionIsInUsingTheoreticalOriginCell_ZeroBased(engine::Vector3 p, Cell t) const {
    // The supplied origin may be any endless cell; it is brought onto the world grid before the
    // axis searches count from it.
    const Cell o = ConvertCellOnEndlessGridToCellOnWorldGrid_ZeroBased(t);
    const auto rl = axes_.GetRowAndLayerPosition(p);
    return {worldGrid->FindEndlessGridRowPointIsIn_ZeroBased(rl.rowPosition, o.row, originRowPosition_).index,
            worldGrid->FindEndlessGridColumnPointIsIn_ZeroBased(p.x, o.column, worldOrigin.x).index,
            worldGrid->FindEndlessGridLayerPointIsIn_ZeroBased(rl.layerPosition, o.layer, originLayerPosition_).index};
}

// The searches yield an index and a displacement per axis in one go, so callers that need both
// avoid a second search. The two results share the order row, column, layer.
World::CellAndDisplacement World::FindEndlessGridCellPositionIsInWithDisplacement_ZeroBased(engine::Vector3 p) const {
    RequireInitialized("FindEndlessGridCellPositionIsIn_ZeroBased");
    const Cell o = ZeroBasedOriginCell();
    const auto rl = axes_.GetRowAndLayerPosition(p);
    const auto row = worldGrid->FindEndlessGridRowPointIsIn_ZeroBased(rl.rowPosition, o.row, originRowPosition_);
    const auto column = worldGrid->FindEndlessGridColumnPointIsIn_ZeroBased(p.x, o.column, worldOrigin.x);
    const auto layer =
        worldGrid->FindEndlessGridLayerPointIsIn_ZeroBased(rl.layerPosition, o.layer, originLayerPosition_);
    return {{row.index, column.index, layer.index}, {row.displacement, column.displacement, layer.displacement}};
}

// Drops the displacement. The initialization check is left to the call it forwards to.
Cell World::FindEndlessGridCellPositionIsIn_ZeroBased(engine::Vector3 p) const {
    return FindEndlessGridCellPositionIsInWithDisplacement_ZeroBased(p).cell;
}

World::PositionAndDimensions World::GetPositionAndDimensionsOfEndlessGridCell_ZeroBased(Cell e) const {
    RequireInitialized("GetPositionAndDimensionsOfEndlessGridCell_ZeroBased");
    // Position and dimensions are taken from the same source: both from the active cell, or both
    // calculated from the grid. Mixing them could pair a live position with a size that belongs to
    // something else.
    if (WorldCell* active = TryGetWorldCellAssociatedWithEndlessGridCell_ZeroBased(e))
        return {active->CellPosition(), active->dimensions};
    return {GetPositionOfEndlessGridCell_ZeroBased(e),
            GetDimensionsOfWorldGridCell_ZeroBased(ConvertCellOnEndlessGridToCellOnWorldGrid_ZeroBased(e))};
}

// A null result has two meanings: there is no cell controller yet, or the controller has no active
// cell under this number. FindReasonForFailedWorldCellGetAttempt tells them apart for the public
// lookups.
WorldCell* World::TryGetWorldCellAssociatedWithEndlessGridCell_ZeroBased(Cell e) const {
    return cellController_ ? cellController_->TryGetWorldCellOfEndlessGridCell(e) : nullptr;
}

// Goes from position to endless cell to active cell. The lookup holds either a cell or a reason
// for its absence, so callers should test it before using the cell.
World::WorldCellLookup World::TryGetWorldCellPositionIsIn(engine::Vector3 p) const {
    RequireInitialized("TryGetWorldCellPositionIsIn", true);
    const Cell e = FindEndlessGridCellPositionIsIn_ZeroBased(p);
    WorldCellLookup r{TryGetWorldCellAssociatedWithEndlessGridCell_ZeroBased(e), std::nullopt};
    // The message is formatted on failure only, which keeps successful lookups free of string
    // building.
    if (!r) r.reasonForFailure = FindReasonForFailedWorldCellGetAttempt(e);
    return r;
}

World::WorldCellLookup World::TryGetWorldCellAssociatedWithEndlessGridCell(Cell oneBased) const {
    RequireInitialized("TryGetWorldCellAssociatedWithEndlessGridCell", true);
    const Cell e = In(oneBased);
    // From here on this works like the lookup by position, so a failed lookup gives the same
    // reasons whichever way the cell was named.
    WorldCellLookup r{TryGetWorldCellAssociatedWithEndlessGridCell_ZeroBased(e), std::nullopt};
    if (!r) r.reasonForFailure = FindReasonForFailedWorldCellGetAttempt(e);
    return r;
}

// The tests run from the broadest cause to the narrowest, and each message relies on the earlier
// tests having passed. Reordering them would, for example, report a cell as inactive when no cells
// have been loaded at all.
std::string World::FindReasonForFailedWorldCellGetAttempt(Cell e) const {
    // The null test must come first, as the controller is asked about its cells in the second half
    // of the condition.
    if (!cellController_ || !cellController_->AreWorldCellsLoaded())
        return fmt::format(
            "Could not locate a World Cell because the World with ID {} has not had a chance to load World Cells. If "
            "the 'Initialize on Awake' option is checked on your ComponentManager, you should only call the "
            "TryGetWorldCell... method from within the Start method of a script set to Execute after the Component "
            "Manager, as it is within the Component Manager's start method that the World Cells are first loaded. You "
            "can adjust this via Edit -> Project Settings -> Script Execution Order.\n\nIf you are calling the "
            "Component Manager's Initialize method manually, try waiting a frame or two before trying to get the World "
            "Cell, as two frames are needed to fully load the World Cells.\n\nFinally, if you are calling the "
            "InitializeGradually method of the Component Manager, wait until this coroutine finishes before trying to "
            "get the World Cell.",
            worldID);
    if (!inBoundsChecker_.IsCellInBounds(e))
        return fmt::format(
            "Could not locate a World Cell because the position or endless grid cell provided does not fall within the "
            "bounds of the World with ID {}. You might consider switching to an endless world.",
            worldID);
    // Emptiness belongs to the world grid, not to the endless one, so the cell is converted before
    // it is asked about. Droppable uses the same pair of tests to discard requests.
    if (isCellEmpty_(ConvertCellOnEndlessGridToCellOnWorldGrid_ZeroBased(e)))
        return fmt::format(
            "Could not locate a World Cell because the position or endless grid cell provided is associated with an "
            "empty world grid cell (as defined on your World Grid asset) on the World with ID {}.",
            worldID);
    // What remains is a cell that is loadable in principle: in bounds and not empty, but without
    // an active counterpart at this moment.
    return fmt::format(
        "Could not locate a World Cell because the cell is not active on the World with ID {}. A cell is only active "
        "when one or more World users (such as an Active Grid) are 'using' that cell.",
        worldID);
}

PlaneAxes::RowAndLayer World::GetRowAndLayerPositionOfCell(engine::Vector3 p) const {
    RequireInitialized("GetRowAndLayerPositionOfCell", true);
    return axes_.GetRowAndLayerPosition(p);
}

Cell World::InitIndependent_FindWorldGridCellPositionIsIn(engine::Vector3 p) const {
    return InitIndependent_FindWorldGridCellPositionIsIn(p, OriginCell());
}

// Has no initialization check, so it can be called before the world is set up. It relies on the
// grid asset and the origin alone.
Cell World::InitIndependent_FindWorldGridCellPositionIsIn(engine::Vector3 p, Cell) const {
    // With the option set, the transform is read at the time of the call, so the answer does not
    // depend on worldOrigin having been filled in from it beforehand.
    const engine::Vector3 origin = useThisObjectsPositionAsWorldOrigin ? Object().transform.Position() : worldOrigin;
    return worldGrid->GetWorldGridCellPositionIsIn_OneBased(p, origin);
}

}  // namespace world
