/*
 * Collects nodes, skin joints and animations by plain calls, then turns them into one
 * self-contained glTF JSON string. Nothing is serialised until Text() runs: it walks the stored
 * specs, and each keyframe or matrix array it meets is appended to a shared byte buffer and
 * described by a view and an accessor. The buffer is encoded last, once all arrays are in it.
 * Indices returned while adding nodes are the ones used for parents, channel targets and joints.
 */
#pragma once
// Writes small glTF files for tests: nodes, one skin and animations, with the buffer embedded.

#include <cstring>
#include <string>
#include <vector>

#include <fmt/format.h>

namespace engine::testing {

class GltfWriter {
public:
    // One animated property of one node. For linear keys, values holds three floats per time, or
    // four for a rotation.
    struct Channel {
        int node;
        std::string path;  // "translation", "rotation" or "scale"
        std::vector<float> times;
        std::vector<float> values;
        std::string interpolation = "LINEAR";
    };

    /// Adds a node under `parent` (-1 for a scene root); returns its index.
    int Node(std::string name, int parent, std::vector<float> translation = {}, std::vector<float> rotation = {}) {
        // The index is the node's position in nodes_, which is also its position in the JSON
        // array, so nodes must never be reordered or removed.
        nodes_.push_back({std::move(name), parent, std::move(translation), std::move(rotation)});
        return static_cast<int>(nodes_.size()) - 1;
    }
    void Animation(std::string name, std::vector<Channel> channels) {
        animations_.push_back({std::move(name), std::move(channels)});
    }
    /// Joints of the skin, with identity inverse bind matrices.
    void Skin(std::vector<int> joints) { joints_ = std::move(joints); }

    // May be called repeatedly, also after adding more: the derived state is reset first, so
    // accessor indices start again at 0 and no data is doubled.
    std::string Text() {
        buffer_.clear();
        accessorCount_ = 0;
        views_.clear();
        accessors_.clear();
        std::string nodes, scene;
        for (std::size_t i = 0; i < nodes_.size(); ++i) {
            const NodeSpec& n = nodes_[i];
            std::string children;
            // glTF stores children rather than parents, so the link is inverted by scanning all
            // nodes for each one. This is quadratic, which is fine for small test files.
            for (std::size_t k = 0; k < nodes_.size(); ++k)
                if (nodes_[k].parent == static_cast<int>(i))
                    children += (children.empty() ? "" : ",") + std::to_string(k);
            std::string extra;
            if (!n.translation.empty()) extra += fmt::format(",\"translation\":[{}]", Join(n.translation));
            if (!n.rotation.empty()) extra += fmt::format(",\"rotation\":[{}]", Join(n.rotation));
            // Doubled braces are fmt's escape for literal ones. Names are inserted without JSON
            // escaping, so they must hold no quotes or backslashes.
            nodes += fmt::format("{}{{\"name\":\"{}\",\"children\":[{}]{}}}", i ? "," : "", n.name, children, extra);
            if (n.parent < 0) scene += (scene.empty() ? "" : ",") + std::to_string(i);
        }
        std::string animations;
        for (const AnimationSpec& a : animations_) {
            std::string samplers, channels;
            for (std::size_t c = 0; c < a.channels.size(); ++c) {
                const Channel& ch = a.channels[c];
                // Each channel gets its own sampler at the same position, so the loop counter
                // serves as the sampler index too. Equal time arrays are written again, not
                // shared.
                const int input = Accessor(ch.times, "SCALAR");
                const int output = Accessor(ch.values, ch.path == "rotation" ? "VEC4" : "VEC3");
                samplers += fmt::format("{}{{\"input\":{},\"output\":{},\"interpolation\":\"{}\"}}", c ? "," : "",
                                        input, output, ch.interpolation);
                channels += fmt::format("{}{{\"sampler\":{},\"target\":{{\"node\":{},\"path\":\"{}\"}}}}", c ? "," : "",
                                        c, ch.node, ch.path);
            }
            animations += fmt::format("{}{{\"name\":\"{}\",\"samplers\":[{}],\"channels\":[{}]}}",
                                      animations.empty() ? "" : ",", a.name, samplers, channels);
        }
        std::string skins;
        if (!joints_.empty()) {
            std::vector<float> identity;
            // One 4x4 identity per joint, 16 floats each: three joints give 48 floats and an
            // accessor count of 3.
            for (std::size_t j = 0; j < joints_.size(); ++j)
                identity.insert(identity.end(), {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1});
            std::string joints;
            for (int j : joints_) joints += (joints.empty() ? "" : ",") + std::to_string(j);
            skins = fmt::format(",\"skins\":[{{\"joints\":[{}],\"inverseBindMatrices\":{}}}]", joints,
                                Accessor(identity, "MAT4"));
        }
        // All Accessor() calls must be finished by here, since the buffer, views and accessors are
        // read as they stand.
        return fmt::format(
            "{{\"asset\":{{\"version\":\"2.0\"}},\"scene\":0,\"scenes\":[{{\"nodes\":[{}]}}],\"nodes\":[{}],"
            "\"animations\":[{}]{},\"buffers\":[{}],\"bufferViews\":[{}],\"accessors\":[{}]}}",
            scene, nodes, animations, skins, Buffer(), views_, accessors_);
    }

private:
    struct NodeSpec {
        std::string name;
        int parent;
        std::vector<float> translation, rotation;
    };
    struct AnimationSpec {
        std::string name;
        std::vector<Channel> channels;
    };

    static std::string Join(const std::vector<float>& v) {
        std::string s;
        for (float f : v) s += (s.empty() ? "" : ",") + fmt::format("{}", f);
        return s;
    }
    // Appends the floats to the buffer and records one view and one accessor for them, both under
    // the returned index. Only floats are stored, so each offset stays a multiple of four, as glTF
    // asks of float data.
    int Accessor(const std::vector<float>& data, const char* type) {
        const std::size_t offset = buffer_.size();
        buffer_.resize(offset + data.size() * sizeof(float));
        std::memcpy(buffer_.data() + offset, data.data(), data.size() * sizeof(float));
        const int index = accessorCount_++;
        // Floats per element: six floats as VEC3 make a count of 2, and 32 as MAT4 also make 2. A
        // type not starting with V and not SCALAR is taken as a 16-float matrix.
        const int per = std::string(type) == "SCALAR" ? 1 : std::string(type) == "VEC3" ? 3 : type[0] == 'V' ? 4 : 16;
        const std::size_t count = data.size() / static_cast<std::size_t>(per);
        views_ += fmt::format("{}{{\"buffer\":0,\"byteOffset\":{},\"byteLength\":{}}}", index ? "," : "", offset,
                              data.size() * sizeof(float));
        accessors_ += fmt::format("{}{{\"bufferView\":{},\"componentType\":5126,\"count\":{},\"type\":\"{}\"}}",
                                  index ? "," : "", index, count, type);
        return index;
    }
    std::string Buffer() const {
        // With no animation data and no skin there are no bytes, but glTF requires a buffer length
        // of at least 1, so a one-byte buffer is written instead.
        if (buffer_.empty()) return "{\"byteLength\":1,\"uri\":\"data:application/octet-stream;base64,AA==\"}";
        return fmt::format("{{\"byteLength\":{},\"uri\":\"data:application/octet-stream;base64,{}\"}}", buffer_.size(),
                           Base64(buffer_));
    }
    static std::string Base64(const std::vector<unsigned char>& in) {
        static const char* table = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
        std::string out;
        // Three bytes become four characters of six bits each. Missing bytes of the last group
        // count as 0 and their characters become '=': four bytes give eight characters, the last
        // two of them padding.
        for (std::size_t i = 0; i < in.size(); i += 3) {
            const unsigned v =
                (in[i] << 16) | ((i + 1 < in.size() ? in[i + 1] : 0) << 8) | (i + 2 < in.size() ? in[i + 2] : 0);
            out += table[(v >> 18) & 63];
            out += table[(v >> 12) & 63];
            out += i + 1 < in.size() ? table[(v >> 6) & 63] : '=';
            out += i + 2 < in.size() ? table[v & 63] : '=';
        }
        return out;
    }

    std::vector<NodeSpec> nodes_;
    std::vector<AnimationSpec> animations_;
    std::vector<int> joints_;
    // Scratch state of Text(), filled by Accessor(); it means nothing between calls.
    std::vector<unsigned char> buffer_;
    std::string views_, accessors_;
    int accessorCount_ = 0;
};

}  // namespace engine::testing
