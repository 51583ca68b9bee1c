#include "art.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <string_view>

#include <stb/stb_image_write.h>

namespace standins::dinosaurs {
namespace {

constexpr float kPi = 3.14159265f;

/// A small deterministic generator (xorshift), seeded from a name.
class Random {
public:
    explicit Random(std::string_view seed) {
        std::uint64_t h = 1469598103934665603ull;
        // Each byte is mixed in by xor and multiplication, so the order of characters counts and
        // seeds such as "Rexcall1" and "Rexcall2" start different sequences.
        for (char c : seed) h = (h ^ static_cast<unsigned char>(c)) * 1099511628211ull;
        // Setting the lowest bit rules out a zero state, from which xorshift would yield nothing
        // but zeros.
        state_ = h | 1;
    }
    float Next() {  // [0, 1)
        state_ ^= state_ << 13;
        state_ ^= state_ >> 7;
        state_ ^= state_ << 17;
        // The top 24 bits fit a float exactly, so the quotient cannot round up to 1.
        return static_cast<float>(state_ >> 40) / static_cast<float>(1ull << 24);
    }
    float Range(float a, float b) { return a + (b - a) * Next(); }

private:
    std::uint64_t state_;
};

/// Value noise on a wrapping lattice, so that the textures tile.
class Noise {
public:
    // Fills a square of cells by cells values once, so At only reads. The cell count must be
    // positive, since At takes remainders by it.
    Noise(std::string_view seed, int cells) : cells_(cells) {
        Random r(seed);
        values_.resize(static_cast<std::size_t>(cells) * static_cast<std::size_t>(cells));
        for (float& v : values_) v = r.Next();
    }
    float At(float x, float y) const {  // x, y in [0, 1)
        const float fx = x * cells_, fy = y * cells_;
        const int ix = static_cast<int>(std::floor(fx)), iy = static_cast<int>(std::floor(fy));
        const float tx = fx - ix, ty = fy - iy;
        const float sx = tx * tx * (3 - 2 * tx), sy = ty * ty * (3 - 2 * ty);
        auto v = [&](int a, int b) {
            // Wraps the index: with 8 cells, x = 0.99 gives 7.92, so the right-hand neighbour of
            // column 7 is column 0 and the edges join.
            a = ((a % cells_) + cells_) % cells_;
            b = ((b % cells_) + cells_) % cells_;
            return values_[static_cast<std::size_t>(b) * static_cast<std::size_t>(cells_) +
                           static_cast<std::size_t>(a)];
        };
        const float top = v(ix, iy) + (v(ix + 1, iy) - v(ix, iy)) * sx;
        const float bottom = v(ix, iy + 1) + (v(ix + 1, iy + 1) - v(ix, iy + 1)) * sx;
        return top + (bottom - top) * sy;
    }

private:
    int cells_;
    std::vector<float> values_;
};

Rgb MixRgb(Rgb a, Rgb b, float t) { return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t}; }
Rgb Shade(Rgb a, float f) { return {a.r * f, a.g * f, a.b * f}; }
// Clamping comes first because shading can push a channel above 1, which would otherwise wrap
// round to a dark byte. 0.5 becomes 128.
std::uint8_t Byte(float v) { return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

// Row-major, three bytes per pixel; x and y must both lie in 0 to size - 1.
void Put(std::vector<std::uint8_t>& img, int size, int x, int y, Rgb c) {
    const std::size_t i =
        (static_cast<std::size_t>(y) * static_cast<std::size_t>(size) + static_cast<std::size_t>(x)) * 3;
    img[i] = Byte(c.r), img[i + 1] = Byte(c.g), img[i + 2] = Byte(c.b);
}

// Lowest byte first whatever the byte order of the machine, as WAV requires.
void AppendU32(std::vector<char>& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
}
void AppendU16(std::vector<char>& out, std::uint16_t v) {
    out.push_back(static_cast<char>(v & 0xff));
    out.push_back(static_cast<char>(v >> 8));
}

// Sound building blocks.
using Samples = std::vector<float>;

Samples Silence(float seconds) { return Samples(static_cast<std::size_t>(seconds * kSampleRate), 0.0f); }

// Rises linearly to 1 at attack, then falls linearly to 0 at length and stays there. With attack
// 0.1 and length 0.5, t = 0.3 gives 1 - 0.2 / 0.4 = 0.5. The lower bound on the divisor covers a
// length no greater than the attack.
float Envelope(float t, float attack, float length) {
    if (t < attack) return t / attack;
    return std::max(0.0f, 1 - (t - attack) / std::max(1e-3f, length - attack));
}

/// A decaying thump with a noisy crunch: footsteps, hits and bites.
void Thump(Samples& out, Random& r, float at, float freq, float decay, float noise, float gain) {
    float lp = 0;
    // Samples are added to what out already holds, so thumps can overlap. The buffer must have its
    // full length beforehand; whatever falls past its end is dropped.
    const std::size_t start = static_cast<std::size_t>(at * kSampleRate);
    for (std::size_t i = start; i < out.size(); ++i) {
        const float t = static_cast<float>(i - start) / kSampleRate;
        const float env = std::exp(-t / decay);
        // Reached after about 6.9 decay times, some 0.2 s for a decay of 0.03. It also ends the
        // draws from r, so a changed decay alters the noise of later sounds in the same clip.
        if (env < 1e-3f) break;
        // The pitch factor starts at 1.6 and settles towards 1, which gives the knock at the
        // onset.
        const float f = freq * (1 + 0.6f * std::exp(-t / (decay * 0.3f)));
        // A one-pole low-pass: each sample moves a quarter of the way to the new random value,
        // which dulls the noise.
        lp += (r.Range(-1, 1) - lp) * 0.25f;
        out[i] += gain * env * (std::sin(2 * kPi * f * t) + noise * lp * 2);
    }
}

/// Band-limited noise: splashes, sniffs, breath, wind.
void Hiss(Samples& out, Random& r, float at, float length, float brightness, float gain, float wobble) {
    float lp = 0, lp2 = 0;
    const std::size_t start = static_cast<std::size_t>(at * kSampleRate);
    const std::size_t n = static_cast<std::size_t>(length * kSampleRate);
    // Stops at the requested length or the end of the buffer, whichever comes first.
    for (std::size_t i = 0; i < n && start + i < out.size(); ++i) {
        const float t = static_cast<float>(i) / kSampleRate;
        lp += (r.Range(-1, 1) - lp) * brightness;
        lp2 += (lp - lp2) * brightness;
        // Half a sine wave opens and closes the noise at zero; wobble adds a 3 Hz flutter on top.
        const float env = std::sin(kPi * t / length) * (1 + wobble * std::sin(2 * kPi * 3 * t));
        // Subtracting half of the twice-smoothed signal thins out the low end, leaving a band
        // whose height follows brightness.
        out[start + i] += gain * env * (lp - lp2 * 0.5f) * 3;
    }
}

/// A voiced call: harmonics of a wandering fundamental, with growl (roughness) and a contour.
Samples Voice(Random& r, float f0, float seconds, float rough, float contour, int harmonics) {
    // The extra 0.1 s stays silent, since the envelope is zero from seconds onwards.
    Samples out = Silence(seconds + 0.1f);
    float phase = 0, lp = 0;
    const float vibRate = r.Range(4, 9), vibDepth = r.Range(0.01f, 0.04f);
    // At most a fifth of the call, so that a short one still has time to fade: 0.25 s gets an
    // attack of 0.05 s.
    const float attack = std::min(0.12f, seconds * 0.2f);
    for (std::size_t i = 0; i < out.size(); ++i) {
        const float t = static_cast<float>(i) / kSampleRate;
        const float u = std::min(1.0f, t / seconds);
        // The contour bends the pitch up and then slightly below its start. For 0.2 the factor
        // goes from 1 through 1.175 halfway to 0.95 at the end; a negative contour mirrors this.
        // Vibrato multiplies the result.
        const float f = f0 * (1 + contour * std::sin(kPi * u) - 0.25f * contour * u) *
                        (1 + vibDepth * std::sin(2 * kPi * vibRate * t));
        // The phase is accumulated because f changes with every sample; computing it as f times t
        // would distort the glide.
        phase += 2 * kPi * f / kSampleRate;
        float v = 0;
        for (int k = 1; k <= harmonics; ++k) {
            // A broad formant near the third harmonic gives the voice its throat.
            const float formant = std::exp(-std::pow((static_cast<float>(k) - 3.0f) / 2.5f, 2.0f)) + 0.3f / k;
            // The offset of k radians staggers the harmonics, so their peaks do not all coincide
            // in one spike.
            v += formant * std::sin(phase * k + static_cast<float>(k));
        }
        lp += (r.Range(-1, 1) - lp) * 0.08f;
        // Half the phase is a tone an octave below the fundamental. Modulating the volume with it
        // and with slow noise makes the voice rasp; rough = 0 leaves it unmodulated.
        const float growl = 1 + rough * (std::sin(phase * 0.5f) * 0.6f + lp * 2.0f);
        out[i] = v * growl * Envelope(t, attack, seconds) * 0.35f;
    }
    return out;
}

std::vector<std::int16_t> Finish(const Samples& in, float peak = 0.85f) {
    // The small starting value avoids a division by zero for a silent clip, which stays silent.
    float m = 1e-6f;
    for (float v : in) m = std::max(m, std::abs(v));
    std::vector<std::int16_t> out(in.size());
    for (std::size_t i = 0; i < in.size(); ++i) {
        // Short fades at both ends keep the clip free of clicks.
        const float edge = std::min({1.0f, static_cast<float>(i) / 64.0f, static_cast<float>(in.size() - i) / 64.0f});
        // Dividing by the loudest sample bounds the value by peak, so the cast fits 16 bits as
        // long as peak is at most 1: 0.85 gives at most 27852.
        out[i] = static_cast<std::int16_t>(std::lround(in[i] / m * peak * edge * 32767.0f));
    }
    return out;
}

// The number of calls per species prefix. A prefix not in the table gets 0 and so no clips from
// CallClips; a new species needs an entry here.
int CallCount(std::string_view p) {
    static const std::map<std::string_view, int> counts = {
        {"Rap", 6},   {"Troo", 6}, {"Ovi", 6},   {"Dilo", 6},  {"Bary", 4},  {"Carn", 4},  {"Rex", 5},
        {"Spino", 4}, {"Anky", 4}, {"Kent", 3},  {"Steg", 3},  {"Styra", 4}, {"Tric", 4},  {"Igua", 3},
        {"Oura", 3},  {"Para", 4}, {"Arge", 4},  {"Brach", 4}, {"Galli", 4}, {"Pachy", 4}, {"Proto", 4},
        {"Comp", 5},  {"Dime", 4}, {"Ptera", 3}, {"Quet", 3},  {"Dimo", 3}};
    const auto it = counts.find(p);
    return it == counts.end() ? 0 : it->second;
}

}  // namespace

// Coat 0 has bands, coat 1 spots, and any other value a net of lines. The result holds size * size
// * 3 bytes.
std::vector<std::uint8_t> BodySkin(const Species& s, int which, int size) {
    std::vector<std::uint8_t> img(static_cast<std::size_t>(size * size * 3));
    const std::string seed = std::string(s.prefix) + "skin" + std::to_string(which);
    // The coat number is part of each seed, so the coats differ in layout and not just in colour.
    const Noise fine(seed + "fine", 32), coarse(seed + "coarse", 8), spots(seed + "spots", 12);
    // Each coat shifts the species' colours a little, so that the three are told apart.
    const Rgb base = which == 0 ? s.base : (which == 1 ? MixRgb(s.base, s.pattern, 0.25f) : Shade(s.base, 0.78f));
    const Rgb pattern = which == 2 ? MixRgb(s.pattern, s.belly, 0.2f) : s.pattern;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const float u = (static_cast<float>(x) + 0.5f) / size, v = (static_cast<float>(y) + 0.5f) / size;
            // u runs round the body (0.25 the back, 0.75 the belly); v along it.
            const float belly = std::clamp((-std::sin(2 * kPi * u) - 0.2f) * 1.6f, 0.0f, 1.0f);
            // Starts where the negated sine passes 0.2 and is complete at 0.825, so the flanks
            // blend gradually into the belly colour.
            Rgb c = MixRgb(base, s.belly, belly);
            const float back = std::clamp(std::sin(2 * kPi * u), 0.0f, 1.0f);
            float mark = 0;
            if (which == 0) {
                // Six whole cycles along v let the bands meet where the texture repeats; the
                // coarse noise bends them by up to 0.8 of a cycle. The factor back removes them on
                // the belly side.
                const float band = std::sin(2 * kPi * (v * 6 + coarse.At(u, v) * 0.8f));
                mark = std::clamp((band - 0.35f) * 3, 0.0f, 1.0f) * back;
            } else if (which == 1) {
                // Only noise peaks above 0.62 become spots, at full strength from about 0.79. The
                // constant 0.3 keeps faint ones on the belly.
                mark = std::clamp((spots.At(u, v) - 0.62f) * 6, 0.0f, 1.0f) * (0.3f + back);
            } else {
                // Near zero where the noise crosses 0.5, so marking small values traces thin
                // winding lines along that contour.
                const float cell = std::abs(coarse.At(u, v) - 0.5f) * 2;
                mark = std::clamp((0.22f - cell) * 6, 0.0f, 1.0f) * (0.2f + back);
            }
            // The cap keeps a tenth of the coat colour under the strongest mark.
            c = MixRgb(c, pattern, std::clamp(mark, 0.0f, 0.9f));
            // One lattice serves twice, the second time with its axes swapped. The factor runs
            // from 0.86 to just under 1.14.
            const float grain = 0.86f + 0.22f * fine.At(u, v) + 0.06f * fine.At(v, u);
            Put(img, size, x, y, Shade(c, grain));
        }
    return img;
}

// Numbers 0 to 7 give slit pupils; from 8 on the same iris colours return with round ones, so 10
// is iris 2 with a round pupil. A negative number would index outside the colour table.
std::vector<std::uint8_t> EyeTexture(int which, int size) {
    std::vector<std::uint8_t> img(static_cast<std::size_t>(size * size * 3));
    static const std::array<Rgb, 8> iris = {{{0.85f, 0.65f, 0.1f},
                                             {0.9f, 0.4f, 0.05f},
                                             {0.3f, 0.6f, 0.2f},
                                             {0.2f, 0.45f, 0.8f},
                                             {0.6f, 0.15f, 0.1f},
                                             {0.9f, 0.85f, 0.3f},
                                             {0.45f, 0.3f, 0.2f},
                                             {0.6f, 0.6f, 0.65f}}};
    const Rgb ring = iris[static_cast<std::size_t>(which % 8)];
    const bool slit = which < 8;
    const Noise streaks("eye" + std::to_string(which), 24);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const float dx = (static_cast<float>(x) + 0.5f) / size * 2 - 1,
                        dy = (static_cast<float>(y) + 0.5f) / size * 2 - 1;
            const float r = std::sqrt(dx * dx + dy * dy);
            // Maps the angle to 0 to 1. The noise wraps, so the fibres join where the angle jumps
            // from one end to the other.
            const float angle = std::atan2(dy, dx) / (2 * kPi) + 0.5f;
            Rgb c{0.9f, 0.86f, 0.7f};
            if (r < 0.78f) {
                // The noise changes quickly with the angle and slowly with the radius, which draws
                // it out into radial fibres.
                const float fibre = 0.75f + 0.5f * streaks.At(angle, r * 0.3f);
                c = Shade(MixRgb(ring, Shade(ring, 0.45f), r / 0.78f), fibre);
            }
            // A dark ring straddling the iris edge at 0.78; it has to come after the iris colour
            // it darkens.
            if (r > 0.7f && r < 0.8f) c = Shade(c, 0.4f);
            // Measured against 0.55 below: the slit is a diamond reaching about 0.17 sideways and
            // 1 up and down, the round pupil a disc of radius about 0.23.
            const float pupil = slit ? std::abs(dx) * 3.2f + std::abs(dy) * 0.55f : r * 2.4f;
            if (pupil < 0.55f) c = {0.03f, 0.03f, 0.04f};
            if (std::hypot(dx + 0.25f, dy + 0.3f) < 0.1f) c = {1, 1, 1};  // the glint
            Put(img, size, x, y, c);
        }
    return img;
}

bool WritePng(const std::filesystem::path& file, const std::vector<std::uint8_t>& rgb, int width, int height) {
    return stbi_write_png(file.string().c_str(), width, height, 3, rgb.data(), width * 3) != 0;
}

// Names count from 1: the prefix "Rex" gives Rex1 to Rex5.
std::vector<std::string> CallClips(const Species& s) {
    std::vector<std::string> out;
    for (int i = 1; i <= CallCount(s.prefix); ++i) out.push_back(std::string(s.prefix) + std::to_string(i));
    return out;
}

// SharedSound selects its recipe by these exact names, so a name added here needs a branch there.
const std::vector<std::string>& SharedClips() {
    static const std::vector<std::string> names = {
        "Smallstep", "Medstep", "Bigstep", "Largestep", "Smallsplash", "Medsplash", "Largesplash", "Bite",
        "Swallow",   "Chew",    "Sniff1",  "Sniff2",    "Idlecarn",    "Idleherb",  "Slip",        "Wind"};
    return names;
}

std::vector<std::int16_t> CallSound(const Species& s, int index) {
    Random r(std::string(s.prefix) + "call" + std::to_string(index));
    // Each call of a species differs in pitch, length, roughness and contour around its voice.
    const float big = std::clamp(300.0f / s.voice, 0.3f, 4.0f);
    const float f0 = s.voice * r.Range(0.8f, 1.25f) * (index % 2 == 0 ? 0.9f : 1.05f);
    // Length grows with the square root of big, so deep callers sound longer but not in full
    // proportion.
    const float seconds = std::clamp(0.45f * std::sqrt(big) * r.Range(0.8f, 1.5f), 0.25f, 2.2f);
    const float rough = std::clamp(0.25f * big * r.Range(0.6f, 1.4f), 0.05f, 1.2f);
    const float contour = r.Range(-0.25f, 0.35f);
    Samples v = Voice(r, f0, seconds, rough, contour, big > 1.5f ? 10 : 7);
    if (index % 3 == 0) {  // a short bark after the main call
        Samples tail = Voice(r, f0 * 1.15f, seconds * 0.35f, rough, contour * 0.5f, 8);
        const std::size_t at = static_cast<std::size_t>(seconds * 0.8f * kSampleRate);
        // The bark starts at 80 percent of the call, over its fading end, and may outlast it. For
        // a call of 1 s it runs from 0.8 to 1.25 s while v ends at 1.1, so v has to grow before
        // the mixing.
        v.resize(std::max(v.size(), at + tail.size()), 0.0f);
        for (std::size_t i = 0; i < tail.size(); ++i) v[at + i] += tail[i] * 0.8f;
    }
    return Finish(v);
}

std::vector<std::int16_t> SharedSound(const std::string& name) {
    Random r(name);
    // An unknown name matches no branch and returns this silence.
    Samples out = Silence(0.6f);
    if (name == "Smallstep") {
        // From here to Largestep the pitch falls from 180 to 42 and the decay grows from 0.03 to
        // 0.2, which makes the steps heavier.
        out = Silence(0.25f), Thump(out, r, 0, 180, 0.03f, 0.8f, 0.6f);
    } else if (name == "Medstep") {
        out = Silence(0.4f), Thump(out, r, 0, 110, 0.06f, 0.6f, 0.8f);
    } else if (name == "Bigstep") {
        out = Silence(0.7f), Thump(out, r, 0, 60, 0.12f, 0.5f, 1.0f);
    } else if (name == "Largestep") {
        out = Silence(1.0f), Thump(out, r, 0, 42, 0.2f, 0.6f, 1.0f), Thump(out, r, 0.04f, 80, 0.1f, 0.8f, 0.4f);
    } else if (name == "Smallsplash" || name == "Medsplash" || name == "Largesplash") {
        // The first letter alone tells the three splashes apart. The size lengthens the hiss,
        // spreads the six droplets over more time and lowers their pitch.
        const float size = name[0] == 'S' ? 0.5f : (name[0] == 'M' ? 0.9f : 1.5f);
        out = Silence(0.5f * size + 0.2f);
        Hiss(out, r, 0, 0.4f * size, 0.5f, 1.0f, 0.8f);
        for (int i = 0; i < 6; ++i)
            Thump(out, r, r.Range(0.02f, 0.3f * size), r.Range(300, 900) / size, 0.015f, 0.2f, 0.3f);
    } else if (name == "Bite") {
        out = Silence(0.3f), Thump(out, r, 0, 900, 0.012f, 1.5f, 0.8f), Thump(out, r, 0.05f, 400, 0.03f, 1.0f, 0.6f);
    } else if (name == "Swallow") {
        out = Silence(0.5f);
        for (std::size_t i = 0; i < out.size(); ++i) {
            const float t = static_cast<float>(i) / kSampleRate;
            // The phase 140t - 120t² glides from 140 Hz down to 20 Hz at 0.5 s. The half sine
            // closes at the same moment, so its 0.5 has to match the clip length.
            out[i] = std::sin(2 * kPi * (140 - 120 * t) * t) * std::sin(kPi * t / 0.5f);
        }
    } else if (name == "Chew") {
        out = Silence(0.6f);
        // Chews start 0.12 s apart with at most 0.03 s of jitter, so they stay in order.
        for (int i = 0; i < 4; ++i) Thump(out, r, 0.12f * i + r.Range(0, 0.03f), r.Range(500, 900), 0.02f, 2.0f, 0.5f);
    } else if (name == "Sniff1" || name == "Sniff2") {
        out = Silence(0.7f);
        Hiss(out, r, 0.0f, 0.2f, name == "Sniff1" ? 0.35f : 0.5f, 1.0f, 0.2f);
        // Starts 0.08 s after the first sniff has ended, which separates the two breaths.
        Hiss(out, r, 0.28f, 0.25f, name == "Sniff1" ? 0.35f : 0.5f, 0.8f, 0.2f);
    } else if (name == "Idlecarn" || name == "Idleherb") {
        out = Silence(2.0f);
        Hiss(out, r, 0.1f, 1.6f, name == "Idlecarn" ? 0.05f : 0.09f, 1.0f, 0.5f);
        for (std::size_t i = 0; i < out.size(); ++i) {
            const float t = static_cast<float>(i) / kSampleRate;
            // A low hum under the breath; its half sine spans the 2 s of the clip, so both need
            // the same length.
            out[i] += 0.25f * std::sin(2 * kPi * (name == "Idlecarn" ? 55.0f : 75.0f) * t) * std::sin(kPi * t / 2.0f);
        }
    } else if (name == "Slip") {
        out = Silence(0.6f), Hiss(out, r, 0, 0.5f, 0.2f, 1.0f, 1.5f), Thump(out, r, 0.4f, 90, 0.08f, 0.5f, 0.6f);
    } else if (name == "Wind") {
        out = Silence(1.5f), Hiss(out, r, 0, 1.5f, 0.03f, 1.0f, 0.6f);
    }
    // Every clip is scaled to the same peak, so the gains above only balance the parts within one
    // clip and do not make one clip louder than another.
    return Finish(out, 0.8f);
}

bool WriteWav(const std::filesystem::path& file, const std::vector<std::int16_t>& samples) {
    std::vector<char> out;
    const std::uint32_t bytes = static_cast<std::uint32_t>(samples.size() * 2);
    out.insert(out.end(), {'R', 'I', 'F', 'F'});
    // RIFF counts what follows this field: the remaining 36 header bytes plus the samples.
    AppendU32(out, 36 + bytes);
    out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    AppendU32(out, 16);
    AppendU16(out, 1);  // PCM
    AppendU16(out, 1);  // mono
    AppendU32(out, kSampleRate);
    // Bytes per second and, next, bytes per sample frame: one channel of two bytes each. Stereo or
    // another depth would change both.
    AppendU32(out, kSampleRate * 2);
    AppendU16(out, 2);
    AppendU16(out, 16);
    out.insert(out.end(), {'d', 'a', 't', 'a'});
    AppendU32(out, bytes);
    // The cast keeps the two's complement bits: -2 becomes 0xFFFE and is stored as FE FF.
    for (std::int16_t s : samples) AppendU16(out, static_cast<std::uint16_t>(s));
    // Without binary mode, Windows would expand each byte that equals a newline and corrupt the
    // samples. The directory must already exist; if the file cannot be opened, the write does
    // nothing and the result is false.
    std::ofstream f(file, std::ios::binary);
    f.write(out.data(), static_cast<std::streamsize>(out.size()));
    return static_cast<bool>(f);
}

}  // namespace standins::dinosaurs
