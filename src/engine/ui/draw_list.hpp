#pragma once
// Triangles for the window to draw over the scene, in pixels from the top left, in order.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.hpp"
#include "engine/graphics/assets.hpp"

namespace engine {

class Font;

struct UiVertex {
    Vector2 position;
    Vector2 uv;
    Color color;
    bool operator==(const UiVertex&) const = default;
};

/// A run of triangles sharing a texture; a null texture is plain white.
struct UiBatch {
    std::shared_ptr<Texture> texture;
    std::uint32_t firstIndex = 0;
    std::uint32_t indexCount = 0;
    bool operator==(const UiBatch&) const = default;
};

enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

struct TextStyle {
    float size = 14;  ///< pixels
    Color color;
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool wrap = true;
    bool richText = true;
    /// Characters shown, counted without markup; -1 for all.
    int visibleCharacters = -1;
    /// Pixels per unit of `size` and of the sizes in tags.
    float scale = 1;
    bool operator==(const TextStyle&) const = default;
};

/// A span of text in one size and colour, from rich text's `<size=N>` and `<color=#RRGGBB[AA]>` tags.
struct TextRun {
    std::string text;
    float size = 14;
    Color color;
};
/// Event tags `<?name>` reached after `visibleIndex` visible characters.
struct TextEventTag {
    int visibleIndex = 0;
    std::string name;
};
struct ParsedText {
    std::vector<TextRun> runs;
    std::vector<TextEventTag> events;
    int visibleLength = 0;  ///< code points, markup and event tags left out
};
/// Parses rich text as `ParseRichText` does, into buffers that it keeps: parsing again allocates only when a text
/// outgrows what came before. The result stays valid until the next parse.
class RichTextParser {
public:
    const ParsedText& Parse(std::string_view text, float size, Color color, bool richText = true);

private:
    void Append(std::string_view s);
    ParsedText out_;
    std::size_t runs_ = 0;  // of out_.runs, those in use
    std::vector<float> sizes_;
    std::vector<Color> colors_;
};

class DrawList {
public:
    void Clear();
    void Append(const DrawList& other);
    /// A rectangle showing `uv` of `texture` (the whole of it by default).
    void Quad(Rect rect, Color color, const std::shared_ptr<Texture>& texture = nullptr, Rect uv = {0, 0, 1, 1});
    /// A texture stretched with `border` pixels of it on each side kept at their size (times `borderScale`).
    void Sliced(Rect rect, Color color, const std::shared_ptr<Texture>& texture, float border, float borderScale = 1);
    /// Only the part of the rectangle swept clockwise (or not) from the top by `fill` of a full turn.
    void RadialFill(Rect rect, Color color, const std::shared_ptr<Texture>& texture, float fill, bool clockwise);
    /// Text laid out in `rect`; returns the height it took.
    float Text(Rect rect, std::string_view text, Font* font, const TextStyle& style);

    const std::vector<UiVertex>& Vertices() const { return vertices_; }
    const std::vector<std::uint32_t>& Indices() const { return indices_; }
    const std::vector<UiBatch>& Batches() const { return batches_; }
    /// The same triangles in the same batches.
    bool operator==(const DrawList& o) const {
        return vertices_ == o.vertices_ && indices_ == o.indices_ && batches_ == o.batches_;
    }

private:
    // A character of text being laid out.
    struct TextItem {
        char32_t cp;
        float size;
        Color color;
        float advance;
        int index;  // among the visible characters
    };
    // A laid-out line: a range of the items.
    struct TextLine {
        std::size_t begin = 0, end = 0;
        float width = 0;
        float height = 0;
        float ascent = 0;
    };
    void Use(const std::shared_ptr<Texture>& texture);
    std::uint32_t Vertex(Vector2 p, Vector2 uv, Color c);
    void Triangle(std::uint32_t a, std::uint32_t b, std::uint32_t c);
    std::vector<UiVertex> vertices_;
    std::vector<std::uint32_t> indices_;
    std::vector<UiBatch> batches_;
    // Kept from text to text for their room.
    RichTextParser parser_;
    std::vector<TextItem> items_;
    std::vector<TextLine> lines_;
};

/// One text's layout, kept and handed out again while nothing that shapes it changes: laying text out would
/// otherwise be a large part of every frame that shows text, and allocate in it.
class TextLayout {
public:
    /// The triangles of `text` laid out in `rect`, laid out anew only when an input differs from the last call's.
    const DrawList& Lay(Rect rect, std::string_view text, Font* font, const TextStyle& style);
    /// Whether `Lay` with these inputs would lay the text out anew.
    bool Stale(Rect rect, std::string_view text, Font* font, const TextStyle& style) const;

private:
    std::string text_;
    Font* font_ = nullptr;
    std::shared_ptr<Texture> atlas_;  // held, so that a font's new atlas cannot take its address
    TextStyle style_;
    Rect rect_;
    DrawList list_;
    bool valid_ = false;
};

/// Markup that is not understood stays as text; event tags never show.
ParsedText ParseRichText(std::string_view text, float size, Color color, bool richText = true);

}  // namespace engine
