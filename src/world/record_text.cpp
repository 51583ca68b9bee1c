/*
 * Splits saved records into fields and converts numbers to and from text without the locale. Both
 * number readers trim the field first and share one strict parser, so a field either converts
 * whole or gives nothing.
 */
#include "world/record_text.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <iterator>

namespace world {

// The pieces are views into the text, which must outlive them. An empty text gives one empty
// piece, and a trailing separator adds one.
std::vector<std::string_view> SplitRecord(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    for (std::size_t start = 0;;) {
        const std::size_t end = text.find(separator, start);
        parts.push_back(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        if (end == std::string_view::npos) return parts;
        start = end + 1;
    }
}

std::string_view TrimRecordField(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

namespace {
template <class T>
std::optional<T> ParseWhole(std::string_view t) {
    // from_chars takes a leading minus but not a plus.
    if (!t.empty() && t.front() == '+') t.remove_prefix(1);
    T v{};
    const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
    // Requiring the end to be reached rejects "12abc", which from_chars alone would read as 12.
    if (t.empty() || ec != std::errc() || end != t.data() + t.size()) return std::nullopt;
    return v;
}
}  // namespace

std::optional<std::int32_t> ParseRecordInt(std::string_view field) {
    return ParseWhole<std::int32_t>(TrimRecordField(field));
}

std::optional<float> ParseRecordFloat(std::string_view field, DecimalSeparator separator) {
    std::string t(TrimRecordField(field));
    if (separator == DecimalSeparator::PointOrComma) std::replace(t.begin(), t.end(), ',', '.');
    const std::optional<float> v = ParseWhole<float>(t);
    // from_chars also reads "inf" and "nan", which are refused here.
    if (!v || !std::isfinite(*v)) return std::nullopt;
    return v;
}

void AppendRecordNumber(std::string& out, float value) { fmt::format_to(std::back_inserter(out), "{:.7G}", value); }

}  // namespace world
