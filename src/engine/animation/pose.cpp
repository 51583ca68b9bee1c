/*
 * Samples animation clips into poses and blends one pose into another, bone by bone. Sample
 * overwrites only tracked properties, so the caller fills the pose first; BlendPoses then mixes
 * two poses in place. Both use the same mixers: normalised linear for rotations, plain linear for
 * positions and scales.
 */
#include "engine/animation/pose.hpp"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

// q and -q are the same rotation, so a negative dot product flips b's sign before the sum is
// brought back to unit length. A sum of zero length, or NaN, gives `a` instead of a division by
// zero.
Quaternion Nlerp(Quaternion a, Quaternion b, float t) {
    const float u = 1 - t;
    const float v = Dot(a, b) < 0 ? -t : t;  // the shorter arc
    Quaternion q{a.x * u + b.x * v, a.y * u + b.y * v, a.z * u + b.z * v, a.w * u + b.w * v};
    const float n = Dot(q, q);
    if (!(n > 0)) return a;
    const float s = 1 / std::sqrt(n);
    return {q.x * s, q.y * s, q.z * s, q.w * s};
}

Vector3 Mix(Vector3 a, Vector3 b, float t) { return a + (b - a) * t; }

}  // namespace

int Skeleton::Find(std::string_view path) const {
    for (int i = 0; i < BoneCount(); ++i)
        if (paths[static_cast<std::size_t>(i)] == path) return i;
    return -1;
}

void AnimationClip::Sample(float time, std::span<BonePose> pose) const {
    // Tracks of one clip mostly share their keys' timing: the key found for one serves the next.
    float lastStart = -1, lastSpacing = -1;
    std::uint32_t lastCount = 0, key = 0;
    float t = 0;
    for (const Track& track : tracks) {
        if (track.bone >= pose.size()) continue;
        // Uneven tracks (spacing 0) search again each time, as start and count say nothing of the
        // keys between.
        if (track.spacing <= 0 || track.spacing != lastSpacing || track.start != lastStart ||
            track.count != lastCount) {
            // The key at or before `time`, and how far towards the next one it lies.
            key = 0;
            t = 0;
            if (track.count > 1 && time > track.start) {
                if (track.spacing > 0) {
                    // With start 0, spacing 0.5 and 5 keys, time 1.2 gives 2.4: key 2, t 0.4. Time
                    // 3 gives 6, cut to key 4, and the last-key check below sets t to 0.
                    const float at = (time - track.start) / track.spacing;
                    key = std::min(static_cast<std::uint32_t>(at), track.count - 1);
                    t = at - static_cast<float>(key);
                } else {
                    const float* begin = times.data() + track.first;
                    // Finds the first key later than `time`; the one before it is wanted. Keys at
                    // 0, 1 and 4 with time 2 give key 1 and t 1/3.
                    const float* found = std::upper_bound(begin, begin + track.count, time);
                    key = static_cast<std::uint32_t>(found - begin) - 1;
                    if (key + 1 < track.count) t = (time - begin[key]) / (begin[key + 1] - begin[key]);
                }
                if (key + 1 >= track.count) {
                    key = track.count - 1;
                    t = 0;
                }
            }
            lastStart = track.start;
            lastSpacing = track.spacing;
            lastCount = track.count;
        }
        const float u = track.stepped ? 0 : t;
        const float* a = values.data() + 4 * static_cast<std::size_t>(track.first + key);
        // At u = 0 the next key is not touched, since after a track's last key it has none.
        const float* b = u > 0 ? a + 4 : a;
        BonePose& bone = pose[track.bone];
        if (track.property == TrackProperty::Rotation)
            bone.rotation = Nlerp({a[0], a[1], a[2], a[3]}, {b[0], b[1], b[2], b[3]}, u);
        else if (track.property == TrackProperty::Position)
            bone.position = Mix({a[0], a[1], a[2]}, {b[0], b[1], b[2]}, u);
        else
            bone.scale = Mix({a[0], a[1], a[2]}, {b[0], b[1], b[2]}, u);
    }
}

void BlendPoses(std::span<BonePose> from, std::span<const BonePose> to, float weight) {
    const float w = Clamp01(weight);
    const std::size_t n = std::min(from.size(), to.size());
    for (std::size_t i = 0; i < n; ++i) {
        from[i].rotation = Nlerp(from[i].rotation, to[i].rotation, w);
        from[i].position = Mix(from[i].position, to[i].position, w);
        from[i].scale = Mix(from[i].scale, to[i].scale, w);
    }
}

}  // namespace engine
