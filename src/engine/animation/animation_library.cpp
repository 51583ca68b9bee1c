/*
 * Reads the skeleton, first skin and animation clips of a glTF file, binary or text, into an
 * `AnimationLibrary`. `DecodeAnimationLibrary` lets tinygltf parse the bytes, with file access and
 * image decoding switched off. `ReadSkeleton` then numbers the nodes as bones and fills a
 * node-to-bone table, which `ReadSkin` and `ReadClip` need to translate the file's node indexes.
 * Positions, rotations and inverse bind matrices are all mirrored along x on the way in, so they
 * have to stay consistent with each other. The first fault ends the reading, and the caller gets
 * its reason instead of a library.
 */
#include "engine/animation/animation_library.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <limits>

#include <fmt/format.h>
#include <tiny_gltf.h>

namespace engine {
namespace {

constexpr int kFloat = TINYGLTF_COMPONENT_TYPE_FLOAT;

// glTF is right-handed; negating x gives the left-handed counterpart. (1, 2, 3) becomes (-1, 2,
// 3).
Vector3 MirrorPosition(Vector3 p) { return {-p.x, p.y, p.z}; }
// The same mirroring for a rotation: turns about x keep their sense, turns about y and z reverse.
// 90 degrees about y, (0, 0.707, 0, 0.707), becomes (0, -0.707, 0, 0.707), which is -90 degrees.
Quaternion MirrorRotation(Quaternion q) { return {q.x, -q.y, -q.z, q.w}; }

// A quaternion too short to have a direction becomes the identity instead of dividing by almost
// zero. The negated comparison also catches NaN, which fails every ordering test.
Quaternion Normalised(Quaternion q) {
    const float n = std::sqrt(Dot(q, q));
    if (!(n > 1e-12f) || !std::isfinite(n)) return Quaternion::Identity();
    return {q.x / n, q.y / n, q.z / n, q.w / n};
}

/// Reads `count` elements of `components` floats each; false, with the reason, when the accessor is unusable.
bool ReadFloats(const tinygltf::Model& model, int index, int components, std::vector<float>& out, std::string& error) {
    auto fail = [&](std::string_view why) {
        error = fmt::format("accessor {}: {}", index, why);
        return false;
    };
    if (index < 0 || static_cast<std::size_t>(index) >= model.accessors.size()) return fail("does not exist");
    const tinygltf::Accessor& a = model.accessors[static_cast<std::size_t>(index)];
    if (a.sparse.isSparse) return fail("sparse accessors are not read");
    if (a.componentType != kFloat) return fail("holds no floats");
    if (tinygltf::GetNumComponentsInType(static_cast<std::uint32_t>(a.type)) != components)
        return fail("has the wrong number of components");
    // Callers rely on this: `ReadClip` takes the first and last key time without testing for an
    // empty list.
    if (a.count == 0) return fail("is empty");
    if (a.bufferView < 0 || static_cast<std::size_t>(a.bufferView) >= model.bufferViews.size())
        return fail("has no buffer view");
    const tinygltf::BufferView& v = model.bufferViews[static_cast<std::size_t>(a.bufferView)];
    if (v.buffer < 0 || static_cast<std::size_t>(v.buffer) >= model.buffers.size()) return fail("has no buffer");
    const std::vector<unsigned char>& data = model.buffers[static_cast<std::size_t>(v.buffer)].data;
    const std::size_t element = static_cast<std::size_t>(components) * sizeof(float);
    // A stride of 0 means the elements are packed without gaps.
    const std::size_t stride = v.byteStride ? v.byteStride : element;
    if (stride < element) return fail("has a stride shorter than its elements");
    // The offset is tested first so that the unsigned subtraction after it cannot wrap around. The
    // same holds for `room` below.
    if (v.byteOffset > data.size() || v.byteLength > data.size() - v.byteOffset)
        return fail("has a view outside its buffer");
    if (a.byteOffset > v.byteLength) return fail("starts outside its view");
    const std::size_t room = v.byteLength - a.byteOffset;
    // Tests that (count - 1) * stride + element fits into `room`, written as a division so that a
    // huge count cannot overflow. With 12-byte elements, stride 12 and 36 bytes of room, (36 - 12)
    // / 12 = 2, so a count of 3 passes and 4 fails. It also bounds the allocation that follows.
    if (room < element || (a.count - 1) > (room - element) / stride) return fail("reads outside its view");
    const unsigned char* base = data.data() + v.byteOffset + a.byteOffset;
    out.resize(a.count * static_cast<std::size_t>(components));
    // Copies bytes because the buffer promises no float alignment and the stride may leave gaps
    // between elements.
    for (std::size_t i = 0; i < a.count; ++i)
        std::memcpy(out.data() + i * static_cast<std::size_t>(components), base + i * stride, element);
    for (float f : out)
        if (!std::isfinite(f)) return fail("holds a value that is not finite");
    return true;
}

// A node gives its pose either as a matrix or as separate translation, rotation and scale; parts
// it leaves out keep the defaults of `BonePose`.
BonePose LocalPose(const tinygltf::Node& node) {
    BonePose p;
    if (node.matrix.size() == 16) {
        const auto& m = node.matrix;  // column-major
        const Vector3 x{float(m[0]), float(m[1]), float(m[2])}, y{float(m[4]), float(m[5]), float(m[6])},
            z{float(m[8]), float(m[9]), float(m[10])};
        p.position = {float(m[12]), float(m[13]), float(m[14])};
        // The scale is the length of each axis column, so it is taken before the axes are
        // normalised. A y column of (0, 2, 0) gives scale 2 and the up direction (0, 1, 0).
        p.scale = {x.Length(), y.Length(), z.Length()};
        const Vector3 f = Normalize(z), u = Normalize(y);
        p.rotation = Quaternion::LookRotation(f, u);
    } else {
        if (node.translation.size() == 3)
            p.position = {float(node.translation[0]), float(node.translation[1]), float(node.translation[2])};
        if (node.rotation.size() == 4)
            p.rotation = Normalised(
                {float(node.rotation[0]), float(node.rotation[1]), float(node.rotation[2]), float(node.rotation[3])});
        if (node.scale.size() == 3) p.scale = {float(node.scale[0]), float(node.scale[1]), float(node.scale[2])};
    }
    // Mirrored once here for both forms. Scale stays as it is, since a scale along the axes is the
    // same after mirroring x.
    p.position = MirrorPosition(p.position);
    p.rotation = MirrorRotation(p.rotation);
    return p;
}

/// Every node below the scene's roots, parents first; `boneOfNode` maps node indexes to bones.
bool ReadSkeleton(const tinygltf::Model& model, Skeleton& s, std::vector<int>& boneOfNode, std::string& error) {
    boneOfNode.assign(model.nodes.size(), -1);
    std::vector<int> roots;
    // A file without a default scene uses its first one.
    const int sceneIndex = model.defaultScene >= 0 ? model.defaultScene : 0;
    if (static_cast<std::size_t>(sceneIndex) < model.scenes.size()) {
        roots = model.scenes[static_cast<std::size_t>(sceneIndex)].nodes;
    } else {
        // No scene: every node that is nobody's child.
        std::vector<bool> child(model.nodes.size());
        for (const auto& n : model.nodes)
            for (int c : n.children)
                if (c >= 0 && static_cast<std::size_t>(c) < child.size()) child[static_cast<std::size_t>(c)] = true;
        for (std::size_t i = 0; i < child.size(); ++i)
            if (!child[i]) roots.push_back(static_cast<int>(i));
    }
    struct Visit {
        int node, parent;
    };
    std::vector<Visit> stack;
    // Pushed in reverse so that the stack hands them out in file order. Of the children [4, 7],
    // node 4 and everything below it get their bones before node 7.
    for (auto it = roots.rbegin(); it != roots.rend(); ++it) stack.push_back({*it, -1});
    while (!stack.empty()) {
        const Visit at = stack.back();
        stack.pop_back();
        if (at.node < 0 || static_cast<std::size_t>(at.node) >= model.nodes.size()) {
            error = fmt::format("node {} does not exist", at.node);
            return false;
        }
        // glTF nodes must form trees. Without this test a node that is its own descendant would
        // keep the loop running forever.
        if (boneOfNode[static_cast<std::size_t>(at.node)] >= 0) {
            error = fmt::format("node {} is reached twice", at.node);
            return false;
        }
        const tinygltf::Node& node = model.nodes[static_cast<std::size_t>(at.node)];
        // The bone's index is the count before it is added, so `names`, `paths`, `parents` and
        // `bindPose` must each grow by exactly one entry per visit.
        const int bone = s.BoneCount();
        boneOfNode[static_cast<std::size_t>(at.node)] = bone;
        const std::string name = node.name.empty() ? fmt::format("node{}", at.node) : node.name;
        s.names.push_back(name);
        // The parent's path is already there, because a child is pushed only while its parent is
        // visited. This gives paths such as "Root/Hips/Spine", which the controller uses to find
        // its bones.
        s.paths.push_back(at.parent < 0 ? name : s.paths[static_cast<std::size_t>(at.parent)] + "/" + name);
        s.parents.push_back(at.parent);
        s.bindPose.push_back(LocalPose(node));
        for (auto it = node.children.rbegin(); it != node.children.rend(); ++it) stack.push_back({*it, bone});
    }
    return true;
}

// Only the first skin is read, and a file without one leaves `joints` empty. Joints keep the
// file's order, because vertices refer to them by their position in that list.
bool ReadSkin(const tinygltf::Model& model, const std::vector<int>& boneOfNode, Skeleton& s, std::string& error) {
    if (model.skins.empty()) return true;
    const tinygltf::Skin& skin = model.skins.front();
    for (int node : skin.joints) {
        const int bone = node >= 0 && static_cast<std::size_t>(node) < boneOfNode.size()
                             ? boneOfNode[static_cast<std::size_t>(node)]
                             : -1;
        if (bone < 0) {
            error = fmt::format("skin joint {} is no node of the scene", node);
            return false;
        }
        s.joints.push_back(bone);
    }
    s.inverseBindMatrices.assign(s.joints.size(), Matrix4{});
    // A skin may leave its matrices out; each joint then keeps a default `Matrix4`.
    if (skin.inverseBindMatrices < 0) return true;
    std::vector<float> m;
    if (!ReadFloats(model, skin.inverseBindMatrices, 16, m, error)) return false;
    // Surplus matrices are tolerated, but too few would make the loop below read past the end of
    // `m`.
    if (m.size() < 16 * s.joints.size()) {
        error = "the skin has fewer inverse bind matrices than joints";
        return false;
    }
    for (std::size_t j = 0; j < s.joints.size(); ++j) {
        Matrix4& out = s.inverseBindMatrices[j];
        for (int k = 0; k < 16; ++k) {
            // Mirrored as S * M * S with S = diag(-1, 1, 1, 1): entries with exactly one x index change sign.
            const int column = k / 4, row = k % 4;
            // Entry 12 is column 3, row 0, the x translation, and changes sign: 0.5 becomes -0.5.
            // Entry 0 lies on the x axis in both row and column, so its two sign changes cancel.
            const bool flip = (column == 0) != (row == 0);
            out.m[k] = flip ? -m[16 * j + static_cast<std::size_t>(k)] : m[16 * j + static_cast<std::size_t>(k)];
        }
    }
    return true;
}

// Each usable channel becomes one `Track`, a window into the clip's shared `times` and `values`.
// `boneOfNode` must come from `ReadSkeleton` on the same model.
bool ReadClip(const tinygltf::Model& model, std::size_t index, const std::vector<int>& boneOfNode, AnimationClip& clip,
              std::string& error) {
    const tinygltf::Animation& a = model.animations[index];
    clip.name = a.name.empty() ? fmt::format("animation{}", index) : a.name;
    // Reused for each channel: `ReadFloats` resizes and overwrites them.
    std::vector<float> times, values;
    for (const tinygltf::AnimationChannel& channel : a.channels) {
        TrackProperty property;
        int components = 3;
        if (channel.target_path == "translation") {
            property = TrackProperty::Position;
        } else if (channel.target_path == "rotation") {
            property = TrackProperty::Rotation;
            components = 4;
        } else if (channel.target_path == "scale") {
            property = TrackProperty::Scale;
        } else {
            continue;  // morph weights do not move bones
        }
        const int node = channel.target_node;
        if (node < 0 || static_cast<std::size_t>(node) >= boneOfNode.size() ||
            boneOfNode[static_cast<std::size_t>(node)] < 0)
            continue;  // a node outside the scene animates nothing that is shown
        if (channel.sampler < 0 || static_cast<std::size_t>(channel.sampler) >= a.samplers.size()) {
            error = fmt::format("animation '{}' names sampler {}, which does not exist", clip.name, channel.sampler);
            return false;
        }
        const tinygltf::AnimationSampler& sampler = a.samplers[static_cast<std::size_t>(channel.sampler)];
        if (!ReadFloats(model, sampler.input, 1, times, error) ||
            !ReadFloats(model, sampler.output, components, values, error)) {
            error = fmt::format("animation '{}': {}", clip.name, error);
            return false;
        }
        const bool cubic = sampler.interpolation == "CUBICSPLINE";
        const std::size_t per = cubic ? 3 : 1;  // a cubic key holds in-tangent, value, out-tangent
        const std::size_t keys = times.size();
        // Ten cubic rotation keys need 10 * 3 * 4 = 120 floats, ten plain position keys 10 * 1 * 3
        // = 30. The loop that stores the keys relies on this exact size.
        if (values.size() != keys * per * static_cast<std::size_t>(components)) {
            error = fmt::format("animation '{}' has {} key times but other values", clip.name, keys);
            return false;
        }
        // Equal neighbours are accepted, so two keys at one time may express a jump.
        for (std::size_t k = 1; k < keys; ++k)
            if (times[k] < times[k - 1]) {
                error = fmt::format("animation '{}' has key times that go back", clip.name);
                return false;
            }
        Track track;
        track.bone = static_cast<std::uint32_t>(boneOfNode[static_cast<std::size_t>(node)]);
        track.property = property;
        track.stepped = sampler.interpolation == "STEP";
        // Taken before this channel's times are appended, so it points at the track's own first
        // key.
        track.first = static_cast<std::uint32_t>(clip.times.size());
        track.count = static_cast<std::uint32_t>(keys);
        track.start = times.front();
        if (keys > 1) {
            // Finds out whether the keys lie on a regular grid. Times 0, 0.5, 1 give a spacing of
            // 0.5 and match it; 0, 0.1, 1 give 0.5 as well, but the second key is 0.4 off, so 0 is
            // stored for uneven. Keys that all share one time count as uneven too.
            const float spacing = (times.back() - times.front()) / static_cast<float>(keys - 1);
            bool even = spacing > 0;
            for (std::size_t k = 0; even && k < keys; ++k)
                even = std::fabs(times[k] - (track.start + spacing * static_cast<float>(k))) <= 1e-5f;
            track.spacing = even ? spacing : 0;
        }
        for (std::size_t k = 0; k < keys; ++k) {
            // For a cubic track this picks the middle of the three entries, and the tangents are
            // not stored. Rotation key 2 starts at float (2 * 3 + 1) * 4 = 28.
            const float* v = values.data() + (k * per + (cubic ? 1 : 0)) * static_cast<std::size_t>(components);
            if (property == TrackProperty::Rotation) {
                const Quaternion q = MirrorRotation(Normalised({v[0], v[1], v[2], v[3]}));
                clip.values.insert(clip.values.end(), {q.x, q.y, q.z, q.w});
            } else {
                const Vector3 p = property == TrackProperty::Position ? MirrorPosition({v[0], v[1], v[2]})
                                                                      : Vector3{v[0], v[1], v[2]};
                // Padded to four floats so that every key takes the same room whatever the
                // property. Key k of a track therefore has its time at `first + k` and its value
                // at 4 * (`first` + k).
                clip.values.insert(clip.values.end(), {p.x, p.y, p.z, 0.0f});
            }
        }
        clip.times.insert(clip.times.end(), times.begin(), times.end());
        // The clip lasts until the latest key of its tracks: one ending at 0.8 and one at 1.2 give
        // 1.2.
        clip.duration = std::max(clip.duration, times.back());
        clip.tracks.push_back(track);
    }
    return true;
}

// External files are not read: content names are keys, and a file's own references must not reach beyond it.
bool NoFileExists(const std::string&, void*) { return false; }
std::string KeepPath(const std::string& path, void*) { return path; }
// The message ends up as the reason the file is refused, so it tells the user how to export the
// model instead.
bool NoRead(std::vector<unsigned char>*, std::string* error, const std::string& path, void*) {
    if (error) *error = "external file '" + path + "' is not read: embed the buffers or use .glb";
    return false;
}
bool NoWrite(std::string*, const std::string&, const std::vector<unsigned char>&, void*) { return false; }
// Reports success without decoding anything, so a model with embedded textures still loads for its
// bones and clips.
bool SkipImage(tinygltf::Image*, const int, std::string*, std::string*, int, int, const unsigned char*, int, void*) {
    return true;
}

}  // namespace

// Clip names are not checked for duplicates while reading; the first of two equal names is the one
// found.
int AnimationLibrary::FindClip(std::string_view name) const {
    for (std::size_t i = 0; i < clips.size(); ++i)
        if (clips[i].name == name) return static_cast<int>(i);
    return -1;
}

Decoded DecodeAnimationLibrary(const std::vector<unsigned char>& bytes, const std::string& name) {
    // tinygltf takes the length as an unsigned int, so the size is checked before the cast further
    // down could cut it short.
    if (bytes.size() > std::numeric_limits<unsigned int>::max()) return {nullptr, "the file is too large"};
    tinygltf::TinyGLTF reader;
    reader.SetImageLoader(SkipImage, nullptr);
    reader.SetFsCallbacks({NoFileExists, KeepPath, NoRead, NoWrite, nullptr});
    tinygltf::Model model;
    std::string error, warning;
    // Binary glTF starts with these four characters. The size test keeps the comparison inside the
    // buffer.
    const bool binary = bytes.size() >= 4 && std::memcmp(bytes.data(), "glTF", 4) == 0;
    // A text glTF is a JSON object; anything else is some other file, which a parse error would not say.
    const auto first = std::find_if(bytes.begin(), bytes.end(), [](unsigned char c) { return !std::isspace(c); });
    if (!binary && (first == bytes.end() || *first != '{')) return {nullptr, "not a glTF file"};
    const auto length = static_cast<unsigned int>(bytes.size());
    const bool read = binary ? reader.LoadBinaryFromMemory(&model, &error, &warning, bytes.data(), length, "")
                             : reader.LoadASCIIFromString(&model, &error, &warning,
                                                          reinterpret_cast<const char*>(bytes.data()), length, "");
    if (!read) return {nullptr, error.empty() ? "not a glTF file" : error};

    auto library = std::make_shared<AnimationLibrary>();
    library->name = name;
    std::vector<int> boneOfNode;
    // The skeleton must come first, because it fills `boneOfNode`; the `||` skips the skin when
    // that fails.
    if (!ReadSkeleton(model, library->skeleton, boneOfNode, error) ||
        !ReadSkin(model, boneOfNode, library->skeleton, error))
        return {nullptr, error};
    for (std::size_t i = 0; i < model.animations.size(); ++i) {
        AnimationClip clip;
        // One unreadable clip refuses the whole library, unlike the graph reader, which drops the
        // faulty piece and goes on.
        if (!ReadClip(model, i, boneOfNode, clip, error)) return {nullptr, error};
        library->clips.push_back(std::move(clip));
    }
    return {library, ""};
}

}  // namespace engine
