#pragma once
// The text of saved records: splitting, numbers written without the locale, and reading them back. One set of
// rules for every record the worlds, the grids and the component manager save.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace world {

/// The pieces of `text` between `separator`s, empty pieces included: "a//b" gives "a", "", "b".
std::vector<std::string_view> SplitRecord(std::string_view text, char separator);
/// `field` without the spaces and tabs around it.
std::string_view TrimRecordField(std::string_view field);

/// The decimal separators a number may be read with. Numbers are always written with a point; a comma is accepted
/// where a device in a comma culture may have written the field.
enum class DecimalSeparator { Point, PointOrComma };

/// An integer with an optional sign and spaces around it; nothing for any other text or out of 32 bits.
std::optional<std::int32_t> ParseRecordInt(std::string_view field);
/// A finite number in plain or exponent form, an optional sign and spaces around it; nothing otherwise.
std::optional<float> ParseRecordFloat(std::string_view field, DecimalSeparator separator = DecimalSeparator::Point);
/// Seven significant digits, a capital E for large and small magnitudes, never the locale: 10.5, -3.25, 1.5E+07.
void AppendRecordNumber(std::string& out, float value);

}  // namespace world
