#pragma once
// How cell objects are named: a naming convention's format ("%g" the group name, "%x" the column, "%y" the row,
// "%z" the layer) and whether numbers in names start at 0 or 1; and the reusable name builder of one group.
//
// The group name is text, never a pattern: braces in it are kept as they are. It is inserted before the numbers,
// so a group name that itself holds "%x" gets a number there.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/fields.hpp"
#include "world/cell.hpp"

namespace engine {
class Log;
}

namespace world {

class INamingConvention {
public:
    virtual ~INamingConvention() = default;
    virtual std::string Format() const = 0;
    virtual bool NumberingStartsAt0() const = 0;
};

/// A naming convention stored as content ("naming/NAME.json": {"format": "...", "numberingStartsAt0": true}).
class NamingConvention final : public engine::Asset, public INamingConvention {
public:
    std::string format = "%g_x%x_y%y";
    bool numberingStartsAt0 = true;

    std::string Format() const override { return format; }
    bool NumberingStartsAt0() const override { return numberingStartsAt0; }
};

class Default2DNamingConvention final : public INamingConvention {
public:
    std::string Format() const override { return "%g_%y_%x"; }
    bool NumberingStartsAt0() const override { return false; }
};

class Default3DNamingConvention final : public INamingConvention {
public:
    std::string Format() const override { return "%g_%z_%y_%x"; }
    bool NumberingStartsAt0() const override { return false; }
};

struct NamingConventionExtensions {
    /// The format with "%g" replaced by the group name, then "%x", "%y" (and on 3D "%z") as "{0}", "{1}", "{2}".
    /// For reading only: names are built from the parsed pieces, never by formatting this text.
    static std::string GetStringFormatVersion(const INamingConvention& convention, bool use3D,
                                              std::string_view baseName);
    /// True when the format holds "%g", "%x", "%y" and, on 3D worlds, "%z"; else logs why (info) and returns false.
    static bool ValidateNamingConvention(const INamingConvention& convention, bool isWorld3D, engine::Log* log);
    static std::shared_ptr<const INamingConvention> GetDefaultNamingConvention(bool use3D);
    /// The input when present and valid, else the default for the dimensionality.
    static std::shared_ptr<const INamingConvention> GetCorrectNamingConvention(
        std::shared_ptr<const INamingConvention> input, bool isWorld3D, engine::Log* log);
};

/// The name builder of one group: pointed at a one-based world-grid cell, it rewrites its name in place.
class CellString {
public:
    CellString(std::string baseName, const INamingConvention& convention, bool is3D);
    virtual ~CellString() = default;

    bool Is3DCellString() const { return is3D_; }
    const std::string& BaseName() const { return baseName_; }

    /// Takes the numbers of a one-based world-grid cell, as the convention shows them, and rebuilds the name.
    void MatchStringToCell(Cell oneBasedWorldGridCell);
    void UpdateCellString();
    /// Store a number as shown in names, without converting it and without rebuilding the name.
    void ReplaceRow(std::int32_t row) { row_ = row; }
    void ReplaceColumn(std::int32_t column) { column_ = column; }
    void ReplaceLayer(std::int32_t layer) { layer_ = layer; }

    /// Nothing before the first rebuild.
    const std::optional<std::string>& Name() const { return name_; }
    std::string ToString() const { return name_.value_or(std::string()); }
    /// An exact, case-sensitive comparison; nothing equals only nothing.
    bool IsEqualTo(const std::optional<std::string_view>& text) const;

private:
    enum class Piece : std::uint8_t { Text, Column, Row, Layer };
    struct Part {
        Piece piece;
        std::string text;
    };

    std::string baseName_;
    std::vector<Part> parts_;
    bool is3D_;
    bool startsAt0_;
    std::int32_t row_ = 0, column_ = 0, layer_ = 0;
    std::optional<std::string> name_;
};

struct CellString2D final : CellString {
    CellString2D(std::string baseName, const INamingConvention& c) : CellString(std::move(baseName), c, false) {}
};
struct CellString3D final : CellString {
    CellString3D(std::string baseName, const INamingConvention& c) : CellString(std::move(baseName), c, true) {}
};

}  // namespace world
