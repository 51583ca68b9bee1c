/*
 * Decodes image bytes into four-channel textures, completes meshes and hands out serial numbers. A
 * failed decode returns a null texture with the reason as text, and the size in the header is
 * checked before pixels are unpacked. A mesh needs its positions and indices in place before it is
 * finished, since the rest is derived from them.
 */
#include <atomic>
#include <limits>

#include <fmt/format.h>
#include <stb/stb_image.h>

#include "engine/graphics/assets.hpp"

namespace engine {

std::uint64_t NextAssetSerial() {
    static std::atomic<std::uint64_t> last{0};
    // Atomic, so callers on different threads get different numbers; the first one given is 1.
    return ++last;
}

DecodedTexture DecodeImage(const std::vector<unsigned char>& bytes) {
    if (bytes.empty()) return {nullptr, "is empty"};
    if (bytes.size() > static_cast<std::size_t>(std::numeric_limits<int>::max())) return {nullptr, "is too large"};
    const int length = static_cast<int>(bytes.size());
    int w = 0, h = 0, channels = 0;
    // The header first: a file may claim a size that no memory could hold.
    if (!stbi_info_from_memory(bytes.data(), length, &w, &h, &channels))
        return {nullptr, fmt::format("is not an image ({})", stbi_failure_reason())};
    // The product is taken in 64 bits, so two large sides cannot overflow an int.
    if (w <= 0 || h <= 0 || w > kMaxTextureSide || h > kMaxTextureSide ||
        static_cast<std::int64_t>(w) * h > kMaxTexturePixels)
        return {nullptr, fmt::format("claims an absurd size of {}x{} pixels", w, h)};
    // The 4 forces four channels per pixel, while channels still receives the file's own count;
    // the copy below must therefore multiply by 4.
    unsigned char* pixels = stbi_load_from_memory(bytes.data(), length, &w, &h, &channels, 4);
    if (!pixels) return {nullptr, fmt::format("is truncated or damaged ({})", stbi_failure_reason())};
    auto texture = std::make_shared<Texture>();
    texture->width = w;
    texture->height = h;
    texture->pixels.assign(pixels, pixels + static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
    stbi_image_free(pixels);
    texture->revision = 1;
    return {texture, {}};
}

void Mesh::Finish() {
    if (normals.size() != positions.size()) {
        normals.assign(positions.size(), Vector3::Zero());
        for (std::size_t i = 0; i + 2 < indices.size(); i += 3) {
            const Vector3 a = positions[indices[i]], b = positions[indices[i + 1]], c = positions[indices[i + 2]];
            const Vector3 n = Cross(b - a, c - a);  // clockwise front faces in our left-handed space
            // Summed at full length, so larger triangles weigh more in a shared vertex: a right
            // triangle with legs of 2 adds a vector of length 4, one with legs of 1 a vector of
            // length 1.
            for (int k = 0; k < 3; ++k) normals[indices[i + static_cast<std::size_t>(k)]] += n;
        }
        for (Vector3& n : normals) n = Normalize(n);
    }
    if (uvs.size() != positions.size()) uvs.assign(positions.size(), Vector2{});
    if (subMeshes.empty()) subMeshes.push_back({0, static_cast<std::uint32_t>(indices.size()), 0});
    if (materials.empty()) materials.push_back({});
    Vector3 lo{std::numeric_limits<float>::max(), std::numeric_limits<float>::max(), std::numeric_limits<float>::max()};
    Vector3 hi = -lo;
    for (const Vector3& p : positions)
        for (int k = 0; k < 3; ++k) {
            lo[k] = std::min(lo[k], p[k]);
            hi[k] = std::max(hi[k], p[k]);
        }
    // Without positions, lo and hi still hold their starting extremes and would give a meaningless
    // box.
    bounds = positions.empty() ? Bounds{} : Bounds{(lo + hi) * 0.5f, (hi - lo) * 0.5f};
}

}  // namespace engine
