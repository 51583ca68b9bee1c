// World: the saved record, preview objects, renaming, removal of every cell, and destruction.

#include <fmt/format.h>

#include <limits>

#include "engine/scene/engine.hpp"
#include "world/errors.hpp"
#include "world/record_text.hpp"
#include "world/world.hpp"

namespace world {

namespace {

// Throws and never returns, so the code after a call may rely on the tested condition. The reason
// is written to complete the sentence "The saved record of the World with ID 3 ...".
[[noreturn]] void Invalid(std::int32_t worldID, const char* why) {
    throw InvalidSaveDataException(fmt::format("The saved record of the World with ID {} {}.", worldID, why));
}

}  // namespace

// Writes seven fields parted by "/": origin row, column, layer, group name, then origin x, y, z.
// SetStateFromSaveData reads them by position, so a change of order here must be matched there.
void World::AppendPersistentDataToStringBuilder(std::string& b) const {
    // Saved indices are zero-based while the fields are one-based: origin row 5 is written as 4
    // and becomes 5 again on loading.
    fmt::format_to(std::back_inserter(b), "{}/{}/{}/", oneBasedOriginCellRow - 1, oneBasedOriginCellColumn - 1,
                   oneBasedOriginCellLayer - 1);
    // The name is written without escaping, so it may itself contain the separator. The reader
    // copes by counting the last three fields from the end.
    b += GroupName();
    b += '/';
    AppendRecordNumber(b, worldOrigin.x);
    b += '/';
    AppendRecordNumber(b, worldOrigin.y);
    b += '/';
    AppendRecordNumber(b, worldOrigin.z);
}

// A caller may lend a string to reuse its memory. Its earlier content is cleared, and the result
// is returned as a copy, so the lent string stays the caller's own.
std::string World::GetPersistentStringSaveData(std::string* builder) const {
    std::string local;
    std::string& b = builder ? *builder : local;
    b.clear();
    AppendPersistentDataToStringBuilder(b);
    return b;
}

std::string World::GetPersistentStringSaveData() const { return GetPersistentStringSaveData(nullptr); }

void World::SetStateFromSaveData(std::string_view saveData) {
    const std::vector<std::string_view> parts = SplitRecord(saveData, '/');
    // Three origin indices and a name are the minimum. Records of four to six fields are accepted
    // and leave the world origin as it is.
    if (parts.size() < 4) Invalid(worldID, "is too short");
    // Everything is read before anything changes.
    std::optional<Cell> originCell;
    // When the saved origin cell is to be ignored, its fields are not even parsed, so bad numbers
    // there do not reject the record.
    if (!ignoreOriginCellInPersistentData_) {
        const auto row = ParseRecordInt(parts[0]), column = ParseRecordInt(parts[1]);
        // In a 2D world the layer field is not read and counts as 0, whatever the record holds.
        const auto layer = IsWorld3D() ? ParseRecordInt(parts[2]) : std::optional<std::int32_t>(0);
        constexpr auto top = std::numeric_limits<std::int32_t>::max();
        // The largest 32-bit value is refused because 1 is added below to get the one-based index,
        // and that addition would overflow.
        if (!row || !column || !layer || *row == top || *column == top || *layer == top)
            Invalid(worldID, "holds an origin cell that is not a number in range");
        originCell = Cell(*row, *column, *layer);
    }
    // More than seven parts: the group name held "/"; the last three parts are still the origin.
    const std::size_t nameEnd = parts.size() > 7 ? parts.size() - 3 : 4;
    std::string name(parts[3]);
    // Puts a name containing "/" together again. For 1/2/0/a/b/7/8/9 there are eight parts, so
    // nameEnd is 5 and the name becomes "a/b"; the origin is then read from parts 5, 6 and 7.
    for (std::size_t i = 4; i < nameEnd; ++i) (name += '/') += parts[i];
    std::optional<engine::Vector3> origin;
    if (!ignoreWorldOriginInPersistentData_ && parts.size() >= 7) {
        const std::size_t at = parts.size() - 3;
        const auto x = ParseRecordFloat(parts[at]), y = ParseRecordFloat(parts[at + 1]),
                   z = ParseRecordFloat(parts[at + 2]);
        if (!x || !y || !z) Invalid(worldID, "holds a world origin that is not a finite number");
        origin = engine::Vector3{*x, *y, *z};
    }
    // From here on nothing rejects the record any more, so a bad one leaves the world exactly as
    // it was.
    if (originCell) {
        oneBasedOriginCellRow = originCell->row + 1;
        oneBasedOriginCellColumn = originCell->column + 1;
        oneBasedOriginCellLayer = IsWorld3D() ? originCell->layer + 1 : 1;
    }
    if (!ignoreGroupNameInPersistentData_) groupName_ = std::move(name);
    if (origin) {
        // A saved origin overrides the transform. Were the option left on, the object's position
        // would still be taken as the origin.
        useThisObjectsPositionAsWorldOrigin = false;
        worldOrigin = *origin;
    }
    persistentDataSet_ = true;
}

void World::RemovePreviewObjects() {
    if (!previewCellObjects) return;
    auto& list = *previewCellObjects;
    // Walks backwards so that erasing an entry does not move the ones still to be visited.
    for (std::size_t i = list.size(); i-- > 0;) {
        // The reference is copied and its entry erased before the object is destroyed, so the list
        // no longer names it while Destroy runs. Entries whose object is already gone are merely
        // erased.
        engine::Ref<engine::SceneObject> object = list[i];
        list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
        if (object) GetEngine().Destroy(*object);
    }
    previewCellObjects.reset();
}

// Gives the update flag back only if this hold took it. A routine that ended while still waiting
// for its turn must not release a world that another routine is holding.
World::Hold::~Hold() {
    if (World* w = world.TryGet(); w && held) w->update_ = true;
}

engine::Routine World::TakeWorld(Hold& hold) {
    // One holder at a time: the flag is tested and taken in one step, then the loop is waited out. The hold lives
    // in the holder's frame, so the flag goes back however the holder ends, during these waits included.
    const engine::Ref<World> ref = hold.world;
    // The world is looked up again after each wait, since it may be destroyed between frames. A
    // raw pointer kept across the yield could dangle.
    for (World* w = ref.TryGet(); w && !w->update_; w = ref.TryGet()) co_yield engine::NextFrame{};
    // No yield lies between the last test and this assignment, so two waiting routines cannot both
    // take the flag.
    if (World* w = ref.TryGet()) {
        w->update_ = false;
        hold.held = true;
    }
    // Clearing the flag stops the loop from beginning a new round but not from finishing the
    // current one. The holder continues once the state is back below ProcessingRequest.
    for (World* w = ref.TryGet(); w && w->state_ >= WorldState::ProcessingRequest; w = ref.TryGet())
        co_yield engine::NextFrame{};
}

engine::Routine World::ChangeGroupName(std::string newGroupName, bool refreshWorld) {
    return ChangeGroupNameRoutine(this, std::move(newGroupName), refreshWorld);
}

// Runs on a reference and an owned copy of the name, as both must last across frames in which the
// world or the caller's string may go away.
engine::Routine World::ChangeGroupNameRoutine(engine::Ref<World> ref, std::string name, bool refresh) {
    World* w = ref.TryGet();
    if (!w) co_return;
    if (!w->IsInitialized())
        throw InvalidOperationException(
            fmt::format("ChangeGroupName call on World with ID{} failed. The World has not been initialized. Use "
                        "PreInitialize_SetGroupName instead.",
                        w->worldID));
    // Without a refresh the world is not held: the name is swapped in the first frame in which
    // none of the three updating states is active. With a refresh the loop is stopped for as long
    // as the controller works.
    if (!refresh) {
        co_yield engine::NextFrame{};
        for (;;) {
            w = ref.TryGet();
            if (!w) co_return;
            const WorldState s = w->state_;
            if (s != WorldState::UpdatingWorldWithoutShift && s != WorldState::UpdatingWorldWithShift &&
                s != WorldState::UpdatingWorldWithExplicitOriginCellUpdate) {
                w->ChangeNameAndUpdatePrimaryCellObjectSubController(std::move(name));
                co_return;
            }
            co_yield engine::NextFrame{};
        }
    }
    Hold hold{ref};
    co_await TakeWorld(hold);
    w = ref.TryGet();
    if (!w) co_return;
    // The name must be set before the refresh starts, because the controller is about to load
    // objects for the new group.
    w->groupName_ = std::move(name);
    co_await w->cellController_->RefreshWorldWithNewGroupNameObjects();
}

void World::ChangeNameAndUpdatePrimaryCellObjectSubController(std::string newGroupName) {
    groupName_ = std::move(newGroupName);
    // Deregistering and registering again makes the sub-controller relation start afresh under the
    // new name. Existing cell objects are not refreshed on this path.
    cellController_->DeRegisterWithSubController();
    cellController_->RegisterWithSubController();
}

engine::Routine World::RemoveAllCellUsersAndCellObjects() { return RemoveAllRoutine(this); }

engine::Routine World::RemoveAllRoutine(engine::Ref<World> ref) {
    World* w = ref.TryGet();
    if (!w) co_return;
    w->RequireInitialized("RemoveAllCellUsersAndCellObjects");
    Hold hold{ref};
    co_await TakeWorld(hold);
    w = ref.TryGet();
    if (!w) co_return;
    // Requests already merged and requests still queued are both dropped. Left in place, they
    // would be applied to a world that has just been emptied.
    w->addRequestBuffer_.Clear();
    w->removeRequestBuffer_.Clear();
    w->cellsToAddUsersTo_.clear();
    w->cellsToRemoveUsersFrom_.clear();
    // Raising the applied count to the queued count lets routines in WaitForBatch finish;
    // otherwise they would wait for requests that no longer exist.
    w->requestsTaken_ = w->requestsApplied_ = w->requestsQueued_;  // the dropped requests count as done
    co_await w->cellController_->RemoveAllCellUsersAndCellObjects();
}

engine::Routine World::Destroy() { return DestroyRoutine(this); }

engine::Routine World::DestroyRoutine(engine::Ref<World> ref) {
    World* w = ref.TryGet();
    if (!w) co_return;
    w->persistent = false;
    Hold hold{ref};
    co_await TakeWorld(hold);
    w = ref.TryGet();
    if (!w) co_return;
    // With held false the destructor leaves update_ cleared, so the loop cannot start another
    // round during the waits that follow.
    hold.held = false;  // a world that is going away is never given back to its loop
    // Grids blocked for a shift that will never run are let go before they hear the world is gone.
    w->ReleaseBlockedGrids();
    w->users_.ForEachRegistrant([](std::int32_t, UserSlot* slot) {
        if (IWorldUser* u = slot->user.Get()) u->OnWorldDestroyed();
    });
    w->addRequestBuffer_.Clear();
    w->removeRequestBuffer_.Clear();
    w->cellsToAddUsersTo_.clear();
    w->cellsToRemoveUsersFrom_.clear();
    w->requestsTaken_ = w->requestsApplied_ = w->requestsQueued_;
    if (w->cellController_) {
        std::string failure;
        // A failed removal must not stop the destruction, so its text is kept and logged
        // afterwards, and the remaining steps still run.
        try {
            if (w->cellController_->UsersExists()) co_await w->cellController_->RemoveAllCellUsersAndCellObjects();
        } catch (const std::exception& e) {
            failure = e.what();
        }
        // The removal may have taken several frames, so the world is looked up again before it is
        // used, even for logging.
        w = ref.TryGet();
        if (w && !failure.empty())
            w->GetEngine().GetLog().Error(
                fmt::format("World with ID {}: its cells could not all be removed: {}", w->worldID, failure));
        if (!w || !w->cellController_) co_return;
        w->cellController_->DeRegisterWithSubController();
        w->cellController_.reset();
    }
    // Lets waiting batches end quietly from now on, as WaitForBatch tests this flag before it
    // looks at failures or counts.
    w->destroyed_ = true;
    w->GetEngine().Destroy(static_cast<engine::Component&>(*w));
}

}  // namespace world
