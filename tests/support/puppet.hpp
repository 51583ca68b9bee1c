#pragma once
// A puppet for skinning tests: one bone, "arm", one metre right of the puppet, that a bar of one metre hangs on.
//
// At rest the bar runs from x = 1 to x = 2 along the puppet's x axis, 0.2 high. Setting the graph's "Turn" turns the
// arm 90 degrees about z, which carries the bar up: from y = 0 to y = 1 at x = 1. The skin's inverse bind matrices
// are identities, so that the bar's vertices are written in the arm's own space.

#include <memory>

#include "engine/animation/animation_components.hpp"
#include "engine/animation/animation_controller.hpp"
#include "engine/animation/gltf_writer.hpp"
#include "engine/graphics/graphics.hpp"
#include "engine/graphics/skinned_mesh_renderer.hpp"
#include "engine/scene/component_types.hpp"
#include "engine/scene/engine.hpp"
#include "support/temp_content.hpp"

namespace testing_support {

struct Puppet {
    engine::SceneObject* object = nullptr;
    engine::SkinnedMeshRenderer* bar = nullptr;
    engine::AnimationController* anim = nullptr;

    /// Writes the puppet's model and graph into `content`; call before the engine is made.
    static void WriteContent(const TempFolder& content) {
        engine::testing::GltfWriter w;
        const int top = w.Node("Arm", -1);
        const int root = w.Node("root", top);
        // glTF's space is ours mirrored on x: (-1, 0, 0) there is one metre right here, and a quarter turn about
        // -z there is a quarter turn about +z here.
        const int arm = w.Node("arm", root, {-1, 0, 0});
        w.Skin({root, arm});
        const float h = 0.70710678f;
        w.Animation("Turn", {{arm, "rotation", {0, 1}, {0, 0, -h, h, 0, 0, -h, h}}});
        content.Write("models/Arm.gltf", w.Text());
        content.Write("animation/Arm.json", R"({"model": "models/Arm", "parameters": {"Turn": "bool"},
            "defaultState": "Still", "states": [{"name": "Still"}, {"name": "Turned", "clip": "Turn"}],
            "transitions": [{"from": "Still", "to": "Turned", "when": [["Turn", "==", true]]}]})");
    }

    /// Builds the puppet at `at`, its bar drawn in `color`.
    static Puppet Make(engine::Engine& e, engine::Vector3 at, engine::Color color) {
        engine::RegisterAnimationComponents(e.Types());
        engine::RegisterSkinnedMeshComponents(e.Types());
        Puppet p;
        p.object = &e.CreateObject("Puppet");
        p.object->SetActive(false);
        p.object->transform.SetPosition(at);
        engine::SceneObject& top = e.CreateObject("Arm");
        top.transform.SetParent(&p.object->transform, false);
        engine::SceneObject& root = e.CreateObject("root");
        root.transform.SetParent(&top.transform, false);
        engine::SceneObject& arm = e.CreateObject("arm");
        arm.transform.SetParent(&root.transform, false);
        engine::SceneObject& barObject = e.CreateObject("Bar");
        barObject.transform.SetParent(&p.object->transform, false);

        auto mesh = std::make_shared<engine::Mesh>();
        mesh->positions = {{0, -0.1f, 0}, {1, -0.1f, 0}, {1, 0.1f, 0}, {0, 0.1f, 0}};
        mesh->normals.assign(4, {0, 0, -1});
        mesh->indices = {0, 3, 2, 0, 2, 1, 0, 1, 2, 0, 2, 3};  // both faces
        mesh->joints.assign(4, {1, 0, 0, 0});
        mesh->weights.assign(4, {1, 0, 0, 0});
        mesh->jointCount = 2;
        mesh->Finish();
        mesh->jointBounds = {{1, {{0.5f, 0, 0}, {0.5f, 0.1f, 0}}}};
        mesh->materials = {{color, "", false}};

        p.anim = &p.object->AddComponent<engine::AnimationController>();
        p.anim->controller = "Arm";
        p.bar = &barObject.AddComponent<engine::SkinnedMeshRenderer>();
        p.bar->sharedMesh = mesh;
        p.object->SetActive(true);
        return p;
    }
};

}  // namespace testing_support
