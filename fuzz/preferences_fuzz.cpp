// Any bytes as preferences.json: the store opens, keeps an unreadable file aside and saves without crashing.
#include <unistd.h>
#include <cstdint>
#include <fstream>
#include <string>

#include "engine/device/preferences.hpp"
#include "engine/scene/engine.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::filesystem::path folder = [] {
        auto f = std::filesystem::temp_directory_path() / ("velmora-fuzz-preferences-" + std::to_string(::getpid()));
        std::filesystem::create_directories(f);
        return f;
    }();
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "preferences.json", std::ios::binary).write(reinterpret_cast<const char*>(data), size);
    engine::Engine engine;
    engine.GetLog().echo = false;
    auto& store = engine.Get<engine::PreferenceStore>();
    store.Open(folder / "preferences.json");
    store.SetInt("fuzz", 1);
    store.Save();
    store.Open(folder / "preferences.json");  // what was saved reads back
    if (store.GetInt("fuzz") != 1) __builtin_trap();
    return 0;
}
