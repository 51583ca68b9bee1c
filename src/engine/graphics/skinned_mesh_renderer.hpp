#pragma once
// A mesh bent by the skeleton of the animation controller above it.
//
// This is engine state only: the mesh, its materials and, each frame after the bends, the skinning matrices of the
// controller's joints. Whatever draws it reads the three. A skinned mesh's world bounds, by which it is culled, are
// those of each joint's share of the mesh carried by the joint's matrix, so that they follow the bent pose; without
// matrices the mesh stands as at bind, at the renderer's object.

#include <memory>
#include <span>

#include "engine/core/math.hpp"
#include "engine/graphics/graphics.hpp"

namespace engine {

class AnimationController;

class SkinnedMeshRenderer final : public Renderer {
public:
    /// The mesh shared by every dinosaur of its kind; its triangle count is what the species report.
    std::shared_ptr<Mesh> sharedMesh;

    const Mesh* DrawnMesh() const override { return sharedMesh.get(); }
    /// The controller on this object or the nearest one above it; null when there is none.
    AnimationController* Controller() const;
    /// For each joint of the skin, its bone's world matrix times its inverse bind matrix, as the bones stand now;
    /// empty without a controller or a skeleton.
    std::span<const Matrix4> SkinningMatrices() const;
    /// Whether the drawn mesh is skinned and there is a matrix for each of its joints.
    bool Deforms() const;
    Bounds WorldBounds() const override;

    static void Describe(Fields<SkinnedMeshRenderer>& f);

private:
    void OnCreate() override;
    Ref<AnimationController> controller_;
};

/// Registers "SkinnedMeshRenderer".
void RegisterSkinnedMeshComponents(ComponentTypes& types);

}  // namespace engine
