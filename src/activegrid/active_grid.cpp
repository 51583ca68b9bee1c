// Active grid: settings, set-up before initialization, initialization, its record and its size queries.

#include "activegrid/active_grid.hpp"

#include <fmt/format.h>

#include "activegrid/grid_layouts.hpp"
#include "activegrid/grid_messages.hpp"
#include "activegrid/sectioned_logic.hpp"
#include "engine/scene/engine.hpp"
#include "world/errors.hpp"

namespace activegrid {

// Carries a grid from its settings or a saved record to a working block of cells on a world.
// Before initialization, the player, the world and a record can be put in place; Initialize then
// checks the settings, registers with the boundary monitor, picks the layout logic, registers with
// the world, builds the block and finally sets the boundaries that follow the player. The state
// keeps the primary cell one-based while the block and the world work zero-based, so conversions
// by Cell(1, 1, 1) sit where the two meet. Saving reads the same state back out, and the size
// queries depend on the block having been built.
ActiveGrid::~ActiveGrid() = default;

void ActiveGrid::Describe(engine::Fields<ActiveGrid>& f) {
    f("activeGridID", &ActiveGrid::activeGridID)("activeGridState", &ActiveGrid::activeGridState)(
        "boundaryMonitor", &ActiveGrid::boundaryMonitor)("player", &ActiveGrid::player)(
        "playerMover", &ActiveGrid::playerMover)("world", &ActiveGrid::world)(
        "activeGridType", &ActiveGrid::activeGridType)("persistent", &ActiveGrid::persistent);
}

// Covers the settings, the one-based primary cell and the section. Values the grid works out
// itself, such as idOfSyncedToWorld and the first and last inner-area cells, are not bound here.
void ActiveGridState::Describe(engine::Fields<ActiveGridState>& f) {
    f("cellObjectsEnabled", &ActiveGridState::cellObjectsEnabled)("monitorInnerAreaBoundaries",
                                                                  &ActiveGridState::monitorInnerAreaBoundaries)(
        "monitorWorldShiftBoundaries", &ActiveGridState::monitorWorldShiftBoundaries)(
        "innerLayers", &ActiveGridState::innerLayers)("innerRows", &ActiveGridState::innerRows)(
        "innerColumns", &ActiveGridState::innerColumns)("outerRingWidth", &ActiveGridState::outerRingWidth)(
        "primaryCellLayer", &ActiveGridState::primaryCellLayer)("primaryCellRow", &ActiveGridState::primaryCellRow)(
        "primaryCellColumn", &ActiveGridState::primaryCellColumn)("layerOfSection", &ActiveGridState::layerOfSection)(
        "rowOfSection", &ActiveGridState::rowOfSection)("columnOfSection", &ActiveGridState::columnOfSection)(
        "setPlayerYPositionUsingTerrainHeight", &ActiveGridState::setPlayerYPositionUsingTerrainHeight)(
        "playerYOffsetWhenSettingBasedOnTerrainHeight", &ActiveGridState::playerYOffsetWhenSettingBasedOnTerrainHeight)(
        "completeActionNextSessionIfGameExitsBeforeActionCompletes",
        &ActiveGridState::completeActionNextSessionIfGameExitsBeforeActionCompletes)(
        "ignoreWorldInPersistentData", &ActiveGridState::ignoreWorldInPersistentData);
}

// Without a component manager there is nobody to ask, so warnings are logged.
bool ActiveGrid::WarningsSuppressed() const { return componentManager_ && componentManager_->SuppressWarnings(); }

void ActiveGrid::Warn(const std::string& message) const {
    if (!WarningsSuppressed()) GetEngine().GetLog().Warning(message);
}

world::WorldType ActiveGrid::TypeOfWorld() const { return world->WorldGrid()->GetWorldType(); }

// The test is on the block, not on the layout logic: a grid initialized without a world has its
// logic but no block, and reports 0.
std::int32_t ActiveGrid::GetColumnsInUse() const {
    return activeGridCells_ ? activeGridTypeSpecificLogic_->ColumnsInUse() : 0;
}
std::int32_t ActiveGrid::GetRowsInUse() const {
    return activeGridCells_ ? activeGridTypeSpecificLogic_->RowsInUse() : 0;
}
std::int32_t ActiveGrid::GetLayersInUse() const {
    return activeGridCells_ ? activeGridTypeSpecificLogic_->LayersInUse() : 0;
}
// Takes a one-based cell and converts it, because the layout counts from zero. The answer is -1
// while there is no block, the same value a sectioned block gives.
std::int32_t ActiveGrid::GetDistanceFromInnerAreaOfGrid(Cell cellOnEndlessGrid) const {
    if (!activeGridCells_) return -1;
    return activeGridTypeSpecificLogic_->DistanceFromInnerArea(
        world::CellExtensions::ConvertTo0Based(cellOnEndlessGrid, Is3D()));
}

void ActiveGrid::PreInitialize_SetPlayer(engine::Ref<engine::SceneObject> newPlayer,
                                         engine::Ref<PlayerMover> newPlayerMover) {
    player = newPlayer;
    // A mover is kept only together with a player; passing a null player clears both.
    playerMover = newPlayer ? newPlayerMover : engine::Ref<PlayerMover>();
}

// Both refusals come before the first assignment, so a failed call leaves the grid as it was. A
// persistent grid needs a persistent world because its record names the world by ID, and
// AppendPersistentDataToStringBuilder supplies that ID only for a persistent world.
void ActiveGrid::PreInitialize_SetWorld(world::World& newWorld, bool overwriteWorldFromPersistentData) {
    if (IsInitialized())
        throw world::InvalidOperationException(fmt::format(
            "PreInit_SetWorld call on Active Grid with ID{} failed. The Active Grid has already been initialized, and "
            "this method must be called before it has been initialized.",
            activeGridID));
    if (persistent && !newWorld.IsWorldPersistent())
        throw InvalidPersistenceException(fmt::format(
            "PreInit_SetWorld call on Active Grid with ID {} failed. The Active Grid is persistent, but the "
            "World you are trying to set (ID = {}) is not. This is not allowed.",
            activeGridID, newWorld.ID()));
    // The flag is stored even when the world is not taken. SetStateFromSaveData consults the flag
    // in the parsed state to decide whether a world set beforehand stays when the record yields
    // none.
    activeGridState.ignoreWorldInPersistentData = overwriteWorldFromPersistentData;
    // Once a record has been applied, its choice of world wins unless the caller asked to
    // overwrite it.
    if (!persistentDataSet_ || overwriteWorldFromPersistentData) {
        world = newWorld;
        activeGridState.idOfSyncedToWorld = newWorld.ID();
    }
}

// The order matters: the checks that can refuse come before initialized_ is set, so a refused grid
// can be corrected and initialized again. Later calls may still replace the manager but otherwise
// do nothing. Without a world the method stops after the monitor registrations and the layout
// logic, leaving no block and no world registration.
void ActiveGrid::Initialize(world::IWorldManager* componentManager) {
    if (componentManager) componentManager_ = componentManager;
    if (IsInitialized()) return;
    // Settings that the record could not be read back with would fail every later start: refuse them now.
    const ActiveGridState& s = activeGridState;
    if (const auto fault = DimensionsFault(s.innerLayers, s.innerRows, s.innerColumns, s.outerRingWidth, Is3D()))
        throw ArgumentOutOfRangeException(Refusal("Initialize", activeGridID, " " + *fault));
    if (!world)
        Warn(
            fmt::format("Active Grid with ID {} Initialized, but the Active Grid is missing a World component. The "
                        "grid will sit idle until you sync it to a world. Remember, you can set a world before the "
                        "grid is initialized via the PreInitializeSetWorld method.",
                        activeGridID));
    if (player) {
        // These event arguments exist only for a grid with a player, since both events are about
        // that player.
        cellPlayerIsInChangedEventArgs_.emplace();
        playerMovedByGridEventArgs_ = PlayerMovedByGridEventArgs{player};
    } else if (activeGridState.monitorInnerAreaBoundaries || activeGridState.monitorWorldShiftBoundaries) {
        throw world::RequiredComponentNotFoundException(fmt::format(
            "Active Grid with ID {} Initialized, but the Active Grid is missing a Player component. Inner Area "
            "Boundaries and/or World Shift Boundaries cannot be monitored when a player is not present.",
            activeGridID));
    }
    worldSyncedToChangedEventArgs_ = {};
    initialized_ = true;
    if (player) {
        CreateMonitorIfMissing();
        // The monitor actually registered with is remembered apart from the public boundaryMonitor
        // field, which can be reassigned, so the IDs below stay paired with their issuer.
        registeredMonitor_ = boundaryMonitor;
        // Two registrations for the same player: this one serves the inner area as its dynamic
        // boundary and the world shift as its static one, the next serves the active cell. Both
        // start with no boundaries or callbacks; the two set-up methods fill them in once the
        // block and the active cell are known.
        innerAreaAndWorldShiftBoundaryMonitorID_ =
            boundaryMonitor->Register(player, nullptr, nullptr, nullptr, nullptr);
        activeCellBoundaryMonitorID_ = boundaryMonitor->Register(player, nullptr, nullptr, nullptr, nullptr);
    }
    // The logic is made before the world check, so a grid that starts without a world already has
    // its layout.
    if (activeGridType == ActiveGridType::Outer_Ring_Grid)
        activeGridTypeSpecificLogic_ = std::make_unique<OuterRingGridLogic>(*this);
    else
        activeGridTypeSpecificLogic_ = std::make_unique<SectionedGridLogic>(*this);
    if (!world) return;
    // A grid wired to its world in the scene is synced to that world: the record names it.
    activeGridState.idOfSyncedToWorld = world->ID();
    world->Initialize(componentManager_.Get());
    worldRegistrationID_ = world->Register(*this);
    registeredWorld_ = world;
    // The block must exist before the inner-area boundaries are set, because
    // SetFirstAndLastCellInInnerArea reads it without a check.
    SetUpBlock();
    if (!player) return;
    if (activeGridState.monitorInnerAreaBoundaries || activeGridState.monitorWorldShiftBoundaries)
        SetupInnerAreaAndShiftBoundaryMonitors();
    // Must precede SetupActiveCellBoundary, which places its edges around activeCell_.
    activeCell_ = world->FindEndlessGridCellPositionIsIn_ZeroBased(PlayerPosition());
    SetupActiveCellBoundary();
}

// Adds a monitor to the grid's own object when none is wired, so that Initialize can register with
// boundaryMonitor without testing it.
void ActiveGrid::CreateMonitorIfMissing() {
    if (boundaryMonitor) return;
    Warn(
        fmt::format("Active Grid with ID {} requires a Boundary Monitor, but no boundary monitor was found. A "
                    "Boundary Monitor with a detection frequency of 5 second was created.",
                    activeGridID));
    boundaryMonitor = Object().AddComponent<BoundaryMonitor>();
    boundaryMonitor->detectionFrequency = 5;
}

// Chooses the primary cell, then builds the block from it. With a player, a recorded primary cell
// is kept only if the player still stands in the inner area it implies; otherwise the cell is
// found afresh from the player's position. Without a player the configured cell stands as it is,
// apart from the layer on a two-dimensional world.
void ActiveGrid::SetUpBlock() {
    ActiveGridState& s = activeGridState;
    if (player) {
        if (!persistentDataSet_ || !IsPersistentDataAccurateGivenPlayerPosition()) {
            const Cell c = world->FindEndlessGridCellPositionIsIn_ZeroBased(PlayerPosition());
            const Cell primary =
                activeGridTypeSpecificLogic_->FindPrimaryCellInGridUsingFirstCellInInnerAreaOfGrid(*world, c);
            s.SetPrimaryCell(primary + Cell(1, 1, 1));
            // The section has to be stored before the block is created, since creation takes it
            // from the state.
            SetSectionPlayerIsIn(primary);
        }
    } else if (!Is3D()) {
        // One-based layer 1 becomes layer 0 after conversion, the layer this code uses for
        // two-dimensional worlds.
        s.primaryCellLayer = 1;
    }
    SetUpBlockFromPrimaryCell();
}

// An existing block is re-anchored in place. The section values are handed over only when a block
// is created.
void ActiveGrid::SetUpBlockFromPrimaryCell() {
    const ActiveGridState& s = activeGridState;
    const Cell primary = s.PrimaryCell() - Cell(1, 1, 1);
    if (activeGridCells_)
        activeGridTypeSpecificLogic_->ReassignActiveGridCellIndexesUsingPrimaryCell(primary);
    else
        activeGridCells_ = activeGridTypeSpecificLogic_->CreateActiveGridCells(primary, TypeOfWorld(), s.layerOfSection,
                                                                               s.rowOfSection, s.columnOfSection);
}

// Works out the box the recorded inner area covers and tests the player's position against it,
// edges included. It needs both a player and a world.
bool ActiveGrid::IsPersistentDataAccurateGivenPlayerPosition() const {
    const ActiveGridState& s = activeGridState;
    const bool threeD = Is3D();
    const Cell p = s.PrimaryCell() - Cell(1, 1, 1);
    const engine::Vector3 pos = PlayerPosition();
    engine::Vector3 low, high;
    if (activeGridType == ActiveGridType::Outer_Ring_Grid) {
        // The primary cell is the block's first cell, so the inner area starts one ring further
        // in. With one-based primary row 2, a ring of 1 and 3 inner rows, p.row is 1, f.row is 2,
        // and the upper edge is where row 5 begins: inner rows 2 to 4.
        const std::int32_t ring = s.outerRingWidth;
        const Cell f(p.row + ring, p.column + ring, threeD ? p.layer + ring : 0);
        low = world->GetPositionOfEndlessGridCell_ZeroBased(f);
        high = world->GetPositionOfEndlessGridCell_ZeroBased(
            Cell(f.row + s.innerRows, f.column + s.innerColumns, threeD ? f.layer + s.innerLayers : 0));
    } else {
        const auto [at, d] = world->GetPositionAndDimensionsOfEndlessGridCell_ZeroBased(p);
        const world::PlaneAxes axes = world::PlaneAxes::For(TypeOfWorld());
        low = at;
        high = at;
        // The lower edge must be settled first, as the upper one is measured from it. For a cell
        // at x = 100 that is 100 wide, column section 1 gives 150 to 200 and section 0 gives 100
        // to 150.
        low.x += s.columnOfSection != 0 ? d.width / 2 : 0;
        high.x = low.x + d.width / 2;
        low[axes.rowAxis] += s.rowOfSection != 0 ? d.length / 2 : 0;
        high[axes.rowAxis] = low[axes.rowAxis] + d.length / 2;
        if (threeD) {
            low.y += s.layerOfSection != 0 ? d.height / 2 : 0;
            high.y = low.y + d.height / 2;
        }
    }
    const world::PlaneAxes axes = world::PlaneAxes::For(TypeOfWorld());
    // Axis 0 is x and axis 1 is y; the axis that rows run along depends on the world type. Height
    // is compared only on a three-dimensional world, so elsewhere a player above or below the
    // plane still counts as inside.
    auto inside = [&](int axis) { return pos[axis] >= low[axis] && pos[axis] <= high[axis]; };
    if (!inside(0) || !inside(axes.rowAxis)) return false;
    return !threeD || inside(1);
}

// Takes the world as an argument, so it can measure against one the grid is not synced to. For a
// cell at x = 100 that is 100 wide, x = 149 gives column 0 and x = 150 gives column 1. The layer
// is 0 on a world that is not three-dimensional.
ActiveGrid::Sections ActiveGrid::FindSectionPositionIsIn(Cell cell, engine::Vector3 pos, const world::World& w) {
    const auto [at, d] = w.GetPositionAndDimensionsOfEndlessGridCell_ZeroBased(cell);
    const world::PlaneAxes axes = world::PlaneAxes::For(w.WorldGrid()->GetWorldType());
    return {w.IsWorld3D() && pos.y >= at.y + d.height / 2 ? 1 : 0,
            pos[axes.rowAxis] >= at[axes.rowAxis] + d.length / 2 ? 1 : 0, pos.x >= at.x + d.width / 2 ? 1 : 0};
}

void ActiveGrid::SetSectionPlayerIsIn(Cell cellPlayerIsIn) {
    const Sections s = FindSectionPositionIsIn(cellPlayerIsIn, PlayerPosition(), *world);
    activeGridState.layerOfSection = s.layer;
    activeGridState.rowOfSection = s.row;
    activeGridState.columnOfSection = s.column;
}

// Points the shared registration at the current world and block, and switches each kind of
// monitoring on or off to match the state. It can run again for another world, so it sets both
// outcomes explicitly instead of assuming a fresh registration.
void ActiveGrid::SetupInnerAreaAndShiftBoundaryMonitors() {
    // Only a grid with a player is registered with its monitor.
    if (!innerAreaAndWorldShiftBoundaryMonitorID_) return;
    // The boundary object is reused rather than replaced because the monitor is given a raw
    // pointer to it.
    if (innerAreaBoundary_)
        innerAreaBoundary_->ChangeWorldType(TypeOfWorld());
    else
        innerAreaBoundary_ = std::make_unique<world::Boundary>(TypeOfWorld());
    const std::int32_t id = *innerAreaAndWorldShiftBoundaryMonitorID_;
    // The callback holds a reference it must resolve on each call, so a crossing reported after
    // the grid is gone does nothing.
    const engine::Ref<ActiveGrid> self(this);
    boundaryMonitor->SetDynamicBoundaryMonitoringInfo(id, innerAreaBoundary_.get(),
                                                      [self](BoundaryCrossed a, BoundaryCrossed b, BoundaryCrossed c) {
                                                          if (ActiveGrid* g = self.TryGet())
                                                              g->OnInnerAreaBoundaryCrossed(a, b, c);
                                                      });
    // The edges are calculated before monitoring is enabled, so the monitor does not start with
    // those of an earlier block.
    if (activeGridState.monitorInnerAreaBoundaries) {
        SetFirstAndLastCellInInnerArea();
        activeGridTypeSpecificLogic_->CalculateInnerAreaBoundaries();
        boundaryMonitor->EnableDynamicBoundaryMonitoring(id);
    } else {
        boundaryMonitor->DisableDynamicBoundaryMonitoring(id);
    }
    // The shift boundary belongs to the world, and crossings go straight to it rather than through
    // the grid.
    if (world->IsWorldOriginCentered()) {
        const engine::Ref<world::World> w = world;
        boundaryMonitor->SetStaticBoundaryMonitoringInfo(
            id, world->WorldShiftBoundary(),
            [w](engine::Ref<engine::SceneObject> t) {
                if (world::World* live = w.TryGet()) live->WorldShiftBoundaryCrossed(t);
            },
            w);
        if (activeGridState.monitorWorldShiftBoundaries)
            boundaryMonitor->EnableStaticBoundaryMonitoring(id);
        else
            boundaryMonitor->DisableStaticBoundaryMonitoring(id);
    } else {
        // A world that is not origin centered has no shift to trigger, so any boundary and
        // callback set earlier are cleared, whatever monitorWorldShiftBoundaries says.
        boundaryMonitor->SetStaticBoundaryMonitoringInfo(id, nullptr, nullptr);
        boundaryMonitor->DisableStaticBoundaryMonitoring(id);
    }
}

// Fits the active-cell boundary around activeCell_, which the caller must have set for the current
// world. As with the inner area, the same boundary object is kept because the monitor holds a
// pointer to it.
void ActiveGrid::SetupActiveCellBoundary() {
    if (!activeCellBoundaryMonitorID_) return;
    if (activeCellBoundary_)
        activeCellBoundary_->ChangeWorldType(TypeOfWorld());
    else
        activeCellBoundary_ = std::make_unique<world::Boundary>(TypeOfWorld());
    const std::int32_t id = *activeCellBoundaryMonitorID_;
    const engine::Ref<ActiveGrid> self(this);
    boundaryMonitor->SetDynamicBoundaryMonitoringInfo(id, activeCellBoundary_.get(),
                                                      [self](BoundaryCrossed a, BoundaryCrossed b, BoundaryCrossed c) {
                                                          if (ActiveGrid* g = self.TryGet())
                                                              g->OnActiveCellBoundaryCrossed(a, b, c);
                                                      });
    const auto [at, d] = world->GetPositionAndDimensionsOfEndlessGridCell_ZeroBased(activeCell_);
    activeCellBoundary_->SetWestSouthAndBottomBoundaries(at);
    activeCellBoundary_->SetEastNorthAndTopBoundaries(at, d);
    boundaryMonitor->EnableDynamicBoundaryMonitoring(id);
}

void ActiveGrid::SetFirstAndLastCellInInnerArea() {
    activeGridState.firstCellInInnerArea = activeGridCells_->FirstCellInInnerArea();
    activeGridState.lastCellInInnerArea = activeGridCells_->LastCellInInnerArea();
}

// The reverse of SetUpBlockFromPrimaryCell: copies the block's place back into the state, so
// zero-based (0, 0, 0) is stored as (1, 1, 1).
void ActiveGrid::ResetPrimaryCellIndexes() {
    activeGridState.SetPrimaryCell(activeGridTypeSpecificLogic_->PrimaryCellOfBlock() + Cell(1, 1, 1));
}

// Uses a member list as scratch space. It is emptied afterwards because the layout adds to the
// list it is given, and leftovers would release the same cells twice.
void ActiveGrid::RemoveClaimOnCurrentCells() {
    activeGridTypeSpecificLogic_->GetAllCellsThatNeedOrHaveObjects(cellsToRemoveUsersFrom_);
    world->RemoveCellUsers_ZeroBased(cellsToRemoveUsersFrom_);
    cellsToRemoveUsersFrom_.clear();
}

// Adds the record after whatever the builder holds. The world's ID is passed on only for a
// persistent world, and the position only when there is a player.
void ActiveGrid::AppendPersistentDataToStringBuilder(std::string& builder) const {
    RecordContext context;
    if (world && world->IsWorldPersistent()) context.persistentWorldID = activeGridState.idOfSyncedToWorld;
    if (player) context.playerPosition = PlayerPosition();
    AppendRecord(builder, activeGridState, context);
}

// Unlike the append form, this clears the caller's builder first. The text is returned as a copy,
// and is also left in the builder when one is given.
std::string ActiveGrid::GetPersistentStringSaveData(std::string* builder) const {
    std::string local;
    std::string& b = builder ? *builder : local;
    b.clear();
    AppendPersistentDataToStringBuilder(b);
    return b;
}

// Parses into a separate state, resolves the world and checks the block before touching the grid,
// so an exception from those steps changes nothing. A missing lookup function counts as a world
// not found. When the record yields no world and the parsed state does not ask to ignore the
// recorded one, the grid's world is cleared and Initialize will leave it idle.
void ActiveGrid::SetStateFromSaveData(std::string_view saveData, const TryGetWorld& tryGetWorldByID) {
    ParsedRecord r = ParseRecord(saveData, activeGridState, static_cast<bool>(player));
    world::World* found = nullptr;
    if (r.foundWorld) {
        found = tryGetWorldByID ? tryGetWorldByID(r.state.idOfSyncedToWorld) : nullptr;
        if (!found)
            throw world::RequiredComponentNotFoundException(fmt::format(
                "Setting state from save data on The Active Grid with ID {} failed. The grid was synced to the "
                "persistent World with ID {}, but no world with that ID could be found in the scene. The most likely "
                "reason is that the World was an inspector created World and you removed it. This is not allowed. "
                "Save Data is corrupted.",
                activeGridID, r.state.idOfSyncedToWorld));
    }
    // The block is checked against the world the grid will end up on: the recorded one, or the one
    // already set when the record's is ignored. With neither, it is checked as two-dimensional.
    const world::World* on = found ? found : r.state.ignoreWorldInPersistentData ? world.TryGet() : nullptr;
    CheckRecordedBlock(r.state, on && on->IsWorld3D());
    // Everything checked: now apply.
    activeGridState = r.state;
    // Moving the player now means that SetUpBlock later compares the recorded block with the
    // recorded position.
    if (r.position) player->transform.SetPosition(*r.position);
    // A world set before initialization with the saved one ignored stays.
    if (found)
        world = found;
    else if (!activeGridState.ignoreWorldInPersistentData)
        world = nullptr;
    // From here on SetUpBlock may keep the recorded primary cell, and PreInitialize_SetWorld
    // leaves the world alone unless told to overwrite it.
    persistentDataSet_ = true;
}

}  // namespace activegrid
