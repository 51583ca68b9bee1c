/*
 * Turns the measurements of one Species into a Skeleton at rest. LayoutOf picks bone counts and
 * neck frame from the group, with a few exceptions by prefix, and BuildSkeleton then works
 * outwards from the root: spine, neck, head and jaw, then tail, legs, arms and wings. Its Builder
 * appends to the skeleton's bone list and hands back indices, so a parent must be added before its
 * children and positions of later parts are read from bones already placed. SolveKnee bends the
 * legs, and MakeFrame gives each bone its rest rotation.
 */
#include "rig.hpp"

#include <algorithm>
#include <cmath>
#include <string_view>

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/mat3x3.hpp>

namespace standins::dinosaurs {
namespace {

constexpr float kDeg = 3.14159265f / 180.0f;
const glm::vec3 kRight{1, 0, 0}, kUp{0, 1, 0}, kForward{0, 0, 1};

/// How a group's rig is laid out: which chains exist, their bone counts, and the frames of the bent bones.
struct Layout {
    bool pelvis = true;  ///< the tail hangs from "pelvis" rather than from the root
    int tail = 9, spine = 5, neck = 4;
    Frame neckFrame = Frame::Along;
    bool arms = false;  ///< "left arm0" and "right arm0" below the last spine bone
    bool lowSpine = false;
};

// Fields left out of a returned Layout keep the defaults above, so Jumping has a pelvis and an
// Along neck without saying so. The prefix is held as a view so that the tests on it compare text.
Layout LayoutOf(const Species& s) {
    const std::string_view p = s.prefix;
    switch (s.group) {
        case Group::Jumping:
        case Group::Galli:
            return {.tail = 12, .spine = 6, .neck = 4, .arms = true};
        case Group::Comp:
            return {.tail = 9, .spine = 6, .neck = 4, .arms = true};
        case Group::TwoStance:
        case Group::Pachy:
            return {.pelvis = false, .tail = 7, .spine = 4, .neck = 3, .arms = true};
        case Group::Armoured:
            return {.tail = p == "Anky" ? 6 : 9, .spine = 5, .neck = 4, .neckFrame = Frame::Against};
        case Group::Sitting:
        case Group::Proto:
            return {.tail = 9, .spine = 5, .neck = 4, .neckFrame = Frame::Against};
        case Group::Rising:
            return {.tail = 9, .spine = 5, .neck = 4, .neckFrame = p == "Oura" ? Frame::Sideways : Frame::Against};
        case Group::LongNecked:
            return {.tail = 9, .spine = 5, .neck = 17, .neckFrame = p == "Arge" ? Frame::Against : Frame::Along};
        case Group::Dime:
            return {.tail = 9, .spine = 5, .neck = 3, .neckFrame = Frame::Against};
        case Group::Flyer:
            if (p == "Dimo") return {.tail = 6, .spine = 3, .neck = 4, .neckFrame = Frame::Flight, .lowSpine = true};
            // Without a pelvis or tail bones, the legs of these flyers hang from the root.
            return {.pelvis = false,
                    .tail = 0,
                    .spine = 3,
                    .neck = 7,
                    .neckFrame = p == "Quet" ? Frame::Throat : Frame::Flight};
    }
    // Reached only if the group matches no case; the result is then the plain Layout with pelvis,
    // nine tail, five spine and four neck bones.
    return {};
}

// The three axes become the matrix columns. They must be unit length, perpendicular and
// right-handed, since a mirrored set has no quaternion.
glm::quat FromAxes(glm::vec3 x, glm::vec3 y, glm::vec3 z) { return glm::quat_cast(glm::mat3(x, y, z)); }

/// The rest frame of a bone pointing along `along`; `backChain` marks tails, whose ventral side is the other way.
glm::quat MakeFrame(Frame kind, glm::vec3 along, bool backChain) {
    // A bone of zero length has no direction to normalise, so head and tip must differ.
    const glm::vec3 a = glm::normalize(along);
    // For a spine bone along +z this gives (0, -1, 0), the belly side. A tail bone along -z needs
    // the factors swapped to get the same downward vector; its lateral axis then points left.
    glm::vec3 v = backChain ? glm::cross(a, kRight) : glm::cross(kRight, a);
    // A bone lying along the left-right axis makes the cross product vanish, so straight down
    // stands in for the ventral side.
    if (glm::length(v) < 1e-4f) v = -kUp;
    v = glm::normalize(v);
    const glm::vec3 l = glm::cross(a, v);
    switch (kind) {
        case Frame::Along:
            return FromAxes(l, a, v);
        case Frame::Against:
            return FromAxes(-l, -a, v);
        case Frame::Sideways:
            return FromAxes(-l, v, a);
        case Frame::Flight:
            return FromAxes(-a, l, v);
        case Frame::Throat:
            return FromAxes(v, l, a);
        case Frame::Spread:
            return FromAxes(kForward, kRight, kUp);
        case Frame::Model:
            break;
    }
    // Identity, with w first: the bone keeps the model's axes whatever its direction.
    return {1, 0, 0, 0};
}

/// Direction in the sagittal plane: `degrees` above the horizontal, forwards or backwards.
glm::vec3 Sagittal(float degrees, bool backwards) {
    // Only z is flipped for backwards, so a positive angle rises in both directions.
    return {0, std::sin(degrees * kDeg), std::cos(degrees * kDeg) * (backwards ? -1.0f : 1.0f)};
}

class Builder {
public:
    explicit Builder(Skeleton& s) : s_(s) {}

    // Returns the new bone's index, which callers pass on as the parent of the next. The push may
    // move the list, so references into it don't survive a call.
    int Add(std::string name, int parent, glm::vec3 head, glm::vec3 tip, Frame frame, bool backChain, float radius) {
        Bone b;
        b.name = std::move(name);
        b.parent = parent;
        b.head = head;
        b.tip = tip;
        b.frame = MakeFrame(frame, tip - head, backChain);
        b.radius = radius;
        s_.bones.push_back(std::move(b));
        return static_cast<int>(s_.bones.size()) - 1;
    }

    /// A chain "name0", "name1", ...; its direction turns from `fromDeg` to `toDeg` above the horizontal.
    std::vector<int> Chain(const std::string& name, int count, int parent, glm::vec3 start, float length, float fromDeg,
                           float toDeg, bool backwards, Frame frame, float r0, float r1) {
        std::vector<int> out;
        glm::vec3 at = start;
        for (int i = 0; i < count; ++i) {
            // Reaches 1 at the last bone, so both end angles are really used; a single bone takes
            // `fromDeg`.
            const float u = count > 1 ? static_cast<float>(i) / static_cast<float>(count - 1) : 0.0f;
            const glm::vec3 step = Sagittal(fromDeg + (toDeg - fromDeg) * u, backwards) * (length / count);
            // Divides by count, not count - 1, because the radius belongs to the joint at the
            // bone's head. Five bones from 1.0 to 0.8 get 1.0, 0.96, 0.92, 0.88 and 0.84, leaving
            // 0.8 for the chain's end.
            const float r = r0 + (r1 - r0) * (count > 1 ? static_cast<float>(i) / count : 0.0f);
            out.push_back(Add(name + std::to_string(i), parent, at, at + step, frame, backwards, r));
            parent = out.back();
            at += step;
        }
        return out;
    }

    /// A three-bone limb from `socket` to a foot on the ground below it.
    Limb Leg(const std::string& name, int parent, glm::vec3 socket, float side, bool front, float footLength,
             float ankleHeight, float radius, bool bendBack) {
        // A hind ankle sits slightly ahead of its socket, by 3% of the socket's height; a front
        // one is straight below.
        const glm::vec3 ankle{socket.x, ankleHeight, socket.z + (front ? 0.0f : 0.03f * socket.y)};
        const float reach = glm::length(socket - ankle);
        // Together the two bones are 1.24 times the distance to span, so the limb is always bent
        // at rest. With a reach of 1 the knee lies halfway down and about 0.37 out to the side.
        const float upper = reach * 0.62f, lower = reach * 0.62f;
        const glm::vec3 knee = SolveKnee(socket, ankle, upper, lower, bendBack ? -kForward : kForward);
        // Dropping by the ankle's height puts the toe exactly on y = 0.
        const glm::vec3 toe = ankle + glm::vec3{0, -ankleHeight, footLength};
        Limb limb{.front = front, .side = side};
        limb.upper = Add(name + "0", parent, socket, knee, Frame::Model, false, radius);
        limb.lower = Add(name + "1", limb.upper, knee, ankle, Frame::Model, false, radius * 0.62f);
        limb.foot = Add(name + "2", limb.lower, ankle, toe, Frame::Model, false, radius * 0.45f);
        return limb;
    }

private:
    Skeleton& s_;
};

}  // namespace

// Finds the joint by the law of cosines: `x` is the distance along the line to the target, `h` the
// distance off it. `pole` should be a unit vector, and both bones must be longer than 0.0001 for
// the clamp range to hold.
glm::vec3 SolveKnee(glm::vec3 a, glm::vec3 target, float upper, float lower, glm::vec3 pole) {
    glm::vec3 d = target - a;
    float len = glm::length(d);
    // With the target on the socket there is no direction to divide out, so the upper bone simply
    // follows the pole.
    if (len < 1e-5f) return a + pole * upper;
    const glm::vec3 dir = d / len;
    // A target too far or too near is treated as one just within reach, which keeps the triangle
    // valid and `len` above zero for the division.
    len = std::clamp(len, std::abs(upper - lower) + 1e-4f, upper + lower - 1e-4f);
    const float x = (upper * upper - lower * lower + len * len) / (2 * len);
    const float h = std::sqrt(std::max(0.0f, upper * upper - x * x));
    // Keeps only the part of the pole at right angles to the limb, so bending doesn't change the
    // bone lengths.
    glm::vec3 bend = pole - dir * glm::dot(pole, dir);
    // The pole runs along the limb and gives no side. For a limb pointing straight down this picks
    // forwards.
    if (glm::length(bend) < 1e-5f) bend = glm::cross(dir, kRight);
    return a + dir * x + glm::normalize(bend) * h;
}

// Walks up to the bone whose parent is -1, putting each name in front. `bone` must be a valid
// index; -1 is not accepted here.
std::string Skeleton::PathOf(int bone) const {
    std::string path = bones[bone].name;
    for (int p = bones[bone].parent; p >= 0; p = bones[p].parent) path.insert(0, "/").insert(0, bones[p].name);
    return path;
}

// Builds the path of each bone in turn until one matches, so keep the index rather than calling
// this per frame. Gives -1 if none matches.
int Skeleton::Find(const std::string& path) const {
    for (int i = 0; i < static_cast<int>(bones.size()); ++i)
        if (PathOf(i) == path) return i;
    return -1;
}

Skeleton BuildSkeleton(const Species& s) {
    const Layout lay = LayoutOf(s);
    Skeleton sk;
    Builder b(sk);
    const bool flyer = s.group == Group::Flyer;
    const float h = s.hip;
    const glm::vec3 rootAt{0, h, 0};
    // The root goes in first, as index 0; its short tip only sets a direction, and the spine
    // starts from the same joint.
    sk.root = b.Add("root", -1, rootAt, rootAt + kForward * (s.torso * 0.2f), flyer ? Frame::Flight : Frame::Model,
                    false, s.girth);

    // Spine forwards from the root, then neck, head and jaw.
    sk.spine = b.Chain("spine", lay.spine, sk.root, rootAt, s.torso, s.spineRise, s.spineRise, false, Frame::Along,
                       s.girth, s.girth * 0.8f);
    // Copied out by value, as the bones added below may move the list.
    const glm::vec3 shoulder = sk.bones[sk.spine.back()].tip;
    const float neckR0 = s.girth * (lay.neck > 10 ? 0.45f : 0.55f);
    // Half-thickness of the head. It also limits the neck's end below, so that a small head
    // doesn't sit on a thick neck; the minimum there keeps the neck from widening upwards.
    const float headR = s.head * s.snout * 0.9f + s.girth * 0.1f;
    sk.neck = b.Chain("neck", lay.neck, sk.spine.back(), shoulder, s.neck, s.neckRise + 8, s.neckRise - 8, false,
                      lay.neckFrame, neckR0, std::min(neckR0, headR * 1.1f));
    const glm::vec3 nape = sk.bones[sk.neck.back()].tip;
    const Frame headFrame = s.prefix == std::string_view("Galli") ? Frame::Against : lay.neckFrame;
    sk.head =
        b.Add("head", sk.neck.back(), nape, nape + Sagittal(-s.headDrop, false) * s.head, headFrame, false, headR);
    // The first term goes at right angles to the head, towards the throat, and the second a little
    // along it. The jaw is 0.85 of the head's length and starts 0.12 along, so it ends just short
    // of the snout.
    const glm::vec3 jawAt =
        nape + Sagittal(-s.headDrop - 90, false) * (headR * 0.35f) + Sagittal(-s.headDrop, false) * (s.head * 0.12f);
    sk.jaw = b.Add("jaw", sk.head, jawAt, jawAt + Sagittal(-s.headDrop - 4, false) * (s.head * 0.85f), Frame::Model,
                   false, headR * 0.5f);
    if (s.prefix == std::string_view("Galli")) {
        // Its first neck bone turns the other way round from the rest of the neck.
        Bone& n0 = sk.bones[sk.neck.front()];
        n0.frame = MakeFrame(Frame::Along, n0.tip - n0.head, false);
    }

    // Tail: from the pelvis, or from the root; one flyer reaches its pelvis through two low spine bones.
    int tailParent = sk.root;
    // Both values move along as low spine and pelvis are added, so the tail starts wherever the
    // last of them ended.
    glm::vec3 tailAt = rootAt;
    if (lay.lowSpine) {
        sk.lowSpine =
            b.Chain("low spine", 2, sk.root, rootAt, s.torso * 0.6f, 0, 0, true, Frame::Along, s.girth, s.girth * 0.8f);
        tailAt = sk.bones[sk.lowSpine.back()].tip;
        tailParent = sk.lowSpine.back();
    }
    if (lay.pelvis) {
        const glm::vec3 pelvisTip = tailAt + glm::vec3{0, 0, -s.torso * 0.12f};
        sk.pelvis = b.Add("pelvis", tailParent, tailAt, pelvisTip, Frame::Model, false, s.girth);
        tailParent = sk.pelvis;
        tailAt = pelvisTip;
    }
    // The angle runs from `tailDrop` below the horizontal to 2 degrees above it. Steg, with a drop
    // of 2 and nine bones, goes from -2 to 2 in half-degree steps.
    if (lay.tail > 0)
        sk.tail = b.Chain("tail", lay.tail, tailParent, tailAt, s.tail, -s.tailDrop, 2, true, Frame::Along,
                          s.girth * 0.62f, s.girth * 0.62f * s.tailTip);

    // Hind legs hang from the pelvis (or root), front legs and arms from the last spine bone.
    const int hipParent = sk.pelvis >= 0 ? sk.pelvis : sk.root;
    const float hipWidth = s.girth * s.width * 0.62f;
    const float legR = s.limb * h;
    // Heights scale with the hip: a quadruped such as Anky, hip 5, has its ankle at 0.35, while
    // Rap, hip 4.8, stands on its toes with the ankle at about 0.77.
    const float ankle = s.quadruped ? 0.07f * h : (flyer ? 0.1f * h : 0.16f * h);
    const float foot = s.quadruped ? 0.16f * h : 0.3f * h;
    const glm::vec3 hipAt = sk.bones[hipParent].head + glm::vec3{0, -s.girth * 0.2f, -s.torso * 0.05f};
    // Left comes before right here and for the arms, but the wings below are stored right first.
    for (float side : {-1.0f, 1.0f})
        sk.legs.push_back(b.Leg(side < 0 ? "left leg" : "right leg", hipParent,
                                hipAt + glm::vec3{side * hipWidth, 0, 0}, side, false, foot, ankle, legR, false));
    if (s.quadruped) {
        // Front legs are named as arms yet go into `legs`, after the hind pair. They bend
        // backwards where the hind knees bend forwards.
        const glm::vec3 at = shoulder + glm::vec3{0, -s.girth * 0.45f, -s.torso * 0.08f};
        for (float side : {-1.0f, 1.0f})
            sk.legs.push_back(b.Leg(side < 0 ? "left arm" : "right arm", sk.spine.back(),
                                    at + glm::vec3{side * hipWidth * 0.85f, 0, 0}, side, true, foot * 0.8f, ankle,
                                    legR * 0.8f, true));
    } else if (lay.arms && s.arm > 0) {
        const float len = s.arm * h;
        for (float side : {-1.0f, 1.0f}) {
            const glm::vec3 at = shoulder + glm::vec3{side * hipWidth * 0.6f, -s.girth * 0.55f, -s.torso * 0.05f};
            // Arms reach no ground target, so the joints are fixed offsets scaled by the arm's
            // length instead of a solved knee.
            const glm::vec3 elbow = at + glm::vec3{0, -0.45f, 0.2f} * len;
            const glm::vec3 hand = elbow + glm::vec3{0, -0.1f, 0.5f} * len;
            const std::string name = side < 0 ? "left arm" : "right arm";
            Limb arm{.side = side};
            arm.upper = b.Add(name + "0", sk.spine.back(), at, elbow, Frame::Model, false, legR * 0.4f);
            arm.lower = b.Add(name + "1", arm.upper, elbow, hand, Frame::Model, false, legR * 0.3f);
            arm.foot = b.Add(name + "2", arm.lower, hand, hand + glm::vec3{0, -0.1f, 0.25f} * len, Frame::Model, false,
                             legR * 0.25f);
            sk.arms.push_back(arm);
        }
    }
    if (flyer) {
        // Measured from the wing's root, which starts 0.6 girths off the middle. For Ptera that is
        // 14 - 0.36 = 13.64, and the four shares add up to 1.
        const float half = s.wingSpan * 0.5f - s.girth * 0.6f;
        const float parts[] = {0.16f, 0.22f, 0.12f, 0.5f};
        for (float side : {1.0f, -1.0f}) {
            Wing w{.side = side};
            int parent = sk.spine.back();
            glm::vec3 at = sk.bones[sk.spine.back()].head + glm::vec3{side * s.girth * 0.6f, 0, 0};
            const std::string name = side > 0 ? "right wing" : "left wing";
            for (int i = 0; i < 4; ++i) {
                // Positive turns the bone forwards, negative backwards, on both sides alike. The
                // sweep makes the real span slightly less than `wingSpan`.
                const float sweep = (i == 3 ? -12.0f : (i == 2 ? 6.0f : 0.0f)) * kDeg;
                const glm::vec3 dir{side * std::cos(sweep), 0.0f, std::sin(sweep)};
                const glm::vec3 tip = at + dir * (half * parts[i]);
                w.bones.push_back(b.Add(name + std::to_string(i), parent, at, tip, Frame::Spread, false,
                                        s.girth * 0.18f * (1.0f - 0.2f * i)));
                parent = w.bones.back();
                at = tip;
            }
            sk.wings.push_back(std::move(w));
        }
    }
    return sk;
}

}  // namespace standins::dinosaurs
