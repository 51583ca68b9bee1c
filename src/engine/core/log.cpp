/*
 * Counts a message under its level, echoes it if asked, then passes it to the sink.
 */
#include "engine/core/log.hpp"

#include <cstdio>

namespace engine {

void Log::Write(LogLevel level, std::string_view message) {
    ++counts_[static_cast<int>(level)];
    if (echo) {
        static constexpr const char* kPrefix[] = {"info", "warning", "error"};
        // The explicit length is needed because a string_view may lack a terminating null.
        std::fprintf(stderr, "%s: %.*s\n", kPrefix[static_cast<int>(level)], static_cast<int>(message.size()),
                     message.data());
    }
    if (sink_) sink_(level, message);
}

}  // namespace engine
