#pragma once
// A model's skeleton and animation clips, read from a glTF file (".glb", or ".gltf" with its buffers embedded).
//
// glTF is mirrored on load, across the x axis, into the engine's left-handed space: a position (x, y, z) becomes
// (-x, y, z) and a rotation (x, y, z, w) becomes (x, -y, -z, w). The skeleton is every node of the file's scene,
// parents first, each with the path of node names from its scene root; the first skin names the joints.
// Every accessor is checked against its buffer: a file that reads outside one is refused, not read.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/animation/pose.hpp"
#include "engine/scene/resources.hpp"

namespace engine {

class AnimationLibrary final : public Asset {
public:
    Skeleton skeleton;
    std::vector<AnimationClip> clips;

    /// The clip of that name, or -1.
    int FindClip(std::string_view name) const;
};

/// Reads a library from the bytes of a glTF file; the reason in `error` when it cannot.
Decoded DecodeAnimationLibrary(const std::vector<unsigned char>& bytes, const std::string& name);

}  // namespace engine
