/*
 * Turns a grid's state into its one-line save record and back, and decides which block sizes are
 * acceptable. Writing picks, group by group, between the current values and those that will hold
 * after a running action, depending on the action's type and on whether the player has moved yet.
 * Reading fills a copy of the current state field by field through small checking readers, which
 * throw on the first bad field, so the caller's state is untouched until it applies the result.
 * Reader and writer share one field order and must be changed together.
 */
#include "activegrid/active_grid_state.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <iterator>
#include <vector>

#include "world/errors.hpp"
#include "world/record_text.hpp"
#include "world/world.hpp"

namespace activegrid {

namespace {

// Sizes beyond these cannot be a block anyone streams; they would overflow or hang the layout.
constexpr std::int32_t kMaxInnerSize = 1024;
constexpr std::int64_t kMaxBlockCells = 1 << 20;
// About 268 million, which leaves ample room in 32 bits for adding block sizes and one-based
// offsets to an index.
constexpr std::int32_t kMaxCellIndex = 1 << 28;
constexpr float kMaxCoordinate = 1e9f;

using world::AppendRecordNumber;
using world::TrimRecordField;
const char* Flag(bool b) { return b ? "True" : "False"; }

// Field numbers are one-based, so callers pass the array index plus one. Being noreturn lets the
// readers end on a call to it without returning a value.
[[noreturn]] void Fail(const char* what, std::size_t field, std::string_view text) {
    throw world::InvalidSaveDataException(
        fmt::format("The Active Grid save record is invalid: field {} ('{}') {}.", field, text, what));
}

// Both bounds are inclusive.
std::int32_t ReadInt(std::string_view s, std::size_t field, std::int32_t low, std::int32_t high) {
    const std::optional<std::int32_t> v = world::ParseRecordInt(s);
    if (!v) Fail("is not an integer", field, s);
    if (*v < low || *v > high) Fail("is out of range", field, s);
    return *v;
}

// Ignores case for ASCII letters without consulting the locale, so "TRUE" reads as true while "1"
// is refused. The length test comes first because std::equal would otherwise run past the shorter
// word.
bool ReadBool(std::string_view s, std::size_t field) {
    const std::string_view t = TrimRecordField(s);
    auto is = [&](std::string_view word) {
        return t.size() == word.size() && std::equal(t.begin(), t.end(), word.begin(), [](char a, char b) {
                   return (a >= 'A' && a <= 'Z' ? a - 'A' + 'a' : a) == b;
               });
    };
    if (is("true")) return true;
    if (is("false")) return false;
    Fail("is not True or False", field, s);
}

float ReadFloat(std::string_view s, std::size_t field, world::DecimalSeparator separator) {
    const std::optional<float> f = world::ParseRecordFloat(s, separator);
    if (!f) Fail("is not a number", field, s);
    if (std::fabs(*f) > kMaxCoordinate) Fail("is out of range", field, s);
    return *f;
}

// This and the next test compare enum values by order: here 3 to 6 match, and there 2 and 4 to 6.
// A new or renumbered action type has to be checked against both.
bool IsAtLeastMove(MultiFrameActionType t) { return t >= MultiFrameActionType::MoveToLocation; }
bool ChangesWorld(MultiFrameActionType t) {
    return t == MultiFrameActionType::Desync || t >= MultiFrameActionType::SyncToNewWorld;
}
bool PlacesOnTerrain(MultiFrameActionType t) {
    return t == MultiFrameActionType::MoveToLocation || t == MultiFrameActionType::SyncToNewWorldAroundPlayer ||
           t == MultiFrameActionType::MoveToLocationAndSyncToNewWorld;
}

}  // namespace

// Fields are listed one by one, so a new setting is carried over only if it is added here as well.
ActiveGridState ActiveGridState::CopySettings(const ActiveGridState& from) {
    ActiveGridState s;
    s.cellObjectsEnabled = from.cellObjectsEnabled;
    s.monitorInnerAreaBoundaries = from.monitorInnerAreaBoundaries;
    s.monitorWorldShiftBoundaries = from.monitorWorldShiftBoundaries;
    s.innerLayers = from.innerLayers;
    s.innerRows = from.innerRows;
    s.innerColumns = from.innerColumns;
    s.outerRingWidth = from.outerRingWidth;
    s.idOfSyncedToWorld = from.idOfSyncedToWorld;
    s.primaryCellLayer = from.primaryCellLayer;
    s.primaryCellRow = from.primaryCellRow;
    s.primaryCellColumn = from.primaryCellColumn;
    s.layerOfSection = from.layerOfSection;
    s.rowOfSection = from.rowOfSection;
    s.columnOfSection = from.columnOfSection;
    s.setPlayerYPositionUsingTerrainHeight = from.setPlayerYPositionUsingTerrainHeight;
    s.playerYOffsetWhenSettingBasedOnTerrainHeight = from.playerYOffsetWhenSettingBasedOnTerrainHeight;
    return s;
}

void AppendRecord(std::string& b, const ActiveGridState& s, const RecordContext& context) {
    const bool running = s.multiFrameActionExecuting;
    // The outcome is saved either because the action is to be finished next session or because the
    // player already stands at the destination.
    const bool completeOrMoved =
        running && (s.completeActionNextSessionIfGameExitsBeforeActionCompletes || s.playerMovedDuringMultiFrameAction);
    // Here the player's position is still the old one, so the destination has to be worked out
    // when saving.
    const bool notYetMoved =
        running && s.completeActionNextSessionIfGameExitsBeforeActionCompletes && !s.playerMovedDuringMultiFrameAction;
    const MultiFrameActionType type = s.multiFrameActionType;
    const bool ruleA = completeOrMoved && IsAtLeastMove(type);
    const bool ruleB = completeOrMoved && ChangesWorld(type);
    const bool ruleC = notYetMoved && PlacesOnTerrain(type);

    // Adding one on each axis turns the zero-based cell into the record's one-based form: row 4,
    // column 2, layer 0 is written as 5, 3 and 1.
    const Cell primary = ruleA ? s.primaryCellOfGridAfterActionCompletes + Cell(1, 1, 1) : s.PrimaryCell();
    fmt::format_to(std::back_inserter(b), "{}/{}/{}/{}/{}/{}/{}/", s.innerLayers, s.innerRows, s.innerColumns,
                   s.outerRingWidth, primary.layer, primary.row, primary.column);
    std::optional<std::int32_t> worldID = context.persistentWorldID;
    // The pending world replaces the current one; with none pending, or one that is not
    // persistent, the field becomes X.
    if (ruleB)
        worldID = s.worldToSyncTo && s.isWorldToSyncToPersistent ? std::optional(s.worldToSyncToID) : std::nullopt;
    if (worldID)
        fmt::format_to(std::back_inserter(b), "{}/", *worldID);
    else
        b += "X/";
    if (ruleA)
        fmt::format_to(std::back_inserter(b), "{}/{}/{}/", s.layerOfSectionAfterActionCompletes,
                       s.rowOfSectionAfterActionCompletes, s.columnOfSectionAfterActionCompletes);
    else
        fmt::format_to(std::back_inserter(b), "{}/{}/{}/", s.layerOfSection, s.rowOfSection, s.columnOfSection);
    // The terrain flag is written as True only while a placement is still to be done; otherwise it
    // is False and the offset is 0.
    fmt::format_to(std::back_inserter(b), "{}/{}/{}/{}/", Flag(s.cellObjectsEnabled),
                   Flag(s.monitorInnerAreaBoundaries), Flag(s.monitorWorldShiftBoundaries),
                   Flag(ruleC && s.setPlayerYPositionUsingTerrainHeight));
    AppendRecordNumber(b, ruleC ? s.playerYOffsetWhenSettingBasedOnTerrainHeight : 0.0f);

    if (!context.playerPosition) return;
    engine::Vector3 p = *context.playerPosition;
    // Adding the shift after the player has moved would count it twice. With x = 1000 and a shift
    // of -500, 500 is saved before the move, and the then current 500 is saved as it is after it.
    if (notYetMoved && type == MultiFrameActionType::WorldShift) p = p + s.amountToMoveGridOrPositionToMoveGridTo;
    // For these two types the same field holds a destination, not an offset, so it replaces the
    // position.
    if (notYetMoved &&
        (type == MultiFrameActionType::MoveToLocation || type == MultiFrameActionType::MoveToLocationAndSyncToNewWorld))
        p = s.amountToMoveGridOrPositionToMoveGridTo;
    b += ';';
    AppendRecordNumber(b, p.x);
    b += '/';
    AppendRecordNumber(b, p.y);
    b += '/';
    AppendRecordNumber(b, p.z);
}

std::optional<std::string> DimensionsFault(std::int32_t layers, std::int32_t rows, std::int32_t columns,
                                           std::int32_t ring, bool threeD) {
    const auto inner = [](std::int32_t v) { return v >= 1 && v <= kMaxInnerSize; };
    if (!inner(layers) || !inner(rows) || !inner(columns) || ring < 0 || ring > kMaxInnerSize)
        return fmt::format(
            "The inner area needs 1 to {} cells on each axis and the outer ring 0 to {}; {} layers, {} rows, {} "
            "columns and a ring of {} were given.",
            kMaxInnerSize, kMaxInnerSize, layers, rows, columns, ring);
    // The ring lies on both sides of the inner area. The sum is 64-bit because the largest side,
    // 1024 + 2 * 1024 = 3072, cubed is about 29 billion.
    const auto side = [&](std::int32_t v) { return std::int64_t{v} + 2 * std::int64_t{ring}; };
    // With 3 layers, 3 rows, 3 columns and a ring of 1, this gives 25 cells on a flat world and
    // 125 on a three-dimensional one. The range test above has already ruled out values that could
    // overflow the product.
    const std::int64_t cells = (threeD ? side(layers) : 1) * side(rows) * side(columns);
    if (cells > kMaxBlockCells)
        return fmt::format("A block of {} cells is too large to stream; at most {} are allowed.", cells,
                           kMaxBlockCells);
    return std::nullopt;
}

// Drops the detailed message and reports the ring's field instead, whichever dimension caused the
// excess.
void CheckRecordedBlock(const ActiveGridState& s, bool threeD) {
    if (DimensionsFault(s.innerLayers, s.innerRows, s.innerColumns, s.outerRingWidth, threeD))
        Fail("makes a block too large to stream", 4, std::to_string(s.outerRingWidth));
}

ParsedRecord ParseRecord(std::string_view saveData, const ActiveGridState& current, bool hasPlayer) {
    ParsedRecord r{current, false, std::nullopt};
    const std::vector<std::string_view> parts = world::SplitRecord(saveData, ';');
    const std::vector<std::string_view> f = world::SplitRecord(parts[0], '/');
    // Field 15 is a flag that needs the offset in field 16, so 15 fields are refused; fields
    // beyond the sixteenth are ignored.
    if (f.size() < 14 || f.size() == 15)
        throw world::InvalidSaveDataException(fmt::format(
            "The Active Grid save record is invalid: it has {} fields, where 14 or 16 are read.", f.size()));

    ActiveGridState& s = r.state;
    s.innerLayers = ReadInt(f[0], 1, 1, kMaxInnerSize);
    s.innerRows = ReadInt(f[1], 2, 1, kMaxInnerSize);
    s.innerColumns = ReadInt(f[2], 3, 1, kMaxInnerSize);
    s.outerRingWidth = ReadInt(f[3], 4, 0, kMaxInnerSize);
    CheckRecordedBlock(s, false);  // rows and columns; layers once the world is known
    s.primaryCellLayer = ReadInt(f[4], 5, -kMaxCellIndex, kMaxCellIndex);
    s.primaryCellRow = ReadInt(f[5], 6, -kMaxCellIndex, kMaxCellIndex);
    s.primaryCellColumn = ReadInt(f[6], 7, -kMaxCellIndex, kMaxCellIndex);
    // When the world is ignored, field 8 is not even validated, and the current ID stays in place.
    if (!s.ignoreWorldInPersistentData && TrimRecordField(f[7]) != "X") {
        s.idOfSyncedToWorld = ReadInt(f[7], 8, INT32_MIN, INT32_MAX);
        r.foundWorld = true;
    }
    // A whole number other than 0 or 1 falls back to 0, so "2" gives the lower half; text that is
    // not an integer still throws.
    const auto section = [&](std::size_t i) {
        const std::int32_t v = ReadInt(f[i], i + 1, INT32_MIN, INT32_MAX);
        return v == 0 || v == 1 ? v : 0;
    };
    s.layerOfSection = section(8);
    s.rowOfSection = section(9);
    s.columnOfSection = section(10);
    s.cellObjectsEnabled = ReadBool(f[11], 12);
    s.monitorInnerAreaBoundaries = ReadBool(f[12], 13);
    s.monitorWorldShiftBoundaries = ReadBool(f[13], 14);
    // A 14-field record leaves both terrain values as they were in the current state.
    if (f.size() >= 16) {
        s.setPlayerYPositionUsingTerrainHeight = ReadBool(f[14], 15);
        s.playerYOffsetWhenSettingBasedOnTerrainHeight = ReadFloat(f[15], 16, world::DecimalSeparator::PointOrComma);
    }
    // Without exactly one ';' the position stays empty and no error is raised.
    if (hasPlayer && parts.size() == 2) {
        const std::vector<std::string_view> p = world::SplitRecord(parts[1], '/');
        if (p.size() < 3)
            throw world::InvalidSaveDataException(
                "The Active Grid save record is invalid: its player position has fewer than three coordinates.");
        // Error numbering continues from the 16 main fields, even when the record has only 14.
        r.position = engine::Vector3{ReadFloat(p[0], 17, world::DecimalSeparator::Point),
                                     ReadFloat(p[1], 18, world::DecimalSeparator::Point),
                                     ReadFloat(p[2], 19, world::DecimalSeparator::Point)};
    }
    return r;
}

}  // namespace activegrid
