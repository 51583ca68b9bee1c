/*
 * Turns the bytes of a RIFF WAVE file into interleaved float samples. One walk over the chunks
 * notes the format fields and where the sample bytes lie, copying nothing. The checks wait until
 * the walk is over, so the format and data chunks may come in either order, and they leave the
 * conversion loop only the layouts it knows. A failure gives a null clip and a phrase saying what
 * is wrong.
 */
#include <cstring>

#include <fmt/format.h>

#include "engine/audio/audio.hpp"

namespace engine {

namespace {

// Builds the value from little-endian bytes, so neither alignment nor the host's byte order
// matters. The top byte is widened to unsigned first, since as an int its shift could reach the
// sign bit.
std::uint32_t U32(const unsigned char* p) {
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
std::uint16_t U16(const unsigned char* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }

}  // namespace

DecodedClip DecodeWav(const std::vector<unsigned char>& bytes) {
    // The length test must come first: the comparisons read up to byte 11.
    if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 || std::memcmp(bytes.data() + 8, "WAVE", 4) != 0)
        return {nullptr, "is not a WAVE file"};
    int format = 0, channels = 0, rate = 0, bits = 0;
    const unsigned char* data = nullptr;
    std::size_t dataSize = 0;
    std::size_t at = 12;
    while (at + 8 <= bytes.size()) {
        const unsigned char* chunk = bytes.data() + at;
        const std::size_t size = U32(chunk + 4);
        // Cannot wrap below zero, because the loop condition has found room for the 8-byte header.
        const std::size_t available = bytes.size() - at - 8;
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            if (size < 16 || size > available) return {nullptr, "has a truncated format chunk"};
            format = U16(chunk + 8);
            channels = U16(chunk + 10);
            rate = static_cast<int>(U32(chunk + 12));
            bits = U16(chunk + 22);
            if (format == 0xFFFE && size >= 40)
                format = U16(chunk + 32);  // the extensible form names its format inside
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            if (size > available)
                return {nullptr, fmt::format("claims {} bytes of samples but holds {}", size, available)};
            data = chunk + 8;
            dataSize = size;
        }
        // A chunk of another kind that overruns the file ends the walk, but what was found before
        // it still counts.
        if (size > available) break;
        // Chunks start on even offsets: a body of 5 bytes moves on by 8 + 5 + 1 = 14.
        at += 8 + size + (size & 1);
    }
    if (!format) return {nullptr, "has no format chunk"};
    if (!data) return {nullptr, "has no samples"};
    if (channels < 1 || channels > 2) return {nullptr, fmt::format("has {} channels; 1 or 2 are supported", channels)};
    // Also refuses rates too large for an int, which have turned negative by now.
    if (rate < 1000 || rate > 384000) return {nullptr, fmt::format("has an absurd sample rate of {}", rate)};
    const bool pcm = format == 1 && (bits == 8 || bits == 16 || bits == 24);
    const bool floats = format == 3 && bits == 32;
    if (!pcm && !floats)
        return {nullptr, fmt::format("has samples of format {} with {} bits, which is not supported", format, bits)};
    const std::size_t width = static_cast<std::size_t>(bits / 8);
    const std::size_t frameBytes = width * static_cast<std::size_t>(channels);
    auto clip = std::make_shared<AudioClip>();
    clip->channels = channels;
    clip->sampleRate = rate;
    // Drops an unfinished last frame: 10 bytes of 16-bit stereo hold 2 whole frames, so 4 samples.
    const std::size_t count = dataSize / frameBytes * static_cast<std::size_t>(channels);
    clip->samples.resize(count);
    for (std::size_t i = 0; i < count; ++i) {
        const unsigned char* s = data + i * width;
        float v = 0;
        if (floats) {
            std::memcpy(&v, s, 4);
            if (!(v >= -1 && v <= 1)) v = v > 1 ? 1 : (v < -1 ? -1 : 0);  // also catches NaN
        } else if (bits == 8) {
            // 8-bit samples are unsigned with silence at 128: 0 becomes -1 and 255 about 0.992.
            v = (static_cast<float>(s[0]) - 128) / 128;
        } else if (bits == 16) {
            v = static_cast<float>(static_cast<std::int16_t>(U16(s))) / 32768;
        } else {
            // The three bytes fill the top of the word, so that shifting back down copies the
            // sign: FF FF FF becomes -1, not 16777215.
            const std::int32_t x =
                static_cast<std::int32_t>((s[0] << 8) | (s[1] << 16) | (static_cast<std::uint32_t>(s[2]) << 24)) >> 8;
            v = static_cast<float>(x) / 8388608;
        }
        clip->samples[i] = v;
    }
    return {clip, {}};
}

}  // namespace engine
