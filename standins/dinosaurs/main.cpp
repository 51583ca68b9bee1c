// Writes the stand-in dinosaurs below the folder given, and with --preview also a picture of each at rest.
//   velmora_standin_dinosaurs GENERATED_DIR [--preview]

#include <cstdio>
#include <exception>
#include <filesystem>
#include <string_view>

#include "dinosaurs.hpp"
#include "preview.hpp"

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s GENERATED_DIR [--preview]\n", argv[0]);
        return 2;
    }
    try {
        const std::filesystem::path root = argv[1];
        standins::WriteDinosaurs(root);
        if (argc > 2 && std::string_view(argv[2]) == "--preview") standins::WritePreviews(root / "previews");
    } catch (const std::exception& e) {
        std::fprintf(stderr, "stand-in dinosaurs: %s\n", e.what());
        return 1;
    }
    return 0;
}
