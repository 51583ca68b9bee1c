/*
 * Keeps a record for each endless-grid cell in use, counts its users, and loads or unloads its
 * object as the count leaves or reaches zero. Work is spread over frames by routines that pass
 * cells through shared lists: cellList1_ holds new cells, cellList2_ leaving ones, cellList3_
 * those still without an object, and cellList4_ staying cells to be moved. These lists live across
 * the waits, so overlapping runs would mix their cells. Leaving objects are reused for matching
 * new cells before the sub-controller is asked to detach or attach the rest.
 */
#include "world/cell_controller.hpp"

#include "world/sub_controllers.hpp"
#include "world/world.hpp"

namespace world {

// The map is rebuilt with the comparer for the world's type, because two-dimensional worlds ignore
// the layer in equality and hash. The world needs its grid and sub-controller set before this
// runs.
CellController::CellController(World& w) : world(w), cellComparer_(CellComparer::For(w.WorldGrid()->worldType)) {
    worldCells = CellMap<WorldCell*>(cellComparer_);
    RegisterWithSubController();
}

CellController::~CellController() = default;

PrimaryCellObjectSubController& CellController::SubController() const { return *world.primaryCellObjectSubController; }

void CellController::RegisterWithSubController() {
    primaryCellObjectSubControllerID = world.primaryCellObjectSubController->Register(world);
}

// The sub-controller may already be gone, in which case there is nothing to leave.
void CellController::DeRegisterWithSubController() {
    if (PrimaryCellObjectSubController* sub = world.primaryCellObjectSubController.TryGet())
        sub->DeRegister(primaryCellObjectSubControllerID);
}

WorldCell* CellController::TryGetWorldCellOfEndlessGridCell(Cell c) const {
    WorldCell* const* found = worldCells.Find(c);
    return found ? *found : nullptr;
}

// The records stay in records_, while the map, the lists and the pool pass plain pointers to them.
WorldCell& CellController::NewRecord() {
    records_.push_back(CreateNewWorldCell());
    return *records_.back();
}

// A pooled record keeps its old contents apart from the user count, so the caller must fill in the
// rest.
WorldCell& CellController::TakeRecord() {
    if (worldCellPool_.PoolIsEmpty()) return NewRecord();
    WorldCell& cell = *worldCellPool_.GetObject();
    cell.users = 0;
    return cell;
}

Cell CellController::CommittedOriginCell() const { return world.ZeroBasedOriginCell(); }

// Endless row -1, column 4 is stored one-based as 0 and 5. Size and offset come from the matching
// world-grid cell, whereas the position depends on the endless cell and the given origin.
void CellController::SetWorldCellData(WorldCell& cell, Cell e, Cell origin) {
    const bool is3D = world.IsWorld3D();
    cell.zeroBasedCellOnEndlessGrid = e;
    cell.oneBasedCellOnEndlessGrid = CellExtensions::ConvertTo1Based(e, is3D);
    const Cell w = world.ConvertCellOnEndlessGridToCellOnWorldGrid_ZeroBased(e);
    cell.oneBasedCellOnWorldGrid = CellExtensions::ConvertTo1Based(w, is3D);
    cell.position = world.GetPositionOfEndlessGridCellUsingTheoreticalOriginCell_ZeroBased(e, origin);
    cell.dimensions = world.GetDimensionsOfWorldGridCell_ZeroBased(w);
    cell.offset = world.WorldGrid()->GetOffsetCalculator().CalculateOffset(cell.dimensions);
    // Makes ActivateCell place the object before showing it.
    cell.positioned = false;
}

// Only cells without a record reach the output list. A cell with 2 users that gains 1 just goes to
// 3. New records enter the map at once, before they have an object.
void CellController::DetermineWhichCellsNeedToBeActivated(const CellCounts& add, Cell origin, CellList& out) {
    for (const auto& [cell, count] : add) {
        if (WorldCell* active = TryGetWorldCellOfEndlessGridCell(cell)) {
            active->AddUsers(count);
            continue;
        }
        WorldCell& record = TakeRecord();
        record.AddUsers(count);
        SetWorldCellData(record, cell, origin);
        worldCells.Set(cell, &record);
        out.push_back(&record);
    }
}

// Cells without a record are skipped. At zero users the record leaves the map but keeps its
// object, which the later steps still need.
void CellController::DetermineWhichCellsNeedToBeDeactivated(const CellCounts& remove, CellList& out) {
    for (const auto& [cell, count] : remove) {
        WorldCell* record = TryGetWorldCellOfEndlessGridCell(cell);
        if (!record) continue;
        record->RemoveUsers(count);
        if (record->DoesCellHaveUsers()) continue;
        worldCells.Erase(cell);
        out.push_back(record);
    }
}

engine::Routine CellController::DeactivateWorldCells(CellList* cells) {
    if (PreDeactivationCellProcessing) co_await PreDeactivationCellProcessing(cells);
    const bool actions = SubController().useCellActions;
    for (std::size_t i = 0; i < cells->size(); ++i) {
        WorldCell& cell = *(*cells)[i];
        if (actions && cell.cellActions) {
            // Iterates over a copy, since the cell's own list could change while an action is
            // being awaited. The actions finish before the object is switched off.
            const auto list = *cell.cellActions;
            for (const auto& action : list)
                if (CellAction* a = action.TryGet()) co_await a->DoStuffBeforeCellIsDeactivated(&cell);
        }
        if (engine::SceneObject* o = cell.primaryCellObject.TryGet()) o->SetActive(false);
        co_yield engine::NextFrame{};
    }
    if (PostDeactivationCellProcessing) co_await PostDeactivationCellProcessing(cells);
}

// Hands the object of a leaving cell to an arriving one that shows the same world-grid cell,
// sparing a detach and an attach. On a grid 3 columns wide, endless column 0 leaving and column 3
// arriving are such a pair.
engine::Routine CellController::MatchDeactivatedCellObjectsWithCellsNeedingObject(CellList* deactivated,
                                                                                  CellList* needing) {
    // Runs from the back so that erasing entry i does not shift the entries still to be visited.
    for (std::size_t i = deactivated->size(); i-- > 0;) {
        WorldCell& leaving = *(*deactivated)[i];
        for (std::size_t j = 0; j < needing->size(); ++j) {
            WorldCell& arriving = *(*needing)[j];
            if (!cellComparer_.Equals(arriving.CellOnWorldGrid(), leaving.CellOnWorldGrid())) continue;
            TransferCellObjectAndCellActions(arriving, leaving);
            needing->erase(needing->begin() + static_cast<std::ptrdiff_t>(j));
            worldCellPool_.AddObject(&leaving);
            deactivated->erase(deactivated->begin() + static_cast<std::ptrdiff_t>(i));
            // The leaving cell has given its object away and has been erased, so it must not be
            // matched again.
            break;
        }
        co_yield engine::NextFrame{};
    }
}

engine::Routine CellController::DetatchCellObjects(CellList* cells) {
    for (WorldCell* cell : *cells) worldCellPool_.AddObject(cell);
    co_await SubController().DetachAndProcessCellObjectsFromDeactivatedCells(cells, primaryCellObjectSubControllerID);
    // Cleared only after the sub-controller has finished, as it works from this list.
    cells->clear();
}

// The cell must already have its object. With runActionsAtOnce the actions finish inside this call
// and the vector is not used; otherwise they are queued there for the caller to await.
void CellController::ActivateCell(WorldCell& cell, bool runActionsAtOnce, std::vector<engine::Routine>* actions) {
    if (!cell.positioned) cell.RepositionPrimaryCellObject();
    engine::SceneObject& object = *cell.primaryCellObject;
    if (!object.ActiveSelf()) object.SetActive(true);
    if (!SubController().useCellActions) return;
    std::vector<engine::Ref<CellAction>> found;
    for (CellAction* a : object.GetComponents<CellAction>()) found.emplace_back(a);
    cell.cellActions = std::move(found);
    for (const auto& a : *cell.cellActions) {
        if (!a) continue;
        engine::Routine r = a->DoStuffAfterCellIsActivated(&cell);
        if (runActionsAtOnce)
            r.RunToEnd();
        else
            actions->push_back(std::move(r));
    }
}

// Shows one cell per frame and waits for its actions before going on to the next.
engine::Routine CellController::ActivateWorldCells() {
    std::vector<engine::Routine> actions;
    for (std::size_t i = 0; i < cellList1_.size(); ++i) {
        actions.clear();
        ActivateCell(*cellList1_[i], false, &actions);
        for (engine::Routine& r : actions) co_await std::move(r);
        co_yield engine::NextFrame{};
    }
    if (PostActivationCellProcessing) PostActivationCellProcessing(&cellList1_).RunToEnd();
}

engine::Routine CellController::AttachCellObjectsAndActivateCells(bool executeSingleFrameShift) {
    // Empty when reused objects covered every new cell.
    if (!cellList3_.empty()) {
        co_await SubController().AttachCellObjectsToCells(&cellList3_, primaryCellObjectSubControllerID);
        cellList3_.clear();
    }
    if (!executeSingleFrameShift) {
        co_await ActivateWorldCells();
        cellList1_.clear();
        co_return;
    }
    // The staying objects move and the new cells appear in one frame.
    for (WorldCell* cell : cellList4_)
        if (cell->primaryCellObject) cell->RepositionPrimaryCellObject();
    cellList4_.clear();
    // Running to the end drains the routine's frame waits, so all new cells appear now instead of
    // one per frame.
    ActivateWorldCells().RunToEnd();
    cellList1_.clear();
}

engine::Routine CellController::AddAndRemoveCellUsers_ZeroBased(CellCounts* add, CellCounts* remove) {
    const Cell origin = CommittedOriginCell();
    // Adding comes before removing so that a cell in both sets stays loaded: with 1 user it goes
    // to 2 and back to 1. The other order would reach zero and unload it.
    DetermineWhichCellsNeedToBeActivated(*add, origin, cellList1_);
    co_yield engine::NextFrame{};
    DetermineWhichCellsNeedToBeDeactivated(*remove, cellList2_);
    co_yield engine::NextFrame{};
    co_await DeactivateWorldCells(&cellList2_);
    // A copy is needed because matching takes cells out of cellList3_, while cellList1_ must keep
    // every new cell for activation.
    cellList3_.insert(cellList3_.end(), cellList1_.begin(), cellList1_.end());
    co_yield engine::NextFrame{};
    co_await MatchDeactivatedCellObjectsWithCellsNeedingObject(&cellList2_, &cellList3_);
    if (!cellList2_.empty()) co_await DetatchCellObjects(&cellList2_);
    co_await AttachCellObjectsAndActivateCells(false);
    loaded_ = true;
}

// Nothing leaves here, so there are no objects to reuse and each new cell goes to the
// sub-controller.
engine::Routine CellController::AddCellUsers_ZeroBased(CellCounts* add) {
    DetermineWhichCellsNeedToBeActivated(*add, CommittedOriginCell(), cellList1_);
    co_yield engine::NextFrame{};
    cellList3_.insert(cellList3_.end(), cellList1_.begin(), cellList1_.end());
    co_yield engine::NextFrame{};
    co_await AttachCellObjectsAndActivateCells(false);
    loaded_ = true;
}

// With no arriving cells there is nothing to match, so every leaving object is detached.
engine::Routine CellController::RemoveCellUsers_ZeroBased(CellCounts* remove) {
    DetermineWhichCellsNeedToBeDeactivated(*remove, cellList2_);
    co_yield engine::NextFrame{};
    co_await DeactivateWorldCells(&cellList2_);
    co_await DetatchCellObjects(&cellList2_);
}

// The copy refers to the same object as the original, starts with no users and is not entered in
// the map.
WorldCell& CellController::CreateCopyOfWorldCell(WorldCell& cell) {
    WorldCell& copy = TakeRecord();
    copy.dimensions = cell.dimensions;
    copy.position = cell.position;
    copy.zeroBasedCellOnEndlessGrid = cell.zeroBasedCellOnEndlessGrid;
    copy.oneBasedCellOnEndlessGrid = cell.oneBasedCellOnEndlessGrid;
    copy.oneBasedCellOnWorldGrid = cell.oneBasedCellOnWorldGrid;
    copy.primaryCellObject = cell.primaryCellObject;
    copy.cellActions = cell.cellActions;
    copy.offset = cell.offset;
    copy.positioned = cell.positioned;
    CopyAdditionalWorldCellData(cell, copy);
    return copy;
}

void CellController::NullReferenceTypesOnCell(WorldCell& cell) {
    cell.primaryCellObject.Reset();
    cell.cellActions.reset();
    NullAdditionalReferenceTypes(cell);
}

void CellController::TransferCellObjectAndCellActions(WorldCell& needsObject, WorldCell& hasObject) {
    needsObject.primaryCellObject = hasObject.primaryCellObject;
    needsObject.cellActions = std::move(hasObject.cellActions);
    hasObject.primaryCellObject.Reset();
    // A moved-from optional still holds a value, so it has to be emptied explicitly.
    hasObject.cellActions.reset();
}

// Rebuilds the map after the records' endless cells have changed. All entries are collected and
// cleared first: if columns 0 and 1 each moved up by one, writing in place would overwrite the
// entry at 1 before it was read.
void CellController::Rekey() {
    allDictionaryCells_.clear();
    for (const auto& [cell, record] : worldCells) allDictionaryCells_.push_back(record);
    worldCells.Clear();
    for (WorldCell* record : allDictionaryCells_) worldCells.Set(record->zeroBasedCellOnEndlessGrid, record);
    allDictionaryCells_.clear();
}

}  // namespace world
