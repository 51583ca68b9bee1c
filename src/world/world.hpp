#pragma once
// A streamed world: a world grid placed at a world origin and repeated without end, whose cells its users request.
//
// The world queues its users' requests, nets them per cell, and has its cell controller apply each batch over
// frames in its update loop; it answers position and cell questions; it moves its origin cell when a player passes
// its world-shift boundary or a user asks; and it writes and reads its saved record.
//
// The `update` flag is the one lock between the loop and the routines that need the world to themselves: one
// holder at a time, taken before it waits for the loop to be between passes, and never released by the loop.
// Routines that others drive hold the world by `Ref` and end once it is gone. The loop runs on the world's own
// object: keep that object active while the world streams, since deactivating it ends the loop where it stands.
//
// Misuse raises InvalidOperationException with a text that names the operation and the world's ID.

#include <cstdint>
#include <deque>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/math.hpp"
#include "engine/core/object.hpp"
#include "engine/core/routine.hpp"
#include "engine/scene/component.hpp"
#include "engine/scene/fields.hpp"
#include "world/boundary.hpp"
#include "world/cell.hpp"
#include "world/cell_controller.hpp"
#include "world/naming.hpp"
#include "world/plane.hpp"
#include "world/registration_handler.hpp"
#include "world/world_grid.hpp"
#include "world/world_users.hpp"

namespace world {

class PrimaryCellObjectSubController;

enum class WorldState : std::int32_t {
    Uninitialized = 0,
    Idle = 1,
    WaitingForRequest = 2,
    ProcessingRequest = 3,
    UpdatingWorldWithoutShift = 4,
    UpdatingWorldWithShift = 5,
    UpdatingWorldWithExplicitOriginCellUpdate = 6,
    CompletingWorldShift = 7
};

class World final : public engine::Component, public ICellObjectGroup, public IIdentifiable {
public:
    enum class CellOriginUpdateType : std::int32_t { None = 0, WorldShift = 1, ExplicitUpdate = 2 };

    // Settings.
    bool areColumnsEndless = false;
    bool areLayersEndless = false;
    bool areRowsEndless = false;
    bool keepWorldCenteredAroundOrigin = false;
    bool useThisObjectsPositionAsWorldOrigin = true;
    bool destroyObjectsOnPlay = true;
    bool performShiftActivationInSingleFrame = true;
    float loadCushion = 0.3f;  ///< seconds after each batch of removals; 0 or less: one frame
    float distanceOfEastAndWestShiftBoundaryFromOrigin = 0;
    float distanceOfWestBoundaryFromOrigin = 0;
    float distanceOfNorthAndSouthShiftBoundaryFromOrigin = 0;
    float distanceOfSouthBoundaryFromOrigin = 0;
    float distanceOfTopAndBottomShiftBoundaryFromOrigin = 0;
    float distanceOfBottomBoundaryFromOrigin = 0;
    std::shared_ptr<world::WorldGrid> worldGrid;
    engine::Ref<PrimaryCellObjectSubController> primaryCellObjectSubController;
    engine::Vector3 worldOrigin;
    std::int32_t worldID = 0;
    std::int32_t oneBasedOriginCellRow = 1;
    std::int32_t oneBasedOriginCellLayer = 1;
    std::int32_t oneBasedOriginCellColumn = 1;
    /// Editing previews, destroyed at initialization; nothing once removed.
    std::optional<std::vector<engine::Ref<engine::SceneObject>>> previewCellObjects =
        std::vector<engine::Ref<engine::SceneObject>>{};
    bool allowShifting = true;
    bool runtimeCreated = false;
    bool persistent = true;

    ~World() override;

    // Set-up and state.
    /// Initializes once; later calls only store the manager. Raises RequiredComponentNotFoundException (or the
    /// grid's WorldGridNotSetException) and stays uninitialized when a required part is missing.
    void Initialize(IWorldManager* componentManager);
    void PreInitialize_SetWorldOrigin(engine::Vector3 newWorldOrigin, bool overwriteWorldOriginFromPersistentData);
    void PreInitialize_SetGroupName(std::string newGroupName, bool overwriteNameFromPersistentData);
    void PreInitialize_SetOriginCell(Cell newOriginCell, bool overwriteOriginCellFromPersistentData);
    std::int32_t Register(IWorldUser& user);
    void DeRegister(std::int32_t registrationID);
    bool ArePersistentActiveGridsRegistered() const;
    std::int32_t GetNumberOfUsersRegistered() const { return users_.RegistrantsRegistered(); }

    const std::string& GroupName() const override { return groupName_ ? *groupName_ : empty_; }
    const INamingConvention& NamingConvention() const override { return *namingConvention_; }
    World& GroupWorld() override { return *this; }
    std::int32_t ID() const override { return worldID; }
    bool HaveWorldCellsBeenFullyLoaded() const { return cellController_ && cellController_->AreWorldCellsLoaded(); }
    bool AreColumnsEndless() const { return areColumnsEndless; }
    bool AreLayersEndless() const { return areLayersEndless; }
    bool AreRowsEndless() const { return areRowsEndless; }
    bool IsInitialized() const { return state_ != WorldState::Uninitialized; }
    bool IsIdle() const { return state_ == WorldState::Idle; }
    bool IsWorldPersistent() const { return persistent; }
    bool IsOriginCellUpdateInProgress() const { return originCellUpdateInProgress_; }
    bool IsWorld3D() const { return worldGrid && worldGrid->IsWorldGrid3D(); }
    bool IsWorldOriginCentered() const { return keepWorldCenteredAroundOrigin; }
    Cell OriginCell() const { return {oneBasedOriginCellRow, oneBasedOriginCellColumn, oneBasedOriginCellLayer}; }
    Cell ZeroBasedOriginCell() const { return OriginCell() - Cell(1, 1, 1); }
    Cell DesiredZeroBasedOriginCell() const { return desiredOrigin_; }
    engine::Vector3 OriginCellPosition() const { return worldOrigin; }
    engine::Vector3 WorldOrigin() const { return worldOrigin; }
    float OriginColumnPosition() const { return worldOrigin.x; }
    float OriginRowPosition() const { return originRowPosition_; }
    float OriginLayerPosition() const { return originLayerPosition_; }
    std::int32_t PrimaryCellObjectSubControllerID() const;
    world::WorldGrid* WorldGrid() const { return worldGrid.get(); }
    WorldState GetWorldState() const { return state_; }
    CellOriginUpdateType PendingOriginCellUpdate() const { return cellOriginUpdateType_; }
    const Boundary* WorldShiftBoundary() const { return worldShiftBoundary_ ? &*worldShiftBoundary_ : nullptr; }
    /// What a boundary monitor calls with the player's object when it is outside the world-shift boundary.
    void WorldShiftBoundaryCrossed(engine::Ref<engine::SceneObject> player);
    CellController* GetCellController() const { return cellController_.get(); }
    std::string persistentDataSaveKey;
    std::int32_t prototypeConstructedFrom = 0;

    // Queries (world_queries.cpp). The plain forms are one-based. Finding the cell of a position raises
    // std::invalid_argument for one that no walk can reach (not a number, or absurdly far from the origin).
    CellDimensions GetDimensionsOfWorldGridCell_ZeroBased(Cell worldGridCell) const;
    CellDimensions GetDimensionsOfEndlessGridCell_ZeroBased(Cell endlessGridCell) const;
    engine::Vector3 GetPositionOfEndlessGridCell_ZeroBased(Cell endlessGridCell) const;
    engine::Vector3 GetPositionOfEndlessGridCellUsingTheoreticalOriginCell_ZeroBased(Cell endlessGridCell,
                                                                                     Cell theoreticalOriginCell) const;
    Cell FindEndlessGridCellPositionIsInUsingTheoreticalOriginCell_ZeroBased(engine::Vector3 position,
                                                                             Cell theoreticalOriginCell) const;
    Cell FindEndlessGridCellPositionIsIn_ZeroBased(engine::Vector3 position) const;
    struct CellAndDisplacement {
        Cell cell;
        /// Row displacement in x, column in y, layer in z, whatever the plane.
        engine::Vector3 displacement;
    };
    CellAndDisplacement FindEndlessGridCellPositionIsInWithDisplacement_ZeroBased(engine::Vector3 position) const;
    struct PositionAndDimensions {
        engine::Vector3 position;
        CellDimensions dimensions;
    };
    PositionAndDimensions GetPositionAndDimensionsOfEndlessGridCell_ZeroBased(Cell endlessGridCell) const;
    Cell ConvertCellOnEndlessGridToCellOnWorldGrid_ZeroBased(Cell cellOnEndlessGrid) const;
    WorldCell* TryGetWorldCellAssociatedWithEndlessGridCell_ZeroBased(Cell endlessGridCell) const;

    CellDimensions GetDimensionsOfWorldGridCell(Cell c) const { return GetDimensionsOfWorldGridCell_ZeroBased(In(c)); }
    CellDimensions GetDimensionsOfEndlessGridCell(Cell c) const {
        return GetDimensionsOfEndlessGridCell_ZeroBased(In(c));
    }
    engine::Vector3 GetPositionOfEndlessGridCell(Cell c) const { return GetPositionOfEndlessGridCell_ZeroBased(In(c)); }
    engine::Vector3 GetPositionOfEndlessGridCellUsingTheoreticalOriginCell(Cell c, Cell origin) const {
        return GetPositionOfEndlessGridCellUsingTheoreticalOriginCell_ZeroBased(In(c), In(origin));
    }
    Cell FindEndlessGridCellPositionIsInUsingTheoreticalOriginCell(engine::Vector3 p, Cell origin) const {
        return Out(FindEndlessGridCellPositionIsInUsingTheoreticalOriginCell_ZeroBased(p, In(origin)));
    }
    Cell FindEndlessGridCellPositionIsIn(engine::Vector3 p) const {
        return Out(FindEndlessGridCellPositionIsIn_ZeroBased(p));
    }
    CellAndDisplacement FindEndlessGridCellPositionIsInWithDisplacement(engine::Vector3 p) const {
        CellAndDisplacement r = FindEndlessGridCellPositionIsInWithDisplacement_ZeroBased(p);
        r.cell = Out(r.cell);
        return r;
    }
    Cell FindWorldGridCellPositionIsIn(engine::Vector3 p) const {
        return Out(ConvertCellOnEndlessGridToCellOnWorldGrid_ZeroBased(FindEndlessGridCellPositionIsIn_ZeroBased(p)));
    }
    PositionAndDimensions GetPositionAndDimensionsOfEndlessGridCell(Cell c) const {
        return GetPositionAndDimensionsOfEndlessGridCell_ZeroBased(In(c));
    }
    Cell ConvertCellOnEndlessGridToCellOnWorldGrid(Cell c) const {
        return Out(ConvertCellOnEndlessGridToCellOnWorldGrid_ZeroBased(In(c)));
    }
    struct WorldCellLookup {
        WorldCell* worldCell = nullptr;
        std::optional<std::string> reasonForFailure;
        explicit operator bool() const { return worldCell != nullptr; }
    };
    WorldCellLookup TryGetWorldCellPositionIsIn(engine::Vector3 position) const;
    WorldCellLookup TryGetWorldCellAssociatedWithEndlessGridCell(Cell endlessGridCell) const;
    PlaneAxes::RowAndLayer GetRowAndLayerPositionOfCell(engine::Vector3 cellPosition) const;
    /// Usable before initialization: the grid laid out once with its first corner at the world origin.
    Cell InitIndependent_FindWorldGridCellPositionIsIn(engine::Vector3 position) const;
    Cell InitIndependent_FindWorldGridCellPositionIsIn(engine::Vector3 position, Cell theoreticalOriginCell) const;

    // Requests and the update loop (world_requests.cpp).
    void AddCellUsers(const std::vector<Cell>& oneBasedCells);
    void AddCellUsers_ZeroBased(const std::vector<Cell>& cells);
    void RemoveCellUsers(const std::vector<Cell>& oneBasedCells);
    void RemoveCellUsers_ZeroBased(const std::vector<Cell>& cells);
    /// The start-up path for the first cells, before the loop has run; empties the list it is given.
    void AddCellUsersImmediately(std::vector<Cell>& oneBasedCells);
    void AddCellUsersImmediately_ZeroBased(std::vector<Cell>& cells);
    /// Routines that queue, then end once the loop has applied a batch holding their requests; they end with the
    /// error of a pass that failed, and at once when the world is gone.
    engine::Routine AddCellUsersAndWaitForCellObjectsToBeLoaded(std::vector<Cell> oneBasedCells);
    engine::Routine AddCellUsers_ZeroBasedAndWaitForCellObjectsToBeLoaded(std::vector<Cell> cells);
    engine::Routine RemoveCellUsersAndWaitForCellObjectsToBeUnloaded(std::vector<Cell> oneBasedCells);
    engine::Routine RemoveCellUsers_ZeroBasedAndWaitForCellObjectsToBeUnloaded(std::vector<Cell> cells);
    void AwakeFromIdle();
    void UpdateLoadCushion(float newLoadCushion);
    /// The update flag: true while no routine holds the world.
    bool UpdateAllowed() const { return update_; }

    // Origin changes (world_shift.cpp).
    /// Asks for the zero-based endless-grid cell to become the origin cell; it takes the place of a pending shift
    /// that has not begun.
    void UpdateOriginCell(Cell explicitEndlessGridZeroBasedOriginCell);

    // Record, renaming, removal and destruction (world_record.cpp).
    std::string GetPersistentStringSaveData() const;
    std::string GetPersistentStringSaveData(std::string* builder) const;
    void AppendPersistentDataToStringBuilder(std::string& builder) const;
    /// Reads a record. Raises InvalidSaveDataException, changing nothing, for a record that is too short, or whose
    /// numbers overflow or are not finite.
    void SetStateFromSaveData(std::string_view saveData);
    void RemovePreviewObjects();
    engine::Routine ChangeGroupName(std::string newGroupName, bool refreshWorld);
    engine::Routine RemoveAllCellUsersAndCellObjects();
    /// Ends the world: tells its users, removes every cell and destroys the component.
    engine::Routine Destroy();

    static void Describe(engine::Fields<World>& f);

private:
    /// A world removed with its scene lets go of its sub-controller.
    void OnDestroy() override;
    void OnEnable() override;
    struct UserSlot {
        LiveRef<IWorldUser> user;
        explicit operator bool() const { return static_cast<bool>(user); }
        IWorldUser& operator*() const { return *user.Get(); }
    };
    using UserPtr = std::shared_ptr<UserSlot>;

    Cell In(Cell oneBased) const { return CellExtensions::ConvertTo0Based(oneBased, IsWorld3D()); }
    Cell Out(Cell zeroBased) const { return CellExtensions::ConvertTo1Based(zeroBased, IsWorld3D()); }
    void RequireInitialized(std::string_view operation, bool twoLineBreaks = false) const;
    bool WarningsSuppressed() const;
    std::string FindReasonForFailedWorldCellGetAttempt(Cell endlessGridCell) const;
    void Enqueue(std::deque<Cell>& queue, const std::vector<Cell>& cells, bool oneBased);
    void ProcessAddRequest(Cell cell);
    void ProcessRemoveRequest(Cell cell);
    bool Droppable(Cell cell) const;
    engine::Routine UpdateLoop();
    engine::Routine RunControllerPass(engine::Routine pass);
    static engine::Routine WaitForBatch(engine::Ref<World> world, std::uint64_t target, std::uint64_t failures);
    static engine::Routine QueueAndWait(engine::Ref<World> world, std::vector<Cell> cells, bool add, bool oneBased,
                                        const char* operation);
    /// The loop's `update` flag as one routine holds it; given back when the holder's frame ends, however it ends.
    struct Hold {
        engine::Ref<World> world;
        bool held = false;
        explicit Hold(engine::Ref<World> w) : world(w) {}
        Hold(const Hold&) = delete;
        Hold& operator=(const Hold&) = delete;
        ~Hold();
    };
    static engine::Routine TakeWorld(Hold& hold);

    bool CheckForPreparedness(CellOriginUpdateType type);
    engine::Routine CarryOutWorldShift();
    engine::Routine CarryOutExplicitUpdate();
    void ComputeShift(engine::Vector3 playerPosition, Boundary::Crossings crossed, engine::Vector3& shiftAmount);
    void CommitOriginCellChange();
    void ReleaseBlockedGrids();
    void RenumberQueued(Cell endlessGridShift);

    static engine::Routine ChangeGroupNameRoutine(engine::Ref<World> world, std::string name, bool refresh);
    static engine::Routine RemoveAllRoutine(engine::Ref<World> world);
    static engine::Routine DestroyRoutine(engine::Ref<World> world);
    void ChangeNameAndUpdatePrimaryCellObjectSubController(std::string newGroupName);

    WorldState state_ = WorldState::Uninitialized;
    std::optional<std::string> groupName_;
    std::string empty_;
    std::shared_ptr<const INamingConvention> namingConvention_;
    float originRowPosition_ = 0, originLayerPosition_ = 0;
    bool originCellUpdateInProgress_ = false;
    CellOriginUpdateType cellOriginUpdateType_ = CellOriginUpdateType::None;
    bool checkedUsersForPreparednessAtLeastOnce_ = false;
    bool update_ = true;
    bool ignoreGroupNameInPersistentData_ = false, ignoreWorldOriginInPersistentData_ = false,
         ignoreOriginCellInPersistentData_ = false;
    bool persistentDataSet_ = false;
    Cell newEndlessGridZeroBasedOriginCell_;
    LiveRef<IWorldManager> componentManager_;
    CellCounts addRequestBuffer_, removeRequestBuffer_;
    WorldGridBase::EmptyTest isCellEmpty_;
    InBoundsChecker inBoundsChecker_;
    std::vector<LiveRef<IWorldShiftParticipant>> usersPreparedForOriginCellChange_, usersUnpreparedForOriginCellChange_;
    PlaneAxes axes_;
    std::deque<Cell> cellsToRemoveUsersFrom_, cellsToAddUsersTo_;
    RegistrationHandler<UserPtr> users_;
    std::optional<float> waitForSeconds_;
    engine::Ref<engine::SceneObject> transformToUseToCalculateShift_;
    Cell desiredOrigin_;
    Cell endlessGridCellShift_;
    std::unique_ptr<CellController> cellController_;
    std::optional<Boundary> worldShiftBoundary_;
    bool destroyed_ = false;

    // What waiters follow: requests queued and taken, the requests taken when the last pass ended, and failures.
    std::uint64_t requestsQueued_ = 0, requestsTaken_ = 0, requestsApplied_ = 0;
    std::uint64_t failedPasses_ = 0;
    std::exception_ptr lastFailure_;
};

}  // namespace world
