// Makes the shell's stand-in art: three splash paintings of the park and the menu music. The same bytes on every
// run: every random draw is seeded.
//   velmora_shell_standins OUTPUT_FOLDER

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include <stb/stb_image_write.h>

namespace {

// Paints three 1280 by 720 pictures pixel by pixel and computes one mono tune sample by sample,
// then writes them as PNG and WAV below the folder given on the command line. main makes the
// folders first and hands each Scene to Paint, which works from back to front on its own Canvas:
// sky, ridges from far to near, animals, then the save. Colours stay floats until Canvas::Save
// turns them into bytes. Each painting and the tune has its own generator, so a change to one
// leaves the others as they were.
constexpr int kWidth = 1280, kHeight = 720;
constexpr float kPi = 3.14159265f;

struct Rgb {
    float r, g, b;
};
// t is not clamped: 0 gives a, 1 gives b, and a value outside that range would run past either
// colour.
Rgb Mix(Rgb a, Rgb b, float t) { return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t}; }
// The edges may be given in falling order, which turns the ramp round: Smooth(38, 34, 36) has t =
// -2 / -4 = 0.5 and returns 0.5. Equal edges would divide by zero.
float Smooth(float e0, float e1, float x) {
    const float t = std::clamp((x - e0) / (e1 - e0), 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
}

class Canvas {
public:
    Canvas() : pixels_(static_cast<std::size_t>(kWidth * kHeight)) {}
    // Unchecked row-major access, so callers keep x and y inside the picture. Blend is the clipped
    // way in.
    Rgb& At(int x, int y) {
        return pixels_[static_cast<std::size_t>(y) * static_cast<std::size_t>(kWidth) + static_cast<std::size_t>(x)];
    }
    void Blend(int x, int y, Rgb c, float a) {
        // Shapes may hang over the picture's edge, since pixels outside it are dropped here.
        if (x < 0 || y < 0 || x >= kWidth || y >= kHeight || a <= 0) return;
        Rgb& p = At(x, y);
        p = Mix(p, c, std::min(a, 1.0f));
    }
    bool Save(const std::filesystem::path& file) const {
        std::vector<unsigned char> bytes(pixels_.size() * 3);
        for (std::size_t i = 0; i < pixels_.size(); ++i) {
            // Clamping comes before the cast because a value outside 0 to 255 would not fit the
            // byte; 0.5 becomes 127.5 and rounds to 128.
            bytes[i * 3 + 0] = static_cast<unsigned char>(std::lround(std::clamp(pixels_[i].r, 0.0f, 1.0f) * 255));
            bytes[i * 3 + 1] = static_cast<unsigned char>(std::lround(std::clamp(pixels_[i].g, 0.0f, 1.0f) * 255));
            bytes[i * 3 + 2] = static_cast<unsigned char>(std::lround(std::clamp(pixels_[i].b, 0.0f, 1.0f) * 255));
        }
        return stbi_write_png(file.c_str(), kWidth, kHeight, 3, bytes.data(), kWidth * 3) != 0;
    }

private:
    std::vector<Rgb> pixels_;
};

struct Scene {
    Rgb skyTop, skyLow, sun, haze;
    float sunX, sunY;
    // Paint divides by the number of hills less one and reads hills[2] for the distant herd, so a
    // scene needs at least three.
    std::vector<Rgb> hills;  // far to near
    bool lake;
    unsigned seed;
};

// A ridge line: the sum of a few seeded waves, in pixels from the top.
std::vector<float> Ridge(std::mt19937& rng, float base, float amplitude) {
    std::uniform_real_distribution<float> u(0, 1);
    float f[4], p[4], a[4];
    for (int i = 0; i < 4; ++i) {
        // Wave i makes between 1 + 1.7i and 2 + 1.7i turns across the picture, so the last one
        // makes 6.1 to 7.1.
        f[i] = (1.0f + static_cast<float>(i) * 1.7f + u(rng)) * 2 * kPi / kWidth;
        p[i] = u(rng) * 2 * kPi;
        // Each wave has half the height of the one before, so the sum strays at most 1.875 times
        // the amplitude from the base: 131.25 pixels for an amplitude of 70.
        a[i] = amplitude / static_cast<float>(1 << i);
    }
    std::vector<float> y(kWidth);
    for (int x = 0; x < kWidth; ++x) {
        float h = 0;
        for (int i = 0; i < 4; ++i) h += a[i] * std::sin(f[i] * static_cast<float>(x) + p[i]);
        // Rows count downwards, so a higher hill is a smaller y.
        y[static_cast<std::size_t>(x)] = base - h;
    }
    return y;
}

// A long-necked grazer seen from the side, standing on `groundY`, facing right when `dir` is 1.
void Sauropod(Canvas& c, float cx, float groundY, float size, float dir, Rgb colour) {
    auto inside = [&](float x, float y) {
        // Work in units of the animal's size, with lx growing towards the head and ly growing
        // upwards from the ground. The tests below then hold for either direction and for each
        // size.
        const float lx = (x - cx) * dir / size, ly = (groundY - y) / size;
        const float body = (lx * lx) / (1.0f * 1.0f) + ((ly - 0.95f) * (ly - 0.95f)) / (0.42f * 0.42f);
        if (body < 1) return true;
        // Neck: a curve up and forward; tail: a long taper behind.
        if (lx > 0.5f && lx < 1.75f) {
            // Along the neck t runs from 0 to 1, the centre climbs from 1.1 to 2.4 and the
            // half-thickness shrinks from 0.2 to 0.12, which ends it inside the head at 2.42.
            const float t = (lx - 0.5f) / 1.25f;
            const float centre = 1.1f + 1.3f * std::sin(t * kPi * 0.5f);
            if (std::fabs(ly - centre) < 0.2f - 0.08f * t) return true;
        }
        if (lx > 1.6f && lx < 2.05f && std::fabs(ly - 2.42f) < 0.14f) return true;  // head
        if (lx < -0.6f && lx > -2.6f) {
            // The tail drops from 0.95 to 0.35 while its half-thickness goes from 0.3 to 0.02.
            const float t = (-0.6f - lx) / 2.0f;
            const float centre = 0.95f - 0.6f * t;
            if (std::fabs(ly - centre) < 0.28f * (1 - t) + 0.02f) return true;
        }
        // The legs reach up to 0.8, past the belly's edge, so that no gap shows between them and
        // the body.
        for (float leg : {-0.55f, -0.2f, 0.35f, 0.65f})
            if (std::fabs(lx - leg) < 0.11f && ly >= 0 && ly < 0.8f) return true;
        return false;
    };
    for (int y = static_cast<int>(groundY - size * 2.7f); y <= static_cast<int>(groundY); ++y)
        for (int x = static_cast<int>(cx - size * 2.8f); x <= static_cast<int>(cx + size * 2.2f); ++x) {
            // Four samples a pixel keep the edges soft.
            int hits = 0;
            for (int s = 0; s < 4; ++s) {
                const int sx = s % 2, sy = s / 2;
                hits += inside(static_cast<float>(x) + static_cast<float>(sx) * 0.5f,
                               static_cast<float>(y) + static_cast<float>(sy) * 0.5f);
            }
            // The share of samples hit is the opacity: 3 of 4 blend at 0.75, and none leaves the
            // pixel alone.
            c.Blend(x, y, colour, hits / 4.0f);
        }
}

// A flyer gliding: two swept wings and a crested head.
void Flyer(Canvas& c, float cx, float cy, float size, Rgb colour) {
    for (int y = static_cast<int>(cy - size); y <= static_cast<int>(cy + size); ++y)
        for (int x = static_cast<int>(cx - size * 2); x <= static_cast<int>(cx + size * 2); ++x) {
            // Here ly grows downwards, unlike in Sauropod, so the raised wings have negative
            // values.
            const float lx = (static_cast<float>(x) - cx) / size, ly = (static_cast<float>(y) - cy) / size;
            const float wing = 0.35f * std::fabs(lx) - 0.1f * lx * lx;  // the wings' curve, rising outwards
            // The band round the curve thins from 0.19 at the middle to 0.07 at the tips. At lx =
            // 1 the curve is 0.25 and the band runs from -0.30 to about -0.17.
            const bool onWing = std::fabs(lx) < 1.9f && ly < -wing + 0.12f * (1.9f - std::fabs(lx)) / 1.9f + 0.02f &&
                                ly > -wing - 0.05f;
            const bool body = lx * lx / 0.09f + ly * ly / 0.02f < 1;
            const bool crest = lx > 0.15f && lx < 0.6f && std::fabs(ly + 0.05f + (lx - 0.15f) * 0.3f) < 0.05f;
            if (onWing || body || crest) c.Blend(x, y, colour, 1);
        }
}

void Paint(const Scene& s, const std::filesystem::path& file) {
    Canvas c;
    // One generator serves the whole picture, ridges and herd in turn, so an added or moved draw
    // changes everything drawn after it.
    std::mt19937 rng(s.seed);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            const float t = static_cast<float>(y) / kHeight;
            Rgb sky = Mix(s.skyTop, s.skyLow, Smooth(0, 0.62f, t));
            const float dx = static_cast<float>(x) - s.sunX, dy = static_cast<float>(y) - s.sunY;
            const float d = std::sqrt(dx * dx + dy * dy);
            // The glow is 0.55 at the sun's centre and falls with distance: about 0.2 at 160
            // pixels.
            sky = Mix(sky, s.sun, 0.55f * std::exp(-d / 160.0f));
            // The disc is solid to 34 pixels and fades out by 38. Beyond that Smooth gives 0, so
            // the test only saves work.
            if (d < 38) sky = Mix(sky, s.sun, Smooth(38, 34, d));
            c.At(x, y) = sky;
        }
    const std::size_t layers = s.hills.size();
    for (std::size_t i = 0; i < layers; ++i) {
        // 0 is the farthest layer and 1 the nearest. Nearer ridges sit lower and are flatter: the
        // base goes from 360 to 590 and the amplitude from 70 to 40.
        const float depth = static_cast<float>(i) / static_cast<float>(layers - 1);
        const auto ridge = Ridge(rng, 360 + 230 * depth, 70 - 30 * depth);
        const Rgb colour = Mix(s.haze, s.hills[i], 0.35f + 0.65f * depth);
        for (int x = 0; x < kWidth; ++x)
            for (int y = std::max(0, static_cast<int>(ridge[static_cast<std::size_t>(x)])); y < kHeight; ++y) {
                const float below = (static_cast<float>(y) - ridge[static_cast<std::size_t>(x)]) / 260.0f;
                // Haze gathers below the ridge, up to a quarter after 260 pixels on the farthest
                // layer and none on the nearest.
                c.At(x, y) = Mix(colour, Mix(colour, s.haze, 0.25f), std::min(below, 1.0f) * (1 - depth));
            }
        // The herd stands on the second ridge and is drawn before the nearer ones, which may cover
        // it.
        if (i == 1)
            for (int n = 0; n < 3; ++n) {
                // The three places start at 260, 590 and 920 and move by less than 90, so x stays
                // a valid index into the ridge.
                const float x = 260 + 330 * static_cast<float>(n) + std::uniform_real_distribution<float>(0, 90)(rng);
                Sauropod(c, x, ridge[static_cast<std::size_t>(x)] + 4, 16 + 4 * static_cast<float>(n % 2),
                         n % 2 ? -1 : 1, Mix(s.haze, s.hills[2], 0.7f));
            }
        // Drawn before the nearest layer, so that the front hill covers the near shore. The
        // ellipse spans rows 580 to 720.
        if (i == layers - 2 && s.lake)
            for (int y = 560; y < kHeight; ++y)
                for (int x = 0; x < kWidth; ++x) {
                    const float e = (static_cast<float>(x) - 640) / 520.0f, f = (static_cast<float>(y) - 650) / 70.0f;
                    if (e * e + f * f < 1) c.At(x, y) = Mix(s.skyLow, s.skyTop, 0.3f + 0.1f * std::sin(y * 0.9f));
                }
    }
    Sauropod(c, 930, 700, 44, -1, Mix(s.hills.back(), Rgb{0, 0, 0}, 0.55f));
    Flyer(c, 300, 160, 30, Mix(s.skyTop, Rgb{0.05f, 0.05f, 0.08f}, 0.8f));
    Flyer(c, 420, 220, 18, Mix(s.skyTop, Rgb{0.05f, 0.05f, 0.08f}, 0.7f));
    if (!c.Save(file)) std::fprintf(stderr, "cannot write %s\n", file.c_str());
}

// A calm loop: pad chords under a pentatonic melody, 24 seconds at 22 050 samples a second.
void Music(const std::filesystem::path& file) {
    constexpr int kRate = 22050;
    constexpr float kBeat = 0.5f;
    const float chords[4][3] = {
        {220.0f, 277.18f, 329.63f}, {196.0f, 246.94f, 293.66f}, {174.61f, 220.0f, 261.63f}, {196.0f, 246.94f, 329.63f}};
    const float scale[] = {440, 493.88f, 554.37f, 659.25f, 739.99f, 880};
    std::mt19937 rng(7);
    std::vector<int> melody(48);
    // The range 0 to 5 must match the six entries of scale.
    for (int& m : melody) m = std::uniform_int_distribution<int>(0, 5)(rng);
    const int total = static_cast<int>(kBeat * 48 * kRate);
    std::vector<std::int16_t> samples(static_cast<std::size_t>(total));
    for (int i = 0; i < total; ++i) {
        const float t = static_cast<float>(i) / kRate;
        // A chord lasts 12 beats or 6 seconds, so the four fill the 24 seconds once.
        const int bar = static_cast<int>(t / (kBeat * 12)) % 4;
        float v = 0;
        // Halving f plays the chord an octave below the table. Three voices of 0.09 and a melody
        // of 0.16 reach at most 0.43, well inside the clamp.
        for (float f : chords[bar]) v += 0.09f * std::sin(2 * kPi * f * 0.5f * t) * (0.8f + 0.2f * std::sin(t * 0.7f));
        const int beat = static_cast<int>(t / kBeat);
        const float inBeat = t - static_cast<float>(beat) * kBeat;
        const float note = scale[melody[static_cast<std::size_t>(beat % 48)]];
        // Each note decays to about 0.08 of its start by the end of its beat, and every third beat
        // is played softer.
        v += 0.16f * std::sin(2 * kPi * note * t) * std::exp(-inBeat * 5.0f) * (beat % 3 == 2 ? 0.4f : 1.0f);
        // Fade both ends of the loop a little so that it joins without a click.
        const float edge = std::min(t, 24.0f - t);
        // The fade takes 0.05 seconds at either end. The 24 above must stay equal to 48 beats of
        // kBeat.
        v *= std::min(1.0f, edge * 20);
        samples[static_cast<std::size_t>(i)] = static_cast<std::int16_t>(std::clamp(v, -1.0f, 1.0f) * 30000);
    }
    std::ofstream out(file, std::ios::binary);
    // The bytes go out in the machine's own order, and RIFF numbers are little-endian, so this
    // relies on a little-endian machine.
    auto u32 = [&](std::uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](std::uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    const auto bytes = static_cast<std::uint32_t>(samples.size() * 2);
    out.write("RIFF", 4);
    // The RIFF size leaves out its own first 8 bytes: 4 for WAVE, 24 for the format chunk and 8
    // for the data header make 36.
    u32(36 + bytes);
    out.write("WAVEfmt ", 8);
    u32(16);
    // PCM, then one channel. The rate, bytes a second, bytes a frame and bits a sample follow, and
    // these must agree with the 16-bit mono samples.
    u16(1);
    u16(1);
    u32(kRate);
    u32(kRate * 2);
    u16(2);
    u16(16);
    out.write("data", 4);
    u32(bytes);
    out.write(reinterpret_cast<const char*>(samples.data()), bytes);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: velmora_shell_standins OUTPUT_FOLDER\n");
        return 2;
    }
    const std::filesystem::path out = argv[1];
    // Neither Paint nor Music makes folders, so these come first. Folders that already exist are
    // no error.
    std::filesystem::create_directories(out / "_Art" / "_Splash");
    std::filesystem::create_directories(out / "sounds" / "music");
    const Rgb green{0.24f, 0.45f, 0.22f}, deep{0.13f, 0.3f, 0.16f};
    // The values are matched to Scene's fields by position, so reordering the struct would swap
    // colours without a compile error.
    Paint({{0.3f, 0.5f, 0.8f},
           {0.85f, 0.9f, 0.92f},
           {1.0f, 0.97f, 0.85f},
           {0.7f, 0.8f, 0.86f},
           900,
           150,
           {{0.45f, 0.55f, 0.6f}, {0.35f, 0.5f, 0.4f}, green, deep},
           true,
           11},
          out / "_Art" / "_Splash" / "1 Morning.png");
    // The sun at row 330 is close to the farthest ridge's base of 360, so that ridge may cover
    // part of it.
    Paint({{0.95f, 0.55f, 0.3f},
           {1.0f, 0.85f, 0.6f},
           {1.0f, 0.9f, 0.6f},
           {0.9f, 0.65f, 0.5f},
           640,
           330,
           {{0.6f, 0.4f, 0.4f}, {0.45f, 0.35f, 0.3f}, {0.3f, 0.3f, 0.2f}, {0.15f, 0.15f, 0.1f}},
           false,
           23},
          out / "_Art" / "_Splash" / "2 Dusk.png");
    Paint({{0.2f, 0.3f, 0.55f},
           {0.6f, 0.75f, 0.8f},
           {0.95f, 0.95f, 1.0f},
           {0.55f, 0.68f, 0.72f},
           260,
           120,
           {{0.4f, 0.5f, 0.55f}, {0.3f, 0.45f, 0.42f}, {0.2f, 0.38f, 0.26f}, {0.1f, 0.25f, 0.14f}},
           true,
           37},
          out / "_Art" / "_Splash" / "3 Valley.png");
    Music(out / "sounds" / "music" / "Theme.wav");
    return 0;
}
