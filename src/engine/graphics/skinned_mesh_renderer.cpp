/*
 * Ties a skinned mesh to the joints of an animation controller and works out the world box it is
 * culled by. The controller is looked up once, at creation, and the queries go through that
 * reference, answering null, empty or false when there is none. The box is built joint by joint
 * only while the mesh deforms and the controller is active; otherwise the base renderer's bounds
 * serve.
 */
#include "engine/graphics/skinned_mesh_renderer.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/animation/animation_controller.hpp"
#include "engine/scene/component_types.hpp"

namespace engine {

void SkinnedMeshRenderer::OnCreate() { controller_ = Object().GetComponentInParent<AnimationController>(); }

AnimationController* SkinnedMeshRenderer::Controller() const { return controller_.TryGet(); }

std::span<const Matrix4> SkinnedMeshRenderer::SkinningMatrices() const {
    AnimationController* c = controller_.TryGet();
    return c ? c->SkinningMatrices() : std::span<const Matrix4>();
}

bool SkinnedMeshRenderer::Deforms() const {
    const Mesh* mesh = sharedMesh.get();
    const AnimationController* c = controller_.TryGet();
    const Skeleton* skeleton = c ? c->GetSkeleton() : nullptr;
    // Spare joints do no harm, missing ones do: a mesh of 30 joints deforms with a skeleton of 32
    // but not with one of 28.
    return mesh && mesh->IsSkinned() && skeleton && skeleton->joints.size() >= mesh->jointCount;
}

Bounds SkinnedMeshRenderer::WorldBounds() const {
    const Mesh* mesh = sharedMesh.get();
    if (!mesh || mesh->jointBounds.empty() || !Deforms()) return Renderer::WorldBounds();
    // An animation that is off holds its pose: the mesh's own bounds will do to find whether it comes into view,
    // and spare reading every bone of a dinosaur that nobody sees.
    if (!controller_->IsActiveAndEnabled()) return Renderer::WorldBounds();
    const std::span<const Matrix4> skin = SkinningMatrices();
    const float big = std::numeric_limits<float>::max();
    Vector3 lo{big, big, big}, hi{-big, -big, -big};
    // The list is known not to be empty here, so lo and hi do not keep their starting extremes.
    for (const Mesh::JointBounds& j : mesh->jointBounds) {
        const Bounds b = TransformBounds(skin[j.joint], j.bounds);
        for (int row = 0; row < 3; ++row) {
            lo[row] = std::min(lo[row], b.center[row] - b.extents[row]);
            hi[row] = std::max(hi[row], b.center[row] + b.extents[row]);
        }
    }
    // From corners to centre and half size: 1 and 5 along an axis give centre 3 and extent 2.
    return {(lo + hi) * 0.5f, (hi - lo) * 0.5f};
}

void SkinnedMeshRenderer::Describe(Fields<SkinnedMeshRenderer>& f) {
    f("sharedMesh", &SkinnedMeshRenderer::sharedMesh)("materials", &SkinnedMeshRenderer::materials_)(
        "castShadows", &SkinnedMeshRenderer::castShadows)("becameVisible", &SkinnedMeshRenderer::becameVisible)(
        "becameInvisible", &SkinnedMeshRenderer::becameInvisible);
}

void RegisterSkinnedMeshComponents(ComponentTypes& types) { types.Add<SkinnedMeshRenderer>("SkinnedMeshRenderer"); }

}  // namespace engine
