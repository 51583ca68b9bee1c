// Writes the stand-in dinosaurs below the folder given, and with --preview also contact sheets into another.
//   velmora_standin_dinosaurs GENERATED_DIR [--preview PREVIEW_DIR]

#include <cstdio>
#include <exception>
#include <filesystem>
#include <string_view>

#include "dinosaurs.hpp"
#include "preview.hpp"

int main(int argc, char** argv) {
    const bool preview = argc == 4 && std::string_view(argv[2]) == "--preview";
    if (argc != 2 && !preview) {
        std::fprintf(stderr, "usage: %s GENERATED_DIR [--preview PREVIEW_DIR]\n", argv[0]);
        return 2;
    }
    try {
        const std::filesystem::path root = argv[1];
        standins::WriteDinosaurs(root);
        if (preview) standins::dinosaurs::WritePreviews(argv[3]);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "stand-in dinosaurs: %s\n", e.what());
        return 1;
    }
    return 0;
}
