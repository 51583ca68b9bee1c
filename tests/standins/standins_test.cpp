/*
 * Runs the generator program twice into separate temporary folders, compares the results byte for
 * byte, and passes the images, models and sounds through the engine's decoders. The program and
 * the font it is given come from the macros VELMORA_STANDINS and VELMORA_FONT, which the build has
 * to define as strings.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "engine/audio/audio.hpp"
#include "engine/graphics/assets.hpp"
#include "engine/scene/resources.hpp"

namespace {

namespace fs = std::filesystem;

std::vector<unsigned char> Bytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// The process id keeps test processes that run at once out of each other's folders. A failing
// command is recorded without ending the test, and the path is still returned.
fs::path Make(const std::string& tag) {
    const fs::path out = fs::temp_directory_path() / ("velmora_standins_" + tag + "_" + std::to_string(getpid()));
    fs::remove_all(out);
    const std::string command = std::string(VELMORA_STANDINS) + " " + out.string() + " " + VELMORA_FONT;
    EXPECT_EQ(std::system(command.c_str()), 0);
    return out;
}

// Generated content is rebuilt from nothing on every machine; two runs that differ would make runs unrepeatable.
TEST(Standins, TwoRunsWriteTheSameBytesThatOurOwnDecodersRead) {
    const fs::path a = Make("a"), b = Make("b");
    int files = 0;
    for (const auto& entry : fs::recursive_directory_iterator(a)) {
        if (!entry.is_regular_file()) continue;
        ++files;
        const fs::path relative = fs::relative(entry.path(), a);
        // A file that cannot be opened reads as no bytes, so one absent from the second folder
        // fails here unless its twin is empty.
        EXPECT_EQ(Bytes(entry.path()), Bytes(b / relative)) << relative;
        const std::vector<unsigned char> bytes = Bytes(entry.path());
        const std::string ext = relative.extension().string();
        if (ext == ".png") EXPECT_TRUE(engine::DecodeImage(bytes).texture) << relative;
        if (ext == ".glb") {
            const engine::DecodedMesh m = engine::DecodeGltf(bytes, "models/" + relative.stem().string());
            EXPECT_TRUE(m.mesh) << relative << ": " << m.error;
        }
        if (ext == ".wav") EXPECT_TRUE(engine::DecodeWav(bytes).clip) << relative;
    }
    // Without a minimum count, an empty output folder would pass, as the loop would check nothing.
    EXPECT_GE(files, 10);
    fs::remove_all(a);
    fs::remove_all(b);
}

}  // namespace
