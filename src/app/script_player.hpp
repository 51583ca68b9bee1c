#pragma once
// Plays a script against the running program on a fixed clock of one frame per 1/60 s (or the target frame rate).

#include <cstdio>
#include <functional>
#include <string>

#include "app/script.hpp"

namespace engine {
class Engine;
}

namespace app {

/// What a script needs beyond the engine: input, the pointer and the picture. Each returns an error, or "".
class ScriptHost {
public:
    virtual ~ScriptHost() = default;
    virtual std::string Hold(const std::vector<std::string>& keys) = 0;
    virtual std::string Axis(const std::string& name, float value) = 0;
    virtual std::string TapObject(const std::string& object) = 0;
    virtual std::string TapPoint(float x, float y) = 0;
    virtual std::string Point(float x, float y) = 0;
    virtual std::string Slide(const std::string& object, float fraction) = 0;
    virtual std::string Screenshot(const std::string& file) = 0;
};

class ScriptPlayer {
public:
    using RunFrame = std::function<void()>;
    ScriptPlayer(engine::Engine& engine, Script script, RunFrame runFrame, ScriptHost* host, std::FILE* out = stdout);
    /// Plays every line; false, with "file:line: reason" on standard error, when one fails.
    bool Play();
    /// Seconds of game time that `until` waits before it fails.
    static constexpr float kUntilLimit = 120;

private:
    bool Step(const ScriptLine& line, std::string& error);
    void Frames(int count);

    engine::Engine& engine_;
    Script script_;
    RunFrame runFrame_;
    ScriptHost* host_;
    std::FILE* out_;
};

/// The `print` line: the active scene, the time and every root object.
std::string DescribeScene(engine::Engine& engine);
/// The `print OBJECT` line; empty when there is no such object.
std::string DescribeObject(engine::Engine& engine, const std::string& object);
/// The `look OBJECT` line when there is no such active object: the scene, the time and `absent`, the object asked for.
std::string DescribeAbsence(engine::Engine& engine, const std::string& object);

}  // namespace app
