#pragma once
// The active grid's multi-frame actions: what each is asked to do, and the scope that owns the grid's busy flag
// while one runs.

#include <cstdint>
#include <optional>
#include <vector>

#include "engine/core/math.hpp"
#include "engine/core/object.hpp"
#include "world/cell.hpp"
#include "world/world.hpp"

namespace activegrid {

class ActiveGrid;
using world::Cell;

/// Where a placement puts the player's height: on the terrain at its x and z, `offset` above it, or where it is.
struct TerrainPlacement {
    bool onTerrain = false;
    float offset = 0;  ///< metres above the terrain; ignored unless onTerrain
};

/// A move of the player on the grid's own world.
struct MoveRequest {
    engine::Vector3 location;
    bool completeOnLoad = false;     ///< a quit before the end saves the move's outcome
    bool waitForCommand = false;     ///< the player waits for InitiatePendingMove once the new block is loaded
    bool waitForOldObjects = false;  ///< the action ends only once the old block's objects are gone
    TerrainPlacement placement;
};

/// A move of the player that ends on another world.
struct MoveOnNewWorldRequest {
    MoveRequest move;
    engine::Ref<world::World> newWorld;
    bool allowShifts = false;  ///< the grid may cause world shifts on the new world
};

/// A move of the grid to another world, around the player where it stands.
struct SyncAroundPlayerRequest {
    engine::Ref<world::World> newWorld;
    bool completeOnLoad = false;
    bool allowShifts = false;
    bool waitForOldObjects = false;
    TerrainPlacement placement;
};

/// A move of the grid to another world, at a given primary cell and sections.
struct SyncRequest {
    engine::Ref<world::World> newWorld;
    bool completeOnLoad = false;
    Cell primaryCell;  ///< one-based, on the new world
    bool allowShifts = false;
    bool waitForOldObjects = false;
    std::int32_t layerOfSection = 0, rowOfSection = 0, columnOfSection = 0;  ///< brought into 0 to 1
};

/// A change of the world's origin cell, with the block placed where the player will be.
struct OriginChangeRequest {
    Cell cell;  ///< one-based endless-grid cell
    bool disablePlayer = false;
    bool movePlayer = false;
    std::optional<engine::Vector3> positionAfter;  ///< required when movePlayer
    TerrainPlacement placement;
    bool relativeToOriginCell = false;  ///< positionAfter is counted from the world's origin position
};

/// One multi-frame action on a grid. The grid is busy from the scope's start until End(); a routine that ends
/// early (dropped, deactivated, its grid or a world it needs gone, an exception from anyone it calls) abandons the
/// action instead, giving back what the scope was told the action holds. Either way the grid is free and its
/// monitoring resumes exactly once. Events about an action's outcome are raised after End(), so whoever hears
/// them finds the grid free.
class ActionScope {
public:
    explicit ActionScope(ActiveGrid& grid);
    ActionScope(const ActionScope&) = delete;
    ActionScope& operator=(const ActionScope&) = delete;
    ~ActionScope();

    /// Cells claimed on `on` for the action's outcome: released there if the action is abandoned.
    void Claim(world::World& on, std::vector<Cell> cells);
    const std::vector<Cell>& Claimed() const { return claimed_; }
    /// The claimed cells now belong to the grid's block.
    void KeepClaim() { claimed_.clear(); }
    /// `cellObjectsLoaded` if the action is abandoned; false whenever the grid has no world by then.
    void LoadedIfAbandoned(bool loaded) { loadedIfAbandoned_ = loaded; }
    /// A player object hidden for the action: shown again however the action ends.
    void ShowAtEnd(engine::Ref<engine::SceneObject> hidden) { hidden_ = hidden; }
    /// A player to move by `amount` if the action is abandoned before it moved them (a world shift carries its
    /// players however it ends); an empty player cancels the carry.
    void CarryIfAbandoned(engine::Ref<engine::SceneObject> player, engine::Vector3 amount) {
        carried_ = player;
        carry_ = amount;
    }
    /// Abandoned, the action still takes the grid off its world (a desync).
    void LeaveWorldIfAbandoned() { leaveWorld_ = true; }

    /// Ends the action: the grid is free and its monitoring resumes. Later calls do nothing.
    void End();
    bool Ended() const { return ended_; }

private:
    void Abandon(ActiveGrid& grid);

    engine::Ref<ActiveGrid> grid_;
    engine::Ref<world::World> claimedOn_;
    std::vector<Cell> claimed_;
    std::optional<bool> loadedIfAbandoned_;
    engine::Ref<engine::SceneObject> hidden_;
    engine::Ref<engine::SceneObject> carried_;
    engine::Vector3 carry_;
    bool leaveWorld_ = false;
    bool ended_ = false;
};

}  // namespace activegrid
