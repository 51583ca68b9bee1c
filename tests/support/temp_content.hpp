#pragma once
// A throwaway content folder for tests: write files into it, then make an engine that reads it.

#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>

#include "engine/scene/engine.hpp"
#include "support/frame_runner.hpp"

namespace testing_support {

class TempFolder {
public:
    TempFolder() {
        std::random_device r;
        path_ = std::filesystem::temp_directory_path() / ("velmora-test-" + std::to_string(r()) + std::to_string(r()));
        std::filesystem::create_directories(path_);
    }
    ~TempFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& Path() const { return path_; }
    void Write(const std::string& relative, const std::string& text) const {
        const auto file = path_ / relative;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << text;
    }
    std::string Read(const std::string& relative) const {
        std::ifstream in(path_ / relative, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }

private:
    std::filesystem::path path_;
};

/// An engine over a temporary content folder, with its log kept for assertions.
struct TestEngine : FrameRunner {
    TempFolder content;
    std::string log;  // before the engine, which may log while it shuts down
    std::unique_ptr<engine::Engine> engine;

    engine::Engine& Make(engine::EngineOptions options = {}) {
        options.contentRoots.insert(options.contentRoots.begin(), content.Path().string());
        engine = std::make_unique<engine::Engine>(options);
        engine->GetLog().echo = false;
        engine->GetLog().SetSink([this](engine::LogLevel, std::string_view m) { (log += m) += '\n'; });
        return *engine;
    }

protected:
    engine::Engine& RunnerEngine() override { return *engine; }
};

}  // namespace testing_support
