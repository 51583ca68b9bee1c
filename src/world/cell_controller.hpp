#pragma once
// The cell controller of one world: it keeps the world's active cells as records keyed by their zero-based
// endless-grid cell, counts their users, and turns each batch of user changes into work spread over frames.
//
// At most one of its routines runs at a time; the world's update loop runs them one after another, and the
// world's other routines that use it first take the world. Records are pooled, never freed, while it lives.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/math.hpp"
#include "engine/core/routine.hpp"
#include "world/cell.hpp"
#include "world/cell_map.hpp"
#include "world/loaders.hpp"
#include "world/pools.hpp"
#include "world/world_cell.hpp"

namespace world {

class World;
class PrimaryCellObjectSubController;

/// Netted user counts per zero-based endless-grid cell.
using CellCounts = CellMap<std::int32_t>;

class CellController {
public:
    /// Registers the world with its sub-controller.
    explicit CellController(World& world);
    virtual ~CellController();
    CellController(const CellController&) = delete;
    CellController& operator=(const CellController&) = delete;

    std::int32_t primaryCellObjectSubControllerID = 0;

    bool DoStartingCellsNeedToBeActivated() const { return startingCellsWaiting_; }
    /// Set once the first cells were loaded; never cleared.
    bool AreWorldCellsLoaded() const { return loaded_; }
    bool UsersExists() const { return !worldCells.Empty(); }
    /// The active record of a zero-based endless-grid cell, or null.
    WorldCell* TryGetWorldCellOfEndlessGridCell(Cell cellOnEndlessGrid) const;
    /// The active records, in the order they became active.
    const CellMap<WorldCell*>& WorldCells() const { return worldCells; }

    void RegisterWithSubController();
    void DeRegisterWithSubController();

    engine::Routine AddAndRemoveCellUsers_ZeroBased(CellCounts* cellsToAddUsersTo, CellCounts* cellsToRemoveUsersFrom);
    engine::Routine AddCellUsers_ZeroBased(CellCounts* cellsToAddUsersTo);
    engine::Routine RemoveCellUsers_ZeroBased(CellCounts* cellsToRemoveUsersFrom);

    /// Creates the starting cells now; nothing is activated until `ActivateStartingCells`.
    void AddStartingCellUsers_ZeroBased(const std::vector<Cell>& cellsToAddUsersTo);
    /// Attaches and activates every starting cell within the call.
    void ActivateStartingCells();
    /// Moves every cell by the shift and applies the netted requests; in multi-frame mode the old objects stay in
    /// view, held by copies, until `RemovePreShiftWorld`.
    engine::Routine CreateNewShiftedWorld_ZeroBased(engine::Vector3 shiftAmount, CellCounts* cellsToAddUsersTo,
                                                    CellCounts* cellsToRemoveUsersFrom, Cell endlessGridShift);
    engine::Routine RemovePreShiftWorld();
    /// Re-places every cell around the world's desired origin cell.
    engine::Routine AddAndRemoveCellUsersAndResetPositionOfWorld_ZeroBased(CellCounts* cellsToAddUsersTo,
                                                                           CellCounts* cellsToRemoveUsersFrom);
    /// Gives every cell an object of the world's (new) group name, then removes the old ones.
    engine::Routine RefreshWorldWithNewGroupNameObjects();
    engine::Routine RemoveAllCellUsersAndCellObjects();

    /// After a routine of this controller ended in an exception: every record left without an object is given one
    /// at once, or dropped when that fails too; every one with an object is placed and shown; objects that no
    /// record keeps are destroyed; and the scratch lists are emptied. Returns how many cells were dropped.
    std::size_t RecoverFromFailedPass();

protected:
    using CellProcessing = std::function<engine::Routine(CellList*)>;
    CellProcessing PostActivationCellProcessing;
    CellProcessing PreDeactivationCellProcessing;
    CellProcessing PostDeactivationCellProcessing;

    World& world;
    CellMap<WorldCell*> worldCells;

    virtual std::unique_ptr<WorldCell> CreateNewWorldCell() { return std::make_unique<WorldCell>(); }
    virtual void CopyAdditionalWorldCellData(WorldCell& copyFrom, WorldCell& copyTo) {
        (void)copyFrom;
        (void)copyTo;
    }
    virtual void NullAdditionalReferenceTypes(WorldCell& cellToNull) { (void)cellToNull; }

private:
    PrimaryCellObjectSubController& SubController() const;
    WorldCell& NewRecord();
    /// From the pool when it holds one (its user count starting again at 0), else new.
    WorldCell& TakeRecord();
    Cell CommittedOriginCell() const;
    void SetWorldCellData(WorldCell& cell, Cell cellOnEndlessGrid, Cell originCell);
    void DetermineWhichCellsNeedToBeActivated(const CellCounts& add, Cell origin, CellList& cellsToActivate);
    void DetermineWhichCellsNeedToBeDeactivated(const CellCounts& remove, CellList& cellsToDeactivate);
    engine::Routine DeactivateWorldCells(CellList* cells);
    engine::Routine MatchDeactivatedCellObjectsWithCellsNeedingObject(CellList* deactivated, CellList* needing);
    engine::Routine DetatchCellObjects(CellList* cells);
    engine::Routine ActivateWorldCells();
    engine::Routine AttachCellObjectsAndActivateCells(bool executeSingleFrameShift);
    void ActivateCell(WorldCell& cell, bool runActionsAtOnce, std::vector<engine::Routine>* actions);
    WorldCell& CreateCopyOfWorldCell(WorldCell& cell);
    void NullReferenceTypesOnCell(WorldCell& cell);
    static void TransferCellObjectAndCellActions(WorldCell& needsObject, WorldCell& hasObject);
    void Rekey();

    std::vector<std::unique_ptr<WorldCell>> records_;  // every record, for stable addresses
    CellList cellList1_, cellList2_, cellList3_, cellList4_, allDictionaryCells_;
    Pool<WorldCell*> worldCellPool_;
    CellComparer cellComparer_;
    bool startingCellsWaiting_ = false;
    bool loaded_ = false;
};

/// The controller of terrain worlds: it links the tile of every activated cell with the tiles of its four grid
/// neighbours, and unlinks the tiles of deactivated cells.
class TerrainOrientedCellController final : public CellController {
public:
    explicit TerrainOrientedCellController(World& world);

protected:
    std::unique_ptr<WorldCell> CreateNewWorldCell() override { return std::make_unique<WorldCellWithTerrain>(); }
    void CopyAdditionalWorldCellData(WorldCell& copyFrom, WorldCell& copyTo) override;
    void NullAdditionalReferenceTypes(WorldCell& cellToNull) override;

private:
    engine::Routine SetTerrainNeighbors(CellList* activatedCells);
    engine::Routine ClearTerrainNeighbors(CellList* deactivatedCells);
    void SetCellNeighbors(WorldCellWithTerrain& cell);
    void ClearCellNeighbors(WorldCellWithTerrain& cell);
    void MayNeedReset(WorldCellWithTerrain& cell) { resetSet_.Set(cell.zeroBasedCellOnEndlessGrid, &cell); }

    /// Told apart by all three indices, so that stacked tiles of a 3D world are each re-linked.
    CellMap<WorldCellWithTerrain*> resetSet_{ThreeDimensionalCellComparer};
};

}  // namespace world
