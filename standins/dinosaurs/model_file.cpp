/*
 * Builds a glTF model in memory and saves it as one .glb file. Writer packs vertex, index, bind
 * and key data into the model's first buffer and returns accessor indices, which WriteModel stores
 * in meshes, the skin and animations. Objects refer to each other by index, so the order in which
 * materials, nodes and bones are added is part of the contract. The Mirror overloads convert
 * values as they leave our space, and AddMesh reverses the winding to match.
 */
#include "model_file.hpp"

#include <cstring>

#include <tiny_gltf.h>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <glm/mat4x4.hpp>

namespace standins::dinosaurs {
namespace {

/// Mirror across x: our space to glTF's.
glm::vec3 Mirror(glm::vec3 v) { return {-v.x, v.y, v.z}; }
// A reflection across x keeps turns about x and reverses those about y and z, so only y and z
// change sign. The braces follow glm's constructor order, w first.
glm::quat Mirror(glm::quat q) { return {q.w, q.x, -q.y, -q.z}; }
// The reflection is its own inverse, so putting it on both sides converts the matrix's input and
// output spaces together. A translation of (2, 3, 4) becomes (-2, 3, 4).
glm::mat4 Mirror(const glm::mat4& m) {
    const glm::mat4 s = glm::scale(glm::mat4(1), glm::vec3(-1, 1, 1));
    return s * m * s;
}

// Holds a reference to the model, which must outlive it. Accessors point at buffer 0, so the model
// has to be without buffers when the writer is made.
class Writer {
public:
    explicit Writer(tinygltf::Model& m) : m_(m) { m_.buffers.emplace_back(); }

    /// Appends raw data as its own buffer view and returns an accessor on it.
    int Accessor(const void* data, std::size_t bytes, int componentType, int type, std::size_t count, int target,
                 std::vector<double> min = {}, std::vector<double> max = {}) {
        // glTF wants accessor data aligned to its component size; four bytes cover floats, shorts
        // and 32-bit indices alike. A buffer of 6 bytes would grow to 8 before the view's offset
        // is taken, so the padding belongs to no view.
        auto& buf = m_.buffers[0].data;
        while (buf.size() % 4) buf.push_back(0);
        tinygltf::BufferView view;
        view.buffer = 0;
        view.byteOffset = buf.size();
        view.byteLength = bytes;
        view.target = target;
        const auto* p = static_cast<const unsigned char*>(data);
        buf.insert(buf.end(), p, p + bytes);
        m_.bufferViews.push_back(view);
        tinygltf::Accessor acc;
        acc.bufferView = static_cast<int>(m_.bufferViews.size()) - 1;
        acc.componentType = componentType;
        acc.type = type;
        acc.count = count;
        acc.minValues = std::move(min);
        acc.maxValues = std::move(max);
        m_.accessors.push_back(acc);
        return static_cast<int>(m_.accessors.size()) - 1;
    }

    // The element count is the float count divided by components, so v must hold whole elements.
    // Target stays 0 for data that is neither vertex nor index data, such as keys and bind
    // matrices.
    int Floats(const std::vector<float>& v, int type, int components, int target = 0, bool bounds = false) {
        std::vector<double> lo, hi;
        // glTF requires bounds on positions and on animation times. They are kept per component:
        // with three components, float 4 is the y of the second vertex and updates slot 1.
        if (bounds && !v.empty()) {
            lo.assign(components, 1e30);
            hi.assign(components, -1e30);
            for (std::size_t i = 0; i < v.size(); ++i) {
                lo[i % components] = std::min(lo[i % components], static_cast<double>(v[i]));
                hi[i % components] = std::max(hi[i % components], static_cast<double>(v[i]));
            }
        }
        return Accessor(v.data(), v.size() * sizeof(float), TINYGLTF_COMPONENT_TYPE_FLOAT, type, v.size() / components,
                        target, lo, hi);
    }

    /// A mesh of one or two primitives (body skin, eyes) sharing its vertices.
    int AddMesh(const std::string& name, const Mesh& mesh) {
        std::vector<float> pos, nrm, uv, wts;
        std::vector<std::uint16_t> jnt;
        for (const Vertex& v : mesh.vertices) {
            // Texture coordinates, joints and weights have no x direction in space and go out
            // unchanged.
            const glm::vec3 p = Mirror(v.position), n = Mirror(v.normal);
            pos.insert(pos.end(), {p.x, p.y, p.z});
            nrm.insert(nrm.end(), {n.x, n.y, n.z});
            uv.insert(uv.end(), {v.uv.x, v.uv.y});
            jnt.insert(jnt.end(), v.joints.begin(), v.joints.end());
            wts.insert(wts.end(), v.weights.begin(), v.weights.end());
        }
        tinygltf::Mesh out;
        out.name = name;
        // The attribute accessors are made once and used by both primitives, so the vertices are
        // stored a single time even when the mesh has eyes.
        const int aPos = Floats(pos, TINYGLTF_TYPE_VEC3, 3, TINYGLTF_TARGET_ARRAY_BUFFER, true);
        const int aNrm = Floats(nrm, TINYGLTF_TYPE_VEC3, 3, TINYGLTF_TARGET_ARRAY_BUFFER);
        const int aUv = Floats(uv, TINYGLTF_TYPE_VEC2, 2, TINYGLTF_TARGET_ARRAY_BUFFER);
        // Sizes here are in bytes but counts are in vertices: 100 vertices give 400 joint values,
        // 800 bytes and a count of 100.
        const int aJnt = Accessor(jnt.data(), jnt.size() * 2, TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT,
                                  TINYGLTF_TYPE_VEC4, jnt.size() / 4, TINYGLTF_TARGET_ARRAY_BUFFER);
        const int aWts = Floats(wts, TINYGLTF_TYPE_VEC4, 4, TINYGLTF_TARGET_ARRAY_BUFFER);
        for (int part = 0; part < 2; ++part) {
            if (mesh.parts[part].empty()) continue;
            // The mirror turns faces inside out; swapping two corners turns them back.
            std::vector<std::uint32_t> idx = mesh.parts[part];
            // Works on a copy, as the mesh is const. Triangle (0, 1, 2) becomes (0, 2, 1).
            for (std::size_t i = 0; i + 2 < idx.size(); i += 3) std::swap(idx[i + 1], idx[i + 2]);
            tinygltf::Primitive prim;
            prim.attributes = {
                {"POSITION", aPos}, {"NORMAL", aNrm}, {"TEXCOORD_0", aUv}, {"JOINTS_0", aJnt}, {"WEIGHTS_0", aWts}};
            prim.indices = Accessor(idx.data(), idx.size() * 4, TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT,
                                    TINYGLTF_TYPE_SCALAR, idx.size(), TINYGLTF_TARGET_ELEMENT_ARRAY_BUFFER);
            // The part number doubles as the material index, which holds only while the skin
            // material is added first and the eyes second.
            prim.material = part;
            prim.mode = TINYGLTF_MODE_TRIANGLES;
            out.primitives.push_back(prim);
        }
        m_.meshes.push_back(out);
        return static_cast<int>(m_.meshes.size()) - 1;
    }

private:
    tinygltf::Model& m_;
};

// Chains image, texture and material by index, each taken right after its push. Only the uri is
// recorded; no pixels are loaded.
int AddTexturedMaterial(tinygltf::Model& m, const std::string& name, const std::string& uri) {
    tinygltf::Image image;
    image.name = name;
    image.uri = uri;
    image.mimeType = "image/png";
    m.images.push_back(image);
    tinygltf::Texture texture;
    texture.source = static_cast<int>(m.images.size()) - 1;
    m.textures.push_back(texture);
    tinygltf::Material material;
    material.name = name;
    material.pbrMetallicRoughness.baseColorTexture.index = static_cast<int>(m.textures.size()) - 1;
    material.pbrMetallicRoughness.metallicFactor = 0;
    material.pbrMetallicRoughness.roughnessFactor = 0.85;
    m.materials.push_back(material);
    return static_cast<int>(m.materials.size()) - 1;
}

// Image writer callback that stores nothing and answers that no image was written. The images
// carry a uri but no pixel data, so there is nothing to encode.
bool KeepUri(const std::string*, const std::string*, const tinygltf::Image*, bool, std::string*, void*) {
    return false;
}

}  // namespace

// Species, skeleton, clips and each LOD pointer must be set, since they are dereferenced
// unchecked; only plumage may be null.
bool WriteModel(const std::filesystem::path& file, const ModelParts& parts, std::string& error) {
    const Species& s = *parts.species;
    const Skeleton& sk = *parts.skeleton;
    tinygltf::Model m;
    m.asset.version = "2.0";
    m.asset.generator = "velmora stand-ins";
    Writer w(m);
    const std::string prefix = s.prefix;
    AddTexturedMaterial(m, prefix + "_Skin", parts.skinUri);
    AddTexturedMaterial(m, prefix + "_Eyes", parts.eyesUri);

    // Node 0 is the top object; the bones follow in skeleton order, then the meshes.
    tinygltf::Node top;
    top.name = prefix;
    m.nodes.push_back(top);
    // Bone i is node firstBone + i, so bone 4 is node 5. The skin and the animation channels rely
    // on this offset, so no node may slip in between the top object and the bones.
    const int firstBone = 1;
    for (std::size_t i = 0; i < sk.bones.size(); ++i) {
        tinygltf::Node n;
        n.name = sk.bones[i].name;
        const glm::vec3 t = Mirror(RestLocalPosition(sk, static_cast<int>(i)));
        const glm::quat r = Mirror(RestLocalRotation(sk, static_cast<int>(i)));
        n.translation = {t.x, t.y, t.z};
        // glTF stores quaternions with w last, unlike glm's constructor.
        n.rotation = {r.x, r.y, r.z, r.w};
        m.nodes.push_back(n);
    }
    // Linking is a second pass, when all bone nodes exist, so a parent may come anywhere in the
    // list. Bone 3 with parent 1 adds child 4 to node 2; a bone without a parent hangs under the
    // top object.
    for (std::size_t i = 0; i < sk.bones.size(); ++i) {
        const int parent = sk.bones[i].parent;
        m.nodes[parent < 0 ? 0 : firstBone + parent].children.push_back(firstBone + static_cast<int>(i));
    }

    tinygltf::Skin skin;
    skin.name = prefix + "_Skeleton";
    skin.skeleton = firstBone + sk.root;
    std::vector<float> inverseBinds;
    for (std::size_t i = 0; i < sk.bones.size(); ++i) {
        // Joints are listed in bone order, so the joint numbers in the vertices are bone indices
        // and need no remapping.
        skin.joints.push_back(firstBone + static_cast<int>(i));
        const glm::mat4 bind = glm::translate(glm::mat4(1), sk.bones[i].head) * glm::mat4_cast(sk.bones[i].frame);
        // Takes a vertex from the mirrored model space into its bone's space. Mirroring the
        // inverse equals inverting the mirrored bind matrix. glm and glTF both store matrices by
        // column, so the 16 floats are copied without transposing.
        const glm::mat4 inv = Mirror(glm::inverse(bind));
        inverseBinds.insert(inverseBinds.end(), glm::value_ptr(inv), glm::value_ptr(inv) + 16);
    }
    skin.inverseBindMatrices = w.Floats(inverseBinds, TINYGLTF_TYPE_MAT4, 16);
    m.skins.push_back(skin);

    std::vector<int> sceneNodes{0};
    // Mesh nodes become scene roots beside the top object, not its children. Skin 0 is the one
    // pushed above, and the lod number travels in the extras, with -1 marking the plumage.
    auto addMeshNode = [&](const std::string& name, const Mesh& mesh, int lod) {
        tinygltf::Node n;
        n.name = name;
        n.mesh = w.AddMesh(name, mesh);
        n.skin = 0;
        n.extras = tinygltf::Value(tinygltf::Value::Object{{"lod", tinygltf::Value(lod)}});
        m.nodes.push_back(n);
        sceneNodes.push_back(static_cast<int>(m.nodes.size()) - 1);
    };
    if (parts.plumage) addMeshNode(prefix + "_Plumage", *parts.plumage, -1);
    for (std::size_t i = 0; i < parts.lods.size(); ++i)
        addMeshNode(prefix + "_LOD" + std::to_string(i), *parts.lods[i], static_cast<int>(i));

    for (const Clip& clip : *parts.clips) {
        tinygltf::Animation anim;
        anim.name = clip.name;
        anim.extras = tinygltf::Value(tinygltf::Value::Object{{"loop", tinygltf::Value(clip.loop)}});
        // The samplers of a clip share this time accessor. Each output must have one value per
        // time, so rotations and rootPositions need as many entries as times.
        const int input = w.Floats(clip.times, TINYGLTF_TYPE_SCALAR, 1, 0, true);
        for (std::size_t b = 0; b < sk.bones.size(); ++b) {
            std::vector<float> out;
            // The clip stores its rotations by key and then by bone; glTF wants one track per
            // bone, so this gathers bone b across the keys.
            for (const auto& key : clip.rotations) {
                const glm::quat q = Mirror(key[b]);
                out.insert(out.end(), {q.x, q.y, q.z, q.w});
            }
            tinygltf::AnimationSampler sampler;
            sampler.input = input;
            sampler.output = w.Floats(out, TINYGLTF_TYPE_VEC4, 4);
            sampler.interpolation = "LINEAR";
            anim.samplers.push_back(sampler);
            tinygltf::AnimationChannel channel;
            channel.sampler = static_cast<int>(anim.samplers.size()) - 1;
            channel.target_node = firstBone + static_cast<int>(b);
            channel.target_path = "rotation";
            anim.channels.push_back(channel);
        }
        // Only the root bone gets a translation track; the other bones keep the rest translation
        // of their nodes.
        std::vector<float> root;
        for (glm::vec3 p : clip.rootPositions) {
            const glm::vec3 q = Mirror(p);
            root.insert(root.end(), {q.x, q.y, q.z});
        }
        tinygltf::AnimationSampler sampler;
        sampler.input = input;
        sampler.output = w.Floats(root, TINYGLTF_TYPE_VEC3, 3);
        sampler.interpolation = "LINEAR";
        anim.samplers.push_back(sampler);
        tinygltf::AnimationChannel channel;
        channel.sampler = static_cast<int>(anim.samplers.size()) - 1;
        channel.target_node = firstBone + sk.root;
        channel.target_path = "translation";
        anim.channels.push_back(channel);
        m.animations.push_back(std::move(anim));
    }

    tinygltf::Scene scene;
    scene.name = prefix;
    scene.nodes = sceneNodes;
    m.scenes.push_back(scene);
    m.defaultScene = 0;

    // One binary file: the buffer rides in its chunk, the textures stay PNG files beside it.
    tinygltf::TinyGLTF gltf;
    // Must be set before the write below, which consults it for images.
    gltf.SetImageWriter(&KeepUri, nullptr);
    // The flags are embed images, embed buffers, pretty print and write binary, in that order.
    if (!gltf.WriteGltfSceneToFile(&m, file.string(), false, false, false, true)) {
        error = "cannot write " + file.string();
        return false;
    }
    return true;
}

}  // namespace standins::dinosaurs
