#pragma once
// Fonts from TrueType files, with glyphs rendered at the exact pixel size each text is drawn at, so that text is
// crisp at any size. Glyphs land in one atlas texture per font, made on the main thread as they are first needed.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.hpp"
#include "engine/graphics/assets.hpp"
#include "engine/scene/fields.hpp"

namespace engine {

class Resources;

struct Glyph {
    Rect uv;            ///< in the atlas, as fractions
    Vector2 offset;     ///< of the bitmap's top left from the pen, in pixels
    Vector2 size;       ///< of the bitmap, in pixels
    float advance = 0;  ///< pixels
};

class Font : public Asset {
public:
    Font();
    ~Font() override;
    /// Parses a TrueType file; false when it is not one.
    bool Parse(std::vector<unsigned char> bytes);

    /// Distance between baselines, and from the top of a line to its baseline, at a pixel size.
    float LineHeight(float pixels) const;
    float Ascent(float pixels) const;
    float Kerning(char32_t a, char32_t b, float pixels) const;
    /// The glyph at a whole pixel size, rendered into the atlas if it is not there yet.
    const Glyph& GetGlyph(char32_t codepoint, int pixels);
    const std::shared_ptr<Texture>& Atlas() const { return atlas_; }

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    std::vector<unsigned char> bytes_;
    std::shared_ptr<Texture> atlas_;
    std::map<std::pair<char32_t, int>, Glyph> glyphs_;
    int penX_ = 1, penY_ = 1, shelf_ = 0;
    void Clear(int height);
};

/// Why a TrueType file cannot be used (a table or glyph past the end of what it holds), or "" when it can.
std::string CheckTrueType(const std::vector<unsigned char>& bytes);

/// The next code point of UTF-8 text at `i`, which it moves on; U+FFFD for a broken sequence.
char32_t NextCodepoint(std::string_view text, std::size_t& i);

void RegisterFontLoader(Resources& resources);

}  // namespace engine
