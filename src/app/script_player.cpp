/*
 * Plays a parsed script against the engine and prints what it finds as single lines of JSON. Play
 * hands each line to Step, which runs frames through the runFrame_ callback, reads or answers
 * something in the engine, or passes the line on to the ScriptHost. Failure travels as text: the
 * host returns a message, Step leaves it in `error`, and Play writes it with file and line number
 * and stops. Waiting is measured on the engine's unscaled clock, so it relies on runFrame_ to move
 * that clock on. A quit request ends the script early and still counts as success.
 */
#include "app/script_player.hpp"

#include <cmath>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/device/device.hpp"
#include "engine/scene/engine.hpp"
#include "engine/scene/scene_manager.hpp"
#include "engine/scene/scene_reader.hpp"

namespace app {

using json = nlohmann::ordered_json;

namespace {

// Each float goes through its shortest decimal text, as a float stored directly would widen to a
// double and print 0.1 as 0.10000000149011612. The components must be finite, because "nan" and
// "inf" do not parse as JSON.
json Position(const engine::SceneObject& o) {
    const engine::Vector3 p = o.transform.Position();
    auto shortest = [](float v) { return json::parse(fmt::format("{}", v)); };
    return json::array({shortest(p.x), shortest(p.y), shortest(p.z)});
}

engine::SceneObject* FindAny(engine::Engine& engine, const std::string& name) { return engine.Find(name); }

}  // namespace

// Lists the roots of the loaded scenes first, then those of the persistent scene. Hidden roots are
// left out, while inactive ones stay in with `active` false.
std::string DescribeScene(engine::Engine& engine) {
    json roots = json::array();
    auto add = [&](const engine::Scene& scene) {
        for (const engine::SceneObject* r : scene.Roots())
            if (!r->IsHidden())
                roots.push_back({{"name", r->name}, {"active", r->ActiveSelf()}, {"position", Position(*r)}});
    };
    for (const auto& s : engine.Scenes().Loaded()) add(*s);
    add(engine.PersistentScene());
    json out = {{"scene", engine.Scenes().Active().Name()},
                {"time", json::parse(fmt::format("{}", engine.GetClock().Time()))},
                {"roots", std::move(roots)}};
    return out.dump();
}

// The ordered JSON type keeps keys as inserted, so scene and time lead and the object's own
// description follows. The empty result lets callers choose: `print` treats it as a failure,
// `look` prints an absence instead.
std::string DescribeObject(engine::Engine& engine, const std::string& object) {
    engine::SceneObject* o = FindAny(engine, object);
    if (!o) return {};
    o->transform.Expose();  // a bone is posed in its animation's arrays until something reads it
    json described = json::parse(engine::SceneReader::Describe(*o));
    json out = {{"scene", engine.Scenes().Active().Name()},
                {"time", json::parse(fmt::format("{}", engine.GetClock().Time()))}};
    for (auto& [k, v] : described.items()) out[k] = v;
    return out.dump();
}

std::string DescribeAbsence(engine::Engine& engine, const std::string& object) {
    const json out = {{"scene", engine.Scenes().Active().Name()},
                      {"time", json::parse(fmt::format("{}", engine.GetClock().Time()))},
                      {"absent", object}};
    return out.dump();
}

ScriptPlayer::ScriptPlayer(engine::Engine& engine, Script script, RunFrame runFrame, ScriptHost* host, std::FILE* out)
    : engine_(engine), script_(std::move(script)), runFrame_(std::move(runFrame)), host_(host), out_(out) {}

// A quit request cuts the run short, and a count of zero or less runs no frame.
void ScriptPlayer::Frames(int count) {
    for (int i = 0; i < count && !engine_.QuitRequested(); ++i) runFrame_();
}

bool ScriptPlayer::Play() {
    for (const ScriptLine& line : script_.lines) {
        if (engine_.QuitRequested()) break;
        std::string error;
        if (!Step(line, error)) {
            std::fprintf(stderr, "%s:%d: %s\n", script_.file.c_str(), line.number, error.c_str());
            return false;
        }
    }
    return true;
}

bool ScriptPlayer::Step(const ScriptLine& line, std::string& error) {
    using K = ScriptLine::Kind;
    // Guards the lines that go to the host; without one the line fails with a message instead of
    // calling through a null pointer.
    auto needHost = [&]() {
        if (host_) return true;
        error = "this line needs input and drawing, which this build lacks";
        return false;
    };
    // Tests the condition before the first frame, so one that already holds costs no frame. A quit
    // request returns true; Play then stops at its own check before the next line.
    auto until = [&](auto holds, const char* what) {
        const float limit = engine_.GetClock().UnscaledTime() + kUntilLimit;
        while (!holds()) {
            if (engine_.QuitRequested()) return true;
            if (engine_.GetClock().UnscaledTime() >= limit) {
                error = fmt::format("waited {} s {}", kUntilLimit, what);
                return false;
            }
            runFrame_();
        }
        return true;
    };
    switch (line.kind) {
        case K::Wait:
            // Seconds become frames at 60 a second, rounded to the nearest: 0.5 gives 30, and 0.01
            // gives 0.6, hence 1.
            Frames(static_cast<int>(std::lround(line.a * 60.0f)));
            return true;
        case K::UntilScene:
            return until(
                [&] { return engine_.Scenes().Active().Name() == line.text && !engine_.Scenes().HasPending(); },
                fmt::format("for scene '{}'", line.text).c_str());
        case K::UntilActive:
            return until([&] { return FindAny(engine_, line.text) != nullptr; },
                         fmt::format("for '{}' to be active", line.text).c_str());
        case K::UntilGone:
            return until([&] { return FindAny(engine_, line.text) == nullptr; },
                         fmt::format("for '{}' to be gone", line.text).c_str());
        case K::Grant: {
            // Any text other than "camera" selects the storage permission.
            const std::string_view name =
                line.text == "camera" ? engine::kCameraPermission : engine::kStoragePermission;
            engine_.Get<engine::Device>().Answer(name, true);
            return true;
        }
        case K::Print:
            std::fprintf(out_, "%s\n", DescribeScene(engine_).c_str());
            // Flushed at once, so that whoever reads the output through a pipe gets the line
            // before the script goes on.
            std::fflush(out_);
            return true;
        case K::PrintObject: {
            const std::string text = DescribeObject(engine_, line.text);
            if (text.empty()) {
                error = fmt::format("no active object '{}'", line.text);
                return false;
            }
            std::fprintf(out_, "%s\n", text.c_str());
            std::fflush(out_);
            return true;
        }
        case K::Look: {
            std::string text = DescribeObject(engine_, line.text);
            if (text.empty()) text = DescribeAbsence(engine_, line.text);
            std::fprintf(out_, "%s\n", text.c_str());
            std::fflush(out_);
            return true;
        }
        case K::Hold:
            if (!needHost()) return false;
            error = host_->Hold(line.keys);
            break;
        case K::Axis:
            if (!needHost()) return false;
            error = host_->Axis(line.text, line.a);
            break;
        case K::TapObject:
            if (!needHost()) return false;
            error = host_->TapObject(line.text);
            break;
        case K::TapPoint:
            if (!needHost()) return false;
            error = host_->TapPoint(line.a, line.b);
            break;
        case K::Point:
            if (!needHost()) return false;
            error = host_->Point(line.a, line.b);
            break;
        case K::Slide:
            if (!needHost()) return false;
            error = host_->Slide(line.text, line.a);
            break;
        case K::Screenshot:
            if (!needHost()) return false;
            error = host_->Screenshot(line.text);
            break;
    }
    // Host lines arrive here through `break`; an empty message means that the call succeeded.
    return error.empty();
}

}  // namespace app
