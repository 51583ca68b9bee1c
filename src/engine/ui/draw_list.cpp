/*
 * Collects UI shapes and text as vertices and indices, cut into batches that each cover one
 * stretch of indices drawn with the same texture. A shape first selects its texture with Use, then
 * adds vertices, then triangles, which are counted into the last batch. Text goes through the rich
 * text parser, becomes one item per codepoint, is broken into lines and ends as one quad per
 * visible glyph. The parser and the item and line buffers are members that the next Text call
 * overwrites. TextLayout keeps a finished list and lays the text again only when an input or the
 * font's atlas has changed.
 */
#include "engine/ui/draw_list.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "engine/ui/font.hpp"

namespace engine {

void DrawList::Clear() {
    vertices_.clear();
    indices_.clear();
    batches_.clear();
}

// The other list's indices count from its own first vertex, so they are shifted by the vertices
// already here: with 4 present, its index 2 becomes 6. Going through Use lets its first batch
// merge with the last one here when the textures match. `other` must be a different list, since
// these arrays grow while it is read.
void DrawList::Append(const DrawList& other) {
    const auto base = static_cast<std::uint32_t>(vertices_.size());
    vertices_.insert(vertices_.end(), other.vertices_.begin(), other.vertices_.end());
    for (const UiBatch& b : other.batches_) {
        Use(b.texture);
        for (std::uint32_t i = 0; i < b.indexCount; ++i) indices_.push_back(base + other.indices_[b.firstIndex + i]);
        batches_.back().indexCount += b.indexCount;
    }
}

// Must come before Triangle, which adds to the last batch and needs one to exist. Only the last
// batch is compared, which keeps the drawing order: textures A, B, A give three batches, not two.
void DrawList::Use(const std::shared_ptr<Texture>& texture) {
    if (batches_.empty() || batches_.back().texture != texture)
        batches_.push_back({texture, static_cast<std::uint32_t>(indices_.size()), 0});
}

std::uint32_t DrawList::Vertex(Vector2 p, Vector2 uv, Color c) {
    vertices_.push_back({p, uv, c});
    return static_cast<std::uint32_t>(vertices_.size() - 1);
}

void DrawList::Triangle(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
    indices_.insert(indices_.end(), {a, b, c});
    batches_.back().indexCount += 3;
}

void DrawList::Quad(Rect r, Color color, const std::shared_ptr<Texture>& texture, Rect uv) {
    // Leaving before Use means that an invisible quad does not split a batch.
    if (r.width <= 0 || r.height <= 0 || color.a <= 0) return;
    Use(texture);
    const std::uint32_t a = Vertex({r.x, r.y}, {uv.x, uv.y}, color);
    const std::uint32_t b = Vertex({r.x + r.width, r.y}, {uv.x + uv.width, uv.y}, color);
    const std::uint32_t c = Vertex({r.x + r.width, r.y + r.height}, {uv.x + uv.width, uv.y + uv.height}, color);
    const std::uint32_t d = Vertex({r.x, r.y + r.height}, {uv.x, uv.y + uv.height}, color);
    Triangle(a, b, c);
    Triangle(a, c, d);
}

// Draws nine quads: the corners keep their proportions, the sides stretch along one axis and the
// middle along both. `border` is in texels, and `borderScale` turns it into units of the
// rectangle.
void DrawList::Sliced(Rect r, Color color, const std::shared_ptr<Texture>& texture, float border, float borderScale) {
    if (!texture || border <= 0 || texture->width <= 0 || texture->height <= 0) return Quad(r, color, texture);
    const float tw = static_cast<float>(texture->width), th = static_cast<float>(texture->height);
    // At half the texture at most, the left and right cuts cannot cross, nor can the top and
    // bottom ones.
    border = std::min({border, tw / 2, th / 2});
    // Borders shrink together when the rectangle is smaller than they are.
    float l = border * borderScale, rr = l, t = l, b = l;
    // With borders of 16 in a width of 20, the factor is 20 / 32 = 0.625 and each border becomes
    // 10 wide. The middle column is then empty and Quad skips it. The small minimum avoids a
    // division by zero when the borders have no width.
    const float fitX = std::min(1.0f, r.width / std::max(l + rr, 1e-3f));
    const float fitY = std::min(1.0f, r.height / std::max(t + b, 1e-3f));
    l *= fitX, rr *= fitX, t *= fitY, b *= fitY;
    const float xs[4] = {r.x, r.x + l, r.x + r.width - rr, r.x + r.width};
    const float ys[4] = {r.y, r.y + t, r.y + r.height - b, r.y + r.height};
    // Texture cuts use the border before shrinking, so a squeezed corner still shows its whole
    // part of the picture.
    const float us[4] = {0, border / tw, 1 - border / tw, 1};
    const float vs[4] = {0, border / th, 1 - border / th, 1};
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x)
            Quad({xs[x], ys[y], xs[x + 1] - xs[x], ys[y + 1] - ys[y]}, color, texture,
                 {us[x], vs[y], us[x + 1] - us[x], vs[y + 1] - vs[y]});
}

void DrawList::RadialFill(Rect r, Color color, const std::shared_ptr<Texture>& texture, float fill, bool clockwise) {
    fill = Clamp01(fill);
    if (fill <= 0 || r.width <= 0 || r.height <= 0) return;
    if (fill >= 1) return Quad(r, color, texture);
    Use(texture);
    const Vector2 centre{r.x + r.width / 2, r.y + r.height / 2};
    // The point on the rectangle's edge at an angle from the top, clockwise on screen.
    auto edge = [&](float turn) {
        // Turn 0 points straight up, as y grows downwards. The ray is cut at the nearer of the
        // vertical and horizontal sides; a direction parallel to a side gets a huge distance, so
        // the other one wins. Turn 0.25 gives half the width, the middle of the right side.
        const float a = turn * 2 * kPi;
        const float dx = std::sin(a), dy = -std::cos(a);
        const float sx = std::abs(dx) > 1e-6f ? (r.width / 2) / std::abs(dx) : 1e9f;
        const float sy = std::abs(dy) > 1e-6f ? (r.height / 2) / std::abs(dy) : 1e9f;
        const float s = std::min(sx, sy);
        return Vector2{centre.x + dx * s, centre.y + dy * s};
    };
    auto uvOf = [&](Vector2 p) { return Vector2{(p.x - r.x) / r.width, (p.y - r.y) / r.height}; };
    const std::uint32_t c = Vertex(centre, uvOf(centre), color);
    // Corners are kept as steps so that the swept edge stays straight along each side.
    std::vector<float> turns{0};
    for (float corner : {0.125f, 0.375f, 0.625f, 0.875f})
        if (corner < fill) turns.push_back(corner);
    // The loop above takes only smaller steps, so a fill equal to one of them is added once, here.
    turns.push_back(fill);
    std::uint32_t previous = 0;
    for (std::size_t i = 0; i < turns.size(); ++i) {
        // Counter-clockwise mirrors the steps, 0.25 becoming 0.75. The triangles below then swap
        // two corners to keep the same winding.
        const float turn = clockwise ? turns[i] : 1 - turns[i];
        const Vector2 p = edge(turn);
        const std::uint32_t v = Vertex(p, uvOf(p), color);
        if (i > 0) {
            if (clockwise)
                Triangle(c, previous, v);
            else
                Triangle(c, v, previous);
        }
        previous = v;
    }
}

namespace {

// Reads six or eight hex digits after an optional '#'; alpha is 1 when left out. "#ff8000" gives
// about (1, 0.5, 0, 1). `out` is written only on success.
bool ParseColor(std::string_view hex, Color& out) {
    if (hex.starts_with('#')) hex.remove_prefix(1);
    if (hex.size() != 6 && hex.size() != 8) return false;
    float parts[4] = {0, 0, 0, 1};
    for (std::size_t i = 0; i < hex.size() / 2; ++i) {
        unsigned v = 0;
        auto [p, ec] = std::from_chars(hex.data() + i * 2, hex.data() + i * 2 + 2, v, 16);
        // A pair such as "1g" parses without an error but stops after one digit, so the end
        // position is checked as well.
        if (ec != std::errc() || p != hex.data() + i * 2 + 2) return false;
        parts[i] = static_cast<float>(v) / 255.0f;
    }
    out = {parts[0], parts[1], parts[2], parts[3]};
    return true;
}

}  // namespace

void RichTextParser::Append(std::string_view s) {
    if (s.empty()) return;
    // A new run starts only when the size or colour in force differs from the last run's, so tags
    // that change nothing do not split the text. `runs_` counts the runs of this parse; entries
    // beyond it are left from an earlier one.
    if (runs_ == 0 || out_.runs[runs_ - 1].size != sizes_.back() || !(out_.runs[runs_ - 1].color == colors_.back())) {
        if (runs_ == out_.runs.size()) out_.runs.emplace_back();
        TextRun& run = out_.runs[runs_++];
        run.text.clear();
        run.size = sizes_.back();
        run.color = colors_.back();
    }
    out_.runs[runs_ - 1].text += s;
    // Counts codepoints, not bytes, newlines included. Text numbers its items the same way.
    for (std::size_t i = 0; i < s.size();) {
        NextCodepoint(s, i);
        ++out_.visibleLength;
    }
}

// The result belongs to the parser and is overwritten by the next call. The first entry of each
// stack is the caller's style and is never popped, so the current style always exists.
const ParsedText& RichTextParser::Parse(std::string_view text, float size, Color color, bool richText) {
    // The last parse's runs are written over, so that their strings keep their room.
    runs_ = 0;
    out_.events.clear();
    out_.visibleLength = 0;
    sizes_.assign(1, size);
    colors_.assign(1, color);
    std::size_t i = 0;
    while (i < text.size()) {
        const std::size_t open = text.find('<', i);
        if (open == std::string_view::npos) {
            Append(text.substr(i));
            break;
        }
        Append(text.substr(i, open - i));
        const std::size_t close = text.find('>', open);
        if (close == std::string_view::npos) {
            Append(text.substr(open));
            break;
        }
        const std::string_view tag = text.substr(open + 1, close - open - 1);
        bool understood = true;
        if (tag.starts_with('?')) {
            // An event stores how many codepoints come before it: "Hi<?wave>" records "wave" at 2
            // and adds nothing to the text.
            out_.events.push_back({out_.visibleLength, std::string(tag.substr(1))});
        } else if (!richText) {  // NOLINT(bugprone-branch-clone): plain text knows events only, ahead of any tag
            understood = false;
        } else if (tag.starts_with("size=")) {
            float v = 0;
            const std::string_view n = tag.substr(5);
            auto [p, ec] = std::from_chars(n.data(), n.data() + n.size(), v);
            // The whole value must be a number, so "12px" is refused and the tag shows as text.
            understood = ec == std::errc() && p == n.data() + n.size() && v > 0 && v < 2048;
            if (understood) sizes_.push_back(v);
        } else if (tag == "/size") {
            if (sizes_.size() > 1) sizes_.pop_back();
        } else if (tag.starts_with("color=")) {
            Color c;
            understood = ParseColor(tag.substr(6), c);
            if (understood) colors_.push_back(c);
        } else if (tag == "/color") {
            if (colors_.size() > 1) colors_.pop_back();
        } else if (tag == "b" || tag == "/b" || tag == "i" || tag == "/i") {
        } else {
            understood = false;
        }
        if (!understood) {
            // Only the '<' is taken as text and reading resumes right after it, so a real tag
            // further on still counts: in "<x<size=20>" the size tag takes effect.
            Append(text.substr(open, 1));
            i = open + 1;
        } else {
            i = close + 1;
        }
    }
    // Drops runs left over from a longer earlier text.
    out_.runs.resize(runs_);
    return out_;
}

ParsedText ParseRichText(std::string_view text, float size, Color color, bool richText) {
    RichTextParser parser;
    return parser.Parse(text, size, color, richText);
}

// Returns the height of all lines, including characters that `visibleCharacters` hides. The whole
// text is laid out before any quad is added, since alignment needs the line widths and the total
// height.
float DrawList::Text(Rect rect, std::string_view text, Font* font, const TextStyle& style) {
    if (!font || text.empty()) return 0;
    const ParsedText& parsed = parser_.Parse(text, style.size, style.color, style.richText);
    std::vector<TextItem>& items = items_;
    items.clear();
    for (const TextRun& run : parsed.runs) {
        // Glyphs are requested at whole pixel sizes, at least 1: size 14 at scale 1.5 gives 21.
        const int pixels = std::max(1, static_cast<int>(std::lround(run.size * style.scale)));
        for (std::size_t i = 0; i < run.text.size();) {
            const char32_t cp = NextCodepoint(run.text, i);
            // A newline has no width but keeps its item, so that item indexes stay in step with
            // the parser's visible count.
            const float advance = cp == '\n' ? 0 : font->GetGlyph(cp, pixels).advance;
            items.push_back({cp, static_cast<float>(pixels), run.color, advance, static_cast<int>(items.size())});
        }
    }
    // Lines: break at newlines, and before a word that would pass the right edge.
    std::vector<TextLine>& lines = lines_;
    lines.assign(1, TextLine{});
    std::size_t lineStart = 0;
    // Trailing spaces are cut before the width is summed, so they do not shift centred or
    // right-aligned lines.
    const auto close = [&](std::size_t end) {
        TextLine& l = lines.back();
        l.begin = lineStart;
        l.end = end;
        while (l.end > l.begin && items[l.end - 1].cp == ' ') --l.end;
        for (std::size_t k = l.begin; k < l.end; ++k) l.width += items[k].advance;
    };
    float x = 0;
    std::size_t lastSpace = std::string::npos;
    for (std::size_t k = 0; k < items.size(); ++k) {
        if (items[k].cp == '\n') {
            close(k);
            lines.emplace_back();
            lineStart = k + 1;
            x = 0;
            lastSpace = std::string::npos;
            continue;
        }
        if (items[k].cp == ' ') lastSpace = k;
        x += items[k].advance;
        // The last condition lets a single glyph wider than the rectangle stay on its line;
        // breaking before it would only leave an empty line.
        if (style.wrap && x > rect.width && k > lineStart) {
            // For "ab cd" with advances of 10 and a width of 45, the 'd' brings x to 50. The cut
            // falls on the space at 2, the next line starts at 3, and x is summed again to 20.
            // Without a usable space, the word is cut before item k.
            const std::size_t cut = (lastSpace != std::string::npos && lastSpace > lineStart) ? lastSpace : k;
            close(cut);
            lines.emplace_back();
            // The space at the break belongs to neither line.
            lineStart = (cut == lastSpace) ? cut + 1 : cut;
            x = 0;
            for (std::size_t j = lineStart; j <= k; ++j) x += items[j].advance;
            lastSpace = std::string::npos;
        }
    }
    {
        // The last line keeps its trailing spaces.
        TextLine& l = lines.back();
        l.begin = lineStart;
        l.end = items.size();
        for (std::size_t k = l.begin; k < l.end; ++k) l.width += items[k].advance;
    }
    float total = 0;
    for (TextLine& l : lines) {
        // A line without items takes the base size, so blank lines keep their height; others take
        // their largest item.
        float size = l.begin == l.end ? std::round(style.size * style.scale) : 0;
        for (std::size_t k = l.begin; k < l.end; ++k) size = std::max(size, items[k].size);
        l.height = font->LineHeight(size);
        l.ascent = font->Ascent(size);
        total += l.height;
    }
    // The alignment is read as a 3 × 3 grid, row by row: 7 gives column 1 and row 2, bottom
    // centre.
    const int column = static_cast<int>(style.alignment) % 3, row = static_cast<int>(style.alignment) / 3;
    float y = rect.y + (row == 0 ? 0 : row == 1 ? (rect.height - total) / 2 : rect.height - total);
    const int limit = style.visibleCharacters < 0 ? parsed.visibleLength : style.visibleCharacters;
    for (const TextLine& l : lines) {
        float pen = rect.x + (column == 0 ? 0 : column == 1 ? (rect.width - l.width) / 2 : rect.width - l.width);
        const float baseline = std::round(y + l.ascent);
        char32_t previous = 0;
        for (std::size_t k = l.begin; k < l.end; ++k) {
            const TextItem& it = items[k];
            // Hidden characters have already been measured, so revealing text does not move what
            // is shown. Later lines stop at their first item, as indexes only grow.
            if (it.index >= limit) break;
            if (previous) pen += font->Kerning(previous, it.cp, it.size);
            previous = it.cp;
            const Glyph& g = font->GetGlyph(it.cp, static_cast<int>(it.size));
            // Only the drawn position is rounded; the pen keeps its fraction, so rounding errors
            // do not add up along the line.
            const float gx = std::round(pen + g.offset.x), gy = baseline + g.offset.y;
            // A glyph without a picture adds no quad but still advances the pen.
            if (g.size.x > 0) Quad({gx, gy, g.size.x, g.size.y}, it.color, font->Atlas(), g.uv);
            pen += it.advance;
        }
        y += l.height;
    }
    return total;
}

bool TextLayout::Stale(Rect rect, std::string_view text, Font* font, const TextStyle& style) const {
    // The atlas is compared too: a font whose atlas filled up starts a new one, and every glyph moves.
    return !valid_ || font_ != font || rect_ != rect || !(style_ == style) || text_ != text ||
           (font && atlas_ != font->Atlas());
}

// The returned list belongs to the layout and is rebuilt by the next call with changed input.
const DrawList& TextLayout::Lay(Rect rect, std::string_view text, Font* font, const TextStyle& style) {
    if (!Stale(rect, text, font, style)) return list_;
    list_.Clear();
    list_.Text(rect, text, font, style);
    text_ = text;
    font_ = font;
    // Read after the text is laid, so that it names the atlas the font has by then; an older one
    // would make the next call lay the same text again.
    atlas_ = font ? font->Atlas() : nullptr;
    style_ = style;
    rect_ = rect;
    valid_ = true;
    return list_;
}

}  // namespace engine
