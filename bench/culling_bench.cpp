// What culling saves: the frame cost of a herd of stand-in dinosaurs out of view over the same herd in view,
// drawing left out (the skinning that drawing needs is counted for those in view).

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "dinosaurs/control/culling.hpp"
#include "dinosaurs/dinosaur_components.hpp"
#include "engine/animation/animation_components.hpp"
#include "engine/animation/animation_controller.hpp"
#include "engine/animation/animation_system.hpp"
#include "engine/audio/audio.hpp"
#include "engine/graphics/graphics.hpp"
#include "engine/graphics/skinned_mesh_renderer.hpp"
#include "engine/physics/colliders.hpp"
#include "engine/physics/physics_components.hpp"
#include "engine/physics/rigid_body.hpp"
#include "engine/scene/component_types.hpp"
#include "engine/scene/resources.hpp"

namespace {

constexpr int kHerd = 40;

std::string Base64(const std::string& bytes) {
    static constexpr char digits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    std::size_t i = 0;
    for (; i + 2 < bytes.size(); i += 3) {
        const auto v = static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i]) << 16 |
                                                  static_cast<unsigned char>(bytes[i + 1]) << 8 |
                                                  static_cast<unsigned char>(bytes[i + 2]));
        for (int k = 18; k >= 0; k -= 6) out += digits[(v >> k) & 63];
    }
    if (i < bytes.size()) {
        std::uint32_t v = static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i]) << 16);
        if (i + 1 < bytes.size()) v |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i + 1]) << 8);
        out += digits[(v >> 18) & 63];
        out += digits[(v >> 12) & 63];
        out += i + 1 < bytes.size() ? digits[(v >> 6) & 63] : '=';
        out += '=';
    }
    return out;
}

std::string ReadAll(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

/// The stand-in model with its buffer inside it, as the engine's readers take a model: one file.
std::filesystem::path EmbeddedModel(const std::string& name) {
    const std::filesystem::path from = std::filesystem::path(VELMORA_GENERATED_DIR) / "dinosaurs/models";
    const std::filesystem::path root = std::filesystem::temp_directory_path() / "velmora-bench-culling";
    std::filesystem::create_directories(root / "models");
    nlohmann::json model = nlohmann::json::parse(ReadAll(from / (name + ".gltf")));
    for (auto& buffer : model["buffers"])
        if (buffer.contains("uri"))
            buffer["uri"] =
                "data:application/octet-stream;base64," + Base64(ReadAll(from / buffer["uri"].get<std::string>()));
    std::ofstream(root / "models" / (name + ".gltf")) << model.dump();
    return root;
}

/// A walking rex with its bones, skin and companions, as a scene would hold one.
void Rex(engine::Engine& e, engine::Vector3 at) {
    engine::SceneObject& dino = e.CreateObject("Rex");
    dino.SetActive(false);
    dino.transform.SetPosition(at);
    const auto library = e.Get<engine::AnimationSystem>().LoadLibrary("models/Rex");
    std::vector<engine::Transform*> bones;
    for (int i = 0; i < library->skeleton.BoneCount(); ++i) {
        engine::SceneObject& bone = e.CreateObject(library->skeleton.names[static_cast<std::size_t>(i)]);
        const int parent = library->skeleton.parents[static_cast<std::size_t>(i)];
        bone.transform.SetParent(parent < 0 ? &dino.transform : bones[static_cast<std::size_t>(parent)], false);
        bones.push_back(&bone.transform);
    }
    dino.AddComponent<engine::AnimationController>().controller = "Rex";
    dino.AddComponent<engine::AudioSource>();
    dino.AddComponent<engine::RigidBody>().useGravity = false;
    dino.AddComponent<engine::LodGroup>();
    engine::SceneObject& skin = e.CreateObject("Body");
    skin.transform.SetParent(&dino.transform, false);
    skin.AddComponent<engine::SkinnedMeshRenderer>().sharedMesh = e.GetResources().Load<engine::Mesh>("models/Rex");
    dino.AddComponent(std::string_view("rex_cs"));
    dino.AddComponent<dinosaurs::DinoVisibilityChecker>();
    dino.SetActive(true);
}

/// Seconds a frame, over `frames` frames, with the skinning of what is seen.
double FrameCost(engine::Engine& e, int frames) {
    double skinned = 0;
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < frames; ++i) {
        e.RunFrame(1.0f / 60);
        for (auto* r : e.FindObjectsOfType<engine::SkinnedMeshRenderer>())
            if (r->IsVisible()) skinned += static_cast<double>(r->SkinningMatrices().size());
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (std::getenv("VELMORA_BENCH_LOG")) {
        int animated = 0;
        for (auto* a : e.FindObjectsOfType<engine::AnimationController>()) animated += a->Enabled() ? 1 : 0;
        std::fprintf(stderr, "skinned joints a frame: %.0f, animated: %d\n", skinned / frames, animated);
    }
    return seconds / frames;
}

}  // namespace

int main() {
    engine::EngineOptions options;
    options.contentRoots = {EmbeddedModel("Rex").string(), VELMORA_CONTENT_DIR, VELMORA_GENERATED_DIR,
                            VELMORA_GENERATED_DIR "/dinosaurs"};
    engine::Engine e(options);
    e.GetLog().echo = std::getenv("VELMORA_BENCH_LOG") != nullptr;
    engine::ComponentTypes& types = e.Types();
    engine::RegisterPhysicsComponents(types);
    engine::RegisterAnimationComponents(types);
    engine::RegisterGraphicsComponents(types);
    engine::RegisterSkinnedMeshComponents(types);
    engine::RegisterAudioComponents(types);
    engine::RegisterGraphicsLoaders(e.GetResources());
    engine::RegisterAudioLoaders(e.GetResources());
    dinosaurs::RegisterDinosaurComponents(types);
    engine::SceneObject& ground = e.CreateObject("Ground");
    ground.layer = 8;
    ground.transform.SetPosition({0, -5, 0});
    ground.AddComponent<engine::BoxCollider>().size = {1000, 10, 1000};
    engine::SceneObject& camera = e.CreateObject("Camera");
    camera.transform.SetPosition({0, 20, -60});
    camera.AddComponent<engine::Camera>();
    for (int i = 0; i < kHerd; ++i) Rex(e, {static_cast<float>(i % 8) * 8 - 28, 0, static_cast<float>(i / 8) * 8});

    camera.transform.SetEulerAngles({10, 0, 0});
    FrameCost(e, 30);
    const double visible = FrameCost(e, 300);
    camera.transform.SetEulerAngles({10, 180, 0});
    FrameCost(e, 30);
    const double culled = FrameCost(e, 300);
    std::printf("culled_vs_visible %.3f\n", culled / visible);
    return 0;
}
