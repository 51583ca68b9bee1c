/*
 * Builds a species' skinned mesh from its skeleton and proportions, at one of three resolutions.
 * The skeleton is first reduced to an axis of key points from tail tip to snout; the trunk is a
 * tube swept along samples of that axis, and most back features are placed by sampling it again.
 * Limbs, jaw, eyes, wings and head pieces are placed from the bones directly. All of them go
 * through one Builder, which appends to a shared vertex list and files the triangles under part 0
 * for the skin or part 1 for the eyes. Pieces overlap rather than being stitched together.
 */
#include "mesh.hpp"

#include <algorithm>
#include <cmath>
#include <string_view>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

namespace standins::dinosaurs {
namespace {

constexpr float kPi = 3.14159265f;
const glm::vec3 kRight{1, 0, 0}, kUp{0, 1, 0}, kForward{0, 0, 1};

/// Up to three bones and their shares.
struct Influence {
    // A bone of -1 marks an unused slot, which is skipped when the vertex is written.
    std::array<int, 3> bone{-1, -1, -1};
    std::array<float, 3> weight{0, 0, 0};

    static Influence Of(int b) { return {{b, -1, -1}, {1, 0, 0}}; }
    // `toB` is the second bone's share, from 0 to 1: 0.3 gives 0.7 to `a` and 0.3 to `b`.
    static Influence Blend(int a, int b, float toB) { return {{a, b, -1}, {1 - toB, toB, 0}}; }
};

/// A point of a swept tube: centre, radii across and up, and its bones.
struct Station {
    glm::vec3 centre{0};
    float across = 0, up = 0;
    Influence influence;
};

/// A resolution: ring segments, rings per bone, and whether small features are kept.
struct Detail {
    int ring, perBone, cone;
    bool small;
};

// Any level other than 0 and 1 gets the coarsest detail, which also drops the armour knobs and the
// small spikes on frill and dome.
Detail DetailOf(int lod) {
    if (lod == 0) return {18, 4, 8, true};
    if (lod == 1) return {11, 2, 6, true};
    return {7, 1, 4, false};
}

// The curve passes through p1 at t = 0 and p2 at t = 1; p0 and p3 only shape its direction there,
// so neighbouring stretches meet smoothly.
glm::vec3 CatmullRom(glm::vec3 p0, glm::vec3 p1, glm::vec3 p2, glm::vec3 p3, float t) {
    const float t2 = t * t, t3 = t2 * t;
    return 0.5f * ((2.0f * p1) + (-p0 + p2) * t + (2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3) * t2 +
                   (-p0 + 3.0f * p1 - 3.0f * p2 + p3) * t3);
}

class Builder {
public:
    explicit Builder(Mesh& mesh) : mesh_(mesh) {}

    // Appends without merging equal points and returns the new index. Callers rely on consecutive
    // calls giving consecutive indices, as the tube does when it addresses a ring by its first
    // vertex.
    std::uint32_t Vert(glm::vec3 p, glm::vec3 n, glm::vec2 uv, const Influence& inf) {
        Vertex v;
        v.position = p;
        v.normal = glm::length(n) > 1e-6f ? glm::normalize(n) : kUp;
        v.uv = uv;
        float total = 0;
        for (int i = 0; i < 3; ++i)
            if (inf.bone[i] >= 0) total += inf.weight[i];
        int k = 0;
        for (int i = 0; i < 3; ++i) {
            // Empty slots and zero shares are left out and the rest move up, so the used joints
            // fill the first slots. Their weights are divided by the total, so shares of 1 and 1
            // become 0.5 each.
            if (inf.bone[i] < 0 || inf.weight[i] <= 0) continue;
            v.joints[k] = static_cast<std::uint16_t>(inf.bone[i]);
            v.weights[k] = inf.weight[i] / total;
            ++k;
        }
        if (k == 0) v.weights = {1, 0, 0, 0};
        for (; k < 4; ++k) v.weights[k] = 0;
        mesh_.vertices.push_back(v);
        return static_cast<std::uint32_t>(mesh_.vertices.size() - 1);
    }

    // The corner order decides which side is the front, so callers either know their winding or go
    // through TriFacing.
    void Tri(int part, std::uint32_t a, std::uint32_t b, std::uint32_t c) {
        mesh_.parts[part].insert(mesh_.parts[part].end(), {a, b, c});
    }

    /// A triangle turned so that it faces `outward`.
    void TriFacing(int part, std::uint32_t a, std::uint32_t b, std::uint32_t c, glm::vec3 outward) {
        const glm::vec3 pa = mesh_.vertices[a].position;
        const glm::vec3 n = glm::cross(mesh_.vertices[b].position - pa, mesh_.vertices[c].position - pa);
        if (glm::dot(n, outward) < 0) std::swap(b, c);
        Tri(part, a, b, c);
    }

    /// A closed tube through the stations, capped at both ends. `side` is the across direction's reference. The
    /// skin's u runs once round a body's tube, its back at 0.25 on the upper side and its belly at 0.75; a limb's
    /// tube, which hangs across the body, takes only the back's half, there and back again round it, so that no side
    /// of it is pale.
    void Tube(const std::vector<Station>& st, int segments, glm::vec3 side, int part = 0, float vScale = 1,
              bool limb = false) {
        // A single station has no direction to sweep along, so nothing is drawn. Otherwise the
        // first two centres must differ, and the last two as well, since the caps normalise the
        // difference between them.
        if (st.size() < 2) return;
        const std::size_t n = st.size();
        auto frame = [&](std::size_t i) {  // the ring's across and up directions
            // The direction at a ring comes from both its neighbours, which tilts the ring
            // half-way into a bend; the two end rings have only one neighbour to go by.
            const glm::vec3 prev = st[i == 0 ? 0 : i - 1].centre, next = st[i + 1 < n ? i + 1 : n - 1].centre;
            glm::vec3 t = next - prev;
            t = glm::length(t) > 1e-6f ? glm::normalize(t) : kForward;
            // The reference is made square to the direction of travel. When the two are nearly
            // parallel nothing useful is left of it, and a direction built from the up axis takes
            // its place.
            glm::vec3 s = side - t * glm::dot(side, t);
            s = glm::length(s) > 1e-5f ? glm::normalize(s) : glm::normalize(glm::cross(t, kUp) + kRight * 1e-3f);
            // Side, up and travel direction form a right-handed set in this order. With travel
            // along +z and side along +x, up comes out as +y; travelling along -z turns it to -y,
            // the case handled by `mirrored`.
            return std::pair{s, glm::cross(t, s)};
        };
        // A tube whose rings turn their up direction to the ground (a tail club, a spike pointing back, the right
        // wing) takes the skin the other way round, so that its back still lies on top; its rings stay as they are.
        float upward = 0;
        for (std::size_t i = 0; i < n; ++i) upward += frame(i).second.y;
        const bool mirrored = upward < 0;
        std::vector<std::uint32_t> first(n);
        float v = 0;
        for (std::size_t i = 0; i < n; ++i) {
            const auto [s, u] = frame(i);
            if (i > 0) v += glm::length(st[i].centre - st[i - 1].centre) * vScale;
            first[i] = static_cast<std::uint32_t>(mesh_.vertices.size());
            // One vertex more than there are segments: the first and the last share a position but
            // have u at opposite ends of the range, so the texture does not run backwards through
            // the last segment.
            for (int k = 0; k <= segments; ++k) {
                const float a = 2 * kPi * static_cast<float>(k) / static_cast<float>(segments);
                const float ca = std::cos(a), sa = std::sin(a);
                const glm::vec3 off = s * (ca * st[i].across) + u * (sa * st[i].up);
                // On an ellipse the normal is not the direction from the centre; dividing by the
                // radii corrects this, so a flat ring gets normals that lean towards its thin
                // direction. The lower bound keeps a zero radius from dividing by zero.
                const glm::vec3 normal =
                    s * (ca / std::max(st[i].across, 1e-4f)) + u * (sa / std::max(st[i].up, 1e-4f));
                float round = static_cast<float>(k) / static_cast<float>(segments);
                if (mirrored) round = 1 - round;
                // For a limb, u goes 0, 0.25, 0.5, 0.25, 0 at the quarters of the ring, where a
                // body tube has 0, 0.25, 0.5, 0.75, 1.
                Vert(st[i].centre + off, normal, {limb ? 0.5f - std::abs(round - 0.5f) : round, v}, st[i].influence);
            }
        }
        for (std::size_t i = 0; i + 1 < n; ++i)
            for (int k = 0; k < segments; ++k) {
                const std::uint32_t a = first[i] + k, b = a + 1, c = first[i + 1] + k, d = c + 1;
                // With the right-handed frame this corner order faces outwards whichever way the
                // tube runs, so no check against a direction is needed.
                Tri(part, a, b, c);
                Tri(part, b, d, c);
            }
        // Each cap closes to a point, its skin that of the ring beside it carried on over the cap's own length: a
        // point of its own for each segment, at the segment's middle of the way round, so that the pattern neither
        // spins into a star nor runs the whole tube's length across the cap in rings. A cap facing the sky (a spike's
        // tip, a tail curled up) takes the back's half there and back again round it, as a limb does.
        for (bool end : {false, true}) {
            // The first cap looks back along the tube and the last one ahead, so their triangles
            // need opposite corner order and their v runs on in opposite directions: below 0 at
            // the start, beyond the tube's total at the end.
            const std::size_t i = end ? n - 1 : 0;
            const glm::vec3 t = glm::normalize(st[end ? n - 1 : 1].centre - st[end ? n - 2 : 0].centre);
            const glm::vec3 outward = end ? t : -t;
            const float r = std::min(st[i].across, st[i].up);
            const float length = 0.3f * r;
            const float capV = end ? v + length * vScale : -length * vScale;
            for (int k = 0; k < segments; ++k) {
                // Read back from the ring, so mirroring and the limb's folding are already
                // included. With 18 segments on a plain tube the first tip lies at 1/36.
                float round = (mesh_.vertices[first[i] + k].uv.x + mesh_.vertices[first[i] + k + 1].uv.x) * 0.5f;
                if (outward.y > 0.5f) round = 0.5f - std::abs(round - 0.5f);
                const std::uint32_t tip =
                    Vert(st[i].centre + outward * length, outward, {round, capV}, st[i].influence);
                if (end)
                    Tri(part, first[i] + k, first[i] + k + 1, tip);
                else
                    Tri(part, first[i] + k + 1, first[i] + k, tip);
            }
        }
    }

    /// An ellipsoid with semi-axes `a` (its length, along which the rings are stacked), `b` and the third.
    void Ellipsoid(glm::vec3 centre, glm::vec3 a, glm::vec3 b, float bLen, float cLen, int segments,
                   const Influence& inf, int part = 0) {
        // The angle stops 4 percent short of either pole, where the radius would be zero; the
        // rings there still have about an eighth of the full radius, and the tube's caps close the
        // rest. With 18 segments this makes 11 rings.
        std::vector<Station> st;
        const int rings = std::max(4, segments / 2 + 1);
        for (int i = 0; i <= rings; ++i) {
            const float th = kPi * (0.04f + 0.92f * static_cast<float>(i) / rings);
            st.push_back({centre - a * std::cos(th), bLen * std::sin(th), cLen * std::sin(th), inf});
        }
        Tube(st, segments, b, part, 0.3f);
    }

    // The base starts half a radius behind the given point so that it is buried in the flesh, and
    // the tip keeps a twentieth of the radius. `dir` may have any length except zero.
    void Cone(glm::vec3 base, glm::vec3 dir, float length, float radius, int segments, const Influence& inf) {
        const glm::vec3 d = glm::normalize(dir);
        // A cone pointing nearly sideways cannot use the sideways axis as its reference, so it
        // switches to the forward one.
        const glm::vec3 side = std::abs(d.x) < 0.9f ? kRight : kForward;
        Tube({{base - d * (radius * 0.5f), radius, radius, inf},
              {base + d * (length * 0.5f), radius * 0.55f, radius * 0.55f, inf},
              {base + d * length, radius * 0.05f, radius * 0.05f, inf}},
             segments, side);
    }

    /// A thin double-sided sheet between two edges of equal point count; `normal` is its face direction. Like a
    /// limb, it takes only the back's half of the skin (u up to 0.5), so that no plate, sail or frill is half pale.
    void Sheet(const std::vector<glm::vec3>& a, const std::vector<glm::vec3>& b, const std::vector<Influence>& ia,
               const std::vector<Influence>& ib, glm::vec3 normal, float thickness) {
        // The four lists must have the same length, since all of them are indexed by the size of
        // `a`, and `normal` should have length 1, or the thickness scales with it. A sheet of two
        // points per edge yields 24 vertices and 12 triangles, rim included.
        const std::size_t n = a.size();
        for (float face : {1.0f, -1.0f}) {
            const glm::vec3 off = normal * (face * thickness * 0.5f);
            std::vector<std::uint32_t> ra(n), rb(n);
            for (std::size_t i = 0; i < n; ++i) {
                // The lower bound on the divisor covers an edge of one point, which would
                // otherwise divide zero by zero.
                const float u = 0.5f * static_cast<float>(i) / static_cast<float>(std::max<std::size_t>(1, n - 1));
                ra[i] = Vert(a[i] + off, normal * face, {u, 0}, ia[i]);
                rb[i] = Vert(b[i] + off, normal * face, {u, 1}, ib[i]);
            }
            for (std::size_t i = 0; i + 1 < n; ++i) {
                TriFacing(0, ra[i], ra[i + 1], rb[i], normal * face);
                TriFacing(0, ra[i + 1], rb[i + 1], rb[i], normal * face);
            }
        }
        // The rim, so that the sheet has an edge seen side-on.
        std::vector<glm::vec3> rim;
        std::vector<Influence> rimInf;
        for (std::size_t i = 0; i < n; ++i) rim.push_back(a[i]), rimInf.push_back(ia[i]);
        // The second edge is walked backwards, so that the rim is one closed loop: a0, a1, b1, b0
        // for two points per edge.
        for (std::size_t i = n; i-- > 0;) rim.push_back(b[i]), rimInf.push_back(ib[i]);
        glm::vec3 centre{0};
        for (glm::vec3 p : rim) centre += p;
        centre /= static_cast<float>(rim.size());
        for (std::size_t i = 0; i < rim.size(); ++i) {
            const std::size_t j = (i + 1) % rim.size();
            // Outwards is judged from the sheet's middle. Each rim piece has its own four vertices
            // with this normal, which keeps the edge crisp instead of shading it into the faces.
            const glm::vec3 out = (rim[i] + rim[j]) * 0.5f - centre;
            const glm::vec3 h = normal * (thickness * 0.5f);
            const std::uint32_t p = Vert(rim[i] + h, out, {0, 0}, rimInf[i]),
                                q = Vert(rim[j] + h, out, {0.5f, 0}, rimInf[j]);
            const std::uint32_t r = Vert(rim[i] - h, out, {0, 1}, rimInf[i]),
                                s = Vert(rim[j] - h, out, {0.5f, 1}, rimInf[j]);
            TriFacing(0, p, q, r, out);
            TriFacing(0, q, s, r, out);
        }
    }

    std::size_t Count() const { return mesh_.vertices.size(); }

    /// Maps the vertices from `first` on by projection onto the plane of `u` and `v` around `centre`.
    void ProjectUv(std::size_t first, glm::vec3 centre, glm::vec3 u, glm::vec3 v) {
        for (std::size_t i = first; i < mesh_.vertices.size(); ++i) {
            // Only the direction from the centre counts, not the distance. A vertex facing away
            // along neither axis lands on the texture's middle, 0.5 and 0.5; the factor 0.48 keeps
            // the extremes at 0.02 and 0.98, just inside the border.
            const glm::vec3 d = glm::normalize(mesh_.vertices[i].position - centre);
            mesh_.vertices[i].uv = {0.5f + 0.48f * glm::dot(d, u), 0.5f - 0.48f * glm::dot(d, v)};
        }
    }

private:
    Mesh& mesh_;
};

/// The body's axis from the tail's tip to the snout, as key points with radii and bones.
struct Axis {
    struct Key {
        glm::vec3 at{0};
        float across = 0, up = 0, drop = 0;  ///< drop: how far the flesh's centre hangs below the bones
        int bone = -1;                       ///< the bone of the stretch from this key to the next
    };
    // Ordered from the tail's tip, or from the rump if there is no tail, to the snout. Positions
    // along the body are expressed as indices into this list, so features placed by index move
    // when keys are added or merged.
    std::vector<Key> keys;

    /// A point at `s` (key index plus fraction), smoothed through the keys.
    Station At(float s, glm::vec3* tangent = nullptr) const {
        const int n = static_cast<int>(keys.size());
        // Positions outside the list clamp to its ends, so callers may overshoot, as the sail and
        // the plumage can. At least two keys are needed, since the stretch read here has a key on
        // both sides.
        const int i = std::clamp(static_cast<int>(std::floor(s)), 0, n - 2);
        const float f = std::clamp(s - static_cast<float>(i), 0.0f, 1.0f);
        // At either end of the list the missing neighbour is replaced by the end key itself.
        auto key = [&](int k) { return keys[std::clamp(k, 0, n - 1)]; };
        const glm::vec3 p = CatmullRom(key(i - 1).at, key(i).at, key(i + 1).at, key(i + 2).at, f);
        // Radii and drop are eased between two keys rather than put through the curve, so they
        // stay between the keys' values and cannot swell or turn negative.
        const float sm = f * f * (3 - 2 * f);
        const Key& a = keys[i];
        const Key& b = keys[i + 1];
        // The straight line between the keys, not the curve's own slope: the returned direction is
        // constant within a stretch and changes at the keys. It must not lie along x, or the up
        // direction below has no length.
        glm::vec3 t = glm::normalize(b.at - a.at);
        if (tangent) *tangent = t;
        const glm::vec3 up = glm::normalize(glm::cross(t, kRight));
        Station st;
        st.across = a.across + (b.across - a.across) * sm;
        st.up = a.up + (b.up - a.up) * sm;
        st.centre = p + up * (-(a.drop + (b.drop - a.drop) * sm));
        // Half-way along a stretch the flesh follows its bone alone; at the keys it is shared with the next.
        const int here = a.bone;
        const int before = i > 0 ? keys[i - 1].bone : here;
        // The share falls from a half at the key to nothing at the middle: at f = 0.25 this bone
        // has 0.75 and the previous one 0.25. The stretch before reaches the same half and half at
        // its end, so the skin does not tear at a joint.
        if (f < 0.5f)
            st.influence = before == here ? Influence::Of(here) : Influence::Blend(here, before, 0.5f - f);
        else
            st.influence =
                b.bone == here || i + 1 >= n - 1 ? Influence::Of(here) : Influence::Blend(here, b.bone, f - 0.5f);
        return st;
    }
    float End() const { return static_cast<float>(keys.size() - 1); }
};

float HeadRadius(const Skeleton& sk) { return sk.bones[sk.head].radius; }

// Keys must be added strictly from back to front, because the trunk is swept in that order and
// KeyOf returns the first match.
Axis MakeAxis(const Species& s, const Skeleton& sk) {
    Axis ax;
    const auto& B = sk.bones;
    const float g = s.girth;
    const bool quad = s.quadruped;
    const float trunkDrop = g * (quad ? 0.42f : 0.3f);
    // Tail, tip first.
    const int nt = static_cast<int>(sk.tail.size());
    const float r0 = g * 0.62f;
    if (nt > 0) {
        ax.keys.push_back({B[sk.tail.back()].tip, r0 * s.tailTip * 0.8f, r0 * s.tailTip, 0, sk.tail.back()});
        for (int i = nt - 1; i >= 0; --i) {
            const float f = static_cast<float>(i) / nt;
            // Full radius at the tail's root, thinning towards the tip. With four bones and a
            // `tailTip` of 0.1, the bone half-way along gets 0.1 + 0.9 * 0.42, about 48 percent of
            // the root's radius.
            const float r = r0 * (s.tailTip + (1 - s.tailTip) * std::pow(1 - f, 1.25f));
            // Going forward from the head of bone i, the next stretch lies along bone i - 1, hence
            // the shifted index.
            ax.keys.push_back({B[sk.tail[i]].head, r * (0.85f + 0.3f * (s.width - 0.8f)), r,
                               trunkDrop * 0.3f * (1 - f) * (1 - f), i > 0 ? sk.tail[i - 1] : sk.tail[0]});
        }
    }
    // The stretch that leads from the tail or the low spine into the rump follows the pelvis, or
    // the root in a rig without one.
    const int hipBone = sk.pelvis >= 0 ? sk.pelvis : sk.root;
    if (!sk.lowSpine.empty())
        for (int i = static_cast<int>(sk.lowSpine.size()) - 1; i >= 0; --i)
            ax.keys.push_back({B[sk.lowSpine[i]].tip, g * s.width * 0.8f, g * 0.8f, trunkDrop * 0.5f, sk.lowSpine[i]});
    if (nt > 0) ax.keys.back().bone = hipBone;
    // The rump. A tail that begins close behind it (or ahead of it, from the root) begins at the rump instead: a key
    // behind the next would turn the axis back on itself, and one close before it would drop the flesh down a step
    // so short that its rings tip over; either way the belly's half of the skin would come on top.
    const Axis::Key rump{B[sk.root].head - kForward * (s.torso * 0.08f), g * s.width * 0.85f, g * 0.85f, trunkDrop,
                         sk.spine[0]};
    // With the root at z = 0 and a torso of 2, the rump lies at -0.16 and the limit at -0.36. A
    // last key at -0.3 keeps its place but takes the rump's size; one at 0.1 moves back to the
    // rump. Its bone is kept either way.
    if (!ax.keys.empty() && ax.keys.back().at.z > rump.at.z - s.torso * 0.1f) {
        Axis::Key& tailRoot = ax.keys.back();
        tailRoot = {tailRoot.at.z < rump.at.z ? tailRoot.at : rump.at, rump.across, rump.up, rump.drop, tailRoot.bone};
    } else {
        ax.keys.push_back(rump);
    }
    const int ns = static_cast<int>(sk.spine.size());
    for (int i = 0; i < ns; ++i) {
        const float f = static_cast<float>(i + 1) / (ns + 1);
        // The trunk is widest in its middle: three spine bones give factors of about 1.08, 1.13
        // and 1.08.
        const float bulge = 0.95f + 0.18f * std::sin(kPi * f);
        ax.keys.push_back({B[sk.spine[i]].head + (i == 0 ? kForward * 0.05f : glm::vec3{0}), g * s.width * bulge,
                           g * bulge, trunkDrop, sk.spine[i]});
    }
    // Neck: from the shoulders' girth down to the head's.
    const int nn = static_cast<int>(sk.neck.size());
    const float headR = HeadRadius(sk);
    // A neck of more than ten bones starts thinner.
    const float neckBase = g * (nn > 10 ? 0.42f : 0.55f);
    // The first neck key still has nearly the trunk's girth, so the shoulders taper over the first
    // neck bone rather than ending in a step.
    ax.keys.push_back({B[sk.neck[0]].head, g * s.width * 0.78f, g * 0.8f, trunkDrop * 0.75f, sk.neck[0]});
    for (int i = 1; i < nn; ++i) {
        const float f = static_cast<float>(i) / nn;
        // The exponent below 1 makes most of the change happen early, near the shoulders. The neck
        // heads for 0.85 of the head's radius, close to the nape key that follows.
        const float r = neckBase + (headR * 0.85f - neckBase) * std::pow(f, 0.7f);
        ax.keys.push_back({B[sk.neck[i]].head, r * 0.85f, r, trunkDrop * 0.3f * (1 - f) * (1 - f), sk.neck[i]});
    }
    // Skull: deep behind the eyes, narrowing to the snout.
    const glm::vec3 nape = B[sk.head].head, snout = B[sk.head].tip;
    const float tipR = s.head * s.snout * (s.beak ? 0.22f : 0.42f);
    // All four keys follow the head bone, so the skull moves as one piece apart from the nape,
    // where the first half-stretch is shared with the neck.
    ax.keys.push_back({nape, headR * 0.8f, headR * 0.95f, 0, sk.head});
    ax.keys.push_back({nape + (snout - nape) * 0.3f, headR * 0.85f, headR, 0, sk.head});
    ax.keys.push_back({nape + (snout - nape) * 0.72f, tipR * 1.35f * 0.8f, tipR * 1.35f, 0, sk.head});
    ax.keys.push_back({snout, tipR * 0.7f, tipR * 0.75f, 0, sk.head});
    return ax;
}

/// Where along the axis a bone's stretch begins (first key with that bone).
float KeyOf(const Axis& ax, int bone) {
    for (std::size_t i = 0; i < ax.keys.size(); ++i)
        if (ax.keys[i].bone == bone) return static_cast<float>(i);
    return 0;
}

void Trunk(Builder& b, const Axis& ax, const Detail& d) {
    std::vector<Station> st;
    // The samples fall on the keys themselves as well as between them: 20 keys at four rings per
    // stretch make 76 steps and 77 rings.
    const int count = static_cast<int>(ax.keys.size() - 1) * d.perBone;
    for (int i = 0; i <= count; ++i) st.push_back(ax.At(ax.End() * static_cast<float>(i) / count));
    b.Tube(st, d.ring, kRight, 0, 0.08f);
}

void Limbs(Builder& b, const Species& s, const Skeleton& sk, const Detail& d) {
    auto limb = [&](const Limb& l, float girth) {
        const auto& B = sk.bones;
        const float r = B[l.upper].radius;
        // The tube starts above the joint, inside the trunk, so that no gap opens where the limb
        // turns. Legs reach higher than arms because they are given a larger girth.
        const glm::vec3 top = B[l.upper].head + kUp * (girth * 0.35f);
        // Rings at the knee and the ankle are shared half and half between the bones they join,
        // and those between belong to one bone, so the bending stays close to the joints. The
        // foot's rings are wider than they are high, which flattens it.
        std::vector<Station> st{
            {top, r * 1.3f, r * 1.4f, Influence::Of(l.upper)},
            {B[l.upper].head, r * 1.45f, r * 1.6f, Influence::Of(l.upper)},
            {B[l.upper].head * 0.55f + B[l.lower].head * 0.45f, r * 1.1f, r * 1.25f, Influence::Of(l.upper)},
            {B[l.lower].head, r * 0.66f, r * 0.7f, Influence::Blend(l.upper, l.lower, 0.5f)},
            {(B[l.lower].head + B[l.foot].head) * 0.5f, r * 0.5f, r * 0.5f, Influence::Of(l.lower)},
            {B[l.foot].head, r * 0.45f, r * 0.42f, Influence::Blend(l.lower, l.foot, 0.5f)},
            {B[l.foot].head * 0.4f + B[l.foot].tip * 0.6f, r * 0.62f, r * 0.3f, Influence::Of(l.foot)},
            {B[l.foot].tip, r * 0.45f, r * 0.16f, Influence::Of(l.foot)}};
        // Station 4 is the middle of the lower bone; this slims the shin of a two-legged animal.
        // The index depends on the order of the list above.
        if (!l.front && !s.quadruped) st[4].across *= 0.8f;
        b.Tube(st, std::max(5, d.ring * 2 / 3), kRight, 0, 0.1f, true);
    };
    for (const Limb& l : sk.legs) limb(l, s.girth * 0.8f);
    for (const Limb& l : sk.arms) limb(l, s.girth * 0.2f);
}

void Eyes(Builder& b, const Species& s, const Skeleton& sk, const Detail& d) {
    const Bone& h = sk.bones[sk.head];
    const glm::vec3 along = glm::normalize(h.tip - h.head);
    const glm::vec3 up = glm::normalize(glm::cross(along, kRight));
    const float r = h.radius;
    // The second bound ties the eye to the head's length, so that a long, shallow head does not
    // get tiny eyes.
    const float eye = std::max(r * 0.3f, s.head * 0.07f);
    for (float side : {-1.0f, 1.0f}) {
        const glm::vec3 at = h.head + along * (s.head * 0.22f) + up * (r * 0.38f) + kRight * (side * r * 0.68f);
        // Taken before the eye is added, so that the projection below replaces the coordinates of
        // this eye alone and leaves the skin's untouched.
        const std::size_t first = b.Count();
        b.Ellipsoid(at, kRight * (side * eye * 0.8f), along, eye, eye, std::max(6, d.ring - 4), Influence::Of(sk.head),
                    1);
        b.ProjectUv(first, at, along, up);  // the iris looks out sideways
    }
}

/// Sets of features: each adds pieces along the axis or on the head.
void Features(Builder& b, const Species& s, const Skeleton& sk, const Axis& ax, const Detail& d) {
    const auto& B = sk.bones;
    const float g = s.girth;
    // A point just under the skin of the back, at 92 percent of the flesh's height, so that
    // whatever stands there has its foot buried. The influence is that of the trunk at the same
    // place, so the piece moves with the skin around it.
    auto dorsal = [&](float at, glm::vec3* t = nullptr) {
        glm::vec3 tan;
        Station st = ax.At(at, &tan);
        const glm::vec3 up = glm::normalize(glm::cross(tan, kRight));
        if (t) *t = tan;
        st.centre += up * (st.up * 0.92f);
        return st;
    };
    // These are positions in the key list, not distances; adding 1 means one key further towards
    // the head.
    const float neckKey = KeyOf(ax, sk.neck[0]);
    const float rootKey = KeyOf(ax, sk.spine[0]);
    const float headKey = KeyOf(ax, sk.head);

    // Plates in two staggered rows, tallest over the hips.
    if (s.plates > 0) {
        const float from = headKey - 1.2f, to = rootKey * 0.35f;
        const int n = s.plates * 2;
        for (int i = 0; i < n; ++i) {
            // Sampled at the middle of equal shares, from the neck back to about a third of the
            // way along the tail. With n = 4 the plates stand at 0.125, 0.375, 0.625 and 0.875.
            const float f = (static_cast<float>(i) + 0.5f) / n;
            const float at = from + (to - from) * f;
            glm::vec3 t;
            Station st = dorsal(at, &t);
            // The hump peaks at f = 0.41, where 0.15 + 0.85 f reaches a half, and falls to nothing
            // at the rear end. The bound stops rounding from handing pow a negative base, which
            // would give no number.
            const float hump = std::pow(std::max(0.0f, std::sin(kPi * (0.15f + 0.85f * f))), 0.8f);
            const float h = g * (s.prefix == std::string_view("Steg") ? 1.3f : 0.55f) * (0.35f + 0.65f * hump);
            const float len = h * 0.9f;
            const glm::vec3 up = glm::normalize(glm::cross(t, kRight));
            const float side = (i % 2 == 0 ? 1.0f : -1.0f) * g * 0.12f;
            const glm::vec3 base = st.centre + kRight * side - up * (h * 0.1f);
            // The girth cancels out of the lean, as `side` is 0.12 of it: each row tilts outwards
            // by 0.072 for every unit up, on any species.
            const glm::vec3 lean = glm::normalize(up + kRight * (side * 0.6f / g));
            b.Sheet({base + t * (len * 0.5f), base - t * (len * 0.5f)},
                    {base + lean * (h * 0.95f) + t * (len * 0.08f), base + lean * (h * 0.7f) - t * (len * 0.3f)},
                    {st.influence, st.influence}, {st.influence, st.influence}, kRight, h * 0.08f);
        }
    }
    // Spikes at the tail's end, pointing out and back.
    if (s.tailSpikes > 0 && !sk.tail.empty()) {
        for (int i = 0; i < s.tailSpikes; ++i) {
            const int pair = i / 2;                                   // one spike each side
            // Four spikes make two pairs, at 0.6 and 1.5; an odd last spike stands on one side
            // only.
            const float at = 0.6f + 0.9f * static_cast<float>(pair);  // keys from the tail's tip
            glm::vec3 t;
            Station st = dorsal(at, &t);
            const float side = i % 2 == 0 ? 1.0f : -1.0f;
            // The axis runs towards the head, so subtracting its direction points the spike
            // backwards.
            const glm::vec3 dir = glm::normalize(kRight * side + kUp * 0.5f - t * 0.7f);
            b.Cone(st.centre - kUp * (st.up * 0.4f), dir, g * 0.9f, g * 0.09f, d.cone, st.influence);
        }
    }
    // Spikes along the back and out of the shoulders.
    if (s.backSpikes > 0) {
        for (int i = 0; i < s.backSpikes; ++i) {
            const float at =
                rootKey * 0.35f + (neckKey - rootKey * 0.35f) * static_cast<float>(i) / s.backSpikes * 0.6f;
            glm::vec3 t;
            Station st = dorsal(at, &t);
            for (float side : {-1.0f, 1.0f})
                b.Cone(st.centre + kRight * (side * g * 0.15f), glm::normalize(kUp + kRight * (side * 0.4f) - t * 0.4f),
                       g * 0.55f, g * 0.07f, d.cone, st.influence);
        }
        // This pair at the shoulders is added once, whatever the number of spikes along the back.
        Station sh = ax.At(neckKey - 0.3f);
        for (float side : {-1.0f, 1.0f})
            b.Cone(sh.centre + kRight * (side * sh.across * 0.8f),
                   glm::normalize(kRight * side + kForward * 0.2f - kUp * 0.1f), g * 1.1f, g * 0.1f, d.cone,
                   sh.influence);
    }
    // Knobs of armour along the flanks.
    if (s.armour > 0 && d.small) {
        const float from = rootKey * 0.6f, to = neckKey + 0.5f;
        // About two and a half knobs per key; the minimum of 3 also keeps the division by n - 1
        // below from reaching zero.
        const int n = static_cast<int>(std::max(3.0f, (to - from) * 2.5f));
        for (int i = 0; i < n; ++i) {
            const float at = from + (to - from) * static_cast<float>(i) / (n - 1);
            Station st = ax.At(at);
            for (float side : {-1.0f, 1.0f})
                for (float row : {0.55f, 0.95f}) {
                    // The rows lie at 0.66 and 1.14 radians, about 38 and 65 degrees above the
                    // horizontal, on the ellipse of the trunk's own radii.
                    const float a = row * 1.2f;
                    const glm::vec3 out = glm::normalize(kRight * (side * std::cos(a)) + kUp * std::sin(a));
                    const glm::vec3 p =
                        st.centre + kRight * (side * st.across * std::cos(a)) + kUp * (st.up * std::sin(a));
                    b.Cone(p - out * (s.armour * 0.3f), out, s.armour * 1.6f, s.armour * 0.5f, 4, st.influence);
                }
        }
    }
    // Sail over the back.
    if (s.sail > 0) {
        const bool dime = s.prefix == std::string_view("Dime");
        const float from = dime ? rootKey - 1.0f : rootKey - 2.0f, to = neckKey + 0.5f;
        // The number of points follows the detail: 29, 17 and 11 from the finest level to the
        // coarsest.
        const int n = d.perBone * 6 + 4;
        std::vector<glm::vec3> lo, hi;
        std::vector<Influence> inf;
        for (int i = 0; i <= n; ++i) {
            const float f = static_cast<float>(i) / n;
            Station st = dorsal(from + (to - from) * f);
            const float h = s.sail * (dime ? std::sqrt(std::max(0.0f, std::sin(kPi * f)))
                                           : std::pow(std::max(0.0f, std::sin(kPi * f)), 0.7f));
            // The lower edge is sunk into the back, so that the sail does not part from it between
            // two samples, where the trunk's rings may lie elsewhere. The upper edge keeps a small
            // height even at the ends.
            lo.push_back(st.centre - kUp * (st.up * 0.2f));
            hi.push_back(st.centre + kUp * (h + 0.01f) + kForward * (dime ? 0.0f : -h * 0.15f));
            inf.push_back(st.influence);
        }
        b.Sheet(lo, hi, inf, inf, kRight, std::max(0.05f, s.sail * 0.03f));
    }
    // Tail club.
    if (s.club > 0 && !sk.tail.empty()) {
        const Bone& last = B[sk.tail.back()];
        const glm::vec3 along = glm::normalize(last.tip - last.head);
        b.Ellipsoid(last.tip - along * (s.club * 0.4f), along * s.club, kRight, s.club * 1.25f, s.club * 0.6f, d.ring,
                    Influence::Of(sk.tail.back()));
    }

    // Head pieces.
    const Bone& h = B[sk.head];
    // Built the same way as in Eyes and on the back: with the head pointing along +z, `up` is +y.
    // The pieces below are placed in this frame, so they follow a head that is tilted in the rest
    // pose.
    const glm::vec3 along = glm::normalize(h.tip - h.head);
    const glm::vec3 up = glm::normalize(glm::cross(along, kRight));
    const float hr = h.radius;
    const Influence onHead = Influence::Of(sk.head);
    if (s.noseHorn > 0) {
        const glm::vec3 at = h.head + along * (s.head * 0.78f) + up * (hr * 0.45f);
        // Short horns keep a base radius of at least 0.1; above a length of 0.625 the radius grows
        // with the horn.
        b.Cone(at, glm::normalize(up * 1.4f + along * 0.5f), s.noseHorn, std::max(0.1f, s.noseHorn * 0.16f), d.cone,
               onHead);
    }
    if (s.browHorns > 0) {
        const bool forward = s.browHorns > 2;  // the long horns point ahead; short ones stand up
        for (float side : {-1.0f, 1.0f}) {
            const glm::vec3 at = h.head + along * (s.head * 0.2f) + up * (hr * 0.8f) + kRight * (side * hr * 0.45f);
            const glm::vec3 dir = forward ? glm::normalize(along * 1.2f + up * 0.6f + kRight * (side * 0.15f))
                                          : glm::normalize(up + kRight * (side * 0.5f) - along * 0.3f);
            b.Cone(at, dir, s.browHorns, s.browHorns * (forward ? 0.13f : 0.3f), d.cone, onHead);
        }
    }
    if (s.frill > 0) {
        const glm::vec3 centre = h.head + up * (hr * 0.3f);
        const glm::vec3 back = glm::normalize(up * 0.85f - along * 0.55f);
        std::vector<glm::vec3> inner, outer;
        const int n = d.ring;
        for (int i = 0; i <= n; ++i) {
            // The fan covers 0.62 of a half turn to either side of its middle, about 112 degrees,
            // so its ends come down below the horizontal beside the head.
            const float a = (-0.62f + 1.24f * static_cast<float>(i) / n) * kPi;
            const glm::vec3 dir = kRight * std::sin(a) + back * std::cos(a);
            inner.push_back(centre + dir * (hr * 0.55f));
            outer.push_back(centre + dir * s.frill + back * (s.frill * 0.05f));
            // Whole-number spacing makes the count approximate: 18 steps and 6 wanted spikes put
            // one at every third point, 7 in all. The bound avoids a remainder by zero when more
            // spikes are wanted than there are steps.
            if (s.frillSpikes > 0 && d.small && i % std::max(1, n / s.frillSpikes) == 0)
                b.Cone(outer.back() - dir * (s.frill * 0.05f), glm::normalize(dir + back * 0.3f), s.frill * 0.55f,
                       s.frill * 0.07f, d.cone, onHead);
        }
        const glm::vec3 face = glm::normalize(glm::cross(kRight, back));
        b.Sheet(inner, outer, std::vector<Influence>(inner.size(), onHead),
                std::vector<Influence>(inner.size(), onHead), face, s.frill * 0.06f);
    }
    if (s.crest > 0) {
        // `crestRise` is in degrees: 0 points the crest along the snout, 90 straight up and more
        // than 90 backwards.
        const float rise = s.crestRise * kPi / 180;
        const glm::vec3 dir = glm::normalize(along * std::cos(rise) + up * std::sin(rise));
        if (s.prefix == std::string_view("Para")) {
            const glm::vec3 at = h.head + along * (s.head * 0.45f) + up * (hr * 0.6f);
            std::vector<Station> st;
            for (int i = 0; i <= 4; ++i) {
                const float f = static_cast<float>(i) / 4;
                const float r = hr * 0.32f * (1 - 0.45f * f);
                // The sine bows the tube upwards by 8 percent of its length in the middle and
                // leaves both ends in place, while the radius shrinks to 55 percent at the tip.
                st.push_back(
                    {at + dir * (s.crest * f) + up * (s.crest * 0.08f * std::sin(kPi * f)), r, r * 1.1f, onHead});
            }
            b.Tube(st, std::max(6, d.ring / 2), kRight);
        } else if (s.prefix == std::string_view("Brach")) {
            b.Ellipsoid(h.head + along * (s.head * 0.3f) + up * (hr * 0.8f), along * (s.crest * 0.9f), kRight,
                        s.crest * 0.7f, s.crest * 0.5f, d.ring, onHead);
        } else {
            for (float side :
                 s.twinCrest ? std::initializer_list<float>{-1.0f, 1.0f} : std::initializer_list<float>{0.0f}) {
                const int n = 5;
                std::vector<glm::vec3> lo, hi;
                const glm::vec3 offset = kRight * (side * hr * 0.3f);
                for (int i = 0; i <= n; ++i) {
                    const float f = static_cast<float>(i) / n;
                    const glm::vec3 base = h.head + along * (s.head * (0.1f + 0.55f * f)) + up * (hr * 0.75f) + offset;
                    lo.push_back(base);
                    // Used by the twin crests only: the reach is highest a third of the way
                    // forward and runs out at the front. A single crest instead follows `dir` and
                    // shortens steadily to 30 percent. The extra 0.02 keeps the two edges from
                    // meeting.
                    const float reach = s.crest * std::sin(kPi * (0.25f + 0.75f * f)) * (s.twinCrest ? 0.5f : 1.0f);
                    hi.push_back(s.twinCrest ? base + up * (reach + 0.02f)
                                             : base + dir * (s.crest * (1 - f * 0.7f) + 0.02f));
                }
                b.Sheet(lo, hi, std::vector<Influence>(lo.size(), onHead), std::vector<Influence>(lo.size(), onHead),
                        kRight, std::max(0.04f, s.crest * 0.05f));
            }
        }
    }
    if (s.dome > 0) {
        b.Ellipsoid(h.head + along * (s.head * 0.22f) + up * (hr * 0.55f), along * s.dome, kRight, s.dome,
                    s.dome * 0.85f, d.ring, onHead);
        if (d.small)
            for (int i = 0; i < 7; ++i) {
                // The knobs spread over 81 degrees to either side of straight back, the fourth
                // being in the middle.
                const float a = (-0.9f + 1.8f * static_cast<float>(i) / 6) * kPi * 0.5f;
                const glm::vec3 out = glm::normalize(kRight * std::sin(a) - along * std::cos(a) * 0.8f + up * 0.3f);
                b.Cone(h.head + along * (s.head * 0.22f) + up * (hr * 0.5f) + out * (s.dome * 0.85f), out,
                       s.dome * 0.45f, s.dome * 0.12f, 4, onHead);
            }
    }
}

void Jaw(Builder& b, const Species& s, const Skeleton& sk, const Detail& d) {
    const Bone& j = sk.bones[sk.jaw];
    const Bone& h = sk.bones[sk.head];
    const glm::vec3 along = glm::normalize(j.tip - j.head);
    const float r = h.radius * 0.55f;
    const float tip = s.head * s.snout * (s.beak ? 0.16f : 0.3f);
    const Influence on = Influence::Of(sk.jaw);
    // The tube begins a little behind the hinge, inside the skull, and every ring follows the jaw
    // bone alone, so the jaw opens as a rigid piece without pulling at the head's skin.
    b.Tube({{j.head - along * (r * 0.3f), r * 0.85f, r * 0.6f, on},
            {j.head + along * (s.head * 0.3f), r * 0.9f, r * 0.55f, on},
            {j.tip - along * (s.head * 0.12f), tip * 1.1f, tip * 0.7f, on},
            {j.tip, tip * 0.6f, tip * 0.4f, on}},
           std::max(6, d.ring * 2 / 3), kRight, 0, 0.1f);
}

void Wings(Builder& b, const Species& s, const Skeleton& sk, const Detail& d) {
    for (const Wing& w : sk.wings) {
        const auto& B = sk.bones;
        std::vector<Station> arm;
        for (std::size_t i = 0; i < w.bones.size(); ++i) {
            const Bone& bone = B[w.bones[i]];
            // The shoulder is shared with the spine it hangs from, each further joint with the bone before.
            const Influence inf = i == 0 ? Influence::Blend(w.bones[0], bone.parent, 0.3f)
                                         : Influence::Blend(w.bones[i - 1], w.bones[i], 0.5f);
            arm.push_back({bone.head, bone.radius, bone.radius * 0.8f, inf});
            arm.push_back(
                {(bone.head + bone.tip) * 0.5f, bone.radius * 0.8f, bone.radius * 0.6f, Influence::Of(w.bones[i])});
        }
        const Bone& last = B[w.bones.back()];
        arm.push_back({last.tip, last.radius * 0.2f, last.radius * 0.15f, Influence::Of(w.bones.back())});
        // The forward axis is the reference here, because a wing stretches sideways and would run
        // parallel to the one the other tubes use.
        b.Tube(arm, std::max(5, d.ring / 2), kForward, 0, 0.1f);

        // Membrane from the arm's leading edge to a trailing edge that runs from the wing's tip to the thigh.
        std::vector<glm::vec3> lead, trail;
        std::vector<Influence> li, ti;
        // The first leg's knee serves both wings: multiplying removes its sideways offset, and the
        // wing's own side is then added, so the two membranes mirror each other.
        const glm::vec3 thigh = B[sk.legs[0].lower].head * glm::vec3{0, 1, 1} + kRight * (w.side * s.girth * 0.45f);
        const glm::vec3 tip = B[w.bones.back()].tip;
        float length = 0;
        for (int bone : w.bones) length += glm::length(B[bone].tip - B[bone].head);
        const int steps = (d.perBone + 1) * 6;
        for (int i = 0; i <= steps; ++i) {
            const float f = static_cast<float>(i) / steps;
            float along = f * length;
            std::size_t seg = 0;
            // Walks out along the arm, using up one bone's length after another. With bones of 2
            // and 3 and a distance of 2.5, it stops on the second with 0.5 left, a sixth of the
            // way along it.
            while (seg + 1 < w.bones.size() && along > glm::length(B[w.bones[seg]].tip - B[w.bones[seg]].head)) {
                along -= glm::length(B[w.bones[seg]].tip - B[w.bones[seg]].head);
                ++seg;
            }
            const Bone& bone = B[w.bones[seg]];
            // Rounding can leave slightly more than the last bone's length at the wing's tip; the
            // bound keeps the edge from overshooting it.
            const float u = std::min(1.0f, along / glm::length(bone.tip - bone.head));
            lead.push_back(bone.head + (bone.tip - bone.head) * u);
            // The bow is zero at both ends, so the trailing edge meets the leading edge in the
            // wing's tip.
            trail.push_back(thigh + (tip - thigh) * f + kForward * (0.06f * length * std::sin(kPi * f)));
            li.push_back(Influence::Of(w.bones[seg]));
            // The inner quarter of the trailing edge hands over to the root: wholly at the thigh,
            // 0.6 at f = 0.1, nothing from 0.25 on. The membrane thus stays at the body while the
            // wing beats.
            ti.push_back(f < 0.25f ? Influence::Blend(w.bones[seg], sk.root, (0.25f - f) / 0.25f)
                                   : Influence::Of(w.bones[seg]));
        }
        b.Sheet(lead, trail, li, ti, kUp, std::max(0.03f, s.girth * 0.04f));
    }
}

}  // namespace

// The axis is made once and shared by the trunk and the features, so that both sample the same
// shape. The order of the calls only affects the order of vertices and triangles.
Mesh BuildBody(const Species& s, const Skeleton& sk, int lod) {
    Mesh mesh;
    Builder b(mesh);
    const Detail d = DetailOf(lod);
    const Axis ax = MakeAxis(s, sk);
    Trunk(b, ax, d);
    Jaw(b, s, sk, d);
    Limbs(b, s, sk, d);
    Eyes(b, s, sk, d);
    Features(b, s, sk, ax, d);
    Wings(b, s, sk, d);
    return mesh;
}

// Uses the same axis as the body, so the fronds sit on its surface, but has no levels of detail.
// Everything here is made of sheets, which fill part 0 only.
Mesh BuildPlumage(const Species& s, const Skeleton& sk) {
    Mesh mesh;
    Builder b(mesh);
    const Axis ax = MakeAxis(s, sk);
    const float g = s.girth;
    // Fronds along the back of the neck and the spine, fanned along the tail, and trailing from the arms.
    const float from = KeyOf(ax, sk.spine[0]) - 1, to = KeyOf(ax, sk.head) + 0.5f;
    const int n = 14;
    for (int i = 0; i < n; ++i) {
        const float at = from + (to - from) * static_cast<float>(i) / (n - 1);
        glm::vec3 t;
        Station st = ax.At(at, &t);
        const glm::vec3 up = glm::normalize(glm::cross(t, kRight));
        const glm::vec3 base = st.centre + up * (st.up * 0.85f);
        const float len = g * 0.7f;
        // The outer edge lies further back than the inner one, so the frond sweeps towards the
        // tail, its rear end lower than its front.
        b.Sheet({base + t * (len * 0.2f), base - t * (len * 0.2f)},
                {base + up * (len * 0.4f) - t * (len * 0.5f), base + up * (len * 0.15f) - t * (len * 0.9f)},
                {st.influence, st.influence}, {st.influence, st.influence}, kRight, len * 0.05f);
    }
    // Only the rear half of the tail gets a fan, and its feathers lengthen towards the tip: with
    // five bones, bones 2, 3 and 4 get 0.9, 1.08 and 1.26 times the girth. An empty tail skips the
    // loop.
    const std::size_t middle = sk.tail.size() / 2;
    for (std::size_t i = middle; i < sk.tail.size(); ++i) {
        const Bone& bone = sk.bones[sk.tail[i]];
        const Influence inf = Influence::Of(sk.tail[i]);
        const glm::vec3 along = bone.tip - bone.head;
        const float len = g * 0.9f * (1.0f + 0.2f * static_cast<float>(i - middle));
        for (float side : {-1.0f, 1.0f})
            b.Sheet({bone.head, bone.tip},
                    {bone.head + kRight * (side * len) + along * 0.5f, bone.tip + kRight * (side * len * 0.9f) + along},
                    {inf, inf}, {inf, inf}, kUp, len * 0.04f);
    }
    for (const Limb& arm : sk.arms) {
        const Bone& lower = sk.bones[arm.lower];
        const Influence inf = Influence::Of(arm.lower);
        const float len = g * 0.8f;
        // The sheet hangs behind and below the lower arm and follows that bone alone, so it swings
        // stiffly with the elbow.
        b.Sheet({lower.head, lower.tip},
                {lower.head - kForward * len - kUp * (len * 0.3f),
                 lower.tip - kForward * (len * 0.8f) - kUp * (len * 0.5f)},
                {inf, inf}, {inf, inf}, kRight, len * 0.05f);
    }
    return mesh;
}

}  // namespace standins::dinosaurs
