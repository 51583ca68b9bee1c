// Writes the stand-in park below the folder given: velmora_standin_park GENERATED_DIR

#include <cstdio>
#include <exception>
#include <filesystem>

#include "park.hpp"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s GENERATED_DIR\n", argv[0]);
        return 2;
    }
    try {
        standins::park::WritePark(argv[1]);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "stand-in park: %s\n", e.what());
        return 1;
    }
    return 0;
}
