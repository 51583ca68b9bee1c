#pragma once
// Draws the engine's state with OpenGL ES 3.0: each camera's sky, opaque then transparent renderers with sun, sky
// light and fog, then the interface on top. Skinned meshes bend on the GPU, by their joints' matrices, and only
// those that some camera sees are sent. A terrain tile's paint layers are blended once into a picture of the tile's
// own, and again, along its sides alone, when its seams change. It keeps GPU copies of meshes and textures by their
// serial and lets go of those unused for a while; a tile's paint goes with the tile.

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/math.hpp"

namespace engine {
class Engine;
class Camera;
class Renderer;
class Terrain;
class Texture;
class Mesh;
class DrawList;
struct Matrix4;
}  // namespace engine

namespace desktop {

class Renderer {
public:
    explicit Renderer(engine::Engine& engine);
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    /// False, with the reason, when the shaders cannot be built.
    bool Init(std::string& error);
    /// Draws the whole frame into the current framebuffer of `width` by `height` pixels.
    void Draw(int width, int height);
    /// The framebuffer's pixels, RGBA rows from the top.
    std::vector<std::uint8_t> ReadPixels(int width, int height) const;

private:
    struct GpuMesh;
    struct GpuTexture;
    struct GpuPaint;
    struct GpuDetail;
    /// The pictures of a terrain's drawn layers, by serial and revision.
    using DetailKey = std::array<std::pair<std::uint64_t, std::uint32_t>, 4>;
    /// One sub-mesh of a renderer, as a camera sees it.
    struct Item {
        engine::Renderer* renderer;
        const engine::Mesh* mesh;
        std::size_t sub;
        float distance;
        int jointBase;  ///< where its joint matrices begin in the joint texture; -1 when it does not bend
        int order;      ///< its place in the camera's list
    };
    /// Into its viewport of a framebuffer `height` pixels high.
    void DrawCamera(const engine::Camera& camera, int height);
    void Clear(const engine::Camera& camera, int height);
    void UseLighting(const engine::Camera& camera);
    void DrawItem(const Item& item, bool wireframe);
    /// The joint matrices gathered for a camera, into the texture that the skinned program reads.
    void UploadJoints();
    /// The mesh's edges as line indices, made on first use.
    unsigned EdgesOf(GpuMesh& gpu, const engine::Mesh& mesh);
    void DrawSky(const engine::Camera& camera);
    /// The camera's pose as drawn this frame, without scale.
    void DrawInterface(const engine::DrawList& list, int width, int height);
    GpuMesh* Upload(const engine::Mesh& mesh);
    /// Binds to the active unit; a clamped texture does not repeat past its edges.
    unsigned Bind(const engine::Texture* texture, bool clampToEdge = false);
    /// Composes the paint of every terrain tile whose weights changed since it was last composed.
    void ComposePaints();
    /// The tile's layers blended by its weights into `paint`: whole, or only along its sides.
    void Compose(const engine::Terrain& terrain, GpuPaint& paint, bool seamsOnly);
    /// The tile's layer pictures, as fine detail over its paint, into the terrain program.
    void UseDetail(const engine::Terrain& terrain);
    /// Null until the tile's paint is first composed.
    GpuPaint* PaintOf(const engine::Terrain& terrain);
    void Evict();

    engine::Engine& engine_;
    struct Programs;
    std::unique_ptr<Programs> gl_;
    std::unordered_map<std::uint64_t, std::unique_ptr<GpuMesh>> meshes_;
    std::unordered_map<std::uint64_t, std::unique_ptr<GpuTexture>> textures_;
    std::unordered_map<std::uint64_t, std::unique_ptr<GpuPaint>> paints_;  ///< by the tile's weight texture
    std::map<DetailKey, std::unique_ptr<GpuDetail>> details_;
    std::int64_t frame_ = 0;
    std::vector<float> jointTexels_;  ///< the joint matrices of the camera being drawn
};

}  // namespace desktop
