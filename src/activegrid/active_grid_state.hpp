#pragma once
// An active grid's settings and run-time state, and its save record.
//
// The record is one line: 16 fields joined by '/', then, for a grid with a player, ';' and the player's position
// as x/y/z. Integers are plain decimal; flags "True" and "False"; floats have at most seven significant digits and
// a decimal point, never the locale's separator. While a multi-frame action runs whose outcome is to survive a
// quit, the record describes the grid as it will be once the action has completed.
//
// Reading checks the whole text before anything is applied: a record that is short, malformed or out of range
// changes nothing and raises InvalidSaveDataException.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/math.hpp"
#include "engine/core/object.hpp"
#include "engine/scene/fields.hpp"
#include "world/cell.hpp"

namespace world {
class World;
}

namespace activegrid {

using world::Cell;

enum class MultiFrameActionType : std::int32_t {
    OriginCellChange = 0,
    WorldShift = 1,
    Desync = 2,
    MoveToLocation = 3,
    SyncToNewWorld = 4,
    SyncToNewWorldAroundPlayer = 5,
    MoveToLocationAndSyncToNewWorld = 6
};

struct ActiveGridState {
    bool cellObjectsEnabled = true;
    bool isWorldToSyncToPersistent = false;
    bool playerMovedDuringMultiFrameAction = false;
    bool monitorInnerAreaBoundaries = true;
    bool monitorWorldShiftBoundaries = true;
    std::int32_t innerLayers = 1;
    std::int32_t innerRows = 1;
    std::int32_t innerColumns = 1;
    std::int32_t outerRingWidth = 1;
    std::int32_t idOfSyncedToWorld = 0;
    std::int32_t primaryCellLayer = 1;  ///< one-based
    std::int32_t primaryCellRow = 1;
    std::int32_t primaryCellColumn = 1;
    std::int32_t rowOfSection = 0;  ///< 0 the lower half of the primary cell, 1 the upper
    std::int32_t columnOfSection = 0;
    std::int32_t layerOfSection = 0;
    std::int32_t rowOfSectionAfterActionCompletes = 0;
    std::int32_t columnOfSectionAfterActionCompletes = 0;
    std::int32_t layerOfSectionAfterActionCompletes = 0;
    bool multiFrameActionExecuting = false;
    bool completeActionNextSessionIfGameExitsBeforeActionCompletes = false;
    bool delayMove = false;
    bool ignoreWorldInPersistentData = false;
    bool cellObjectsLoaded = false;
    bool setPlayerYPositionUsingTerrainHeight = false;
    bool waitingOnCellOriginUpdate = false;
    MultiFrameActionType multiFrameActionType = MultiFrameActionType::OriginCellChange;
    float playerYOffsetWhenSettingBasedOnTerrainHeight = 0;
    engine::Vector3 amountToMoveGridOrPositionToMoveGridTo;
    Cell primaryCellOfGridAfterActionCompletes;  ///< zero-based
    engine::Ref<world::World> worldToSyncTo;
    std::int32_t worldToSyncToID = 0;  ///< the ID of worldToSyncTo, kept when it is set
    Cell firstCellInInnerArea;         ///< zero-based
    Cell lastCellInInnerArea;          ///< zero-based

    ActiveGridState() = default;
    /// A new record with the settings and saved values of another; run-time fields keep their defaults.
    static ActiveGridState CopySettings(const ActiveGridState& from);

    Cell PrimaryCell() const { return {primaryCellRow, primaryCellColumn, primaryCellLayer}; }
    /// The settings that a scene gives; the run-time fields are the grid's own.
    void SetPrimaryCell(Cell oneBased) {
        primaryCellLayer = oneBased.layer;
        primaryCellRow = oneBased.row;
        primaryCellColumn = oneBased.column;
    }

    static void Describe(engine::Fields<ActiveGridState>& f);
};

/// What the record needs to know of the grid beyond its state.
struct RecordContext {
    /// The synced world's ID when the grid has a world and that world is persistent.
    std::optional<std::int32_t> persistentWorldID;
    /// The player's current position, for a grid with a player.
    std::optional<engine::Vector3> playerPosition;
};

void AppendRecord(std::string& out, const ActiveGridState& state, const RecordContext& context);

/// Why an outer-ring block of these dimensions cannot be made and read back, or nothing: the inner area needs 1 to
/// 1024 cells on each axis, the ring 0 to 1024, and the block at most 2^20 cells, its layers counted only on
/// three-dimensional worlds. The record's reader, the dimension change and initialization all ask this.
std::optional<std::string> DimensionsFault(std::int32_t innerLayers, std::int32_t innerRows, std::int32_t innerColumns,
                                           std::int32_t outerRingWidth, bool threeDimensional);

/// A record read and checked, not yet applied.
struct ParsedRecord {
    ActiveGridState state;                    ///< the state with the record's values written in
    bool foundWorld = false;                  ///< field 8 named a world (and was looked at)
    std::optional<engine::Vector3> position;  ///< the player part, when the text has exactly one ';'
};

/// Reads a record over a copy of `current`; raises InvalidSaveDataException naming what is wrong. The player part
/// is read only for a grid with a player. Layers count towards the block's size once the world is known
/// (CheckRecordedBlock).
ParsedRecord ParseRecord(std::string_view saveData, const ActiveGridState& current, bool hasPlayer);
/// Raises InvalidSaveDataException, naming field 4, when the record's block is too large to stream.
void CheckRecordedBlock(const ActiveGridState& state, bool threeDimensional);

}  // namespace activegrid
