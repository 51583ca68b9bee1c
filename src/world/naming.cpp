/*
 * Turns a naming convention's format and a group's name into the name of each cell's object.
 * Validation picks a usable convention or falls back to a default; a builder then parses the
 * format once into text and number pieces. Each later cell only sets the builder's numbers and
 * joins the pieces again, so the result holds until the next cell is matched. The parsed pieces,
 * not the "{0}" version of the format, are what names come from.
 */
#include "world/naming.hpp"

#include <fmt/format.h>

#include "engine/core/log.hpp"

namespace world {

namespace {

// The search resumes after the inserted text, so a replacement that itself holds the token is not
// expanded again and the loop ends. The token must not be empty.
std::string ReplaceAll(std::string text, std::string_view from, std::string_view to) {
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

constexpr std::string_view kInvalid = "The Naming Convention provided is not valid (it does not contain a '";
constexpr std::string_view kInvalidEnd = "' string in the Format Field).";

}  // namespace

std::string NamingConventionExtensions::GetStringFormatVersion(const INamingConvention& convention, bool use3D,
                                                               std::string_view baseName) {
    // The name goes in first, so a token inside it is converted by the next lines, as the builder
    // does.
    std::string f = ReplaceAll(convention.Format(), "%g", baseName);
    f = ReplaceAll(std::move(f), "%x", "{0}");
    f = ReplaceAll(std::move(f), "%y", "{1}");
    if (use3D) f = ReplaceAll(std::move(f), "%z", "{2}");
    return f;
}

bool NamingConventionExtensions::ValidateNamingConvention(const INamingConvention& convention, bool isWorld3D,
                                                          engine::Log* log) {
    const std::string format = convention.Format();
    for (std::string_view token : {"%g", "%x", "%y", "%z"}) {
        // "%z" is last in the list, so leaving here on a 2D world skips no other token.
        if (token == "%z" && !isWorld3D) break;
        if (format.find(token) == std::string::npos) {
            if (log) log->Info(std::string(kInvalid) + std::string(token) + std::string(kInvalidEnd));
            return false;
        }
    }
    return true;
}

std::shared_ptr<const INamingConvention> NamingConventionExtensions::GetDefaultNamingConvention(bool use3D) {
    if (use3D) return std::make_shared<Default3DNamingConvention>();
    return std::make_shared<Default2DNamingConvention>();
}

std::shared_ptr<const INamingConvention> NamingConventionExtensions::GetCorrectNamingConvention(
    std::shared_ptr<const INamingConvention> input, bool isWorld3D, engine::Log* log) {
    // A null input skips validation and so logs nothing.
    if (input && ValidateNamingConvention(*input, isWorld3D, log)) return input;
    return GetDefaultNamingConvention(isWorld3D);
}

// "%g_x%x" with the group "Hill" becomes the text "Hill_x" followed by a column piece.
CellString::CellString(std::string baseName, const INamingConvention& convention, bool is3D)
    : baseName_(std::move(baseName)), is3D_(is3D), startsAt0_(convention.NumberingStartsAt0()) {
    // The group name goes in first, so that number tokens inside it are numbered too.
    const std::string text = ReplaceAll(convention.Format(), "%g", baseName_);
    std::string literal;
    for (std::size_t i = 0; i < text.size(); ++i) {
        Piece piece = Piece::Text;
        if (text[i] == '%' && i + 1 < text.size()) {
            const char c = text[i + 1];
            if (c == 'x') piece = Piece::Column;
            if (c == 'y') piece = Piece::Row;
            // On a 2D grid "%z" stays in the name as plain text.
            if (c == 'z' && is3D_) piece = Piece::Layer;
        }
        if (piece == Piece::Text) {
            literal += text[i];
            continue;
        }
        if (!literal.empty()) parts_.push_back({Piece::Text, std::move(literal)});
        // A moved-from string has an unspecified value, so it is emptied before it collects the
        // next run.
        literal.clear();
        parts_.push_back({piece, {}});
        // Steps onto the token's letter; the loop's own increment then passes it.
        ++i;
    }
    if (!literal.empty()) parts_.push_back({Piece::Text, std::move(literal)});
}

void CellString::MatchStringToCell(Cell cell) {
    // With numbering from 0, row 3 and column 5 show as 2 and 4; otherwise they show unchanged.
    const std::int32_t shift = startsAt0_ ? 1 : 0;
    if (is3D_) layer_ = cell.layer - shift;
    row_ = cell.row - shift;
    column_ = cell.column - shift;
    UpdateCellString();
}

void CellString::UpdateCellString() {
    std::string name;
    for (const Part& p : parts_) {
        switch (p.piece) {
            case Piece::Text:
                name += p.text;
                break;
            case Piece::Column:
                name += fmt::to_string(column_);
                break;
            case Piece::Row:
                name += fmt::to_string(row_);
                break;
            case Piece::Layer:
                name += fmt::to_string(layer_);
                break;
        }
    }
    name_ = std::move(name);
}

bool CellString::IsEqualTo(const std::optional<std::string_view>& text) const {
    if (!name_ || !text) return !name_ && !text;
    return *name_ == *text;
}

}  // namespace world
