// glTF models: every accessor, view and index is checked against what the file really holds.

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <limits>
#include <map>

#include <fmt/format.h>
#include <tiny_gltf.h>
#include <nlohmann/json.hpp>

#include "engine/graphics/assets.hpp"
#include "engine/scene/resources.hpp"
#include "engine/scene/scene_reader.hpp"

namespace engine {

namespace {

// Thrown by the helpers below for anything in the file that cannot be used. DecodeGltf and
// DecodeModelFile catch it and return the reason as their error text, so no half-built result
// leaves them.
struct Failure {
    std::string reason;
};

/// The model's folder joined with a relative path, '..' resolved; throws for a path that leaves the content.
std::string ResolveTextureName(const std::string& modelName, const std::string& uri) {
    // The path is kept as a stack of parts: a name pushes, '..' pops. For the model
    // "models/cars/rap.glb" and the uri "../tex/body.png" it goes from models, cars to models,
    // then to models, tex, body.png, which gives "models/tex/body".
    std::vector<std::string> parts;
    auto push = [&](std::string_view path) {
        std::size_t start = 0;
        while (start <= path.size()) {
            // Without a further slash find returns npos, which min cuts to the path's length;
            // start then becomes length + 1 and the loop ends.
            const std::size_t end = std::min(path.find('/', start), path.size());
            const std::string_view part = path.substr(start, end - start);
            if (part == "..") {
                if (parts.empty()) throw Failure{fmt::format("texture '{}' lies outside the content", uri)};
                parts.pop_back();
            } else if (!part.empty() && part != ".") {
                parts.emplace_back(part);
            }
            start = end + 1;
        }
    };
    // A bare model name stands for a file in "models/", so "rap.glb" with the uri "skin.png" gives
    // "models/skin".
    const std::string folder = modelName.find('/') == std::string::npos ? "models/" + modelName : modelName;
    push(folder);
    if (!parts.empty()) parts.pop_back();  // the model's own name
    // A colon catches schemes such as "data:". A leading slash must be refused here because push
    // drops empty parts and would quietly read "/a.png" as "a.png".
    if (uri.find(':') != std::string::npos || uri.starts_with('/'))
        throw Failure{fmt::format("texture '{}' is not a path inside the content", uri)};
    push(uri);
    std::string out;
    for (const std::string& p : parts) out += (out.empty() ? "" : "/") + p;
    // The second test wants no slash after the dot, so a dot in a folder's name stays:
    // "models/v1.2/body" is left whole, while "models/body.png" becomes "models/body".
    if (const auto dot = out.rfind('.'); dot != std::string::npos && out.find('/', dot) == std::string::npos)
        out.resize(dot);
    return out;
}

/// The bytes of an accessor's elements, each `elementSize` bytes apart by the view's stride, all inside the buffer.
struct View {
    // Points into the model's own buffer, so it holds while the tinygltf::Model lives unchanged;
    // null when count is 0.
    const unsigned char* data;
    std::size_t stride;
    std::size_t count;
};

// Follows the chain from accessor to buffer view to buffer and checks each link before using it,
// so callers read `count` elements at `data + i * stride` without range tests of their own. `what`
// names the attribute in the error text.
View CheckedView(const tinygltf::Model& m, int accessorIndex, int wantType, std::initializer_list<int> componentTypes,
                 const char* what) {
    if (accessorIndex < 0 || accessorIndex >= static_cast<int>(m.accessors.size()))
        throw Failure{fmt::format("{} names accessor {}, which does not exist", what, accessorIndex)};
    const tinygltf::Accessor& a = m.accessors[static_cast<std::size_t>(accessorIndex)];
    if (a.type != wantType) throw Failure{fmt::format("{} accessor {} has the wrong type", what, accessorIndex)};
    bool typeOk = false;
    for (int c : componentTypes) typeOk = typeOk || a.componentType == c;
    if (!typeOk) throw Failure{fmt::format("{} accessor {} has an unsupported component type", what, accessorIndex)};
    // A sparse accessor replaces some elements from a second list, so its base view alone would
    // give wrong values.
    if (a.sparse.isSparse)
        throw Failure{fmt::format("{} accessor {} is sparse, which is not supported", what, accessorIndex)};
    if (a.bufferView < 0 || a.bufferView >= static_cast<int>(m.bufferViews.size()))
        throw Failure{fmt::format("{} accessor {} has no buffer view", what, accessorIndex)};
    const tinygltf::BufferView& v = m.bufferViews[static_cast<std::size_t>(a.bufferView)];
    if (v.buffer < 0 || v.buffer >= static_cast<int>(m.buffers.size()))
        throw Failure{fmt::format("buffer view {} names a buffer that does not exist", a.bufferView)};
    const std::vector<unsigned char>& buffer = m.buffers[static_cast<std::size_t>(v.buffer)].data;
    const int componentSize = tinygltf::GetComponentSizeInBytes(static_cast<std::uint32_t>(a.componentType));
    const int components = tinygltf::GetNumComponentsInType(static_cast<std::uint32_t>(a.type));
    if (componentSize <= 0 || components <= 0)
        throw Failure{fmt::format("{} accessor {} is malformed", what, accessorIndex)};
    const std::size_t elementSize = static_cast<std::size_t>(componentSize) * static_cast<std::size_t>(components);
    // A byteStride of 0 means the elements are packed end to end. Interleaved data has a longer
    // one, such as 32 for a VEC3 of floats that takes 12.
    const std::size_t stride = v.byteStride ? v.byteStride : elementSize;
    if (stride < elementSize)
        throw Failure{fmt::format("buffer view {} has a stride shorter than its elements", a.bufferView)};
    // Compared by subtraction once byteOffset is known to fit, since byteOffset + byteLength could
    // wrap round and pass.
    if (v.byteOffset > buffer.size() || v.byteLength > buffer.size() - v.byteOffset)
        throw Failure{fmt::format("buffer view {} runs past the end of its buffer", a.bufferView)};
    // Must leave before `a.count - 1`, which would wrap at 0. The null data is not read, because
    // the callers loop up to count.
    if (a.count == 0) return {nullptr, stride, 0};
    if (a.count > std::numeric_limits<std::uint32_t>::max())
        throw Failure{fmt::format("{} accessor {} claims {} elements", what, accessorIndex, a.count)};
    // The last element needs its own size, not a whole stride: 3 positions of 12 bytes at stride
    // 16 need 16 * 2 + 12 = 44 bytes, not 48.
    const std::size_t needed = a.byteOffset + stride * (a.count - 1) + elementSize;
    if (a.byteOffset > v.byteLength || needed > v.byteLength || needed < a.byteOffset)
        throw Failure{fmt::format("{} accessor {} runs past the end of its buffer view", what, accessorIndex)};
    return {buffer.data() + v.byteOffset + a.byteOffset, stride, a.count};
}

// Copied because offset and stride may leave the float unaligned, where reading through a float
// pointer is undefined. The host's byte order must be glTF's little-endian.
float ReadFloat(const unsigned char* p) {
    float f;
    std::memcpy(&f, p, sizeof f);
    return f;
}

/// How a primitive's vertices come into our space: through `toModel`, then mirrored on x or on z; skinned ones also
/// read their joints, of which the skin has `skinJoints`.
struct Placement {
    Matrix4 toModel;
    // True for a node loaded by name, to match the x mirror that TreeBuilder gives node
    // transforms; false flips z instead, for a whole file baked into one mesh.
    bool mirrorX = false;
    // 0 means unskinned: JOINTS_0 and WEIGHTS_0 are then not read, even if the file has them.
    std::uint32_t skinJoints = 0;
};

/// A vertex's four joints, each checked against the skin.
void ReadJoints(const tinygltf::Model& m, int accessor, std::size_t vertices, std::uint32_t skinJoints, Mesh& mesh) {
    const View v =
        CheckedView(m, accessor, TINYGLTF_TYPE_VEC4,
                    {TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE, TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT}, "JOINTS_0");
    // A list of another length would put the joints of later vertices out of step with their
    // positions.
    if (v.count != vertices) throw Failure{"JOINTS_0 and POSITION differ in length"};
    const bool wide =
        m.accessors[static_cast<std::size_t>(accessor)].componentType == TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT;
    for (std::size_t i = 0; i < v.count; ++i) {
        const unsigned char* e = v.data + i * v.stride;
        std::array<std::uint16_t, 4> j{};
        for (std::size_t k = 0; k < 4; ++k) {
            // Shorts are put together from little-endian bytes, so 0x2C 0x01 reads as 0x012C,
            // which is 300.
            j[k] = wide ? static_cast<std::uint16_t>(e[2 * k] | (e[2 * k + 1] << 8)) : e[k];
            // All four are tested, even those whose weight is 0. FindJointBounds relies on this
            // when it indexes its arrays by joint.
            if (j[k] >= skinJoints)
                throw Failure{fmt::format("joint {} lies past the skin's {} joints", j[k], skinJoints)};
        }
        mesh.joints.push_back(j);
    }
}

/// A vertex's four weights, as floats or normalised integers, scaled to add up to 1.
void ReadWeights(const tinygltf::Model& m, int accessor, std::size_t vertices, Mesh& mesh) {
    const View v = CheckedView(
        m, accessor, TINYGLTF_TYPE_VEC4,
        {TINYGLTF_COMPONENT_TYPE_FLOAT, TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE, TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT},
        "WEIGHTS_0");
    if (v.count != vertices) throw Failure{"WEIGHTS_0 and POSITION differ in length"};
    const int type = m.accessors[static_cast<std::size_t>(accessor)].componentType;
    for (std::size_t i = 0; i < v.count; ++i) {
        const unsigned char* e = v.data + i * v.stride;
        std::array<float, 4> w{};
        float sum = 0;
        for (std::size_t k = 0; k < 4; ++k) {
            if (type == TINYGLTF_COMPONENT_TYPE_FLOAT)
                w[k] = ReadFloat(e + 4 * k);
            else if (type == TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE)
                w[k] = e[k] / 255.0f;
            else
                w[k] = static_cast<float>(e[2 * k] | (e[2 * k + 1] << 8)) / 65535.0f;
            // Written as !(w >= 0) so that NaN, which fails the comparison, is caught too;
            // isfinite catches infinity.
            if (!(w[k] >= 0) || !std::isfinite(w[k])) w[k] = 0;  // a negative or broken weight moves nothing
            sum += w[k];
        }
        // Byte weights 200, 50, 0, 0 add up to 250/255 and come out as 0.8, 0.2, 0, 0. With
        // nothing to divide by, the whole weight goes to the first joint.
        if (sum > 0)
            for (float& x : w) x /= sum;
        else
            w = {1, 0, 0, 0};
        mesh.weights.push_back(w);
    }
}

/// Appends a primitive's vertices, positions `p`; returns the index of the first.
std::size_t AppendVertices(const tinygltf::Model& m, const tinygltf::Primitive& prim, const View& p,
                           const Placement& at, Mesh& mesh) {
    // Taken before any position is appended: the primitive's indices are shifted by it, and its
    // normals and uvs are lined up to it.
    const std::size_t base = mesh.positions.size();
    // Mirrored from glTF's right-handed space, after the node's own transform.
    auto mirror = [&](Vector3 v) { return at.mirrorX ? Vector3{-v.x, v.y, v.z} : Vector3{v.x, v.y, -v.z}; };
    for (std::size_t i = 0; i < p.count; ++i) {
        const unsigned char* e = p.data + i * p.stride;
        const Vector3 local{ReadFloat(e), ReadFloat(e + 4), ReadFloat(e + 8)};
        mesh.positions.push_back(mirror(at.toModel.MultiplyPoint(local)));
    }
    if (auto n = prim.attributes.find("NORMAL"); n != prim.attributes.end()) {
        const View v = CheckedView(m, n->second, TINYGLTF_TYPE_VEC3, {TINYGLTF_COMPONENT_TYPE_FLOAT}, "NORMAL");
        if (v.count != p.count) throw Failure{"NORMAL and POSITION differ in length"};
        // An earlier primitive may have had no normals. Growing the list to base fills that gap
        // with default vectors: after 24 vertices without any, this primitive's normals still
        // start at 24. Nothing is cut off, since normals are added at most one per position. The
        // uvs below work the same way.
        mesh.normals.resize(base);
        for (std::size_t i = 0; i < v.count; ++i) {
            const unsigned char* e = v.data + i * v.stride;
            mesh.normals.push_back(
                mirror(Normalize(at.toModel.MultiplyVector({ReadFloat(e), ReadFloat(e + 4), ReadFloat(e + 8)}))));
        }
    }
    if (auto t = prim.attributes.find("TEXCOORD_0"); t != prim.attributes.end()) {
        const View v = CheckedView(m, t->second, TINYGLTF_TYPE_VEC2, {TINYGLTF_COMPONENT_TYPE_FLOAT}, "TEXCOORD_0");
        if (v.count != p.count) throw Failure{"TEXCOORD_0 and POSITION differ in length"};
        mesh.uvs.resize(base);
        for (std::size_t i = 0; i < v.count; ++i) {
            const unsigned char* e = v.data + i * v.stride;
            mesh.uvs.push_back({ReadFloat(e), ReadFloat(e + 4)});
        }
    }
    // AppendNode passes one Placement for all of a node's primitives, so joints and weights cover
    // the whole mesh or stay empty. A primitive that lacks either is refused, as the gap would
    // shift the later ones.
    if (at.skinJoints > 0) {
        const auto j = prim.attributes.find("JOINTS_0");
        const auto w = prim.attributes.find("WEIGHTS_0");
        if (j == prim.attributes.end() || w == prim.attributes.end())
            throw Failure{"a skinned primitive has no JOINTS_0 or WEIGHTS_0"};
        ReadJoints(m, j->second, p.count, at.skinJoints, mesh);
        ReadWeights(m, w->second, p.count, mesh);
    }
    return base;
}

/// The vertices one node's primitives have appended so far, by their attributes: primitives that draw the same
/// vertices (a body and its eyes) share one copy.
using SharedVertices = std::vector<std::pair<std::map<std::string, int>, std::size_t>>;

// Adds one primitive as a submesh: first its vertices, or a copy already there, then its
// triangles, then the range they fill. `shared` must belong to a single placement, because the
// stored vertices are already transformed.
void AppendPrimitive(const tinygltf::Model& m, const tinygltf::Primitive& prim, const Placement& at, Mesh& mesh,
                     SharedVertices& shared) {
    if (prim.mode != TINYGLTF_MODE_TRIANGLES) throw Failure{"only triangle lists are supported"};
    const auto pos = prim.attributes.find("POSITION");
    if (pos == prim.attributes.end()) throw Failure{"a primitive has no positions"};
    const View p = CheckedView(m, pos->second, TINYGLTF_TYPE_VEC3, {TINYGLTF_COMPONENT_TYPE_FLOAT}, "POSITION");
    // The whole attribute map has to match, accessor number by accessor number; the same positions
    // with other uvs make a new copy.
    const auto same =
        std::find_if(shared.begin(), shared.end(), [&](const auto& e) { return e.first == prim.attributes; });
    const std::size_t base = same != shared.end() ? same->second : AppendVertices(m, prim, p, at, mesh);
    if (same == shared.end()) shared.emplace_back(prim.attributes, base);
    const std::uint32_t first = static_cast<std::uint32_t>(mesh.indices.size());
    std::vector<std::uint32_t> tri;
    if (prim.indices >= 0) {
        const View v = CheckedView(m, prim.indices, TINYGLTF_TYPE_SCALAR,
                                   {TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE, TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT,
                                    TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT},
                                   "indices");
        const int size = tinygltf::GetComponentSizeInBytes(
            static_cast<std::uint32_t>(m.accessors[static_cast<std::size_t>(prim.indices)].componentType));
        for (std::size_t i = 0; i < v.count; ++i) {
            const unsigned char* e = v.data + i * v.stride;
            std::uint32_t index = 0;
            if (size == 1)
                index = *e;
            else if (size == 2)
                index = static_cast<std::uint32_t>(e[0] | (e[1] << 8));
            else
                std::memcpy(&index, e, 4);
            // Tested before base is added, or an index one too high could land on another
            // primitive's vertex. With base 24, index 3 becomes 27.
            if (index >= p.count) throw Failure{fmt::format("index {} points past the {} vertices", index, p.count)};
            tri.push_back(static_cast<std::uint32_t>(base) + index);
        }
    } else {
        for (std::size_t i = 0; i < p.count; ++i) tri.push_back(static_cast<std::uint32_t>(base + i));
    }
    // The loop below reads three entries at a time, so the length must be a multiple of 3. An
    // empty list passes and gives an empty submesh.
    if (tri.size() % 3 != 0) throw Failure{"a triangle list ends in the middle of a triangle"};
    // The mirror keeps glTF's counter-clockwise fronts as they were seen; ours are clockwise, so each turns.
    for (std::size_t i = 0; i < tri.size(); i += 3)
        mesh.indices.insert(mesh.indices.end(), {tri[i], tri[i + 2], tri[i + 1]});
    // A missing material is -1 in tinygltf; it and a number past the list fall back to the first
    // material.
    const int material = prim.material >= 0 && prim.material < static_cast<int>(m.materials.size()) ? prim.material : 0;
    // The range is a start and a length: with 36 indices already there and 12 new ones it is 36
    // and 12.
    mesh.subMeshes.push_back({first, static_cast<std::uint32_t>(mesh.indices.size()) - first, material});
}

// The node's transform relative to its parent. A 16-number matrix wins over the separate parts;
// without one, each missing part keeps its default, which for scale is 1.
Matrix4 NodeMatrix(const tinygltf::Node& n) {
    if (n.matrix.size() == 16) {
        Matrix4 out;
        // Copied in order, since glTF and Matrix4 both store column by column.
        for (int i = 0; i < 16; ++i) out.m[i] = static_cast<float>(n.matrix[static_cast<std::size_t>(i)]);
        return out;
    }
    // Plain algebra, the same in either handedness: the mirror comes after it.
    Vector3 t, s = Vector3::One();
    Quaternion r;
    if (n.translation.size() == 3) t = {float(n.translation[0]), float(n.translation[1]), float(n.translation[2])};
    if (n.scale.size() == 3) s = {float(n.scale[0]), float(n.scale[1]), float(n.scale[2])};
    if (n.rotation.size() == 4)
        r = Quaternion{float(n.rotation[0]), float(n.rotation[1]), float(n.rotation[2]), float(n.rotation[3])}
                .Normalized();
    return Matrix4::TRS(t, r, s);
}

/// Nodes already placed: a node is in the tree once, so that children listed twice cannot multiply the work.
using Seen = std::vector<bool>;

// Called by Walk and TreeBuilder::Node on entry to a node, before they recurse. The range test
// comes first because seen is indexed by the node.
void Reach(Seen& seen, int nodeIndex, int depth) {
    if (nodeIndex < 0 || static_cast<std::size_t>(nodeIndex) >= seen.size())
        throw Failure{"a node index is out of range"};
    // Top nodes have depth 0, so 65 levels fit. The limit bounds the recursion, and with it the
    // stack.
    if (depth > 64) throw Failure{"the node tree is deeper than 64 or loops"};
    if (seen[static_cast<std::size_t>(nodeIndex)]) throw Failure{fmt::format("node {} is reached twice", nodeIndex)};
    seen[static_cast<std::size_t>(nodeIndex)] = true;
}

// Bakes a subtree into one mesh, depth first: a node's primitives are appended through its full
// transform, which then goes on to its children as their parent.
void Walk(const tinygltf::Model& m, int nodeIndex, const Matrix4& parent, Mesh& mesh, int depth, Seen& seen) {
    Reach(seen, nodeIndex, depth);
    const tinygltf::Node& n = m.nodes[static_cast<std::size_t>(nodeIndex)];
    const Matrix4 world = parent * NodeMatrix(n);
    if (n.mesh >= 0) {
        if (n.mesh >= static_cast<int>(m.meshes.size())) throw Failure{"a node names a mesh that does not exist"};
        // A fresh list for each node: two nodes with the same mesh may stand in different places,
        // so they cannot share baked vertices.
        SharedVertices shared;
        for (const tinygltf::Primitive& prim : m.meshes[static_cast<std::size_t>(n.mesh)].primitives)
            AppendPrimitive(m, prim, {world}, mesh, shared);
    }
    for (int child : n.children) Walk(m, child, world, mesh, depth + 1, seen);
}

/// A node's name in the tree: its own, or "node" and its index when it has none.
std::string NodeName(const tinygltf::Node& n, int index) {
    // A nameless node 7 becomes "node7"; NodeNamed compares by the same rule, so that name finds
    // it again.
    return n.name.empty() ? fmt::format("node{}", index) : n.name;
}

// Takes the place of tinygltf's image decoder. It has to report success, or a model with images
// would fail to load.
bool NoImage(tinygltf::Image*, const int, std::string*, std::string*, int, int, const unsigned char*, int, void*) {
    return true;  // textures are content assets of their own, loaded by name
}

}  // namespace

namespace {

/// Parses a file's bytes; the reason in `error` when it cannot.
bool ReadModel(const std::vector<unsigned char>& bytes, tinygltf::Model& model, std::string& error) {
    // tinygltf takes the length as an unsigned int, so the casts below would cut a longer one
    // short.
    if (bytes.size() > std::numeric_limits<unsigned int>::max()) {
        error = "is too large";
        return false;
    }
    tinygltf::TinyGLTF loader;
    loader.SetImageLoader(&NoImage, nullptr);
    // Nothing outside the file is read: buffers live inside it (binary chunk or data URI).
    tinygltf::FsCallbacks fs{};
    // With FileExists and ReadWholeFile both answering false, a buffer kept in a separate file
    // makes the load fail instead of reaching the disk.
    fs.FileExists = [](const std::string&, void*) { return false; };
    fs.ExpandFilePath = [](const std::string& p, void*) { return p; };
    fs.ReadWholeFile = [](std::vector<unsigned char>*, std::string* err, const std::string& p, void*) {
        if (err) *err += "external file '" + p + "' is not read; ";
        return false;
    };
    fs.WriteWholeFile = [](std::string*, const std::string&, const std::vector<unsigned char>&, void*) {
        return false;
    };
    fs.user_data = nullptr;
    loader.SetFsCallbacks(fs);
    std::string err, warn;
    // A binary file opens with the four bytes "glTF"; the length is tested first so that memcmp
    // does not read past a shorter file.
    const bool binary = bytes.size() >= 4 && std::memcmp(bytes.data(), "glTF", 4) == 0;
    // A text glTF is a JSON object; anything else is some other file, which a parse error would not say.
    const auto first = std::find_if(bytes.begin(), bytes.end(), [](unsigned char c) { return !std::isspace(c); });
    if (!binary && (first == bytes.end() || *first != '{')) {
        error = "not a glTF file";
        return false;
    }
    const bool ok = binary
                        ? loader.LoadBinaryFromMemory(&model, &err, &warn, bytes.data(),
                                                      static_cast<unsigned int>(bytes.size()), "")
                        : loader.LoadASCIIFromString(&model, &err, &warn, reinterpret_cast<const char*>(bytes.data()),
                                                     static_cast<unsigned int>(bytes.size()), "");
    if (!ok) {
        error = err.empty() ? "is not a glTF model" : err;
        while (!error.empty() && (error.back() == '\n' || error.back() == ' ')) error.pop_back();
    }
    return ok;
}

// Searches in file order and returns the first match, as a reference into the model, which must
// outlive it.
const tinygltf::Node& NodeNamed(const tinygltf::Model& m, std::string_view name) {
    for (std::size_t i = 0; i < m.nodes.size(); ++i)
        if (NodeName(m.nodes[i], static_cast<int>(i)) == name) return m.nodes[i];
    throw Failure{fmt::format("has no node '{}'", name)};
}

/// One node's mesh in its own space, mirrored on x; with its skin's joints when it has one.
void AppendNode(const tinygltf::Model& m, const tinygltf::Node& n, Mesh& mesh) {
    if (n.mesh < 0 || n.mesh >= static_cast<int>(m.meshes.size()))
        throw Failure{fmt::format("node '{}' has no mesh", n.name)};
    // The node's own transform is left out: for an unskinned node, the tree from DecodeModelFile
    // carries it on the object that draws this mesh.
    Placement at{Matrix4{}, true, 0};
    if (n.skin >= 0) {
        // The animation reads the file's first skin; another one's joints would point at other bones.
        if (n.skin != 0 || m.skins.empty())
            throw Failure{fmt::format("node '{}' is not skinned by the first skin", n.name)};
        at.skinJoints = static_cast<std::uint32_t>(m.skins.front().joints.size());
        // Joint numbers are stored in 16 bits, and a count of 0 would make AppendVertices treat
        // the mesh as unskinned.
        if (at.skinJoints == 0 || at.skinJoints > 65535)
            throw Failure{fmt::format("the skin has {} joints", at.skinJoints)};
    }
    SharedVertices shared;
    for (const tinygltf::Primitive& prim : m.meshes[static_cast<std::size_t>(n.mesh)].primitives)
        AppendPrimitive(m, prim, at, mesh, shared);
    mesh.jointCount = at.skinJoints;
}

/// The bind-pose bounds of what each joint moves.
void FindJointBounds(Mesh& mesh) {
    // Each box starts inside out, so the first vertex sets both ends.
    const float big = std::numeric_limits<float>::max();
    std::vector<Vector3> lo(mesh.jointCount, Vector3{big, big, big}), hi(mesh.jointCount, Vector3{-big, -big, -big});
    for (std::size_t v = 0; v < mesh.positions.size(); ++v)
        for (std::size_t k = 0; k < 4; ++k) {
            // A zero weight often comes with joint 0 as filler and would stretch that joint's box
            // to vertices it does not move.
            if (mesh.weights[v][k] <= 0) continue;
            const std::uint16_t j = mesh.joints[v][k];
            for (int a = 0; a < 3; ++a) {
                lo[j][a] = std::min(lo[j][a], mesh.positions[v][a]);
                hi[j][a] = std::max(hi[j][a], mesh.positions[v][a]);
            }
        }
    // A joint that moves nothing keeps lo above hi and gets no entry, so the list can be shorter
    // than jointCount and each entry carries its joint's number. Ends of 1 and 3 on an axis give
    // centre 2 and extent 1.
    for (std::uint32_t j = 0; j < mesh.jointCount; ++j)
        if (lo[j].x <= hi[j].x)
            mesh.jointBounds.push_back(
                {static_cast<std::uint16_t>(j), {(lo[j] + hi[j]) * 0.5f, (hi[j] - lo[j]) * 0.5f}});
}

}  // namespace

// Builds one mesh from a model file. A name such as "models/rap.glb#Body" picks a single node's
// mesh in its own space; without '#' the whole scene is baked together.
DecodedMesh DecodeGltf(const std::vector<unsigned char>& bytes, const std::string& name) {
    tinygltf::Model model;
    std::string error;
    if (!ReadModel(bytes, model, error)) return {nullptr, error};
    const std::size_t hash = name.find('#');
    // With no '#', hash is npos and substr returns the whole name. Texture paths are resolved
    // against this part, without the node.
    const std::string file = name.substr(0, hash);
    try {
        auto mesh = std::make_shared<Mesh>();
        const int sceneIndex = model.defaultScene >= 0 ? model.defaultScene : 0;
        if (hash != std::string::npos) {
            AppendNode(model, NodeNamed(model, std::string_view(name).substr(hash + 1)), *mesh);
        } else if (!model.scenes.empty()) {
            if (sceneIndex >= static_cast<int>(model.scenes.size())) throw Failure{"the default scene does not exist"};
            // One list for all of the scene's top nodes, so a node reached from two of them is
            // refused as well.
            Seen seen(model.nodes.size());
            for (int node : model.scenes[static_cast<std::size_t>(sceneIndex)].nodes)
                Walk(model, node, Matrix4{}, *mesh, 0, seen);
        } else {
            // A file without scenes gives no tree to follow, so each mesh is added once with the
            // default placement.
            for (const tinygltf::Mesh& gm : model.meshes) {
                SharedVertices shared;
                for (const tinygltf::Primitive& prim : gm.primitives) AppendPrimitive(model, prim, {}, *mesh, shared);
            }
        }
        if (mesh->indices.empty()) throw Failure{"holds no triangles"};
        // Kept in file order, as submeshes refer to materials by their number in the file.
        for (const tinygltf::Material& gm : model.materials) {
            MeshMaterial mat;
            const auto& f = gm.pbrMetallicRoughness.baseColorFactor;
            if (f.size() == 4) mat.color = {float(f[0]), float(f[1]), float(f[2]), float(f[3])};
            mat.transparent = gm.alphaMode == "BLEND";
            const int t = gm.pbrMetallicRoughness.baseColorTexture.index;
            // The material names a texture and the texture names an image, so two indices are
            // checked before the uri is read. -1 means the material has no texture.
            if (t >= 0) {
                if (t >= static_cast<int>(model.textures.size()))
                    throw Failure{"a material names a texture that does not exist"};
                const int source = model.textures[static_cast<std::size_t>(t)].source;
                if (source < 0 || source >= static_cast<int>(model.images.size()))
                    throw Failure{"a texture names an image that does not exist"};
                const std::string& uri = model.images[static_cast<std::size_t>(source)].uri;
                if (uri.empty()) throw Failure{"an image is embedded; textures must be PNG files beside the model"};
                mat.textureName = ResolveTextureName(file, uri);
            }
            mesh->materials.push_back(mat);
        }
        for (auto& sub : mesh->subMeshes)
            if (sub.material >= static_cast<int>(mesh->materials.size())) sub.material = 0;
        mesh->Finish();
        if (mesh->IsSkinned()) FindJointBounds(*mesh);
        return {mesh, {}};
    } catch (const Failure& f) {
        return {nullptr, f.reason};
    }
}

namespace {

/// The level a node's name gives ("Rap_LOD1" is 1), or -1.
int LevelOf(const std::string& name) {
    const std::size_t at = name.rfind("_LOD");
    // One or two digits must follow, which keeps levels within 0 to 99: "Rap_LOD" and "Rap_LOD100"
    // both give -1.
    if (at == std::string::npos || at + 4 >= name.size() || name.size() - at > 6) return -1;
    int level = 0;
    for (std::size_t i = at + 4; i < name.size(); ++i) {
        if (name[i] < '0' || name[i] > '9') return -1;
        level = level * 10 + (name[i] - '0');
    }
    return level;
}

// Turns the node tree into the JSON of a scene object tree, noting on the way which nodes are
// levels of detail and how large the finest is. Made for one pass over one file, since seen,
// levels and size add up over calls. It holds references, so the model and the file name must
// outlive it.
struct TreeBuilder {
    const tinygltf::Model& m;
    const std::string& file;
    std::vector<std::pair<int, std::string>> levels;  // level, path of the node below the tree's top
    float size = 0;
    // Sized from m, which works because m is declared, and so initialised, earlier.
    Seen seen = Seen(m.nodes.size());

    nlohmann::json Node(int index, int depth, const std::string& parentPath) {
        Reach(seen, index, depth);
        const tinygltf::Node& n = m.nodes[static_cast<std::size_t>(index)];
        // '/' separates the steps of a path in levels, and '#' separates file from node in a mesh
        // name; a node name that held either could not be told apart from them.
        if (n.name.find_first_of("/#") != std::string::npos)
            throw Failure{fmt::format("node name '{}' holds a '/' or a '#'", n.name)};
        const std::string name = NodeName(n, index);
        const std::string path = parentPath.empty() ? name : parentPath + "/" + name;
        nlohmann::json out = {{"name", name}};
        // A skinned node's own transform moves nothing: its vertices follow the joints alone.
        if (n.skin < 0) {
            Vector3 t, s = Vector3::One();
            Quaternion r;
            // The tree stores position, euler angles and scale, while a matrix may hold shear,
            // which these cannot express. A whole scene loaded by DecodeGltf does take matrices,
            // through NodeMatrix.
            if (n.matrix.size() == 16) throw Failure{fmt::format("node '{}' is placed by a matrix", n.name)};
            if (n.translation.size() == 3)
                t = {float(n.translation[0]), float(n.translation[1]), float(n.translation[2])};
            if (n.scale.size() == 3) s = {float(n.scale[0]), float(n.scale[1]), float(n.scale[2])};
            if (n.rotation.size() == 4)
                r = Quaternion{float(n.rotation[0]), float(n.rotation[1]), float(n.rotation[2]), float(n.rotation[3])}
                        .Normalized();
            // Mirrored on x, as the skeleton is.
            const Vector3 e = Quaternion{r.x, -r.y, -r.z, r.w}.EulerAngles();
            out["position"] = {-t.x, t.y, t.z};
            out["euler"] = {e.x, e.y, e.z};
            out["scale"] = {s.x, s.y, s.z};
        }
        if (n.mesh >= 0) {
            // The form that DecodeGltf splits at '#', so the mesh is later found in the same file
            // by its node's name.
            const std::string mesh = file + "#" + name;
            out["components"] = nlohmann::json::array(
                {n.skin >= 0 ? nlohmann::json{{"type", "SkinnedMeshRenderer"}, {"sharedMesh", mesh}}
                             : nlohmann::json{{"type", "MeshRenderer"}, {"mesh", mesh}}});
            if (const int level = LevelOf(n.name); level >= 0) {
                levels.emplace_back(level, path);
                // Coarser levels do not count towards the size; of several nodes at level 0 the
                // largest decides.
                if (level == 0) size = std::max(size, ExtentOf(n));
            }
        }
        for (int child : n.children) out["children"].push_back(Node(child, depth + 1, path));
        return out;
    }

    /// The largest side of a node's mesh, from its positions' bounds in the file.
    float ExtentOf(const tinygltf::Node& n) const {
        // Stays 0 when no primitive gives usable bounds; DecodeModelFile then takes 1 as the size.
        float largest = 0;
        if (n.mesh >= static_cast<int>(m.meshes.size())) return 0;
        for (const tinygltf::Primitive& prim : m.meshes[static_cast<std::size_t>(n.mesh)].primitives) {
            const auto pos = prim.attributes.find("POSITION");
            if (pos == prim.attributes.end() || pos->second < 0 || pos->second >= static_cast<int>(m.accessors.size()))
                continue;
            const tinygltf::Accessor& a = m.accessors[static_cast<std::size_t>(pos->second)];
            if (a.minValues.size() != 3 || a.maxValues.size() != 3) continue;
            // Uses the bounds the accessor states, so no vertex is read. From -0.5 to 2 on an axis
            // the side is 2.5.
            for (std::size_t k = 0; k < 3; ++k)
                largest = std::max(largest, static_cast<float>(a.maxValues[k] - a.minValues[k]));
        }
        return largest;
    }
};

}  // namespace

// Builds the object tree of a model file. Meshes are named in it, not decoded, so an error in
// their vertex data does not show here.
Decoded DecodeModelFile(const std::vector<unsigned char>& bytes, const std::string& name) {
    tinygltf::Model model;
    std::string error;
    if (!ReadModel(bytes, model, error)) return {nullptr, error};
    const std::string file = name.find('/') == std::string::npos ? "models/" + name : name;
    try {
        TreeBuilder tree{model, file, {}, 0};
        nlohmann::json root = nlohmann::json::object();
        const int sceneIndex = model.defaultScene >= 0 ? model.defaultScene : 0;
        // A file without scenes is refused, as 0 >= 0 holds; DecodeGltf accepts one and takes its
        // meshes directly.
        if (sceneIndex >= static_cast<int>(model.scenes.size())) throw Failure{"has no scene"};
        for (int node : model.scenes[static_cast<std::size_t>(sceneIndex)].nodes)
            root["children"].push_back(tree.Node(node, 0, ""));
        // Meshes named "_LOD0", "_LOD1", ... make a level-of-detail group of the whole tree, finest first.
        if (!tree.levels.empty()) {
            // Pairs sort by level first, so the last one holds the highest level, and equal levels
            // stand in path order.
            std::sort(tree.levels.begin(), tree.levels.end());
            // Levels 0 and 2 alone give a count of 3. Three levels get the heights 0.25, 0.25 *
            // 0.4 = 0.1 and 0.01; a lone level gets 0.01.
            const int count = tree.levels.back().first + 1;
            nlohmann::json levels = nlohmann::json::array();
            for (int level = 0; level < count; ++level) {
                // The finest holds while the model stands a quarter of the screen high, each next one down to 0.4 of
                // the one before, and the coarsest down to 1%.
                const float height = level + 1 == count ? 0.01f : 0.25f * std::pow(0.4f, static_cast<float>(level));
                // Stays empty for a level that no node has, so that places in the array still
                // equal level numbers.
                nlohmann::json renderers = nlohmann::json::array();
                for (const auto& [l, node] : tree.levels)
                    if (l == level) renderers.push_back(node);
                levels.push_back({{"screenRelativeHeight", height}, {"renderers", renderers}});
            }
            root["components"] = nlohmann::json::array(
                {{{"type", "LodGroup"}, {"size", tree.size > 0 ? tree.size : 1.0f}, {"levels", levels}}});
        }
        auto out = std::make_shared<ModelFile>();
        out->document.file = file;
        out->document.tree = std::make_shared<const nlohmann::json>(std::move(root));
        return {out, {}};
    } catch (const Failure& f) {
        return {nullptr, f.reason};
    }
}

}  // namespace engine
