#pragma once
// What the scene shows: cameras, renderers, lights, level-of-detail groups and the look of the sky.
//
// This is engine state, the same with a window and without one. Each frame's visibility step culls every renderer
// against every enabled camera's frustum and picks each group's level of detail; `Renderer::IsVisible` then tells
// whether any camera sees it, and the renderer's two events report the changes. The window only draws what this
// decided. Skinned and terrain renderers derive from `Renderer` and are drawn through the same lists.

#include <memory>
#include <string>
#include <vector>

#include "engine/core/event.hpp"
#include "engine/core/math.hpp"
#include "engine/graphics/assets.hpp"
#include "engine/scene/component.hpp"
#include "engine/scene/engine.hpp"

namespace engine {

class ComponentTypes;

struct Material {
    Color color;
    std::shared_ptr<Texture> mainTexture;
    bool transparent = false;
    static void Describe(Fields<Material>& f) {
        f("color", &Material::color)("mainTexture", &Material::mainTexture)("transparent", &Material::transparent);
    }
};

/// What a camera draws before its renderers: the sky, its background colour, or nothing over the cameras drawn
/// before it (keeping or clearing their depth).
enum class CameraClear { Sky, SolidColor, DepthOnly, Nothing };
template <>
struct EnumNames<CameraClear> {
    static constexpr std::string_view names[] = {"Sky", "SolidColor", "DepthOnly", "Nothing"};
};

class Camera final : public Component {
public:
    float fieldOfView = 60;      ///< vertical, degrees
    float nearClipPlane = 0.3f;  ///< metres
    float farClipPlane = 1000;   ///< metres
    /// Lower depths draw first; the main camera is the one tagged "MainCamera", or the first enabled one.
    int depth = 0;
    /// The area of the window it draws into, as fractions of its width and height from the top left.
    Rect viewport{0, 0, 1, 1};
    CameraClear clearFlags = CameraClear::Sky;
    Color backgroundColor{0.19f, 0.3f, 0.47f, 1};
    /// Layers it draws, as a mask of bits.
    int cullingMask = -1;
    /// Draws its renderers as edges only.
    bool wireframe = false;

    /// A ray from the camera through a point in window pixels (from the top left).
    Ray ScreenPointToRay(Vector2 pixel) const;
    /// Window pixels from the top left, and the distance in front of the camera (negative behind it).
    Vector3 WorldToScreenPoint(Vector3 world) const;
    Matrix4 ViewMatrix() const;
    /// Where the camera is drawn this frame: its pose moved as what it follows is drawn (`DrawnMotion::Follow`).
    /// Pictures and culling use it; rays through the screen use the pose itself.
    Matrix4 DrawnPose() const;
    Matrix4 ProjectionMatrix() const;
    /// The viewport in window pixels.
    Rect PixelRect() const;

    static void Describe(Fields<Camera>& f);

private:
    void OnEnable() override;
    void OnDisable() override;
};

class Renderer : public Component {
public:
    /// The materials of this renderer alone, copied from the mesh's on first use.
    std::vector<Material>& Materials();
    /// The first material, made if there is none.
    Material& GetMaterial();
    /// Seen by any camera at the last visibility step.
    bool IsVisible() const { return visible_; }
    Event<> becameVisible;
    Event<> becameInvisible;
    /// Set by a level-of-detail group; a renderer outside every group is always in.
    void SetInCurrentLevelOfDetail(bool in) { lodIn_ = in; }

    /// The mesh drawn this frame, or null.
    virtual const Mesh* DrawnMesh() const = 0;
    /// World bounds of what is drawn; zero extents when nothing is.
    virtual Bounds WorldBounds() const;

    bool castShadows = true;

protected:
    void OnEnable() override;
    void OnDisable() override;
    std::vector<Material> materials_;
    bool materialsMade_ = false;

private:
    friend class Graphics;
    bool visible_ = false;
    bool lodIn_ = true;
};

class MeshRenderer final : public Renderer {
public:
    std::shared_ptr<Mesh> mesh;
    const Mesh* DrawnMesh() const override { return mesh.get(); }
    static void Describe(Fields<MeshRenderer>& f);
};

/// The sun: a directional light along its object's forward direction.
class Light final : public Component {
public:
    Color color{1, 0.96f, 0.88f, 1};
    float intensity = 1;
    static void Describe(Fields<Light>& f) { f("color", &Light::color)("intensity", &Light::intensity); }

private:
    void OnEnable() override;
    void OnDisable() override;
};

/// The sky, the light that the sky gives and the fog, for the scene that holds it.
class Environment final : public Component {
public:
    Color skyTop{0.32f, 0.52f, 0.82f, 1};
    Color skyHorizon{0.78f, 0.86f, 0.92f, 1};
    Color ground{0.36f, 0.34f, 0.3f, 1};
    Color ambient{0.42f, 0.45f, 0.5f, 1};
    bool fog = true;
    Color fogColor{0.74f, 0.82f, 0.88f, 1};
    /// Metres from the camera, along the ground: a height above or below counts a quarter, so that the ground
    /// under a flyer stays clear while the far ground fades out at any height.
    float fogStart = 40;
    float fogEnd = 400;
    static void Describe(Fields<Environment>& f);

private:
    void OnEnable() override;
    void OnDisable() override;
};

struct LevelOfDetail {
    /// The level holds while the group's height on screen, as a fraction of the screen's, is at least this.
    float screenRelativeHeight = 0;
    std::vector<Ref<Renderer>> renderers;
    static void Describe(Fields<LevelOfDetail>& f) {
        f("screenRelativeHeight", &LevelOfDetail::screenRelativeHeight)("renderers", &LevelOfDetail::renderers);
    }
};

/// Shows one level of its renderers, chosen by how large the object looks from the main camera; past the last
/// level none is shown.
class LodGroup final : public Component {
public:
    std::vector<LevelOfDetail> levels;
    /// The object's size in metres, before its scale.
    float size = 1;
    /// -1: chosen by distance; otherwise this level, whatever the distance.
    void ForceLevel(int level) { forced_ = level; }
    int ForcedLevel() const { return forced_; }
    /// The level shown at the last visibility step; `levels.size()` when none.
    int CurrentLevel() const { return current_; }
    static void Describe(Fields<LodGroup>& f);

private:
    friend class Graphics;
    void OnEnable() override;
    void OnDisable() override;
    int forced_ = -1;
    int current_ = 0;
};

class Graphics final : public Service {
public:
    explicit Graphics(Engine& engine);
    ~Graphics() override;

    /// The window's drawable size in pixels; never below 1.
    int ScreenWidth() const { return width_; }
    int ScreenHeight() const { return height_; }
    void SetScreenSize(int width, int height);

    /// Frames per second the program aims at; -1 for as fast as the display allows.
    int targetFrameRate = -1;
    /// Display refreshes to wait for between frames: 0 off, 1 every refresh.
    int vSyncCount = 1;
    /// The screen stays on while the program runs, instead of dimming and switching off when left alone.
    bool screenNeverSleeps = false;

    /// Cameras in drawing order (by depth, then by when they were enabled).
    std::vector<Camera*> CamerasByDepth() const;
    Camera* MainCamera() const;
    const std::vector<Renderer*>& Renderers() const { return renderers_; }
    const Light* Sun() const { return lights_.empty() ? nullptr : lights_.front(); }
    /// The active scene's environment, else the first found, else the defaults.
    const Environment& CurrentEnvironment() const;

    /// Culls and picks levels of detail; runs as the frame's visibility step.
    void UpdateVisibility();

private:
    friend class Camera;
    friend class Renderer;
    friend class Light;
    friend class LodGroup;
    friend class Environment;
    void ChooseLevels();

    Engine& engine_;
    int width_ = 1280;
    int height_ = 720;
    std::vector<Camera*> cameras_;
    std::vector<Renderer*> renderers_;
    std::vector<Light*> lights_;
    std::vector<LodGroup*> groups_;
    std::vector<Environment*> environments_;
    Environment defaults_;
    std::vector<Renderer*> changed_;
    struct CullView;
    std::vector<CullView> views_;  // the cameras' frusta, kept from frame to frame for their room
};

void RegisterGraphicsComponents(ComponentTypes& types);

}  // namespace engine
