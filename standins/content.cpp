// What the stand-ins look and sound like.

#include <algorithm>
#include <cmath>

#include "standins/standins.hpp"

namespace standins {

namespace {

constexpr float kPi = 3.14159265f;

/// A repeatable value in [0, 1) for a lattice point.
float Hash(int x, int y, int seed) {
    // The casts to unsigned let negative coordinates and overflowing products wrap by definition,
    // where signed overflow would be undefined.
    std::uint32_t h = static_cast<std::uint32_t>(x) * 374761393u + static_cast<std::uint32_t>(y) * 668265263u +
                      static_cast<std::uint32_t>(seed) * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    // Only 24 bits are kept because a float holds them exactly: the largest, 16777215, divided by
    // 16777216 stays below 1.
    return static_cast<float>((h ^ (h >> 16)) & 0xFFFFFF) / 16777216.0f;
}

/// Smooth value noise that wraps every `period` lattice cells, so that textures tile.
float Noise(float x, float y, int period, int seed) {
    // Floor, not truncation, keeps the fraction in range left of zero: x = -0.25 falls in cell -1
    // with fraction 0.75.
    const int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
    const float fx = x - static_cast<float>(x0), fy = y - static_cast<float>(y0);
    auto at = [&](int i, int j) {
        // The remainder of a negative number is negative in C++, so the period is added and the
        // remainder taken again: for period 8, -1 becomes 7.
        return Hash(((i % period) + period) % period, ((j % period) + period) % period, seed);
    };
    // The easing curve has zero slope at 0 and 1, so neighbouring cells meet without a visible
    // crease.
    auto s = [](float t) { return t * t * (3 - 2 * t); };
    const float a = at(x0, y0), b = at(x0 + 1, y0), c = at(x0, y0 + 1), d = at(x0 + 1, y0 + 1);
    return a + (b - a) * s(fx) + (c - a) * s(fy) + (a - b - c + d) * s(fx) * s(fy);
}

// Four layers weighted 0.5, 0.25, 0.125 and 0.0625, so the result stays below 0.9375. The period
// doubles along with the coordinates; otherwise the finer layers would repeat at a different
// distance from the first. The changing seed keeps the layers from being scaled copies of each
// other.
float Fractal(float x, float y, int period, int seed) {
    float sum = 0, amplitude = 0.5f;
    for (int octave = 0; octave < 4; ++octave) {
        sum += Noise(x, y, period, seed + octave) * amplitude;
        x *= 2, y *= 2, period *= 2, amplitude *= 0.5f;
    }
    return sum;
}

/// White, rounded, with a soft rim: interface panels tint it.
Picture Panel() {
    const int size = 48, radius = 12;
    Picture p(size, size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // How far the pixel centre lies beyond the centre line of the nearer corner arc,
            // negative in the middle. With both axes clamped at zero, d becomes the distance to a
            // rounded outline. At x = 0 halfway down, cx is 11.5, so alpha is 0.5; in the corner d
            // is about 16.3 and alpha 0.
            const float cx = std::fmax(static_cast<float>(radius) - (static_cast<float>(x) + 0.5f),
                                       (static_cast<float>(x) + 0.5f) - static_cast<float>(size - radius));
            const float cy = std::fmax(static_cast<float>(radius) - (static_cast<float>(y) + 0.5f),
                                       (static_cast<float>(y) + 0.5f) - static_cast<float>(size - radius));
            const float d = std::hypot(std::fmax(cx, 0.0f), std::fmax(cy, 0.0f));
            const float alpha = std::clamp(static_cast<float>(radius) - d, 0.0f, 1.0f);
            const float rim = std::clamp((static_cast<float>(radius) - d) / 2.5f, 0.0f, 1.0f);
            const float shade = 0.86f + 0.14f * (1 - static_cast<float>(y) / size);
            p.Set(x, y, shade * (0.8f + 0.2f * rim), shade * (0.8f + 0.2f * rim), shade * (0.8f + 0.2f * rim), alpha);
        }
    return p;
}

Picture Knob() {
    const int size = 64;
    Picture p(size, size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const float d = std::hypot(static_cast<float>(x) + 0.5f - 32, static_cast<float>(y) + 0.5f - 32);
            // Opaque up to 29.5 pixels from the centre and gone at 30.5; the ramp one pixel wide
            // smooths the edge.
            const float alpha = std::clamp(30.5f - d, 0.0f, 1.0f);
            const float light = 1 - 0.25f * static_cast<float>(y) / size;
            p.Set(x, y, light, light, light, alpha);
        }
    return p;
}

Picture Crate() {
    const int size = 128;
    Picture p(size, size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // The picture spans 2 noise cells across and 16 down, both multiples of period 2, so
            // it tiles. The eightfold difference in scale stretches the grain into horizontal
            // streaks.
            const float grain = Fractal(static_cast<float>(x) / 64, static_cast<float>(y) / 8, 2, 7);
            // A border 12 pixels wide plus one diagonal brace, where x and y differ by less than
            // 8.
            const bool frame = x < 12 || y < 12 || x >= size - 12 || y >= size - 12 || std::abs(x - y) < 8;
            // Boards are 29 rows high and every second one is darker: rows 0 to 28 get 0.9, rows
            // 29 to 57 get 0.85.
            const float plank = static_cast<float>((y / 29) % 2) * 0.05f;
            const float k = frame ? 0.72f : 0.9f - plank;
            p.Set(x, y, (0.55f + 0.25f * grain) * k, (0.38f + 0.18f * grain) * k, (0.2f + 0.1f * grain) * k, 1);
        }
    return p;
}

Picture Grass() {
    const int size = 256;
    Picture p(size, size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // 256 pixels at 32 per cell make 8 cells, which equals the period. Size, divisor and
            // period have to change together or a seam appears.
            const float n = Fractal(static_cast<float>(x) / 32, static_cast<float>(y) / 32, 8, 3);
            // Hashed per pixel without smoothing, which gives the fine speckle that the
            // interpolated noise lacks.
            const float blade = Hash(x, y, 11) * 0.12f;
            p.Set(x, y, 0.22f + 0.18f * n + blade * 0.5f, 0.38f + 0.22f * n + blade, 0.14f + 0.08f * n, 1);
        }
    return p;
}

Picture Stone() {
    const int size = 128;
    Picture p(size, size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const float n = Fractal(static_cast<float>(x) / 16, static_cast<float>(y) / 16, 8, 5);
            // Two dark rows open each course of 32. The height of 128 is a whole number of
            // courses, so they continue across repeats.
            const float course = (y % 32) < 2 ? 0.7f : 1.0f;
            const float v = (0.52f + 0.3f * n) * course;
            p.Set(x, y, v, v * 0.97f, v * 0.92f, 1);
        }
    return p;
}

/// A box of the given size standing on y = 0.
Model Box(float w, float h, float d, float uvRepeat) {
    Model m;
    const float x = w / 2, z = d / 2;
    // Each face lists its corners counterclockwise as seen from outside, so the winding agrees
    // with the normal given. Reordering corners would turn a face inside out for a renderer that
    // culls back faces.
    m.Quad({{-x, 0, z}, {x, 0, z}, {x, h, z}, {-x, h, z}}, {0, 0, 1}, uvRepeat, uvRepeat);
    m.Quad({{x, 0, -z}, {-x, 0, -z}, {-x, h, -z}, {x, h, -z}}, {0, 0, -1}, uvRepeat, uvRepeat);
    m.Quad({{x, 0, z}, {x, 0, -z}, {x, h, -z}, {x, h, z}}, {1, 0, 0}, uvRepeat, uvRepeat);
    m.Quad({{-x, 0, -z}, {-x, 0, z}, {-x, h, z}, {-x, h, -z}}, {-1, 0, 0}, uvRepeat, uvRepeat);
    m.Quad({{-x, h, z}, {x, h, z}, {x, h, -z}, {-x, h, -z}}, {0, 1, 0}, uvRepeat, uvRepeat);
    m.Quad({{-x, 0, -z}, {x, 0, -z}, {x, 0, z}, {-x, 0, z}}, {0, -1, 0}, uvRepeat, uvRepeat);
    return m;
}

/// An upright prism of `sides` faces, standing on y = 0.
Model Column(int sides, float radius, float height) {
    Model m;
    for (int i = 0; i < sides; ++i) {
        // Angles run from +z towards +x. The last side ends at a full turn, which closes the ring.
        const float a0 = 2 * kPi * static_cast<float>(i) / static_cast<float>(sides);
        const float a1 = 2 * kPi * static_cast<float>(i + 1) / static_cast<float>(sides);
        // The normal at the middle angle is shared by the whole face, so sides look flat: with 10
        // sides the first spans 0 to 36 degrees and faces 18.
        const float am = (a0 + a1) / 2;
        const float x0 = std::sin(a0) * radius, z0 = std::cos(a0) * radius;
        const float x1 = std::sin(a1) * radius, z1 = std::cos(a1) * radius;
        m.Quad({{x0, 0, z0}, {x1, 0, z1}, {x1, height, z1}, {x0, height, z0}}, {std::sin(am), 0, std::cos(am)}, 1,
               height / 2);
        // Positions hold three floats per vertex. Read before the insert, c is the index of the
        // cap centre about to be added. Each side adds its own triangle of the top; the underside
        // stays open.
        const auto c = static_cast<std::uint32_t>(m.positions.size() / 3);
        m.positions.insert(m.positions.end(), {0, height, 0, x0, height, z0, x1, height, z1});
        m.normals.insert(m.normals.end(), {0, 1, 0, 0, 1, 0, 0, 1, 0});
        m.uvs.insert(m.uvs.end(), {0.5f, 0.5f, 0.5f + std::sin(a0) / 2, 0.5f + std::cos(a0) / 2,
                                   0.5f + std::sin(a1) / 2, 0.5f + std::cos(a1) / 2});
        m.indices.insert(m.indices.end(), {c, c + 1, c + 2});
    }
    return m;
}

}  // namespace

void MakePictures(const std::filesystem::path& root) {
    WritePng(root / "textures/ui/Panel.png", Panel());
    WritePng(root / "textures/ui/Knob.png", Knob());
    WritePng(root / "textures/Crate.png", Crate());
    WritePng(root / "textures/Grass.png", Grass());
    WritePng(root / "textures/Stone.png", Stone());
}

void MakeModels(const std::filesystem::path& root) {
    Model crate = Box(1, 1, 1, 1);
    // Relative to the models directory, and naming a file that MakePictures writes; a rename has
    // to be made in both places.
    crate.texture = "../textures/Crate.png";
    WriteGlb(root / "models/Crate.glb", crate);

    Model ground;
    // 400 units across with 80 repeats, so one grass tile covers 5 units.
    ground.Quad({{-200, 0, 200}, {200, 0, 200}, {200, 0, -200}, {-200, 0, -200}}, {0, 1, 0}, 80, 80);
    ground.texture = "../textures/Grass.png";
    WriteGlb(root / "models/Ground.glb", ground);

    Model column = Column(10, 0.6f, 6);
    column.texture = "../textures/Stone.png";
    WriteGlb(root / "models/Column.glb", column);

    Model pane = Box(2, 1.4f, 0.05f, 1);
    pane.color[0] = 0.55f, pane.color[1] = 0.8f, pane.color[2] = 1, pane.color[3] = 0.45f;
    WriteGlb(root / "models/GlassPane.glb", pane);
}

void MakeSounds(const std::filesystem::path& root) {
    constexpr int rate = 44100;
    // 1764 samples, 40 ms. By then the sine has decayed to about 0.2 percent, so the end makes no
    // second click.
    std::vector<float> click(rate / 25);
    for (std::size_t i = 0; i < click.size(); ++i) {
        const float t = static_cast<float>(i) / rate;
        // The noise fades faster than the sine and so only sharpens the onset. The amplitudes add
        // up to at most 0.8 + 0.2 = 1.
        click[i] = std::sin(2 * kPi * 1800 * t) * std::exp(-t * 160) * 0.8f +
                   (Hash(static_cast<int>(i), 0, 9) - 0.5f) * std::exp(-t * 400) * 0.4f;
    }
    WriteWav(root / "sounds/Click.wav", click, rate);

    // A steady tone at half of full scale: what level tests measure.
    std::vector<float> tone(rate);
    for (std::size_t i = 0; i < tone.size(); ++i)
        tone[i] = 0.5f * std::sin(2 * kPi * 440 * static_cast<float>(i) / rate);
    WriteWav(root / "sounds/Tone.wav", tone, rate);

    // Four bars of a slow chime, the demonstration's music.
    std::vector<float> chime(rate * 8);
    // One note per second fills the eight-second buffer exactly; another note count needs a new
    // buffer size and loop bound, or the writes below run past the end.
    const float notes[] = {392, 523.25f, 659.25f, 587.33f, 523.25f, 440, 493.88f, 392};
    for (int n = 0; n < 8; ++n)
        for (int i = 0; i < rate; ++i) {
            const float t = static_cast<float>(i) / rate;
            // The second sine sounds an octave above the note. Each note has decayed to about 5
            // percent when the next begins.
            const float v = std::sin(2 * kPi * notes[n] * t) * 0.6f + std::sin(4 * kPi * notes[n] * t) * 0.15f;
            chime[static_cast<std::size_t>(n) * static_cast<std::size_t>(rate) + static_cast<std::size_t>(i)] +=
                v * std::exp(-t * 3) * 0.35f;
        }
    WriteWav(root / "sounds/Chime.wav", chime, rate);
}

}  // namespace standins
