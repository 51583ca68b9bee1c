#include "engine/graphics/skinned_mesh_renderer.hpp"

#include "engine/animation/animation_controller.hpp"
#include "engine/scene/component_types.hpp"

namespace engine {

void SkinnedMeshRenderer::OnCreate() { controller_ = Object().GetComponentInParent<AnimationController>(); }

AnimationController* SkinnedMeshRenderer::Controller() const { return controller_.TryGet(); }

std::span<const Matrix4> SkinnedMeshRenderer::SkinningMatrices() const {
    AnimationController* c = controller_.TryGet();
    return c ? c->SkinningMatrices() : std::span<const Matrix4>();
}

void SkinnedMeshRenderer::Describe(Fields<SkinnedMeshRenderer>& f) {
    f("sharedMesh", &SkinnedMeshRenderer::sharedMesh)("materials", &SkinnedMeshRenderer::materials_)(
        "castShadows", &SkinnedMeshRenderer::castShadows)("becameVisible", &SkinnedMeshRenderer::becameVisible)(
        "becameInvisible", &SkinnedMeshRenderer::becameInvisible);
}

void RegisterSkinnedMeshComponents(ComponentTypes& types) { types.Add<SkinnedMeshRenderer>("SkinnedMeshRenderer"); }

}  // namespace engine
