/*
 * Writes a small content tree of damaged assets to a temporary folder, loads a scene that uses
 * them and runs it for 30 frames. A log sink gathers what is above or beside the Info level, and
 * after the engine is gone the test checks that there is one line per bad file, in a fixed order.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "app/program.hpp"
#include "engine/audio/audio.hpp"
#include "engine/graphics/graphics.hpp"
#include "engine/scene/engine.hpp"
#include "engine/scene/scene_manager.hpp"

namespace {

namespace fs = std::filesystem;

// The stream is a temporary that closes at the end of the statement, so the bytes are on disk
// before the engine looks for them.
void Write(const fs::path& file, const std::string& bytes) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << bytes;
}

// A broken model, sound or picture costs one line naming its file and why, and the scene runs on without it.
TEST(BadContent, EachFaultyAssetIsOneLineAndTheSceneRunsOn) {
    // The process id keeps test runs that overlap from sharing a folder.
    const fs::path root = fs::temp_directory_path() / ("velmora_bad_" + std::to_string(getpid()));
    Write(root / "models/Broken.glb", "glTFjunk");
    Write(root / "models/Text.glb", "hello there");  // some other file under a model's name
    // The length is passed because the bytes contain zeros, which would otherwise end the string
    // early. The file stops after its WAVE tag, with no format or sample chunk.
    Write(root / "sounds/Broken.wav", std::string("RIFF\x04\x00\x00\x00WAVE", 12));
    Write(root / "textures/Huge.png",
          std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\x7f\xff\xff\xff\0\0\0\x01\x08\x06\0\0\0", 29));
    Write(root / "scenes/Bad.json", R"({"objects": [
        {"name": "Camera", "components": [{"type": "Camera"}]},
        {"name": "A", "components": [{"type": "MeshRenderer", "mesh": "models/Broken"}]},
        {"name": "B", "components": [{"type": "AudioSource", "clip": "sounds/Broken", "playOnAwake": true}]},
        {"name": "C", "components": [{"type": "MeshRenderer", "materials": [{"mainTexture": "textures/Huge"}]}]},
        {"name": "D", "components": [{"type": "MeshRenderer", "mesh": "models/Text"}]}]})");
    // Declared outside the block so that it outlives the engine, whose sink refers to it.
    std::vector<std::string> lines;
    {
        engine::Engine engine({.contentRoots = {root.string()}});
        engine.GetLog().echo = false;
        engine.GetLog().SetSink([&](engine::LogLevel level, std::string_view m) {
            if (level != engine::LogLevel::Info) lines.emplace_back(m);
        });
        app::RegisterComponents(engine);
        ASSERT_TRUE(engine.Scenes().LoadNow("Bad"));
        // Half a second of frames: a fault reported anew on each frame would push the count past
        // four.
        for (int i = 0; i < 30; ++i) engine.RunFrame(1.0f / 60);
        EXPECT_FALSE(engine.Find("A")->GetComponent<engine::MeshRenderer>()->mesh);
        EXPECT_FALSE(engine.Find("B")->GetComponent<engine::AudioSource>()->IsPlaying());
    }
    // This must stop the test on failure, as the checks below index four lines.
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_NE(lines[0].find("Broken.glb"), std::string::npos) << lines[0];
    EXPECT_NE(lines[1].find("Broken.wav"), std::string::npos) << lines[1];
    EXPECT_NE(lines[2].find("Huge.png"), std::string::npos) << lines[2];
    EXPECT_NE(lines[3].find("Text.glb: not a glTF file"), std::string::npos) << lines[3];
    fs::remove_all(root);
}

}  // namespace
