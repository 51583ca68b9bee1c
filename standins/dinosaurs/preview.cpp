/*
 * Renders contact sheets of the species as PNG files with a small software rasteriser. For each
 * cell, WritePoses or WritePreviews builds a skeleton and a body mesh, SkinMatrices turns a clip
 * key or the rest pose into bone matrices, and Draw skins, fits and shades the mesh into its part
 * of a shared Canvas. The canvas is written out once its cells are filled.
 */
#include "preview.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/mat4x4.hpp>

#include "art.hpp"
#include "clips.hpp"
#include "mesh.hpp"
#include "rig.hpp"
#include "species.hpp"

namespace standins::dinosaurs {
namespace {

// A sheet is 1800 by 1500 pixels and holds 30 cells, so no more than 30 subjects fit on one.
constexpr int kCell = 300, kCols = 6, kRows = 5;

// Pixels run row by row from the top, three bytes each, on a light grey ground. Depth starts at
// the largest float so that the first surface drawn at a pixel wins.
struct Canvas {
    int width, height;
    std::vector<std::uint8_t> rgb;
    std::vector<float> depth;
    Canvas(int w, int h)
        : width(w),
          height(h),
          rgb(static_cast<std::size_t>(w * h * 3), 235),
          depth(static_cast<std::size_t>(w * h), std::numeric_limits<float>::max()) {}
};

/// Bone matrices of a clip's key (or the rest pose), in model space.
std::vector<glm::mat4> SkinMatrices(const Skeleton& sk, const Clip* clip, std::size_t key) {
    const std::size_t n = sk.bones.size();
    std::vector<glm::mat4> world(n), out(n);
    // Reads the parent's finished matrix, so parents must come before their children in the bone
    // list.
    for (std::size_t i = 0; i < n; ++i) {
        const int p = sk.bones[i].parent;
        const glm::quat r = clip ? clip->rotations[key][i] : RestLocalRotation(sk, static_cast<int>(i));
        // A clip moves the root only; other bones keep their rest offset and just rotate.
        const glm::vec3 t = clip && static_cast<int>(i) == sk.root ? clip->rootPositions[key]
                                                                   : RestLocalPosition(sk, static_cast<int>(i));
        const glm::mat4 local = glm::translate(glm::mat4(1), t) * glm::mat4_cast(r);
        world[i] = p >= 0 ? world[p] * local : local;
        const glm::mat4 bind = glm::translate(glm::mat4(1), sk.bones[i].head) * glm::mat4_cast(sk.bones[i].frame);
        // The inverse bind takes a rest-pose vertex into the bone's own space, and the world
        // matrix carries it to the posed place.
        out[i] = world[i] * glm::inverse(bind);
    }
    return out;
}

// Clips to the cell but not to the canvas, so the cell must lie inside the canvas.
void Draw(Canvas& c, const Species& s, const Mesh& mesh, const std::vector<glm::mat4>& skin, int cellX, int cellY) {
    const std::vector<std::uint8_t> textures[2] = {BodySkin(s, 0, 64), EyeTexture(3, 64)};
    // The right-hand factor acts first: the model is turned about the vertical axis, then tilted.
    // There is no perspective, so depth does not change size.
    const glm::mat4 view = glm::rotate(glm::mat4(1), glm::radians(-12.0f), glm::vec3(1, 0, 0)) *
                           glm::rotate(glm::mat4(1), glm::radians(-62.0f), glm::vec3(0, 1, 0));
    std::vector<glm::vec3> p(mesh.vertices.size()), n(mesh.vertices.size());
    glm::vec3 lo(1e9f), hi(-1e9f);
    for (std::size_t i = 0; i < mesh.vertices.size(); ++i) {
        const Vertex& v = mesh.vertices[i];
        // Blends the four bone matrices by weight. The sum starts from a zero matrix, as an
        // identity would add to the result.
        glm::mat4 m(0);
        for (int k = 0; k < 4; ++k) m += skin[v.joints[k]] * v.weights[k];
        p[i] = glm::vec3(view * m * glm::vec4(v.position, 1));
        // With w at 0 the translation drops out; normalising repairs the length that blending
        // changes.
        n[i] = glm::normalize(glm::vec3(view * m * glm::vec4(v.normal, 0)));
        lo = glm::min(lo, p[i]), hi = glm::max(hi, p[i]);
    }
    // Fits the larger extent into 270 of the 300 pixels: a pose 10 wide and 4 high gets scale 27
    // and fills 270 by 108. Scale is set per cell, so sizes cannot be compared between cells.
    const float scale = 0.9f * kCell / std::max(hi.x - lo.x, hi.y - lo.y);
    // Puts the middle of the bounds at the middle of the cell. In column 1 with x from -2 to 8 and
    // scale 27, origin.x is 300 + 150 - 81 = 369, and x = 3 lands on 450. The sign differs for y
    // because image rows run downward.
    const glm::vec2 origin{cellX * kCell + kCell * 0.5f - (lo.x + hi.x) * 0.5f * scale,
                           cellY * kCell + kCell * 0.5f + (lo.y + hi.y) * 0.5f * scale};
    const glm::vec3 light = glm::normalize(glm::vec3(0.4f, 0.8f, -0.5f));
    for (int part = 0; part < 2; ++part) {
        const auto& idx = mesh.parts[part];
        for (std::size_t t = 0; t + 2 < idx.size(); t += 3) {
            glm::vec3 sp[3];
            for (int k = 0; k < 3; ++k) {
                const glm::vec3 q = p[idx[t + k]];
                sp[k] = {origin.x + q.x * scale, origin.y - q.y * scale, q.z};
            }
            // Twice the signed area. Its sign cancels in the weights below, so both windings are
            // drawn; slivers are skipped as they would divide by nearly zero.
            const float area = (sp[1].x - sp[0].x) * (sp[2].y - sp[0].y) - (sp[2].x - sp[0].x) * (sp[1].y - sp[0].y);
            if (std::abs(area) < 1e-6f) continue;
            // The box is cut to the cell so that a triangle cannot spill into a neighbour.
            const int x0 = std::max(cellX * kCell, static_cast<int>(std::floor(std::min({sp[0].x, sp[1].x, sp[2].x}))));
            const int x1 =
                std::min(cellX * kCell + kCell - 1, static_cast<int>(std::ceil(std::max({sp[0].x, sp[1].x, sp[2].x}))));
            const int y0 = std::max(cellY * kCell, static_cast<int>(std::floor(std::min({sp[0].y, sp[1].y, sp[2].y}))));
            const int y1 =
                std::min(cellY * kCell + kCell - 1, static_cast<int>(std::ceil(std::max({sp[0].y, sp[1].y, sp[2].y}))));
            for (int y = y0; y <= y1; ++y)
                for (int x = x0; x <= x1; ++x) {
                    const float px = x + 0.5f, py = y + 0.5f;
                    // Each weight is the area opposite a corner over the whole. For corners (0,0),
                    // (4,0), (0,4) and the point (1.5, 0.5), area is 16 and the weights are 0.5,
                    // 0.375 and 0.125.
                    const float w0 = ((sp[1].x - px) * (sp[2].y - py) - (sp[2].x - px) * (sp[1].y - py)) / area;
                    const float w1 = ((sp[2].x - px) * (sp[0].y - py) - (sp[0].x - px) * (sp[2].y - py)) / area;
                    const float w2 = 1 - w0 - w1;
                    if (w0 < 0 || w1 < 0 || w2 < 0) continue;
                    const float z = w0 * sp[0].z + w1 * sp[1].z + w2 * sp[2].z;
                    const std::size_t di =
                        static_cast<std::size_t>(y) * static_cast<std::size_t>(c.width) + static_cast<std::size_t>(x);
                    // Smaller z is nearer. At equal depth the earlier triangle stays, and the body
                    // is drawn before the eyes.
                    if (z >= c.depth[di]) continue;
                    c.depth[di] = z;
                    glm::vec3 nn = glm::normalize(w0 * n[idx[t]] + w1 * n[idx[t + 1]] + w2 * n[idx[t + 2]]);
                    // The absolute value lights both sides of a surface alike, which suits drawing
                    // both windings. Brightness runs from 0.35 to 1.
                    const float lit = 0.35f + 0.65f * std::abs(glm::dot(nn, light));
                    const glm::vec2 uv = w0 * mesh.vertices[idx[t]].uv + w1 * mesh.vertices[idx[t + 1]].uv +
                                         w2 * mesh.vertices[idx[t + 2]].uv;
                    // Wraps the coordinate into one tile, negatives included: 1.25 gives texel 15
                    // and -0.25 gives 47. The factor just under 64 keeps the index at 63 or below.
                    const int tx = static_cast<int>((uv.x - std::floor(uv.x)) * 63.99f);
                    const int ty = static_cast<int>((uv.y - std::floor(uv.y)) * 63.99f);
                    const std::size_t ti = (static_cast<std::size_t>(ty) * 64 + static_cast<std::size_t>(tx)) * 3;
                    const auto& tex = textures[part];
                    const glm::vec3 col = glm::vec3(tex[ti], tex[ti + 1], tex[ti + 2]) / 255.0f;
                    for (int k = 0; k < 3; ++k)
                        c.rgb[di * 3 + k] = static_cast<std::uint8_t>(std::clamp(col[k] * lit, 0.0f, 1.0f) * 255);
                }
        }
    }
}

/// A sheet of moments from a few species' clips: postures, calls, sleep, death, rearing and flight.
void WritePoses(const std::filesystem::path& file) {
    // Each prefix must be known to FindSpecies, whose result is dereferenced at once. The 30
    // entries fill the sheet exactly.
    const struct {
        const char* prefix;
        const char* state;
        float at;  // fraction of the clip
    } moments[] = {
        {"Rex", "Stand1B", 0.1f},      {"Rex", "Run", 0.3f},
        {"Rex", "Stand2A", 0.5f},      {"Rex", "SleepLoop", 0.5f},
        {"Rex", "Die1", 1.0f},         {"Rex", "Stand1Attack", 0.5f},
        {"Tric", "Walk", 0.3f},        {"Tric", "EatA", 0.6f},
        {"Tric", "SitLoop", 0.5f},     {"Tric", "Stand1Attack", 0.3f},
        {"Tric", "Die1", 1.0f},        {"Tric", "Run", 0.6f},
        {"Para", "Rise1Stand", 0.5f},  {"Para", "Rise1-", 0.7f},
        {"Para", "Run", 0.2f},         {"Steg", "AttackLoopGrowl", 0.25f},
        {"Brach", "EatA", 0.5f},       {"Brach", "RiseGrowl", 0.5f},
        {"Ptera", "StandA", 0.5f},     {"Ptera", "Glide", 0.5f},
        {"Ptera", "Dive", 0.5f},       {"Ptera", "Stationary", 0.3f},
        {"Ptera", "Walk", 0.3f},       {"Rap", "JumpLoop", 0.5f},
        {"Rap", "StandJumpUp", 0.35f}, {"Rap", "Run", 0.6f},
        {"Comp", "Walk", 0.5f},        {"Galli", "Run", 0.5f},
        {"Dimo", "Flight", 0.6f},      {"Anky", "AttackC", 0.25f},
    };
    Canvas c(kCell * kCols, kCell * kRows);
    int i = 0;
    for (const auto& m : moments) {
        const Species& s = *FindSpecies(m.prefix);
        const Skeleton sk = BuildSkeleton(s);
        const Mesh mesh = BuildBody(s, sk, 1);
        const std::vector<Clip> clips = BuildClips(s, sk);
        // Clip names join prefix and state with a bar, as in "Rex|Run". A state that matches no
        // clip leaves its cell blank, and the later cells keep their places.
        const std::string want = std::string(s.prefix) + "|" + m.state;
        for (const Clip& k : clips)
            if (k.name == want) {
                // Rounds down to a key: 0.25 of a clip with 11 keys gives 2.5 and so key 2, while
                // 1.0 gives the last key. The clip needs at least one key.
                const auto key = static_cast<std::size_t>(m.at * static_cast<float>(k.times.size() - 1));
                Draw(c, s, mesh, SkinMatrices(sk, &k, key), i % kCols, i / kCols);
            }
        ++i;
    }
    WritePng(file, c.rgb, c.width, c.height);
}

}  // namespace

void WritePreviews(const std::filesystem::path& folder) {
    // The folder has to exist before the first sheet is written.
    std::filesystem::create_directories(folder);
    WritePoses(folder / "poses.png");
    for (bool walking : {false, true}) {
        // A fresh canvas per sheet, since colours and depths would otherwise carry over. Species
        // keep the same cell in both sheets.
        Canvas c(kCell * kCols, kCell * kRows);
        int i = 0;
        for (const Species& s : AllSpecies()) {
            const Skeleton sk = BuildSkeleton(s);
            const Mesh mesh = BuildBody(s, sk, 1);
            std::vector<glm::mat4> skin;
            if (walking) {
                const std::vector<Clip> clips = BuildClips(s, sk);
                const std::string want = std::string(s.prefix) + (s.group == Group::Flyer ? "|Flight" : "|Walk");
                // Falls back to the first clip when the wanted name is absent, so the clip list
                // must not be empty.
                const Clip* clip = &clips.front();
                for (const Clip& k : clips)
                    if (k.name == want) clip = &k;
                // Picks the key a third of the way in: key 10 of 31.
                skin = SkinMatrices(sk, clip, clip->times.size() / 3);
            } else {
                skin = SkinMatrices(sk, nullptr, 0);
            }
            // Cells fill left to right, then down: subject 7 goes to column 1, row 1, counting
            // from 0.
            Draw(c, s, mesh, skin, i % kCols, i / kCols);
            ++i;
        }
        WritePng(folder / (walking ? "walk.png" : "rest.png"), c.rgb, c.width, c.height);
    }
}

}  // namespace standins::dinosaurs
