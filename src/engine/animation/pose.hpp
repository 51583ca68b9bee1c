#pragma once
// Skeletons, clips and poses as flat arrays: the shared, read-only data that every animated instance samples.
//
// A skeleton lists its bones parents first. A pose is one `BonePose` per bone, local to its parent. Clips hold one
// track per animated property of a bone, with their keys in one array of times and one of values; a track whose keys
// are evenly spaced is sampled without a search.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "engine/core/math.hpp"

namespace engine {

struct BonePose {
    Quaternion rotation;
    Vector3 position;
    Vector3 scale = Vector3::One();
};

struct Skeleton {
    std::vector<std::string> names;
    /// The path of names from the model's top object, which is a child of the animated object ("Rap/root/spine0").
    std::vector<std::string> paths;
    std::vector<int> parents;  ///< -1 for a root; always before the bone itself
    std::vector<BonePose> bindPose;
    /// The bones that deform a mesh, in the mesh's order, and each one's inverse bind matrix.
    std::vector<int> joints;
    std::vector<Matrix4> inverseBindMatrices;

    int BoneCount() const { return static_cast<int>(parents.size()); }
    int Find(std::string_view path) const;
};

enum class TrackProperty : std::uint8_t { Position, Rotation, Scale };

struct Track {
    std::uint32_t bone = 0;
    TrackProperty property = TrackProperty::Rotation;
    bool stepped = false;     ///< holds each key until the next instead of blending
    std::uint32_t first = 0;  ///< index of the first key in the clip's `times`
    std::uint32_t count = 0;  ///< at least one
    float start = 0;          ///< the first key's time
    float spacing = 0;        ///< the even distance between keys; 0 when uneven
};

struct AnimationClip {
    std::string name;
    float duration = 0;  ///< seconds
    std::vector<Track> tracks;
    std::vector<float> times;   ///< every track's key times, seconds
    std::vector<float> values;  ///< 4 floats a key: x, y, z and, for rotations, w

    /// Writes every tracked property at `time` (clamped to the clip) over `pose`; leaves the rest alone.
    void Sample(float time, std::span<BonePose> pose) const;
};

/// `to` blended into `from` by `weight` in [0, 1], into `from`.
void BlendPoses(std::span<BonePose> from, std::span<const BonePose> to, float weight);

}  // namespace engine
