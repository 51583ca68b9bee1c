#pragma once
// The record of one active cell of a world, and the per-cell hooks that cell objects may carry.
//
// Records are owned by their world's cell controller, which pools and reuses them: their addresses are stable for
// the controller's life. The endless-grid cell is kept in both numberings; the world-grid cell one-based.

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "engine/core/math.hpp"
#include "engine/core/object.hpp"
#include "engine/core/routine.hpp"
#include "engine/scene/component.hpp"
#include "engine/scene/scene_object.hpp"
#include "engine/terrain/terrain.hpp"
#include "world/cell.hpp"

namespace world {

class IWorldCell {
public:
    virtual ~IWorldCell() = default;
    /// One-based world-grid cell.
    virtual Cell CellOnWorldGrid() const = 0;
    /// One-based endless-grid cell.
    virtual Cell CellOnEndlessGrid() const = 0;
};

class IAttachableWorldCell : public virtual IWorldCell {
public:
    virtual engine::Vector3 CellObjectPosition() const = 0;
    /// Takes the object; moves it to `CellObjectPosition` unless the caller says it stands there already.
    virtual void AttachCellObjectToCell(engine::SceneObject& object, bool objectPositionedCorrectlyAlready) = 0;
};

class IDetachableWorldCell : public virtual IWorldCell {
public:
    /// Gives the object up; null when none is attached.
    virtual engine::SceneObject* DetachCellObjectFromCell() = 0;
};

class CellAction;

class WorldCell : public IAttachableWorldCell, public IDetachableWorldCell {
public:
    bool positioned = false;
    Cell zeroBasedCellOnEndlessGrid;
    Cell oneBasedCellOnEndlessGrid;
    Cell oneBasedCellOnWorldGrid;
    /// Found on the primary object at its last activation; nothing until then.
    std::optional<std::vector<engine::Ref<CellAction>>> cellActions;
    CellDimensions dimensions;
    engine::Ref<engine::SceneObject> primaryCellObject;
    engine::Vector3 position;
    engine::Vector3 offset;
    std::int32_t users = 0;

    WorldCell() = default;
    WorldCell(const WorldCell&) = delete;
    WorldCell& operator=(const WorldCell&) = delete;

    engine::Vector3 CellObjectPosition() const override { return position + offset; }
    Cell CellOnWorldGrid() const override { return oneBasedCellOnWorldGrid; }
    Cell CellOnEndlessGrid() const override { return oneBasedCellOnEndlessGrid; }
    engine::Vector3 CellPosition() const { return position; }
    bool DoesCellHaveUsers() const { return users > 0; }

    void AttachCellObjectToCell(engine::SceneObject& object, bool objectPositionedCorrectlyAlready) override;
    engine::SceneObject* DetachCellObjectFromCell() override;
    void RepositionPrimaryCellObject();
    void AddUsers(std::int32_t n) { users += n; }
    void RemoveUsers(std::int32_t n) { users -= n; }
};

/// The record of terrain worlds: the cell's terrain tile and the records beside it.
class WorldCellWithTerrain final : public WorldCell {
public:
    enum Side { Left = 0, Top = 1, Right = 2, Bottom = 3 };
    std::array<WorldCellWithTerrain*, 4> neighbors{};
    engine::Ref<engine::Terrain> terrain;

    WorldCellWithTerrain* LeftNeighbor() const { return neighbors[Left]; }
    WorldCellWithTerrain* TopNeighbor() const { return neighbors[Top]; }
    WorldCellWithTerrain* RightNeighbor() const { return neighbors[Right]; }
    WorldCellWithTerrain* BottomNeighbor() const { return neighbors[Bottom]; }
    engine::Terrain* Terrain() const { return terrain.TryGet(); }

    void NullNeighbors() { neighbors = {}; }
    /// Empties the slots, links the tile to nothing, and drops it.
    void ClearNeighborsAndNullTerrain();
    /// Links the tile to the tiles of its neighbours (left, top, right, bottom) and flushes it; nothing without a
    /// tile.
    void ResetNeighbors();
};

/// Per-cell work of a cell object's maker, run right after its cell is activated and right before it is
/// deactivated. Both default routines end at once.
class CellAction : public engine::Component {
public:
    virtual engine::Routine DoStuffBeforeCellIsDeactivated(IWorldCell* worldCell);
    virtual engine::Routine DoStuffAfterCellIsActivated(IWorldCell* worldCell);

protected:
    CellAction() = default;
};

}  // namespace world
