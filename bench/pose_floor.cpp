// Floor for skeletal posing: 200 skeletons of 40 bones in flat arrays. Each bone samples two quaternion keys,
// nlerps them, and is multiplied onto its parent (rotation and position). No scale, blending or skinning matrices.
#include "pose_floor.hpp"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <random>
#include <vector>

namespace bench {
namespace {

struct Vec {
    float x, y, z;
};
struct Quat {
    float x, y, z, w;
};
struct Pose {
    Quat rotation;
    Vec position;
};

inline float dot(Quat a, Quat b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }

// The quaternion must not be all zeros, as its length is a divisor.
inline Quat normalized(Quat q) {
    const float s = 1.0f / std::sqrt(dot(q, q));
    return {q.x * s, q.y * s, q.z * s, q.w * s};
}

inline Quat nlerp(Quat a, Quat b, float t) {
    const float u = 1.0f - t;
    // Gives t the sign of the dot product without a branch: t = 0.25 and a dot of -0.8 give -0.25.
    // Normalizing then restores the unit length that the weighted sum loses.
    const float v = std::copysign(t, dot(a, b));  // the shorter arc
    return normalized({a.x * u + b.x * v, a.y * u + b.y * v, a.z * u + b.z * v, a.w * u + b.w * v});
}

// The order of the factors matters: FloorRound passes the parent's rotation first and the bone's
// own second.
inline Quat multiply(Quat a, Quat b) {
    return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
            a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}

// Rotates v without building a matrix: t is twice the cross product of q's vector part and v, and
// v + w * t + q x t is the turned vector. This holds only for a unit rotation.
inline Vec transform(const Pose& pose, Vec v) {
    const Quat q = pose.rotation;
    const Vec t{2 * (q.y * v.z - q.z * v.y), 2 * (q.z * v.x - q.x * v.z), 2 * (q.x * v.y - q.y * v.x)};
    return {pose.position.x + v.x + q.w * t.x + q.y * t.z - q.z * t.y,
            pose.position.y + v.y + q.w * t.y + q.z * t.x - q.x * t.z,
            pose.position.z + v.z + q.w * t.z + q.x * t.y - q.y * t.x};
}

struct Floor {
    std::vector<Quat> keys;  // [clip][key][bone]
    std::vector<int> parent;
    std::vector<Vec> offset;
    std::vector<float> phase;
    std::vector<Pose> world;

    Floor() {
        // The fixed seed gives the same keys, offsets and phases on each run.
        std::mt19937 random(1);
        std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
        keys.resize(kClips * kKeys * kBones);
        for (Quat& key : keys) key = normalized({unit(random), unit(random), unit(random), unit(random)});
        parent.resize(kBones);  // chains of five bones; a parent precedes its children
        offset.resize(kBones);
        for (int bone = 0; bone < kBones; ++bone) {
            // Every fifth bone starts a chain on a lower bone: 35 hangs from 3, and 36 to 39 each
            // from the one before. Bone 0 gets itself as parent, so FloorRound poses it apart.
            parent[bone] = bone % 5 == 0 ? bone / 10 : bone - 1;
            offset[bone] = {unit(random), unit(random), unit(random)};
        }
        phase.resize(kSkeletons);
        // Maps [-1, 1) to about 0 to 0.98, so each phase starts inside the one-second clip.
        for (float& p : phase) p = 0.49f * (unit(random) + 1.0f);
        world.resize(kSkeletons * kBones);
    }
};

}  // namespace

double FloorRound() {
    // Built on the first call, before the clock starts, and kept: later rounds go on from the
    // phases the last one left.
    static Floor f;
    const auto start = std::chrono::steady_clock::now();
    for (int frame = 0; frame < kFrames; ++frame) {
        for (int skeleton = 0; skeleton < kSkeletons; ++skeleton) {
            float& time = f.phase[skeleton];
            time += 1.0f / 60.0f;
            if (time >= 1.0f) time -= 1.0f;
            // The 31 keys span 30 intervals: time 0.51 gives 15.3, so key 15 and fraction 0.3. The
            // cap below leaves a next key to read.
            const float at = time * (kKeys - 1);
            const int key = std::min(static_cast<int>(at), kKeys - 2);
            const float t = at - static_cast<float>(key);
            // Skeletons share the clips in turn: skeleton 10 plays clip 2, and its key 15 starts
            // at (2 * 31 + 15) * 40 = 3,080.
            const Quat* from = &f.keys[(skeleton % kClips * kKeys + key) * kBones];
            const Quat* to = from + kBones;
            Pose* out = &f.world[skeleton * kBones];
            out[0] = {nlerp(from[0], to[0], t), f.offset[0]};
            for (int bone = 1; bone < kBones; ++bone) {
                // Already finished in this pass, since a parent's index is below its child's.
                const Pose& above = out[f.parent[bone]];
                out[bone] = {multiply(above.rotation, nlerp(from[bone], to[bone], t)),
                             transform(above, f.offset[bone])};
            }
        }
        asm volatile("" : : "r"(f.world.data()) : "memory");  // every frame's poses count as read
    }
    const std::chrono::duration<double, std::nano> took = std::chrono::steady_clock::now() - start;
    return took.count() / (kFrames * kSkeletons);
}

}  // namespace bench
