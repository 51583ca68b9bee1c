#pragma once
// A primary cell-object sub-controller that keeps the object of a deactivated cell while the player is near: the
// object waits in the scene, inactive, for its own endless-grid cell to become active again, and is destroyed once
// the player is `distanceToDestroyObjects` cells or more from it (the largest of the row, column and layer
// distances). It learns the player's cell from its active grids' CellPlayerIsInChanged events, marks the kept
// objects that are then too far, and destroys the marked ones one at a time every `checkFrequency` seconds.

#include <cstdint>
#include <functional>
#include <unordered_map>
#include <vector>

#include "activegrid/active_grid.hpp"
#include "world/sub_controllers.hpp"

namespace activegrid {

class DistanceBasedPrimaryCellObjectSubController final : public world::PrimaryCellObjectSubController {
public:
    std::vector<engine::Ref<ActiveGrid>> activeGrids;  ///< empty: the active grids on this object
    std::int32_t distanceToDestroyObjects = 8;         ///< cells
    float checkFrequency = 5;                          ///< seconds between two looks at the marks

    /// The kept objects of one world, by one-based endless-grid cell.
    class DistanceBasedPrimaryCellObjectSubControllerUser final : public PrimaryCellObjectSubControllerUser {
    public:
        DistanceBasedPrimaryCellObjectSubControllerUser(world::ICellObjectGroup& group, std::int32_t loaderID);
        using KeptObjects =
            std::unordered_map<Cell, engine::Ref<engine::SceneObject>, world::CellComparer, world::CellComparer>;
        KeptObjects& Pool() { return pool_; }
        /// In 3D on three-dimensional worlds, else by row and column.
        std::int32_t CalculateDistanceBetweenCells(Cell a, Cell b) const;
        Cell cellPlayerIsIn;  ///< one-based; all 0 until the first report

    private:
        bool threeDimensional_;
        KeptObjects pool_;
    };

    static std::int32_t CalculateDistanceBetweenCells2D(Cell a, Cell b);
    static std::int32_t CalculateDistanceBetweenCells3D(Cell a, Cell b);

    void AttachCellObjectsToCellsInSingleFrame(world::CellList& cells, std::int32_t id) override;
    engine::Routine AttachCellObjectsToCells(world::CellList* cells, std::int32_t id) override;
    engine::Routine DetachAndProcessCellObjectsFromDeactivatedCells(world::CellList* cells, std::int32_t id) override;
    /// Marks the kept objects of the grid's world that now lie too far.
    void OnCellPlayerIsInChanged(ActiveGrid& sender, const CellPlayerIsInChangedEventArgs& args);
    std::size_t MarkedObjects() const { return obsoleteObjectsToDestroy_.size(); }

    static void Describe(engine::Fields<DistanceBasedPrimaryCellObjectSubController>& f);

private:
    struct ObsoleteObject {
        std::int32_t userID;
        Cell owningCell;
    };

    void OnStart() override;
    std::unique_ptr<PrimaryCellObjectSubControllerUser> CreateNewUser(world::ICellObjectGroup& group,
                                                                      std::int32_t loaderID) override;
    DistanceBasedPrimaryCellObjectSubControllerUser* FindUser(std::int32_t id) const;
    void AttachKeptObjects(world::CellList& cells, DistanceBasedPrimaryCellObjectSubControllerUser& user);
    engine::Routine DestroyObsoleteObjects();

    std::vector<ObsoleteObject> obsoleteObjectsToDestroy_;
};

}  // namespace activegrid
