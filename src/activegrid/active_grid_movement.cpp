// Active grid: following the player, the events and the manual shift.

#include <fmt/format.h>

#include "activegrid/active_grid.hpp"
#include "activegrid/grid_messages.hpp"
#include "world/errors.hpp"

namespace activegrid {

namespace {
/// The axis and step of a crossing; step 0 for None.
std::int32_t StepOf(BoundaryCrossed crossed, BoundaryCrossed upper) {
    // Must come first: None also differs from the upper side and would otherwise count as a step
    // of -1.
    if (crossed == BoundaryCrossed::None) return 0;
    return crossed == upper ? 1 : -1;
}
}  // namespace

// Takes one step on each crossed axis, so a diagonal crossing can shift the grid up to three
// times. If a single step does not bring the player back inside, the block is rebuilt around them.
void ActiveGrid::OnInnerAreaBoundaryCrossed(BoundaryCrossed eastOrWest, BoundaryCrossed northOrSouth,
                                            BoundaryCrossed topOrBottom) {
    if (!world || !player || !innerAreaBoundary_) return;
    const struct {
        GridAxis axis;
        std::int32_t step;
    } crossings[] = {{GridAxis::Column, StepOf(eastOrWest, BoundaryCrossed::East)},
                     {GridAxis::Row, StepOf(northOrSouth, BoundaryCrossed::North)},
                     {GridAxis::Layer, StepOf(topOrBottom, BoundaryCrossed::Top)}};
    // Set when one step was not enough on some axis. Only the crossed side is tested: after a step
    // east, the player is compared with the east edge as it stands after the shift. A player who
    // landed three cells further on is still past it.
    bool stillOutside = false;
    for (const auto& c : crossings) {
        if (c.step == 0) continue;
        activeGridTypeSpecificLogic_->Shift(c.axis, c.step);
        // Position and boundary are read again on each turn, since values taken before the shift
        // could be out of date.
        const engine::Vector3 p = PlayerPosition();
        const world::Boundary& b = *innerAreaBoundary_;
        switch (c.axis) {
            case GridAxis::Column:
                stillOutside |= c.step > 0 ? b.IsPositionEastOfEastBoundary(p) : b.IsPositionWestOfWestBoundary(p);
                break;
            case GridAxis::Row:
                stillOutside |= c.step > 0 ? b.IsPositionNorthOfNorthBoundary(p) : b.IsPositionSouthOfSouthBoundary(p);
                break;
            case GridAxis::Layer:
                stillOutside |= c.step > 0 ? b.IsPositionAboveTopBoundary(p) : b.IsPositionBelowBottomBoundary(p);
                break;
        }
    }
    // Waits until the loop is over, so one rebuild serves every axis.
    if (stillOutside) RebuildGridAroundPlayer();
}

// Places the block afresh from the player's cell, whatever the distance. The caller must have made
// sure of the world and the player.
void ActiveGrid::RebuildGridAroundPlayer() {
    const bool loaded = activeGridState.cellObjectsLoaded;
    const ScratchListsScope scratch(cellsToAddUsersTo_, cellsToRemoveUsersFrom_);
    // The old cells must be listed before the indexes are reassigned, because the same call
    // afterwards returns the new block.
    if (loaded) activeGridTypeSpecificLogic_->GetAllCellsThatNeedOrHaveObjects(cellsToRemoveUsersFrom_);
    const Cell c = world->FindEndlessGridCellPositionIsIn_ZeroBased(PlayerPosition());
    activeGridTypeSpecificLogic_->ReassignActiveGridCellIndexesUsingCellPlayerIsIn(c);
    if (loaded) {
        activeGridTypeSpecificLogic_->GetAllCellsThatNeedOrHaveObjects(cellsToAddUsersTo_);
        // Users are added before the old ones are removed, so a cell in both blocks keeps a user
        // throughout and need not be unloaded and loaded again.
        world->AddCellUsers_ZeroBased(cellsToAddUsersTo_);
        world->RemoveCellUsers_ZeroBased(cellsToRemoveUsersFrom_);
    }
    SetFirstAndLastCellInInnerArea();
    activeGridTypeSpecificLogic_->CalculateInnerAreaBoundaries();
    ResetPrimaryCellIndexes();
}

void ActiveGrid::OnActiveCellBoundaryCrossed(BoundaryCrossed eastOrWest, BoundaryCrossed northOrSouth,
                                             BoundaryCrossed topOrBottom) {
    // Without a world there is no cell to move to; a new sync sets the active cell afresh.
    if (!world || !player) return;
    // Moves the cell by the reported steps without looking up the player's position. From column 4
    // and row 2, a crossing to the east and to the lower row side gives column 5 and row 1.
    activeCell_.column += StepOf(eastOrWest, BoundaryCrossed::East);
    activeCell_.row += StepOf(northOrSouth, BoundaryCrossed::North);
    activeCell_.layer += StepOf(topOrBottom, BoundaryCrossed::Top);
    OnActiveCellChanged();
}

void ActiveGrid::CheckIfActiveCellChangedAndReactAccordingly(Cell newActiveCell_ZeroBased) {
    if (UpdateActiveCell(newActiveCell_ZeroBased)) OnCellPlayerIsInChanged();
}

// Sets up the boundary even for an unchanged cell, but raises no event itself. The result lets
// Move hold the event back until its action has ended.
bool ActiveGrid::UpdateActiveCell(Cell newActiveCell_ZeroBased) {
    const bool changed = newActiveCell_ZeroBased != activeCell_;
    activeCell_ = newActiveCell_ZeroBased;
    SetupActiveCellBoundary();
    if (changed) UpdateCellPlayerIsInChangedEventArgs(world.TryGet());
    return changed;
}

void ActiveGrid::OnActiveCellChanged() {
    SetupActiveCellBoundary();
    UpdateCellPlayerIsInChangedEventArgs(world.TryGet());
    OnCellPlayerIsInChanged();
}

// Refills the one argument object that each raise reuses, so a handler that keeps a reference to
// it sees later values. The world is a parameter because during a sync the grid's own world is
// still the old one.
void ActiveGrid::UpdateCellPlayerIsInChangedEventArgs(world::World* w) {
    if (!player || !cellPlayerIsInChangedEventArgs_) return;
    CellPlayerIsInChangedEventArgs& e = *cellPlayerIsInChangedEventArgs_;
    if (!w) {
        e.worldCellPlayerIsIn = nullptr;
        e.reasonForNullWorldCell = fmt::format(
            "Could not locate a World Cell because the Active Grid with ID {} is not synced to a World", activeGridID);
        return;
    }
    const bool threeD = w->IsWorld3D();
    e.EndlessGridCellPlayerIsIn = world::CellExtensions::ConvertTo1Based(activeCell_, threeD);
    e.WorldGridCellPlayerIsIn = world::CellExtensions::ConvertTo1Based(
        w->ConvertCellOnEndlessGridToCellOnWorldGrid_ZeroBased(activeCell_), threeD);
    // Looks up the 1-based cell stored just above, so that conversion has to come first.
    const world::World::WorldCellLookup found =
        w->TryGetWorldCellAssociatedWithEndlessGridCell(e.EndlessGridCellPlayerIsIn);
    e.worldCellPlayerIsIn = found.worldCell;
    // Written on success too, so the reason of an earlier failed lookup does not linger.
    e.reasonForNullWorldCell = found.reasonForFailure.value_or("");
}

void ActiveGrid::OnCellPlayerIsInChanged() {
    if (!player || !cellPlayerIsInChangedEventArgs_) return;
    CellPlayerIsInChanged.Raise(*this, *cellPlayerIsInChangedEventArgs_);
}

void ActiveGrid::OnSyncedToNewWorld(world::World* oldWorld, world::World* newWorld) {
    // A handler of the first event may destroy the grid; this reference shows that before a member
    // is touched again.
    const engine::Ref<ActiveGrid> self(this);
    worldSyncedToChangedEventArgs_.OldWorld = oldWorld;
    worldSyncedToChangedEventArgs_.NewWorld = newWorld;
    WorldSyncedToChanged.Raise(*this, worldSyncedToChangedEventArgs_);
    if (!self) return;
    // Cell indexes belong to a world, so the player's cell is found anew. On leaving a world the
    // old cell stays, and the event reports that no world cell can be located.
    if (newWorld && player) activeCell_ = newWorld->FindEndlessGridCellPositionIsIn_ZeroBased(PlayerPosition());
    UpdateCellPlayerIsInChangedEventArgs(newWorld);
    OnCellPlayerIsInChanged();
}

void ActiveGrid::OnPlayerMoved() {
    if (playerMovedByGridEventArgs_) PlayerMovedByGrid.Raise(*this, *playerMovedByGridEventArgs_);
}

// Manual shifting is for a grid without a player; one with a player follows them through the
// crossing handlers. All checks come before the shift, so a refused call leaves the block where it
// was.
void ActiveGrid::TryShiftGrid(Direction direction) {
    constexpr std::string_view op = "TryShiftGrid";
    if (!IsInitialized()) throw world::InvalidOperationException(Refusal(op, activeGridID, kNotInitialized));
    if (player)
        throw world::InvalidOperationException(
            Refusal(op, activeGridID,
                    "The Active Grid has a player assigned. Either remove the player or let the Active Grid auto shift "
                    "itself."));
    if (!world) throw world::RequiredComponentNotFoundException(Refusal(op, activeGridID, kNotSynced));
    if (IsBusy()) throw world::InvalidOperationException(Refusal(op, activeGridID, kBusy));
    switch (direction) {
        case Direction::West:
            return activeGridTypeSpecificLogic_->ShiftActiveGridWest();
        case Direction::East:
            return activeGridTypeSpecificLogic_->ShiftActiveGridEast();
        case Direction::North:
            return activeGridTypeSpecificLogic_->ShiftActiveGridNorth();
        case Direction::South:
            return activeGridTypeSpecificLogic_->ShiftActiveGridSouth();
        case Direction::Up:
            return activeGridTypeSpecificLogic_->ShiftActiveGridUp();
        default:
            return activeGridTypeSpecificLogic_->ShiftActiveGridDown();
    }
}

}  // namespace activegrid
