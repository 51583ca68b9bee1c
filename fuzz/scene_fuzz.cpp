// Any bytes as a scene file, with every component type the program registers: it builds what it can, logs the
// rest, and runs a few frames without crashing.
#include <unistd.h>
#include <cstdint>
#include <fstream>
#include <string>

#include "fuzz_engine.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::filesystem::path content = [] {
        auto f = std::filesystem::temp_directory_path() / ("velmora-fuzz-scene-" + std::to_string(::getpid()));
        std::filesystem::create_directories(f / "scenes");
        std::filesystem::create_directories(f / "templates");
        std::ofstream(f / "templates" / "Loop.json") << R"({"template": "Loop"})";
        std::ofstream(f / "templates" / "Part.json") << R"({"name": "Part", "children": [{"name": "Inner"}]})";
        return f;
    }();
    std::ofstream(content / "scenes" / "Fuzz.json", std::ios::binary)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    fuzz::PlayScene(*fuzz::MakeEngine(content), 3);
    return 0;
}
