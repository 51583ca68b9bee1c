// World: set-up, state, registration of users and the settings it lists.

#include "world/world.hpp"

#include <fmt/format.h>

#include "engine/scene/engine.hpp"
#include "engine/scene/resources.hpp"
#include "world/errors.hpp"
#include "world/sub_controllers.hpp"

namespace world {

World::~World() = default;

void World::OnDestroy() {
    destroyed_ = true;
    // The controller is null if no initialization has succeeded. Deregistering goes through it, so
    // that has to come before the reset.
    if (cellController_) cellController_->DeRegisterWithSubController();
    cellController_.reset();
}

// Checks the required parts, derives values from the grid, then builds the rest inside the try
// block. The state changes only at the very end, so an exception at any stage leaves IsInitialized
// false and lets a later call begin again.
void World::Initialize(IWorldManager* componentManager) {
    // Done before the state test, so an initialized world can still be given another manager. A
    // null one, or one whose LiveRef tests false, leaves the stored manager in place.
    if (componentManager && LiveRef<IWorldManager>(componentManager)) componentManager_ = componentManager;
    if (state_ != WorldState::Uninitialized) return;
    // Puts the ID and a full stop after the text: with worldID 7, the first check below ends in
    // "World with ID 7."
    const auto missing = [this](const char* what) {
        throw RequiredComponentNotFoundException(fmt::format("{}{}.", what, worldID));
    };
    if (!worldGrid) missing("A World Grid is missing from the World with ID ");
    if (!primaryCellObjectSubController)
        missing("A Primary Cell Object Sub Controller is missing from the World with ID ");
    if (!primaryCellObjectSubController->cellObjectLoader)
        missing(
            "A Cell Object Loader is missing from the Primary Cell Object Sub Controller attached to the World "
            "with ID ");
    worldGrid->Initialize();
    isCellEmpty_ = worldGrid->GetIsWorldGridCellEmptyFunction_ZeroBased();
    // A name set earlier, as by PreInitialize_SetGroupName, wins over the grid's. Only the
    // optional is tested, so an empty string counts as set.
    if (!groupName_) groupName_ = worldGrid->gridName;
    if (previewCellObjects && destroyObjectsOnPlay && !previewCellObjects->empty()) RemovePreviewObjects();
    // Looked up by name only when the grid has no convention object. The result is stored in the
    // grid, which is shared, so another world using the same grid finds it there.
    if (!worldGrid->namingConvention && !worldGrid->namingConventionName.empty())
        worldGrid->namingConvention =
            GetEngine().GetResources().Load<world::NamingConvention>(worldGrid->namingConventionName);
    namingConvention_ = NamingConventionExtensions::GetCorrectNamingConvention(worldGrid->namingConvention, IsWorld3D(),
                                                                               &GetEngine().GetLog());
    axes_ = PlaneAxes::For(worldGrid->worldType);
    // Made before the state changes, and dropped again when a later step fails, so that a retry starts afresh.
    if (worldGrid->cellObjectType == CellObjectType::Hollin_Terrain)
        cellController_ = std::make_unique<TerrainOrientedCellController>(*this);
    else
        cellController_ = std::make_unique<CellController>(*this);
    try {
        // Replaces the origin set so far, unless PreInitialize_SetWorldOrigin has switched the
        // flag off. It must precede the row and layer positions and the shift boundary, which are
        // computed from worldOrigin.
        if (useThisObjectsPositionAsWorldOrigin) worldOrigin = Object().transform.Position();
        oneBasedOriginCellRow = worldGrid->ConvertEndlessGridRowToWorldGridRow(oneBasedOriginCellRow);
        oneBasedOriginCellColumn = worldGrid->ConvertEndlessGridColumnToWorldGridColumn(oneBasedOriginCellColumn);
        // A world that is not 3D gets origin layer 1, which ZeroBasedOriginCell turns into 0.
        oneBasedOriginCellLayer =
            IsWorld3D() ? worldGrid->ConvertEndlessGridLayerToWorldGridLayer(oneBasedOriginCellLayer) : 1;
        // The plane decides which component of the origin counts rows and which counts layers, so
        // axes_ must be set by now. The column position needs no such lookup: it is read from x.
        originRowPosition_ = worldOrigin[axes_.rowAxis];
        originLayerPosition_ = worldOrigin[axes_.layerAxis];
        if (keepWorldCenteredAroundOrigin)
            worldShiftBoundary_.emplace(
                worldGrid->worldType, worldOrigin, distanceOfEastAndWestShiftBoundaryFromOrigin,
                distanceOfWestBoundaryFromOrigin, distanceOfNorthAndSouthShiftBoundaryFromOrigin,
                distanceOfSouthBoundaryFromOrigin, distanceOfTopAndBottomShiftBoundaryFromOrigin,
                distanceOfBottomBoundaryFromOrigin);
        if (IsWorld3D())
            inBoundsChecker_ = InBoundsChecker(worldGrid->layers, areLayersEndless, worldGrid->rows, areRowsEndless,
                                               worldGrid->columns, areColumnsEndless);
        else
            inBoundsChecker_ = InBoundsChecker(worldGrid->rows, areRowsEndless, worldGrid->columns, areColumnsEndless);
        UpdateLoadCushion(loadCushion);
        // The order of cells in both request buffers depends on the world type, so they are built
        // here, once the grid is known to be present.
        const CellComparer comparer = CellComparer::For(worldGrid->worldType);
        addRequestBuffer_ = CellCounts(comparer);
        removeRequestBuffer_ = CellCounts(comparer);
    } catch (...) {
        // The controller must let go of its sub-controller before it is destroyed; the bare throw
        // then passes the original exception on. Other fields keep what they were given, and a
        // retry assigns them again.
        cellController_->DeRegisterWithSubController();
        cellController_.reset();
        throw;
    }
    // Last: a world whose set-up failed is not initialized.
    state_ = WorldState::Idle;
}

// With no saved record set, the origin is taken whatever overwrite says. Once a record is set, it
// is taken only when overwrite is true; otherwise the record's origin stays. The overwrite value
// is stored in either case, so the last call decides what the ignore flag holds.
void World::PreInitialize_SetWorldOrigin(engine::Vector3 origin, bool overwrite) {
    if (IsInitialized())
        throw InvalidOperationException(fmt::format(
            "PreInitialize_SetWorldOrigin call on World with ID{} failed. The World has already been initialized, and "
            "this method must be called before it has been initialized.",
            worldID));
    ignoreWorldOriginInPersistentData_ = overwrite;
    if (!persistentDataSet_ || overwrite) {
        // Without this, Initialize would replace the given origin with the object's position.
        useThisObjectsPositionAsWorldOrigin = false;
        worldOrigin = origin;
    }
}

// Follows the same overwrite rule as the world origin. A name stored here keeps Initialize from
// taking the grid's name.
void World::PreInitialize_SetGroupName(std::string name, bool overwrite) {
    if (IsInitialized())
        throw InvalidOperationException(fmt::format(
            "PreInitialize_SetGroupName call on World with ID{} failed. The World has already been initialized, and "
            "this method must be called before it has been initialized.",
            worldID));
    ignoreGroupNameInPersistentData_ = overwrite;
    if (!persistentDataSet_ || overwrite) groupName_ = std::move(name);
}

// Follows the same overwrite rule as the world origin. Row and column are converted to the world
// grid at once if a grid is present; otherwise they are stored as given, and Initialize converts
// them.
void World::PreInitialize_SetOriginCell(Cell cell, bool overwrite) {
    if (IsInitialized())
        throw InvalidOperationException(fmt::format(
            "PreInitialize_SetOriginCell call on World with ID{} failed. The World has already been initialized, and "
            "this method must be called before it has been initialized.",
            worldID));
    ignoreOriginCellInPersistentData_ = overwrite;
    if (!persistentDataSet_ || overwrite) {
        const bool is3D = IsWorld3D();
        oneBasedOriginCellRow = worldGrid ? worldGrid->ConvertEndlessGridRowToWorldGridRow(cell.row) : cell.row;
        oneBasedOriginCellColumn =
            worldGrid ? worldGrid->ConvertEndlessGridColumnToWorldGridColumn(cell.column) : cell.column;
        // The grid needs no null test of its own, because IsWorld3D is true only when there is
        // one. Without a grid the layer becomes 1, whatever the cell says.
        oneBasedOriginCellLayer = is3D ? worldGrid->ConvertEndlessGridLayerToWorldGridLayer(cell.layer) : 1;
    }
}

// The world does not own the user: the slot holds only a LiveRef to it. The returned ID is what
// DeRegister expects.
std::int32_t World::Register(IWorldUser& user) {
    if (!IsInitialized()) throw InvalidOperationException(WorldNotInitializedMessage("Register", worldID));
    auto slot = std::make_shared<UserSlot>();
    slot->user = &user;
    const std::int32_t id = users_.AddRegistrant(std::move(slot));
    // Once the users have been checked for an origin change, a participant that joins late is in
    // neither list, so it is added here as unprepared.
    if (auto* grid = dynamic_cast<IWorldShiftParticipant*>(&user); grid && checkedUsersForPreparednessAtLeastOnce_)
        usersUnpreparedForOriginCellChange_.push_back(grid);
    return id;
}

void World::DeRegister(std::int32_t registrationID) {
    // The slot is copied first, because the entry is gone after the removal and its user is still
    // needed to search the two lists.
    const UserPtr slot = users_[registrationID];
    users_.RemoveRegistrant(registrationID);
    if (!slot) return;
    // Casting a null pointer gives null, so a slot that no longer yields a user ends here, just
    // like a user that takes no part in shifts.
    auto* grid = dynamic_cast<IWorldShiftParticipant*>(slot->user.Get());
    if (!grid) return;
    const auto drop = [grid](std::vector<LiveRef<IWorldShiftParticipant>>& list) {
        for (std::size_t i = 0; i < list.size(); ++i)
            if (list[i].Is(grid)) {
                // Erasing inside the loop is sound because the lambda returns at once and does not
                // use the index again.
                list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
                return true;
            }
        return false;
    };
    // The unprepared list is searched first; a grid found there is not looked for among the
    // prepared ones.
    if (!usersUnpreparedForOriginCellChange_.empty() && drop(usersUnpreparedForOriginCellChange_)) return;
    // A grid leaving while the users hear of a finished shift still completes it.
    if (!usersPreparedForOriginCellChange_.empty() && state_ != WorldState::CompletingWorldShift)
        drop(usersPreparedForOriginCellChange_);
}

bool World::ArePersistentActiveGridsRegistered() const {
    bool found = false;
    // The walk has no early exit, but once one persistent grid is found, the short-circuit skips
    // the question for the rest. With no users the answer is false.
    users_.ForEachRegistrant([&](std::int32_t, UserSlot* slot) {
        auto* grid = dynamic_cast<IWorldShiftParticipant*>(slot->user.Get());
        found = found || (grid && grid->IsActiveGridPersistent());
    });
    return found;
}

// Gives 0 while there is no controller: before initialization, after a failed one, and after
// OnDestroy.
std::int32_t World::PrimaryCellObjectSubControllerID() const {
    return cellController_ ? cellController_->primaryCellObjectSubControllerID : 0;
}

// Without a manager, warnings are not suppressed.
bool World::WarningsSuppressed() const { return componentManager_ && componentManager_->SuppressWarnings(); }

void World::RequireInitialized(std::string_view operation, bool twoLineBreaks) const {
    if (IsInitialized()) return;
    std::string message = WorldNotInitializedMessage(operation, worldID);
    if (twoLineBreaks) message += "\n\n";
    throw InvalidOperationException(message);
}

// Each call on f returns something that takes the next pair, hence the chain. The names are plain
// strings, so renaming a member does not rename its field. Some public members are left out, among
// them previewCellObjects, runtimeCreated and persistent.
void World::Describe(engine::Fields<World>& f) {
    f("areColumnsEndless", &World::areColumnsEndless)("areLayersEndless", &World::areLayersEndless)(
        "areRowsEndless", &World::areRowsEndless)("keepWorldCenteredAroundOrigin",
                                                  &World::keepWorldCenteredAroundOrigin)(
        "useThisObjectsPositionAsWorldOrigin", &World::useThisObjectsPositionAsWorldOrigin)(
        "destroyObjectsOnPlay", &World::destroyObjectsOnPlay)("performShiftActivationInSingleFrame",
                                                              &World::performShiftActivationInSingleFrame)(
        "loadCushion", &World::loadCushion)("distanceOfEastAndWestShiftBoundaryFromOrigin",
                                            &World::distanceOfEastAndWestShiftBoundaryFromOrigin)(
        "distanceOfWestBoundaryFromOrigin", &World::distanceOfWestBoundaryFromOrigin)(
        "distanceOfNorthAndSouthShiftBoundaryFromOrigin", &World::distanceOfNorthAndSouthShiftBoundaryFromOrigin)(
        "distanceOfSouthBoundaryFromOrigin", &World::distanceOfSouthBoundaryFromOrigin)(
        "distanceOfTopAndBottomShiftBoundaryFromOrigin", &World::distanceOfTopAndBottomShiftBoundaryFromOrigin)(
        "distanceOfBottomBoundaryFromOrigin", &World::distanceOfBottomBoundaryFromOrigin)(
        "worldGrid", &World::worldGrid)("primaryCellObjectSubController", &World::primaryCellObjectSubController)(
        "worldOrigin", &World::worldOrigin)("worldID", &World::worldID)(
        "oneBasedOriginCellRow", &World::oneBasedOriginCellRow)("oneBasedOriginCellLayer",
                                                                &World::oneBasedOriginCellLayer)(
        "oneBasedOriginCellColumn", &World::oneBasedOriginCellColumn)("allowShifting", &World::allowShifting);
}

}  // namespace world
