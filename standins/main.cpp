// Writes the stand-in content into the build's generated folder: velmora_standins OUTPUT FONT

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "standins/standins.hpp"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: velmora_standins OUTPUT_FOLDER FONT_FILE\n");
        return 2;
    }
    const std::filesystem::path root = argv[1];
    std::error_code error;
    for (const char* folder : {"textures/ui", "models", "sounds", "fonts"})
        std::filesystem::create_directories(root / folder, error);
    try {
        standins::MakePictures(root);
        standins::MakeModels(root);
        standins::MakeSounds(root);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "velmora_standins: %s\n", e.what());
        return 1;
    }
    // The interface's font is the system's, copied so that the content stands alone.
    std::filesystem::copy_file(argv[2], root / "fonts" / "DejaVuSans.ttf",
                               std::filesystem::copy_options::overwrite_existing, error);
    if (error) {
        std::fprintf(stderr, "velmora_standins: cannot copy the font %s: %s\n", argv[2], error.message().c_str());
        return 1;
    }
    return 0;
}
