/*
 * Keeps track of what can be drawn and decides which renderers are in view. Cameras, renderers,
 * lights, environments and LOD groups add themselves to lists in the Graphics service when enabled
 * and leave when disabled; the service works on those raw pointers. UpdateVisibility, run by the
 * Visibility hook, first picks each group's level, then tests renderers against the cameras'
 * frustums, and raises the visibility events last. The rest converts between pixels and world
 * space, makes materials from mesh data, and registers loaders and component types.
 */
#include "engine/graphics/graphics.hpp"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/scene/component_types.hpp"
#include "engine/scene/drawn_motion.hpp"
#include "engine/scene/resources.hpp"
#include "engine/scene/scene_manager.hpp"
#include "engine/scene/scene_reader.hpp"

namespace engine {

namespace {

template <class T>
void Remove(std::vector<T*>& list, T* item) {
    std::erase(list, item);
}

// A point p lies on the inner side when Dot(normal, p) + d >= 0. The normal need not have unit
// length, so this value is not a distance.
struct Plane {
    Vector3 normal;
    float d;
};

/// The six planes of a view-projection matrix, pointing inwards.
std::array<Plane, 6> FrustumPlanes(const Matrix4& vp) {
    // The matrix is stored by columns, so row r lies at r, 4 + r, 8 + r and 12 + r.
    auto row = [&](int r) { return std::array<float, 4>{vp.m[r], vp.m[4 + r], vp.m[8 + r], vp.m[12 + r]}; };
    const auto r0 = row(0), r1 = row(1), r2 = row(2), r3 = row(3);
    std::array<Plane, 6> planes;
    auto make = [](std::array<float, 4> a, std::array<float, 4> b, float sign) {
        return Plane{{a[0] + sign * b[0], a[1] + sign * b[1], a[2] + sign * b[2]}, a[3] + sign * b[3]};
    };
    // A point is inside when -w <= x <= w in clip space. Row 3 gives w and row 0 gives x, so the
    // two limits are r3 + r0 >= 0 and r3 - r0 >= 0; y and z follow the same way.
    planes[0] = make(r3, r0, 1);
    planes[1] = make(r3, r0, -1);
    planes[2] = make(r3, r1, 1);
    planes[3] = make(r3, r1, -1);
    planes[4] = make(r3, r2, 1);
    planes[5] = make(r3, r2, -1);
    return planes;
}

bool Intersects(const std::array<Plane, 6>& planes, const Bounds& b) {
    for (const Plane& p : planes) {
        // How far the box reaches along the normal. With normal (1, 0, 0), d = 0, centre x = -2
        // and extent 1 the sum is -1 and the box is out; with extent 3 it is 1 and the box stays.
        // A box near a corner may pass although it lies outside.
        const float r = b.extents.x * std::abs(p.normal.x) + b.extents.y * std::abs(p.normal.y) +
                        b.extents.z * std::abs(p.normal.z);
        if (Dot(p.normal, b.center) + p.d + r < 0) return false;
    }
    return true;
}

}  // namespace

// Camera

Matrix4 Camera::ViewMatrix() const {
    const Transform& t = Object().transform;
    return Matrix4::TRS(t.Position(), t.Rotation(), Vector3::One()).Inverse();
}

Matrix4 Camera::DrawnPose() const {
    const Transform& t = Object().transform;
    return GetEngine().Get<DrawnMotion>().Offset(t) * Matrix4::TRS(t.Position(), t.Rotation(), Vector3::One());
}

Rect Camera::PixelRect() const {
    const Graphics& g = GetEngine().Get<Graphics>();
    const float w = static_cast<float>(g.ScreenWidth()), h = static_cast<float>(g.ScreenHeight());
    // At least one pixel each way, since callers divide by width and height.
    return {viewport.x * w, viewport.y * h, std::max(1.0f, viewport.width * w), std::max(1.0f, viewport.height * h)};
}

Matrix4 Camera::ProjectionMatrix() const {
    const Rect r = PixelRect();
    // Keeps near above zero and far beyond near: fields of 0 and 0 give 0.0001 and 0.0002.
    const float nearPlane = std::max(nearClipPlane, 1e-4f);
    return Matrix4::Perspective(fieldOfView, r.width / r.height, nearPlane, std::max(farClipPlane, nearPlane * 2));
}

Ray Camera::ScreenPointToRay(Vector2 pixel) const {
    const Rect r = PixelRect();
    // Pixels count down from the top and clip space counts up, so y is turned. In an 800 by 600
    // view, pixel (400, 300) gives (0, 0) and pixel (0, 0) gives (-1, 1).
    const float nx = (pixel.x - r.x) / r.width * 2 - 1;
    const float ny = 1 - (pixel.y - r.y) / r.height * 2;
    const Matrix4 inverse = (ProjectionMatrix() * ViewMatrix()).Inverse();
    const Vector3 farPoint = inverse.MultiplyPoint({nx, ny, 1});
    const Vector3 origin = Object().transform.Position();
    return {origin, Normalize(farPoint - origin)};
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const {
    const Rect r = PixelRect();
    const Vector3 view = ViewMatrix().MultiplyPoint(world);
    const Matrix4 p = ProjectionMatrix();
    const float w = view.z;  // left-handed: the clip w is the distance along the view direction
    // A point level with the camera has no projection, as it would mean dividing by zero; it gets
    // the middle of the view and depth 0. Points behind come out with a negative z.
    if (std::abs(w) < 1e-6f) return {r.x + r.width / 2, r.y + r.height / 2, 0};
    const Vector3 clip = p.MultiplyPoint(view);
    return {r.x + (clip.x + 1) / 2 * r.width, r.y + (1 - clip.y) / 2 * r.height, w};
}

void Camera::OnEnable() { GetEngine().Get<Graphics>().cameras_.push_back(this); }
void Camera::OnDisable() { Remove(GetEngine().Get<Graphics>().cameras_, this); }

void Camera::Describe(Fields<Camera>& f) {
    f("fieldOfView", &Camera::fieldOfView)("nearClipPlane", &Camera::nearClipPlane)(
        "farClipPlane", &Camera::farClipPlane)("depth", &Camera::depth)("viewport", &Camera::viewport)(
        "clearFlags", &Camera::clearFlags)("backgroundColor", &Camera::backgroundColor)(
        "cullingMask", &Camera::cullingMask)("wireframe", &Camera::wireframe);
}

// Renderers

std::vector<Material>& Renderer::Materials() {
    if (!materialsMade_) {
        // Set before the work, so later calls do not copy the mesh's materials again. Materials
        // the renderer already has are kept, and the mesh's are then ignored.
        materialsMade_ = true;
        if (materials_.empty())
            if (const Mesh* mesh = DrawnMesh())
                for (const MeshMaterial& m : mesh->materials) {
                    Material made{m.color, nullptr, m.transparent};
                    if (!m.textureName.empty())
                        made.mainTexture = GetEngine().GetResources().Load<Texture>(m.textureName);
                    materials_.push_back(made);
                }
    }
    return materials_;
}

Material& Renderer::GetMaterial() {
    std::vector<Material>& m = Materials();
    // front() needs an element. The returned reference lapses when the list grows.
    if (m.empty()) m.push_back({});
    return m.front();
}

Bounds Renderer::WorldBounds() const {
    const Mesh* mesh = DrawnMesh();
    if (!mesh || mesh->positions.empty()) return {Object().transform.Position(), {}};
    return TransformBounds(Object().transform.LocalToWorld(), mesh->bounds);
}

void Renderer::OnEnable() { GetEngine().Get<Graphics>().renderers_.push_back(this); }

void Renderer::OnDisable() {
    Graphics& g = GetEngine().Get<Graphics>();
    Remove(g.renderers_, this);
    std::erase(g.changed_, this);
    // The flag is cleared before the event, so a handler finds the renderer already hidden.
    if (visible_) {
        visible_ = false;
        becameInvisible.Raise();
    }
}

void MeshRenderer::Describe(Fields<MeshRenderer>& f) {
    f("mesh", &MeshRenderer::mesh)("materials", &MeshRenderer::materials_)("castShadows", &MeshRenderer::castShadows)(
        "becameVisible", &MeshRenderer::becameVisible)("becameInvisible", &MeshRenderer::becameInvisible);
}

void Light::OnEnable() { GetEngine().Get<Graphics>().lights_.push_back(this); }
void Light::OnDisable() { Remove(GetEngine().Get<Graphics>().lights_, this); }

void Environment::OnEnable() { GetEngine().Get<Graphics>().environments_.push_back(this); }
void Environment::OnDisable() { Remove(GetEngine().Get<Graphics>().environments_, this); }

void Environment::Describe(Fields<Environment>& f) {
    f("skyTop", &Environment::skyTop)("skyHorizon", &Environment::skyHorizon)("ground", &Environment::ground)(
        "ambient", &Environment::ambient)("fog", &Environment::fog)("fogColor", &Environment::fogColor)(
        "fogStart", &Environment::fogStart)("fogEnd", &Environment::fogEnd);
}

void LodGroup::OnEnable() { GetEngine().Get<Graphics>().groups_.push_back(this); }

void LodGroup::OnDisable() {
    Remove(GetEngine().Get<Graphics>().groups_, this);
    // A renderer from a level not shown would otherwise stay out, with this group no longer there
    // to switch it back.
    for (LevelOfDetail& l : levels)
        for (Ref<Renderer>& r : l.renderers)
            if (r) r->SetInCurrentLevelOfDetail(true);
}

void LodGroup::Describe(Fields<LodGroup>& f) { f("levels", &LodGroup::levels)("size", &LodGroup::size); }

// The service

struct Graphics::CullView {
    std::array<Plane, 6> planes;
    int mask;
};

Graphics::Graphics(Engine& engine) : engine_(engine) {
    engine.AddHook(Hook::Visibility, 0, [this] { UpdateVisibility(); });
}

Graphics::~Graphics() = default;

void Graphics::SetScreenSize(int width, int height) {
    width_ = std::max(1, width);
    height_ = std::max(1, height);
}

std::vector<Camera*> Graphics::CamerasByDepth() const {
    // Insertion keeps equal depths in the order they were enabled.
    std::vector<Camera*> out;
    for (Camera* c : cameras_) {
        // upper_bound finds the place after equal depths: cameras enabled with depths 0, 1, 0 come
        // out as first, third, second.
        auto at =
            std::upper_bound(out.begin(), out.end(), c->depth, [](int d, const Camera* x) { return d < x->depth; });
        out.insert(at, c);
    }
    return out;
}

Camera* Graphics::MainCamera() const {
    for (Camera* c : cameras_)
        if (c->Object().tag == "MainCamera") return c;
    return cameras_.empty() ? nullptr : cameras_.front();
}

const Environment& Graphics::CurrentEnvironment() const {
    const Environment* any = nullptr;
    for (Environment* e : environments_) {
        // The active scene's environment wins, then the first enabled one, then the defaults.
        if (&e->Object().GetScene() == &engine_.Scenes().Active()) return *e;
        if (!any) any = e;
    }
    return any ? *any : defaults_;
}

void Graphics::ChooseLevels() {
    const Camera* camera = MainCamera();
    for (LodGroup* g : groups_) {
        // One past the last level means that none is shown. It stays so when there is no camera or
        // the object is too small for each level's height.
        int level = static_cast<int>(g->levels.size());
        if (g->forced_ >= 0) {
            level = std::min(g->forced_, static_cast<int>(g->levels.size()) - 1);
        } else if (camera) {
            const Transform& t = g->Object().transform;
            const Vector3 s = t.LossyScale();
            const float size = g->size * std::max({std::abs(s.x), std::abs(s.y), std::abs(s.z)});
            const float distance = Distance(camera->Object().transform.Position(), t.Position());
            // Half the height the camera sees at that distance. At 60 degrees and 10 units it is
            // 5.77, so an object of size 2 fills 2 / 11.55 = 0.17 of the screen; against heights
            // 0.25, 0.1 and 0.01 that is level 1.
            const float halfHeight = std::tan(camera->fieldOfView * 0.5f * kDegToRad) * std::max(distance, 1e-4f);
            const float relative = size / (2 * halfHeight);
            // The first height reached wins, so levels must be listed with the greatest height
            // first.
            for (std::size_t i = 0; i < g->levels.size(); ++i)
                if (relative >= g->levels[i].screenRelativeHeight) {
                    level = static_cast<int>(i);
                    break;
                }
        }
        g->current_ = level;
        for (std::size_t i = 0; i < g->levels.size(); ++i)
            for (Ref<Renderer>& r : g->levels[i].renderers)
                if (r) r->lodIn_ = static_cast<int>(i) == level;
    }
}

void Graphics::UpdateVisibility() {
    // Must come first, as the loop over the renderers reads the lodIn_ it sets.
    ChooseLevels();
    // Culled where things are drawn, so that nothing eased between steps drops out at the frustum's edge.
    const DrawnMotion& drawn = engine_.Get<DrawnMotion>();
    std::vector<CullView>& views = views_;
    views.clear();
    for (const Camera* c : cameras_)
        views.push_back({FrustumPlanes(c->ProjectionMatrix() * c->DrawnPose().Inverse()), c->cullingMask});
    changed_.clear();
    for (Renderer* r : renderers_) {
        bool seen = false;
        if (r->lodIn_ && r->DrawnMesh()) {
            const Bounds b = drawn.Easing() ? TransformBounds(drawn.Offset(r->Object().transform), r->WorldBounds())
                                            : r->WorldBounds();
            const int bit = 1 << (r->Object().layer & 31);
            for (const CullView& v : views)
                if ((v.mask & bit) && Intersects(v.planes, b)) {
                    seen = true;
                    break;
                }
        }
        if (seen != r->visible_) {
            r->visible_ = seen;
            changed_.push_back(r);
        }
    }
    // Raised once every renderer is up to date, so that a handler sees the whole step's outcome.
    const std::vector<Renderer*> changed = changed_;
    for (Renderer* r : changed) {
        // A handler may disable a renderer that still waits here. Looping over a copy lets
        // OnDisable edit changed_ meanwhile, and the pointer is looked up in renderers_ before it
        // is used.
        if (std::find(renderers_.begin(), renderers_.end(), r) == renderers_.end()) continue;
        if (r->visible_)
            r->becameVisible.Raise();
        else
            r->becameInvisible.Raise();
    }
}

void RegisterGraphicsLoaders(Resources& resources) {
    resources.RegisterLoader<Texture>(
        {{".png"}, "textures", [](const std::vector<unsigned char>& bytes, const std::string&) {
             DecodedTexture d = DecodeImage(bytes);
             return Decoded{d.texture, d.error};
         }});
    resources.RegisterLoader<Mesh>(
        {{".glb", ".gltf"}, "models", [](const std::vector<unsigned char>& bytes, const std::string& name) {
             DecodedMesh d = DecodeGltf(bytes, name);
             return Decoded{d.mesh, d.error};
         }});
    // Takes the same files as the Mesh loader: the type asked for decides between one mesh and the
    // object tree.
    resources.RegisterLoader<ModelFile>({{".glb", ".gltf"}, "models", DecodeModelFile});
}

void RegisterGraphicsComponents(ComponentTypes& types) {
    // The names are the "type" strings in scene data; DecodeModelFile writes "MeshRenderer" and
    // "LodGroup", so those must stay in step.
    types.Add<Camera>("Camera");
    types.Add<MeshRenderer>("MeshRenderer");
    types.Add<Light>("Light");
    types.Add<Environment>("Environment");
    types.Add<LodGroup>("LodGroup");
}

}  // namespace engine
