#pragma once
// Scripts: how tests play the real program, one line a step.
//
//     wait 1.5
//     until scene MainMenu
//     tap /Canvas/ParkButton
//     print Player
//     look VoiceOver_AudioSource
//
// '#' starts a comment. OBJECT is a name or a '/' path, to the end of the line.

#include <optional>
#include <string>
#include <vector>

namespace app {

struct ScriptLine {
    enum class Kind {
        Wait,
        UntilScene,
        UntilActive,
        UntilGone,
        Hold,
        Axis,
        TapObject,
        TapPoint,
        Point,
        Slide,
        Grant,
        Print,
        PrintObject,
        Look,
        Screenshot
    };
    Kind kind;
    int number;        ///< line in the file, from 1
    std::string text;  ///< OBJECT, NAME, PERMISSION, FILE or axis name
    std::vector<std::string> keys;
    float a = 0, b = 0;  ///< seconds, value, fraction, or x and y
};

struct Script {
    std::string file;
    std::vector<ScriptLine> lines;
};

/// The script, or the reason it cannot run: "file:line: reason".
struct ParsedScript {
    std::optional<Script> script;
    std::string error;
};

/// Seconds: a longer `wait` is refused, as its frames would not fit a count.
constexpr int kLongestWait = 24 * 60 * 60;

ParsedScript ParseScript(const std::string& file, const std::string& text);
bool IsScriptKey(const std::string& key);

}  // namespace app
