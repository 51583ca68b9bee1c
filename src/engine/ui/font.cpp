/*
 * Checks TrueType bytes, then draws glyphs with stb_truetype into a single atlas per font, on
 * demand. Font::Parse must succeed before metrics or glyphs are asked for, since it sets up the
 * stb state and the atlas that the other methods read. GetGlyph packs bitmaps left to right in
 * rows and remembers each result by code point and pixel size. When the atlas is full, Clear
 * empties it together with that record, so the two always describe the same pixels.
 */
#include "engine/ui/font.hpp"

#include <algorithm>
#include <cmath>

#include <stb/stb_truetype.h>

#include "engine/scene/resources.hpp"

namespace engine {

struct Font::Impl {
    stbtt_fontinfo info{};
};

Font::Font() : impl_(std::make_unique<Impl>()) {}
Font::~Font() = default;

namespace {

// The first byte is widened before the shift because a value of 0x80 or more moved up 24 bits
// would not fit a signed int.
std::uint32_t Big32(const unsigned char* p) {
    return (static_cast<std::uint32_t>(p[0]) << 24) | (p[1] << 16) | (p[2] << 8) | p[3];
}
std::uint16_t Big16(const unsigned char* p) { return static_cast<std::uint16_t>((p[0] << 8) | p[1]); }

}  // namespace

// Returns the first problem found as the end of a sentence, or an empty string. The checks build
// on each other: the directory is bounded before its records are read, and the header lengths
// before fields inside them are used.
std::string CheckTrueType(const std::vector<unsigned char>& b) {
    // The glyph renderer trusts the file's offsets; every one it will follow is checked here first.
    if (b.size() < 12) return "is too short to be a font";
    const std::size_t tables = Big16(&b[4]);
    if (12 + tables * 16 > b.size()) return "lists more tables than it holds";
    std::map<std::string, std::pair<std::size_t, std::size_t>, std::less<>> found;
    for (std::size_t i = 0; i < tables; ++i) {
        const unsigned char* r = &b[12 + i * 16];
        const std::size_t offset = Big32(r + 8), length = Big32(r + 12);
        // Testing the offset first keeps the subtraction from wrapping, and subtracting instead of
        // adding avoids an overflow of offset plus length.
        if (offset > b.size() || length > b.size() - offset) return "has a table that runs past the end of the file";
        found[std::string(reinterpret_cast<const char*>(r), 4)] = {offset, length};
    }
    for (const char* need : {"cmap", "head", "hhea", "hmtx", "loca", "glyf", "maxp"})
        if (!found.contains(need)) return std::string("has no '") + need + "' table";
    const auto [head, headLength] = found["head"];
    const auto [maxp, maxpLength] = found["maxp"];
    const auto [loca, locaLength] = found["loca"];
    const std::size_t glyfLength = found["glyf"].second;
    if (headLength < 54 || maxpLength < 6) return "has a truncated header";
    const bool longOffsets = Big16(&b[head + 50]) != 0;
    const std::size_t glyphs = Big16(&b[maxp + 4]);
    const std::size_t entry = longOffsets ? 4 : 2;
    // There is one offset more than there are glyphs, since each glyph ends where the next begins.
    // With 100 glyphs and short offsets the table needs 101 * 2 = 202 bytes.
    if ((glyphs + 1) * entry > locaLength) return "has fewer glyph offsets than glyphs";
    std::size_t previous = 0;
    for (std::size_t g = 0; g <= glyphs; ++g) {
        const unsigned char* e = &b[loca + g * entry];
        // Short offsets are stored halved, so a stored 150 means byte 300.
        const std::size_t at = longOffsets ? Big32(e) : static_cast<std::size_t>(Big16(e)) * 2;
        // Equal neighbours are allowed: they mark a glyph without an outline, such as a space.
        if (at < previous || at > glyfLength) return "has a glyph outside its glyph table";
        previous = at;
    }
    return {};
}

bool Font::Parse(std::vector<unsigned char> bytes) {
    // The stb font info points into these bytes instead of copying them, so they have to live,
    // unmoved, as long as the font does.
    bytes_ = std::move(bytes);
    if (!CheckTrueType(bytes_).empty()) return false;
    const int offset = stbtt_GetFontOffsetForIndex(bytes_.data(), 0);
    // A font collection gives an offset other than 0 and unrecognised data gives -1; both are
    // refused, as the table check above reads the directory from byte 0.
    if (offset != 0 || !stbtt_InitFont(&impl_->info, bytes_.data(), offset)) return false;
    atlas_ = std::make_shared<Texture>();
    Clear(1024);
    return true;
}

// Empties the atlas at a new height but keeps the same Texture object, so holders of the pointer
// see the change through its revision. The glyph record goes too, because its texture coordinates
// were fractions of the old height.
void Font::Clear(int height) {
    atlas_->width = 1024;
    atlas_->height = height;
    // White everywhere; the glyphs live in the alpha.
    atlas_->pixels.assign(static_cast<std::size_t>(atlas_->width * height) * 4, 0);
    for (std::size_t i = 0; i < atlas_->pixels.size(); i += 4)
        atlas_->pixels[i] = atlas_->pixels[i + 1] = atlas_->pixels[i + 2] = 255;
    ++atlas_->revision;
    glyphs_.clear();
    penX_ = penY_ = 1;
    shelf_ = 0;
}

float Font::LineHeight(float pixels) const {
    int ascent, descent, gap;
    stbtt_GetFontVMetrics(&impl_->info, &ascent, &descent, &gap);
    // The descent is negative below the baseline, so subtracting it adds. With ascent 1900,
    // descent -500, gap 0 and 24 pixels, the scale is 24 / 2400 = 0.01, the line height 24 and the
    // ascent 19.
    return static_cast<float>(ascent - descent + gap) * stbtt_ScaleForPixelHeight(&impl_->info, pixels);
}

float Font::Ascent(float pixels) const {
    int ascent, descent, gap;
    stbtt_GetFontVMetrics(&impl_->info, &ascent, &descent, &gap);
    return static_cast<float>(ascent) * stbtt_ScaleForPixelHeight(&impl_->info, pixels);
}

float Font::Kerning(char32_t a, char32_t b, float pixels) const {
    return static_cast<float>(stbtt_GetCodepointKernAdvance(&impl_->info, static_cast<int>(a), static_cast<int>(b))) *
           stbtt_ScaleForPixelHeight(&impl_->info, pixels);
}

const Glyph& Font::GetGlyph(char32_t codepoint, int pixels) {
    // Clamped before the key is made, so that sizes 512 and 600 share one entry.
    pixels = std::clamp(pixels, 1, 512);
    const auto key = std::pair{codepoint, pixels};
    if (auto it = glyphs_.find(key); it != glyphs_.end()) return it->second;
    const float scale = stbtt_ScaleForPixelHeight(&impl_->info, static_cast<float>(pixels));
    int advance, bearing;
    stbtt_GetCodepointHMetrics(&impl_->info, static_cast<int>(codepoint), &advance, &bearing);
    int x0, y0, x1, y1;
    stbtt_GetCodepointBitmapBox(&impl_->info, static_cast<int>(codepoint), scale, scale, &x0, &y0, &x1, &y1);
    const int w = x1 - x0, h = y1 - y0;
    // Starts a new row below the tallest glyph of this one. With the pen at 1000 and a width of
    // 30, 1031 passes the edge at 1024.
    if (penX_ + w + 1 >= atlas_->width) {
        penX_ = 1;
        penY_ += shelf_ + 1;
        shelf_ = 0;
    }
    // The reset also ends the life of every Glyph reference handed out before; until then the map
    // keeps them valid as it grows.
    if (penY_ + h + 1 >= atlas_->height) {
        // Full: start again, taller if it can grow; the texts of this frame ask again for what they need.
        Clear(std::min(atlas_->height * 2, 4096));
        return GetGlyph(codepoint, pixels);
    }
    Glyph g;
    g.advance = static_cast<float>(advance) * scale;
    g.offset = {static_cast<float>(x0), static_cast<float>(y0)};
    g.size = {static_cast<float>(w), static_cast<float>(h)};
    // A glyph without pixels still gets an entry for its advance, and leaves the revision alone.
    if (w > 0 && h > 0) {
        std::vector<unsigned char> coverage(static_cast<std::size_t>(w * h));
        stbtt_MakeCodepointBitmap(&impl_->info, coverage.data(), w, h, w, scale, scale, static_cast<int>(codepoint));
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                atlas_->pixels[(static_cast<std::size_t>(penY_ + y) * static_cast<std::size_t>(atlas_->width) +
                                static_cast<std::size_t>(penX_ + x)) *
                                   4 +
                               3] =
                    coverage[static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)];
        ++atlas_->revision;
    }
    const float aw = static_cast<float>(atlas_->width), ah = static_cast<float>(atlas_->height);
    g.uv = {static_cast<float>(penX_) / aw, static_cast<float>(penY_) / ah, static_cast<float>(w) / aw,
            static_cast<float>(h) / ah};
    penX_ += w + 1;
    shelf_ = std::max(shelf_, h);
    return glyphs_.emplace(key, g).first->second;
}

// The index must be inside the text. Each call consumes at least one byte, so a loop over broken
// text still ends. E2 82 AC gives 2, then 0x82, then 0x20AC.
char32_t NextCodepoint(std::string_view text, std::size_t& i) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char c = byte(i++);
    if (c < 0x80) return c;
    int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : -1;
    if (extra < 0) return 0xFFFD;
    char32_t cp = c & (0x3F >> extra);
    for (int k = 0; k < extra; ++k) {
        // The byte that breaks a sequence is not consumed: E2 41 gives U+FFFD and then 'A'.
        if (i >= text.size() || (byte(i) & 0xC0) != 0x80) return 0xFFFD;
        cp = (cp << 6) | (byte(i++) & 0x3F);
    }
    return cp;
}

void RegisterFontLoader(Resources& resources) {
    resources.RegisterLoader<Font>({{".ttf"}, "fonts", [](std::vector<unsigned char> bytes, const std::string&) {
                                        auto font = std::make_shared<Font>();
                                        if (!font->Parse(std::move(bytes)))
                                            return Decoded{nullptr, "is not a TrueType font"};
                                        return Decoded{font, {}};
                                    }});
}

}  // namespace engine
