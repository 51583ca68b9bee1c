#pragma once
// Cell-object loaders: they bring the object of each world cell into the scene, named by the cell's group, and
// attach it to its cell. They never choose the cells; a primary cell-object sub-controller hands them lists.
//
// Every group that uses a loader registers with it and gets an ID; its record holds the group's name builder,
// which is set and read within one step and never across a yield.

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/routine.hpp"
#include "engine/scene/component.hpp"
#include "engine/scene/fields.hpp"
#include "world/naming.hpp"
#include "world/registration_handler.hpp"
#include "world/world_cell.hpp"
#include "world/world_users.hpp"

namespace world {

using CellList = std::vector<WorldCell*>;

class CellObjectLoader : public engine::Component {
public:
    class CellObjectLoaderUser {
    public:
        explicit CellObjectLoaderUser(ICellObjectGroup& group) : cellString_(CreateCellString(group)) {}
        virtual ~CellObjectLoaderUser() = default;
        CellString& GetCellString() { return *cellString_; }
        /// A 3D string when the group's world is three-dimensional, else a 2D one.
        static std::unique_ptr<CellString> CreateCellString(ICellObjectGroup& group);

    private:
        std::unique_ptr<CellString> cellString_;
    };

    std::int32_t Register(ICellObjectGroup& group) { return Users().AddRegistrant(CreateNewUser(group)); }
    void DeRegister(std::int32_t loaderID) { Users().RemoveRegistrant(loaderID); }
    const RegistrationHandler<std::unique_ptr<CellObjectLoaderUser>>* RegisteredUsers() const {
        return registeredUsers_.get();
    }

    /// Whether the sub-controller must preload the starting cells before it attaches them in a single frame.
    virtual bool IsSingleFrameAttachmentPreloadRequired() const = 0;
    virtual void PerformSingleFrameAttachmentPreload(CellList& cells, std::int32_t loaderID) {
        (void)cells;
        (void)loaderID;
    }
    /// Every cell of the list gets its object within the call.
    virtual void AttachCellObjectsToCellsInSingleFrame(CellList& cells, std::int32_t loaderID) = 0;
    /// Every cell of the list gets its object, over frames. A failure ends the routine: the cells before it keep
    /// their objects, the rest get none.
    virtual engine::Routine LoadAndAttachCellObjectsToCells(CellList* cells, std::int32_t loaderID) = 0;

protected:
    virtual std::unique_ptr<CellObjectLoaderUser> CreateNewUser(ICellObjectGroup& group) {
        return std::make_unique<CellObjectLoaderUser>(group);
    }
    /// The record of a registered ID; raises std::out_of_range for an ID that is not registered.
    CellObjectLoaderUser& UserFor(std::int32_t loaderID);
    /// Names the cell's object with the group's string.
    static std::string NameFor(CellObjectLoaderUser& user, const WorldCell& cell);
    /// Instantiates every cell's template now, in list order.
    void InstantiateAll(CellList& cells, std::int32_t loaderID);

private:
    RegistrationHandler<std::unique_ptr<CellObjectLoaderUser>>& Users();
    std::unique_ptr<RegistrationHandler<std::unique_ptr<CellObjectLoaderUser>>> registeredUsers_;
};

/// Instantiates each cell's template at once, with an optional wait after each object.
class PrefabInstantiator final : public CellObjectLoader {
public:
    float timeToYieldBetweenInstantiates = 0.3f;

    bool IsSingleFrameAttachmentPreloadRequired() const override { return false; }
    void AttachCellObjectsToCellsInSingleFrame(CellList& cells, std::int32_t loaderID) override;
    engine::Routine LoadAndAttachCellObjectsToCells(CellList* cells, std::int32_t loaderID) override;

    static void Describe(engine::Fields<PrefabInstantiator>& f) {
        f("timeToYieldBetweenInstantiates", &PrefabInstantiator::timeToYieldBetweenInstantiates);
    }

private:
    void OnCreate() override;
    std::optional<float> yieldForTime_;
};

/// Reads each cell's template in the background, one cell at a time.
class PrefabInstantiatorAsync final : public CellObjectLoader {
public:
    bool IsSingleFrameAttachmentPreloadRequired() const override { return false; }
    void AttachCellObjectsToCellsInSingleFrame(CellList& cells, std::int32_t loaderID) override;
    engine::Routine LoadAndAttachCellObjectsToCells(CellList* cells, std::int32_t loaderID) override;
};

/// Builds the named template at the cell's object position with no rotation, names it and attaches it. Raises
/// std::runtime_error when there is no such template.
void InstantiateCellObject(engine::Engine& engine, const std::string& name, WorldCell& cell);

}  // namespace world
