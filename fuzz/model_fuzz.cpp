// Any bytes as a model file (.glb when they start as one, else .gltf), placed in a scene three ways: as a node tree
// with an animation controller playing its clips, and as one static mesh. It is read and drawn for a few frames, or
// refused with one log line, without crashing or reading past its buffers.
#include <unistd.h>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>

#include "fuzz_engine.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::filesystem::path content = [] {
        auto f = std::filesystem::temp_directory_path() / ("velmora-fuzz-model-" + std::to_string(::getpid()));
        std::filesystem::create_directories(f / "scenes");
        std::filesystem::create_directories(f / "animation");
        std::filesystem::create_directories(f / "models");
        std::ofstream(f / "animation" / "Fuzz.json") << R"({"model": "models/Fuzz", "defaultState": "Walk",
            "states": [{"name": "Walk", "clip": "Walk"}, {"name": "Rest"}],
            "transitions": [{"from": "Walk", "to": "Rest", "exitTime": 0.5, "duration": 0.05}]})";
        std::ofstream(f / "scenes" / "Fuzz.json") << R"({"objects": [
            {"name": "Tree", "model": "models/Fuzz", "components": [{"type": "AnimationController", "controller": "Fuzz"}]},
            {"name": "Whole", "position": [2, 0, 0], "components": [{"type": "MeshRenderer", "mesh": "models/Fuzz"}]},
            {"name": "Camera", "position": [0, 1, -6], "components": [{"type": "Camera", "fieldOfView": 60}]}]})";
        return f;
    }();
    const bool binary = size >= 4 && std::memcmp(data, "glTF", 4) == 0;
    std::filesystem::remove(content / "models" / (binary ? "Fuzz.gltf" : "Fuzz.glb"));
    std::ofstream(content / "models" / (binary ? "Fuzz.glb" : "Fuzz.gltf"), std::ios::binary)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    fuzz::PlayScene(*fuzz::MakeEngine(content), 3);
    return 0;
}
