#pragma once
// The engine's log: info, warnings and errors, to standard error and to whoever listens.
//
// A message is text, never a format: names from content may hold braces. Use the `fmt` forms with a literal
// format string to build one.

#include <array>
#include <functional>
#include <string>
#include <string_view>

#include <fmt/core.h>

namespace engine {

enum class LogLevel { Info, Warning, Error };

class Log {
public:
    using Sink = std::function<void(LogLevel, std::string_view)>;

    void Write(LogLevel level, std::string_view message);
    void Info(std::string_view message) { Write(LogLevel::Info, message); }
    void Warning(std::string_view message) { Write(LogLevel::Warning, message); }
    void Error(std::string_view message) { Write(LogLevel::Error, message); }

    template <class... A>
    void Info(fmt::format_string<A...> f, A&&... a) {
        Write(LogLevel::Info, fmt::format(f, std::forward<A>(a)...));
    }
    template <class... A>
    void Warning(fmt::format_string<A...> f, A&&... a) {
        Write(LogLevel::Warning, fmt::format(f, std::forward<A>(a)...));
    }
    template <class... A>
    void Error(fmt::format_string<A...> f, A&&... a) {
        Write(LogLevel::Error, fmt::format(f, std::forward<A>(a)...));
    }

    /// Replaces the listener; messages still go to standard error while `echo` is on.
    void SetSink(Sink sink) { sink_ = std::move(sink); }
    bool echo = true;
    int Count(LogLevel level) const { return counts_[static_cast<int>(level)]; }

private:
    Sink sink_;
    std::array<int, 3> counts_{};
};

}  // namespace engine
