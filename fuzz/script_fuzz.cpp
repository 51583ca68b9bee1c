// Any bytes as a script: it parses or names the line that is wrong.
#include <cstdint>
#include <string>

#include "app/script.hpp"
#include "fuzz_engine.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto parsed = app::ParseScript("fuzz", std::string(reinterpret_cast<const char*>(data), size));
    if (!parsed.script && parsed.error.rfind("fuzz:", 0) != 0) __builtin_trap();
    return 0;
}
