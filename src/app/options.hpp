#pragma once
// The command line.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace app {

struct Options {
    std::string scene;
    int width = 1280;
    int height = 720;
    bool fullscreen = false;
    bool noSound = false;
    std::string dataDir;
    std::string contentDir;
    int memoryMegabytes = 0;
    std::vector<std::string> deny;  ///< "camera", "storage"
    std::uint64_t seed = 1;
    std::string script;
    bool headless = false;
};

/// Reads the options. On `--help` or a mistake, prints what is needed and returns the exit status to end with.
std::optional<int> ParseOptions(int argc, char** argv, Options& options);

}  // namespace app
