#pragma once
// What is drawn: textures and meshes, decoded from PNG and glTF files off the main thread.
//
// Decoders trust nothing in the file: a size, an offset or an index that does not fit gives an error that names the
// reason, and no asset. Models are mirrored on load from glTF's right-handed space into ours, and each triangle is
// turned from glTF's counter-clockwise front to our clockwise one:
//   - A whole file ("models/Crate") is one mesh with every node's transform applied, z negated: a model that faced
//     +z there faces -z here, towards a camera that looks along +z.
//   - One node of a file ("models/Rap#Rap_LOD0") is that node's mesh in its own space, x negated, as the file's
//     skeleton and node tree are (see `ModelFile`). A node with a skin is a skinned mesh: its vertices stand in the
//     skin's bind space and carry the skin's joints, in the order of the skeleton's `joints`.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/math.hpp"
#include "engine/scene/fields.hpp"

namespace engine {

class Resources;
struct Decoded;

/// A number no other asset of this run has, by which the window keeps what it made for one.
std::uint64_t NextAssetSerial();

/// RGBA8 pixels, rows from the top.
class Texture : public Asset {
public:
    const std::uint64_t serial = NextAssetSerial();
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;
    /// Grows whenever the pixels change, so that the window uploads them again.
    std::uint32_t revision = 0;
};

/// The look a mesh asks for; renderers copy it into their own materials.
struct MeshMaterial {
    Color color;
    std::string textureName;  ///< a texture in the content, or empty
    bool transparent = false;
};

class Mesh : public Asset {
public:
    const std::uint64_t serial = NextAssetSerial();
    /// Grows whenever the vertices or indices change.
    std::uint32_t revision = 0;
    struct SubMesh {
        std::uint32_t firstIndex = 0;
        std::uint32_t indexCount = 0;
        int material = 0;  ///< index into `materials`
    };
    std::vector<Vector3> positions;
    std::vector<Vector3> normals;
    std::vector<Vector2> uvs;
    std::vector<std::uint32_t> indices;  ///< triangles, clockwise seen from the front
    std::vector<SubMesh> subMeshes;
    std::vector<MeshMaterial> materials;
    Bounds bounds;

    /// Skinned meshes only, one entry per vertex: four joints of the skin, as indexes into the skeleton's `joints`
    /// (checked to lie below `jointCount`), and their weights, which add up to 1.
    std::vector<std::array<std::uint16_t, 4>> joints;
    std::vector<std::array<float, 4>> weights;
    std::uint32_t jointCount = 0;
    /// For each joint that moves any vertex, the bounds at bind of the vertices it moves: culling a bent mesh
    /// needs only these and the joints' matrices.
    struct JointBounds {
        std::uint16_t joint = 0;
        Bounds bounds;
    };
    std::vector<JointBounds> jointBounds;

    bool IsSkinned() const { return !joints.empty(); }
    std::size_t IndexCount() const { return indices.size(); }
    /// Fills normals where they are missing and computes the bounds.
    void Finish();
};

/// Largest image side and pixel count accepted, far above anything the content holds.
inline constexpr int kMaxTextureSide = 16384;
inline constexpr std::int64_t kMaxTexturePixels = 64ll * 1024 * 1024;

struct DecodedTexture {
    std::shared_ptr<Texture> texture;
    std::string error;
};
DecodedTexture DecodeImage(const std::vector<unsigned char>& bytes);

struct DecodedMesh {
    std::shared_ptr<Mesh> mesh;
    std::string error;
};
/// `name` is the model's content name ("models/Crate"), or a node's ("models/Rap#Rap_LOD0"); texture paths in the
/// file are read relative to its folder.
DecodedMesh DecodeGltf(const std::vector<unsigned char>& bytes, const std::string& name);

/// A model's node tree ("models/Rap"), for an object's "model" key: each node an object, mirrored on x; each mesh
/// node a `MeshRenderer`, or a `SkinnedMeshRenderer` when it has a skin, drawing "models/Rap#<node>"; meshes named
/// "<anything>_LOD<n>" a `LodGroup` on the tree's top object, finest first.
Decoded DecodeModelFile(const std::vector<unsigned char>& bytes, const std::string& name);

/// Teaches `resources` to read textures (".png" under "textures/"), and meshes and model trees (".glb", ".gltf"
/// under "models/").
void RegisterGraphicsLoaders(Resources& resources);

}  // namespace engine
