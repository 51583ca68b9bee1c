#pragma once
// A block of cells kept in use on one world around a player, or around a fixed place when there is no player.
//
// The grid registers with its world as a user, adds a user to every cell of its block once its cells are loaded,
// and follows its player: a boundary monitor reports when the player leaves the inner area, and the block moves one
// cell per crossed axis (rebuilt around the player when that is not enough); it reports when the player leaves the
// active cell, and the grid raises CellPlayerIsInChanged. The grid takes part in its world's shifts, moving its
// player by the shift through its PlayerMover when it has one.
//
// Cells are one-based in the settings, the record and the events, and zero-based in what the grid exchanges with
// its world and its layout. Misuse raises InvalidOperationException (or the missing-component kind) with a text
// that names the operation and the grid's ID. Event argument objects are refilled for every raise: copy what you
// keep.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "activegrid/active_grid_cells.hpp"
#include "activegrid/active_grid_state.hpp"
#include "activegrid/boundary_monitor.hpp"
#include "activegrid/grid_actions.hpp"
#include "activegrid/player_mover.hpp"
#include "engine/core/event.hpp"
#include "engine/scene/component.hpp"
#include "engine/scene/fields.hpp"
#include "world/boundary.hpp"
#include "world/world.hpp"
#include "world/world_users.hpp"

namespace activegrid {

using world::BoundaryCrossed;

enum class ActiveGridType : std::int32_t { Outer_Ring_Grid = 0, Sectioned_Grid = 1 };
enum class Direction : std::int32_t { West = 0, East = 1, North = 2, South = 3, Up = 4, Down = 5 };

struct ActiveGridDimensions {
    std::int32_t innerAreaColumns = 1, innerAreaLayers = 1, innerAreaRows = 1, outerRingWidth = 1;
    ActiveGridDimensions(std::int32_t layers, std::int32_t rows, std::int32_t columns, std::int32_t ring)
        : innerAreaColumns(columns), innerAreaLayers(layers), innerAreaRows(rows), outerRingWidth(ring) {}
};

struct CellPlayerIsInChangedEventArgs {
    world::WorldCell* worldCellPlayerIsIn = nullptr;
    std::string reasonForNullWorldCell;
    Cell EndlessGridCellPlayerIsIn;  ///< one-based
    Cell WorldGridCellPlayerIsIn;    ///< one-based
};
struct PlayerMovedByGridEventArgs {
    engine::Ref<engine::SceneObject> Player;
};
struct WorldSyncedToChangedEventArgs {
    engine::Ref<world::World> OldWorld, NewWorld;
};

class ActiveGrid;

/// What a layout does for the grid. Every cell is zero-based.
class IActiveGridTypeSpecificLogic {
public:
    virtual ~IActiveGridTypeSpecificLogic() = default;
    virtual std::unique_ptr<ActiveGridCells> CreateActiveGridCells(Cell firstCell, world::WorldType worldType,
                                                                   std::int32_t layerOfSection,
                                                                   std::int32_t rowOfSection,
                                                                   std::int32_t columnOfSection) = 0;
    virtual Cell FindPrimaryCellInGridUsingFirstCellInInnerAreaOfGrid(const world::World& worldToUse,
                                                                      Cell firstCellInInnerAreaOfGrid) const = 0;
    virtual void CalculateInnerAreaBoundaries() = 0;
    virtual void CreateCellsForCurrentAction() = 0;
    virtual void GetAllCellsThatNeedOrHaveObjects(std::vector<Cell>& addCellsTo) const = 0;
    virtual void ReassignActiveGridCellIndexesUsingCellPlayerIsIn(Cell cellPlayerIsIn) = 0;
    virtual void ReassignActiveGridCellIndexesUsingPrimaryCell(Cell primaryCell) = 0;
    /// The cell the primary cell names: the block's first cell (outer ring) or its inner-area cell (sectioned).
    virtual Cell PrimaryCellOfBlock() const = 0;
    /// The outer-ring block's column, row and layer counts (1 layer on a two-dimensional block); 0 for a sectioned
    /// block.
    virtual std::int32_t ColumnsInUse() const = 0;
    virtual std::int32_t RowsInUse() const = 0;
    virtual std::int32_t LayersInUse() const = 0;
    /// Rings of cells between a zero-based cell and the inner area (0 inside it); -1 for a sectioned block.
    virtual std::int32_t DistanceFromInnerArea(Cell cell) const = 0;
    /// Moves the block one cell along the axis (+1 or -1), telling the world when the cells are loaded. Layers
    /// only on three-dimensional blocks: otherwise std::bad_cast, before anything changes.
    virtual void Shift(GridAxis axis, std::int32_t step) = 0;

    void ShiftActiveGridWest() { Shift(GridAxis::Column, -1); }
    void ShiftActiveGridEast() { Shift(GridAxis::Column, 1); }
    void ShiftActiveGridSouth() { Shift(GridAxis::Row, -1); }
    void ShiftActiveGridNorth() { Shift(GridAxis::Row, 1); }
    void ShiftActiveGridDown() { Shift(GridAxis::Layer, -1); }
    void ShiftActiveGridUp() { Shift(GridAxis::Layer, 1); }
};

class ActiveGrid final : public engine::Component, public world::IWorldShiftParticipant, public world::IIdentifiable {
public:
    // Set in the editor.
    std::int32_t activeGridID = 0;
    ActiveGridState activeGridState;
    engine::Ref<BoundaryMonitor> boundaryMonitor;
    engine::Ref<engine::SceneObject> player;
    engine::Ref<PlayerMover> playerMover;
    engine::Ref<world::World> world;
    ActiveGridType activeGridType = ActiveGridType::Outer_Ring_Grid;

    bool runtimeCreated = false;
    bool persistent = true;
    std::int32_t prototypeCreatedFrom = 0;
    std::string PersistentDataSaveKey;
    bool PlayerReadyToBeMoved = false;

    engine::Event<ActiveGrid&, const CellPlayerIsInChangedEventArgs&> CellPlayerIsInChanged;
    engine::Event<ActiveGrid&, const PlayerMovedByGridEventArgs&> PlayerMovedByGrid;
    engine::Event<ActiveGrid&, const WorldSyncedToChangedEventArgs&> WorldSyncedToChanged;

    ~ActiveGrid() override;

    // Properties.
    ActiveGridType GetActiveGridType() const { return activeGridType; }
    bool AreCellUsersEnabled() const { return activeGridState.cellObjectsEnabled; }
    bool AreCellUsersLoaded() const { return activeGridState.cellObjectsLoaded; }
    std::int32_t ID() const override { return activeGridID; }
    bool IsActiveGridPersistent() const override { return persistent; }
    bool IsInitialized() const { return initialized_; }
    bool IsBusy() const { return activeGridState.multiFrameActionExecuting; }
    engine::Ref<engine::SceneObject> Player() const { return player; }
    engine::Ref<PlayerMover> GetPlayerMover() const { return playerMover; }
    world::World* WorldSyncedTo() const { return world.TryGet(); }
    /// Zero-based; meaningful for a grid with a player and a world.
    Cell ActiveCell() const { return activeCell_; }
    const ActiveGridCells* Block() const { return activeGridCells_.get(); }
    const world::Boundary* InnerAreaBoundary() const { return innerAreaBoundary_.get(); }
    const world::Boundary* ActiveCellBoundary() const { return activeCellBoundary_.get(); }

    // Sizes of an outer-ring block; 0 (or -1 for the distance) without one.
    std::int32_t GetColumnsInUse() const;
    std::int32_t GetRowsInUse() const;
    std::int32_t GetLayersInUse() const;
    std::int32_t GetDistanceFromInnerAreaOfGrid(Cell cellOnEndlessGrid) const;

    // Set-up before initialization.
    void PreInitialize_SetPlayer(engine::Ref<engine::SceneObject> newPlayer, engine::Ref<PlayerMover> newPlayerMover);
    void PreInitialize_SetWorld(world::World& newWorld, bool overwriteWorldFromPersistentData);
    /// Builds the block, the boundaries and the monitor registrations; once. Raises the missing-component kind and
    /// stays uninitialized for a grid without a player that is asked to monitor, and ArgumentOutOfRangeException
    /// for dimensions the record could not be read back with.
    void Initialize(world::IWorldManager* componentManager);

    // Record.
    void ChangeActiveGridState(const ActiveGridState& newActiveGridState) { activeGridState = newActiveGridState; }
    std::string GetPersistentStringSaveData(std::string* builder = nullptr) const;
    void AppendPersistentDataToStringBuilder(std::string& builder) const;
    using TryGetWorld = std::function<world::World*(std::int32_t id)>;
    /// Applies a record before initialization; changes nothing when the record is damaged or names a world that
    /// cannot be found.
    void SetStateFromSaveData(std::string_view saveData, const TryGetWorld& tryGetWorldByID);
    bool HasPersistentData() const { return persistentDataSet_; }

    // Monitoring.
    void StartMonitoringOfActiveCellBoundary();
    void StartMonitoringOfInnerAreaAndWorldShiftBoundaries();
    void StopMonitoringOfActiveCellBoundary();
    void StopMonitoringOfInnerAreaAndWorldShiftBoundaries();
    void StopAllBoundaryMonitoring();
    void StartMonitoringIfNecessary();

    /// Moves a grid without a player one cell at once.
    void TryShiftGrid(Direction directionToShiftGrid);

    // Claiming and releasing the block's cells (active_grid_loading.cpp). The immediate forms do nothing on a
    // grid whose cells are already in that state; the routines raise their refusals from their first step.
    void TryLoadCellObjects();
    /// The start-up form: before the world's loop runs, the cells become its starting cells.
    void TryLoadCellObjectsASAP();
    engine::Routine TryLoadCellObjectsAndWaitForLoadToComplete();
    void TryUnloadCellObjects();
    engine::Routine TryUnloadCellObjectsAndWaitForUnloadToComplete();
    /// A placement on the terrain left by an action the last run did not complete, and a terrain to place on.
    bool DoesPlayerYPositionNeedUpdatingToTerrainLocation() const;
    void UpdatePlayerYPositionToTerrainLocation();
    /// Makes a one-based endless-grid cell the world's origin cell and places the block where the player will be;
    /// optionally moves the player. Only for the world's only user.
    engine::Routine TryMakeCellOriginCell(Cell cell, bool disablePlayerDuringChange, bool movePlayerAfterChange,
                                          std::optional<engine::Vector3> playerPositionAfterChange,
                                          bool setPlayerYPositionBasedOnTerrain, float playerYOffset,
                                          bool positionRelativeToOriginCell);
    /// Resizes an outer-ring block; refused for a sectioned grid, while busy, and (ArgumentOutOfRangeException) for
    /// dimensions the record could not be read back with (DimensionsFault).
    void TryChangeGridDimensions(ActiveGridDimensions newGridDimensions);

    // Moving the player and syncing to worlds (active_grid_moves.cpp): routines whose first step makes the checks.
    engine::Routine TryMovePlayerToLocation(engine::Vector3 location, bool completeMoveOnLoad,
                                            bool waitForCommandBeforeMovingPlayer, bool waitForOldObjectsToBeRemoved,
                                            bool setPlayerYPositionBasedOnTerrain, float playerYOffset);
    engine::Routine TryMovePlayerToLocationOnNewWorld(engine::Vector3 location, world::World* newWorldToSyncTo,
                                                      bool completeMoveOnLoad, bool waitForCommandBeforeMovingPlayer,
                                                      bool allowGridToForceWorldShifts,
                                                      bool waitForOldObjectsToBeRemoved,
                                                      bool setPlayerYPositionBasedOnTerrain, float playerYOffset);
    engine::Routine TrySyncToNewWorldAroundPlayer(world::World* newWorldToSyncTo, bool completeSyncOnLoad,
                                                  bool allowGridToForceWorldShifts, bool waitForOldObjectsToBeRemoved,
                                                  bool setPlayerYPositionBasedOnTerrain, float playerYOffset);
    engine::Routine TrySyncToNewWorld(world::World* newWorldToSyncTo, bool completeSyncOnLoad,
                                      Cell primaryCellOfGridOnNewWorld, bool allowGridToForceWorldShifts,
                                      bool waitForOldObjectsToBeRemoved, std::int32_t layerOfSection,
                                      std::int32_t rowOfSection, std::int32_t columnOfSection);
    engine::Routine TryDesyncFromCurrentWorld(bool completeDesyncOnLoad);
    void InitiatePendingMove() { activeGridState.delayMove = false; }
    void EnableInnerAreaBoundaryMonitoringWhenSynced();
    void DisableInnerAreaBoundaryMonitoringWhenSynced();
    void AllowGridToCauseWorldShiftsWhenSynced();
    void StopGridFromCausingWorldShiftsWhenSynced();

    // World-shift participation.
    bool IsReadyForWorldShiftPreparation() const override { return !IsBusy(); }
    void BlockOtherActionsUntilWorldShiftCompletes() override;
    void WorldShiftCommencing(engine::Vector3 amountOfShift) override;
    void OnWorldShifted(engine::Vector3, Cell, Cell) override {}
    engine::Routine WorldShiftComplete(Cell endlessGridResetAddition) override;
    void OnOriginCellChanged(Cell) override { activeGridState.waitingOnCellOriginUpdate = false; }
    void OnWorldDestroyed() override;

    // Destruction.
    void DestroyImmediately();
    engine::Routine DestroyAfterRemovingAllCellUsers();

    static void Describe(engine::Fields<ActiveGrid>& f);

private:
    friend class OuterRingGridLogic;
    friend class SectionedGridLogic;
    friend class ActionScope;

    void OnDestroy() override { PrepareForDestruction(); }
    bool WarningsSuppressed() const;
    void Warn(const std::string& message) const;
    world::WorldType TypeOfWorld() const;
    bool Is3D() const { return world && world->IsWorld3D(); }
    engine::Vector3 PlayerPosition() const { return player->transform.Position(); }

    void CreateMonitorIfMissing();
    void SetUpBlock();
    /// Re-anchors the block, or makes it, at the state's primary cell.
    void SetUpBlockFromPrimaryCell();
    bool IsPersistentDataAccurateGivenPlayerPosition() const;
    struct Sections {
        std::int32_t layer = 0, row = 0, column = 0;
    };
    /// The half of a zero-based cell a position lies in on each axis; the middle counts as the upper half.
    static Sections FindSectionPositionIsIn(Cell cell, engine::Vector3 position, const world::World& w);
    void SetSectionPlayerIsIn(Cell cellPlayerIsIn);
    void SetPostActionSection(Cell cell, engine::Vector3 position, const world::World& w);
    float GetYPositionToMovePlayerTo(engine::Vector3 location, bool setPlayerYPositionBasedOnTerrain,
                                     float playerYOffset) const;
    void CheckForCommonExceptions(std::string_view mainMethod, bool movePlayerAfterChange,
                                  std::string_view playerIsNotPresentErrorMessage,
                                  bool setPlayerYPositionBasedOnTerrain, const world::World* terrainWorld) const;
    void MakeSurePlayerIsPresent(std::string_view methodName, std::string_view whyPlayerMustBePresent) const;
    /// Passes when `terrainWorld`, the world the player will stand on, is a terrain world and cell objects are on.
    void MakeSurePlayerYPositionCanBeSetBasedOnTerrain(std::string_view methodName,
                                                       const world::World* terrainWorld) const;
    /// Refuses an uninitialized grid; false, with the same-world notice, when the grid is already on `newWorld`.
    bool IsSyncNeeded(std::string_view operation, const world::World* newWorld) const;
    void CheckNewWorld(std::string_view operation, world::World* newWorld, const char* playerReason,
                       bool setPlayerYPositionBasedOnTerrain) const;
    void SetStandardPreActionData(Cell firstCellInInnerAreaOfGridAtNewLocation, MultiFrameActionType actionType,
                                  bool complete, world::World& postActionWorld);
    void ApplyPostActionSections();
    struct Sync;
    static engine::Routine Move(engine::Ref<ActiveGrid> grid, MoveRequest request);
    static engine::Routine MoveOnNewWorld(engine::Ref<ActiveGrid> grid, MoveOnNewWorldRequest request);
    static engine::Routine SyncAroundPlayer(engine::Ref<ActiveGrid> grid, SyncAroundPlayerRequest request);
    static engine::Routine SyncAtCell(engine::Ref<ActiveGrid> grid, SyncRequest request);
    /// Makes the block the grid will have on the new world and, while cell objects are on, claims its cells there.
    static engine::Routine ClaimBlockOnNewWorld(engine::Ref<ActiveGrid> grid, Sync& sync, ActionScope& action);
    static engine::Routine SyncToNewWorld(engine::Ref<ActiveGrid> grid, Sync& sync, ActionScope& action,
                                          bool waitForOldObjects, TerrainPlacement placement);
    /// Waits for the command when asked, moves the player to the action's target and releases the old block.
    static engine::Routine MoveAndRemoveOldObjects(engine::Ref<ActiveGrid> grid, ActionScope& action,
                                                   const MoveRequest& move, bool needToRemoveOldObjects,
                                                   bool fireSyncEvent);
    static engine::Routine RemoveOldObject(engine::Ref<ActiveGrid> grid, ActionScope& action, bool waitForOldObjects);
    static engine::Routine MovePlayerViaPlayerMover(engine::Ref<ActiveGrid> grid, engine::Vector3 location,
                                                    bool fireSyncEventOnMove);
    static engine::Routine Desync(engine::Ref<ActiveGrid> grid, bool complete);
    static engine::Routine ChangeOriginCell(engine::Ref<ActiveGrid> grid, OriginChangeRequest request);
    void PostSync(Sync& sync, ActionScope& action);
    void SetupInnerAreaAndShiftBoundaryMonitors();
    void SetupActiveCellBoundary();
    void SetFirstAndLastCellInInnerArea();
    void ResetPrimaryCellIndexes();
    void RemoveClaimOnCurrentCells();

    void OnInnerAreaBoundaryCrossed(BoundaryCrossed eastOrWest, BoundaryCrossed northOrSouth,
                                    BoundaryCrossed topOrBottom);
    void RebuildGridAroundPlayer();
    void OnActiveCellBoundaryCrossed(BoundaryCrossed eastOrWest, BoundaryCrossed northOrSouth,
                                     BoundaryCrossed topOrBottom);
    void CheckIfActiveCellChangedAndReactAccordingly(Cell newActiveCell_ZeroBased);
    /// The first half of the check: takes the cell, re-places the active-cell boundary and fills the event's
    /// arguments; true when the cell changed and CellPlayerIsInChanged is due.
    bool UpdateActiveCell(Cell newActiveCell_ZeroBased);
    void OnActiveCellChanged();
    void UpdateCellPlayerIsInChangedEventArgs(world::World* worldPlayerSyncedTo);
    void OnCellPlayerIsInChanged();
    /// Raises WorldSyncedToChanged and, for a grid with a player, CellPlayerIsInChanged on the new world.
    void OnSyncedToNewWorld(world::World* oldWorld, world::World* newWorld);
    void OnPlayerMoved();

    void LoadCellObjects(bool immediately);
    void CheckLoad(std::string_view operation) const;
    void CheckUnload(std::string_view operation) const;
    /// The terrain's height under `position` on `on` plus `offset`; nothing where no active terrain cell lies.
    static std::optional<float> TerrainHeightAt(const world::World& on, engine::Vector3 position, float offset);
    void UpdateBlockToStoredDimensions();
    static engine::Routine LoadAndWait(engine::Ref<ActiveGrid> grid);
    static engine::Routine UnloadAndWait(engine::Ref<ActiveGrid> grid);

    /// Renumbers the block and the active cell after a shift; true when CellPlayerIsInChanged is due.
    bool AdjustForEndlessCellReset(Cell endlessGridResetAddition);
    bool MovesPlayerInThisShift() const;
    void EndAction();
    void PrepareForDestruction();
    void ReleaseMonitorRegistrations();
    void ReleaseWorldRegistration();
    static engine::Routine DestroyAfterRemovingAllCellUsersRoutine(engine::Ref<ActiveGrid> grid);
    static engine::Routine WorldShiftCompleteRoutine(engine::Ref<ActiveGrid> grid, Cell endlessGridResetAddition);

    bool initialized_ = false;
    bool persistentDataSet_ = false;
    bool movesPlayerInShift_ = true;
    // Monitoring switched on while an action ran, applied when it ends.
    bool pendingActiveCellStart_ = false, pendingInnerAreaStart_ = false;
    std::vector<Cell> cellsToRemoveUsersFrom_, cellsToAddUsersTo_;
    std::unique_ptr<ActiveGridCells> activeGridCells_;
    std::unique_ptr<world::Boundary> innerAreaBoundary_, activeCellBoundary_;
    Cell activeCell_;
    world::LiveRef<world::IWorldManager> componentManager_;
    std::unique_ptr<IActiveGridTypeSpecificLogic> activeGridTypeSpecificLogic_;
    // What the grid holds, and on whom: released exactly so, and only once.
    std::optional<std::int32_t> innerAreaAndWorldShiftBoundaryMonitorID_, activeCellBoundaryMonitorID_;
    engine::Ref<BoundaryMonitor> registeredMonitor_;
    std::optional<std::int32_t> worldRegistrationID_;
    engine::Ref<world::World> registeredWorld_;
    std::optional<CellPlayerIsInChangedEventArgs> cellPlayerIsInChangedEventArgs_;
    std::optional<PlayerMovedByGridEventArgs> playerMovedByGridEventArgs_;
    WorldSyncedToChangedEventArgs worldSyncedToChangedEventArgs_;
};

/// A component a game may put beside its grids for its own use; it does nothing by itself.
class ActiveGridResetter final : public engine::Component {
public:
    static void Describe(engine::Fields<ActiveGridResetter>&) {}
};

}  // namespace activegrid

namespace engine {
template <>
struct EnumNames<activegrid::ActiveGridType> {
    static constexpr std::string_view names[] = {"Outer_Ring_Grid", "Sectioned_Grid"};
};
}  // namespace engine
