// The cell controller at special moments: start-up, world shifts, explicit origin changes, group-name refreshes,
// removal of every cell, and recovery after a failed routine.

#include "engine/scene/engine.hpp"
#include "world/cell_controller.hpp"
#include "world/sub_controllers.hpp"
#include "world/world.hpp"

namespace world {

// Counts one user for each entry, so a cell listed twice ends with one record and two users. New
// records wait in cellList2_ for ActivateStartingCells. Routines such as the shift fill the same
// list, so that call has to come before them.
void CellController::AddStartingCellUsers_ZeroBased(const std::vector<Cell>& cells) {
    if (cells.empty()) return;
    startingCellsWaiting_ = true;
    const Cell origin = CommittedOriginCell();
    for (const Cell& c : cells) {
        WorldCell* record = TryGetWorldCellOfEndlessGridCell(c);
        if (!record) {
            record = &NewRecord();
            SetWorldCellData(*record, c, origin);
            worldCells.Set(c, record);
            cellList1_.push_back(record);
            cellList2_.push_back(record);
        }
        record->AddUsers(1);
    }
    // cellList1_ holds just the records made in this call, so a second call does not preload the
    // cells of the first again.
    if (!cellList1_.empty() && SubController().IsSingleFrameAttachmentPreloadingRequired()) {
        cellList3_ = cellList1_;
        SubController().PerformSingleFrameAttachmentPreloading(cellList3_, primaryCellObjectSubControllerID);
        cellList3_.clear();
    }
    cellList1_.clear();
}

// Works on cellList2_ as AddStartingCellUsers_ZeroBased left it. The loader gets a copy of the
// list, because the same cells are still needed for activation and post-processing. An unset
// processing function is skipped, since calling an empty std::function throws.
void CellController::ActivateStartingCells() {
    cellList3_ = cellList2_;
    SubController().AttachCellObjectsToCellsInSingleFrame(cellList3_, primaryCellObjectSubControllerID);
    cellList3_.clear();
    for (WorldCell* cell : cellList2_) ActivateCell(*cell, true, nullptr);
    if (PostActivationCellProcessing) PostActivationCellProcessing(&cellList2_).RunToEnd();
    cellList2_.clear();
    startingCellsWaiting_ = false;
    loaded_ = true;
}

// Leaving cells are deactivated first, then the remaining and new records are moved and re-keyed,
// and objects are handed over last. New records are made around the origin cell still committed,
// so they need the shift as much as the old ones: a cell at x = 900 goes to -100 under a shift of
// -1000. Both count maps are read through pointers, the added one after several frames, so the
// caller has to keep them alive.
engine::Routine CellController::CreateNewShiftedWorld_ZeroBased(engine::Vector3 shiftAmount, CellCounts* add,
                                                                CellCounts* remove, Cell endlessGridShift) {
    const bool renumbered = endlessGridShift != Cell();
    const bool singleFrame = world.performShiftActivationInSingleFrame;
    DetermineWhichCellsNeedToBeDeactivated(*remove, cellList2_);
    co_yield engine::NextFrame{};
    co_await DeactivateWorldCells(&cellList2_);
    if (singleFrame) {
        DetermineWhichCellsNeedToBeActivated(*add, CommittedOriginCell(), cellList1_);
        co_yield engine::NextFrame{};
        // Records that were in the map before move here. Those in cellList1_ are skipped because
        // the loop after both branches shifts them, and they would otherwise move twice.
        for (const auto& [key, record] : worldCells) {
            bool arriving = false;
            for (WorldCell* c : cellList1_) arriving = arriving || c == record;
            if (arriving) continue;
            if (renumbered) {
                record->zeroBasedCellOnEndlessGrid = record->zeroBasedCellOnEndlessGrid + endlessGridShift;
                record->oneBasedCellOnEndlessGrid = record->oneBasedCellOnEndlessGrid + endlessGridShift;
            }
            record->position += shiftAmount;
            cellList4_.push_back(record);
        }
        co_yield engine::NextFrame{};
    } else {
        // Each record turns into one that needs an object, while its copy in cellList4_ is taken
        // before the shift and so keeps the old place.
        for (const auto& [key, record] : worldCells) {
            cellList4_.push_back(&CreateCopyOfWorldCell(*record));
            record->positioned = false;
            NullReferenceTypesOnCell(*record);
            cellList1_.push_back(record);
        }
        // New cells join the map after the loop above. Had they joined before it, they would be
        // copied too and stand in cellList1_ twice.
        DetermineWhichCellsNeedToBeActivated(*add, CommittedOriginCell(), cellList1_);
        co_yield engine::NextFrame{};
        co_yield engine::NextFrame{};
    }
    for (WorldCell* record : cellList1_) {
        record->position += shiftAmount;
        if (renumbered) {
            record->zeroBasedCellOnEndlessGrid = record->zeroBasedCellOnEndlessGrid + endlessGridShift;
            record->oneBasedCellOnEndlessGrid = record->oneBasedCellOnEndlessGrid + endlessGridShift;
        }
    }
    // Re-keyed before anything is attached, so that the cells activated below find their neighbours under the
    // shifted keys.
    if (renumbered) Rekey();
    cellList3_.insert(cellList3_.end(), cellList1_.begin(), cellList1_.end());
    co_yield engine::NextFrame{};
    // Matching has to come before detaching, since it can hand over only objects that the leaving
    // cells still hold.
    co_await MatchDeactivatedCellObjectsWithCellsNeedingObject(&cellList2_, &cellList3_);
    co_await DetatchCellObjects(&cellList2_);
    co_await AttachCellObjectsAndActivateCells(singleFrame);
}

// Takes the copies from cellList4_, so it has to run after a multi-frame shift and before another
// routine fills that list, as the group-name refresh does.
engine::Routine CellController::RemovePreShiftWorld() {
    co_await DeactivateWorldCells(&cellList4_);
    co_await DetatchCellObjects(&cellList4_);
}

// Unlike a shift, this computes each position afresh from the cell's key and the desired origin,
// so no rounding is carried over from earlier shifts, and the keys stay as they are. The copies
// join the leaving cells in cellList2_, which offers their objects for matching too.
engine::Routine CellController::AddAndRemoveCellUsersAndResetPositionOfWorld_ZeroBased(CellCounts* add,
                                                                                       CellCounts* remove) {
    DetermineWhichCellsNeedToBeDeactivated(*remove, cellList2_);
    co_yield engine::NextFrame{};
    // Read once, so that old and new cells are placed around one origin even if the desired one
    // changes between the frames.
    const Cell desired = world.DesiredZeroBasedOriginCell();
    for (const auto& [key, record] : worldCells) {
        cellList2_.push_back(&CreateCopyOfWorldCell(*record));
        NullReferenceTypesOnCell(*record);
        record->position = world.GetPositionOfEndlessGridCellUsingTheoreticalOriginCell_ZeroBased(key, desired);
        record->positioned = false;
        cellList1_.push_back(record);
    }
    co_yield engine::NextFrame{};
    DetermineWhichCellsNeedToBeActivated(*add, desired, cellList1_);
    co_yield engine::NextFrame{};
    co_await DeactivateWorldCells(&cellList2_);
    cellList3_.insert(cellList3_.end(), cellList1_.begin(), cellList1_.end());
    co_yield engine::NextFrame{};
    co_await MatchDeactivatedCellObjectsWithCellsNeedingObject(&cellList2_, &cellList3_);
    co_await DetatchCellObjects(&cellList2_);
    co_await AttachCellObjectsAndActivateCells(false);
}

engine::Routine CellController::RefreshWorldWithNewGroupNameObjects() {
    // Registering replaces the controller's ID. The old one is kept because the old objects are
    // detached under it, and it can be deregistered only after that.
    const std::int32_t oldID = primaryCellObjectSubControllerID;
    RegisterWithSubController();
    for (const auto& [key, record] : worldCells) {
        cellList4_.push_back(&CreateCopyOfWorldCell(*record));
        NullReferenceTypesOnCell(*record);
        cellList1_.push_back(record);
    }
    co_yield engine::NextFrame{};
    cellList3_.insert(cellList3_.end(), cellList1_.begin(), cellList1_.end());
    co_yield engine::NextFrame{};
    co_await SubController().AttachCellObjectsToCells(&cellList3_, primaryCellObjectSubControllerID);
    cellList3_.clear();
    // The new objects are activated before the copies are deactivated, so the old ones stay until
    // their replacements are there.
    co_await ActivateWorldCells();
    cellList1_.clear();
    co_await DeactivateWorldCells(&cellList4_);
    for (WorldCell* copy : cellList4_) worldCellPool_.AddObject(copy);
    co_await SubController().DetachAndProcessCellObjectsFromDeactivatedCells(&cellList4_, oldID);
    cellList4_.clear();
    SubController().DeRegister(oldID);
}

// The map is cleared last: if an earlier step throws, the records are still in it and
// RecoverFromFailedPass can give them objects again.
engine::Routine CellController::RemoveAllCellUsersAndCellObjects() {
    for (const auto& [key, record] : worldCells) cellList2_.push_back(record);
    co_yield engine::NextFrame{};
    co_await DeactivateWorldCells(&cellList2_);
    co_await DetatchCellObjects(&cellList2_);
    worldCells.Clear();
}

std::size_t CellController::RecoverFromFailedPass() {
    engine::Engine& engine = world.GetEngine();
    // The key alone does not decide, because a copy or a leaving cell can share its cell with the
    // record now in the map. The pointers must match as well.
    const auto inWorld = [this](WorldCell* c) {
        WorldCell* const* found = worldCells.Find(c->zeroBasedCellOnEndlessGrid);
        return found && *found == c;
    };
    // Records outside the map (leaving cells, copies) give their objects up for good.
    for (CellList* list : {&cellList1_, &cellList2_, &cellList3_, &cellList4_}) {
        for (WorldCell* c : *list) {
            if (inWorld(c)) continue;
            if (engine::SceneObject* o = c->DetachCellObjectFromCell()) engine.Destroy(*o);
            NullReferenceTypesOnCell(*c);
            // A refresh pools its copies before detaching their objects, so a record met here may
            // already be in the pool. Adding it twice would let one record be handed out for two
            // cells.
            bool pooled = false;
            for (std::size_t i = 0; i < worldCellPool_.Count() && !pooled; ++i) {
                WorldCell* p = worldCellPool_.GetObject();
                pooled = p == c;
                worldCellPool_.AddObject(p);
            }
            if (!pooled) worldCellPool_.AddObject(c);
        }
        list->clear();
    }
    std::size_t dropped = 0;
    // Runs backwards because Erase moves later entries down: of five cells, erasing entry 3 moves
    // entry 4 into its place, and that one was already handled.
    for (std::size_t i = worldCells.Count(); i-- > 0;) {
        WorldCell* record = worldCells.At(i).second;
        if (!record->primaryCellObject) {
            // The cells after the one that failed never had their turn: they get one more, alone.
            try {
                // A list of one keeps a failure to this cell, so the others still get their
                // objects.
                CellList one{record};
                SubController().AttachCellObjectsToCellsInSingleFrame(one, primaryCellObjectSubControllerID);
            } catch (const std::exception&) {  // NOLINT(bugprone-empty-catch): dropped below, and reported
            }
        }
        if (!record->primaryCellObject) {
            worldCells.Erase(record->zeroBasedCellOnEndlessGrid);
            NullReferenceTypesOnCell(*record);
            worldCellPool_.AddObject(record);
            ++dropped;
            continue;
        }
        NullAdditionalReferenceTypes(*record);  // links are made again below, from the cells that are left
        // A shift that failed may have moved the record and not yet its object.
        record->RepositionPrimaryCellObject();
        ActivateCell(*record, true, nullptr);
        cellList1_.push_back(record);
    }
    // Runs once, after the last drop, so that no cell is linked with one that is erased later in
    // the loop.
    if (PostActivationCellProcessing) PostActivationCellProcessing(&cellList1_).RunToEnd();
    cellList1_.clear();
    return dropped;
}

}  // namespace world
