/*
 * Parses script text into ScriptLine records without touching the engine, so a mistake anywhere is
 * found before the first step runs. ParseScript walks the text line by line, strips comments and
 * blanks, splits off the verb and lets that verb's branch check its arguments and fill in the
 * kind, text, keys and numbers. The first bad line ends the parse with its file and line number,
 * and no partial script is returned.
 */
#include "app/script.hpp"

#include <charconv>
#include <cmath>
#include <sstream>

#include <fmt/format.h>

namespace app {

namespace {

// Strips '\r' as well, so files with Windows line endings parse the same. A blank string gives an
// empty one.
std::string Trim(const std::string& s) {
    const auto b = s.find_first_not_of(" \t\r");
    if (b == std::string::npos) return {};
    const auto e = s.find_last_not_of(" \t\r");
    return s.substr(b, e - b + 1);
}

// The whole word must be a number: "1.5s" fails because parsing stops at the s. from_chars also
// reads "inf" and "nan", hence the isfinite test.
bool ToFloat(const std::string& word, float& out) {
    const char* end = word.data() + word.size();
    auto [p, ec] = std::from_chars(word.data(), end, out);
    return ec == std::errc() && p == end && std::isfinite(out);
}

}  // namespace

// Names are case-sensitive: "A" and "Mouse4" pass, "a" and "Mouse5" do not.
bool IsScriptKey(const std::string& key) {
    if (key.size() == 1) return (key[0] >= 'A' && key[0] <= 'Z') || (key[0] >= '0' && key[0] <= '9');
    if (key == "Space" || key == "LeftShift" || key == "LeftControl") return true;
    return key.size() == 6 && key.starts_with("Mouse") && key[5] >= '0' && key[5] <= '4';
}

ParsedScript ParseScript(const std::string& file, const std::string& text) {
    Script script{file, {}};
    std::istringstream in(text);
    std::string raw;
    int number = 0;
    while (std::getline(in, raw)) {
        // Counted before blank and comment lines are skipped, so the numbers in messages match the
        // file.
        ++number;
        std::string line = raw;
        // A '#' cuts the line wherever it stands, even inside a name, so an object with '#' in its
        // name cannot be written in a script.
        if (auto hash = line.find('#'); hash != std::string::npos) line.resize(hash);
        line = Trim(line);
        if (line.empty()) continue;
        auto fail = [&](const std::string& reason) {
            return ParsedScript{std::nullopt, fmt::format("{}:{}: {}", file, number, reason)};
        };
        const auto space = line.find_first_of(" \t");
        const std::string verb = line.substr(0, space);
        const std::string rest = space == std::string::npos ? std::string{} : Trim(line.substr(space + 1));
        std::istringstream words(rest);
        std::vector<std::string> w;
        for (std::string x; words >> x;) w.push_back(x);
        // The kind starts as Wait, which is why the wait branch sets none; the other branches must
        // set their own.
        ScriptLine l{ScriptLine::Kind::Wait, number, {}, {}, 0, 0};
        if (verb == "wait") {
            if (w.size() != 1 || !ToFloat(w[0], l.a) || l.a < 0) return fail("wait takes a number of seconds");
            if (l.a > kLongestWait) return fail(fmt::format("wait takes at most a day: {} seconds", kLongestWait));
        } else if (verb == "until") {
            const std::string what = w.empty() ? "" : w[0];
            // Taken from `rest`, not from w[1], so that names keep their spaces: "active Big Tree"
            // less the 6 characters of "active" trims to "Big Tree".
            const std::string object = w.size() < 2 ? "" : Trim(rest.substr(what.size()));
            if (object.empty()) return fail("until takes 'scene NAME', 'active OBJECT' or 'gone OBJECT'");
            if (what == "scene")
                l.kind = ScriptLine::Kind::UntilScene;
            else if (what == "active")
                l.kind = ScriptLine::Kind::UntilActive;
            else if (what == "gone")
                l.kind = ScriptLine::Kind::UntilGone;
            else
                return fail("until takes 'scene NAME', 'active OBJECT' or 'gone OBJECT'");
            l.text = object;
        } else if (verb == "hold") {
            l.kind = ScriptLine::Kind::Hold;
            // A bare `hold` is valid and leaves the list empty, so ProgramHost::Hold sets no keys
            // as held.
            for (const std::string& k : w) {
                if (!IsScriptKey(k))
                    return fail(
                        fmt::format("unknown key '{}': keys are A-Z, 0-9, Space, LeftShift, LeftControl and "
                                    "Mouse0-Mouse4",
                                    k));
                l.keys.push_back(k);
            }
        } else if (verb == "axis") {
            l.kind = ScriptLine::Kind::Axis;
            if (w.size() < 2 || !ToFloat(w[0], l.a)) return fail("axis takes a value and an axis name");
            l.text = Trim(rest.substr(w[0].size()));
        } else if (verb == "tap") {
            // Two numbers make a point and anything else an object: "tap 640 360" is a point, "tap
            // 3 Trees" an object. In the second case `a` has already become 3, so readers must go
            // by the kind. An object named by two numbers can be tapped only through a path.
            if (w.size() == 2 && ToFloat(w[0], l.a) && ToFloat(w[1], l.b)) {
                l.kind = ScriptLine::Kind::TapPoint;
            } else if (!rest.empty()) {
                l.kind = ScriptLine::Kind::TapObject;
                l.text = rest;
            } else {
                return fail("tap takes an object or a point X Y");
            }
        } else if (verb == "point") {
            l.kind = ScriptLine::Kind::Point;
            if (w.size() != 2 || !ToFloat(w[0], l.a) || !ToFloat(w[1], l.b)) return fail("point takes X Y");
        } else if (verb == "slide") {
            l.kind = ScriptLine::Kind::Slide;
            // Unlike the point verbs, the range is checked here, since a fraction means the same
            // on a screen of any size. Both 0 and 1 are allowed.
            if (w.size() < 2 || !ToFloat(w[0], l.a) || l.a < 0 || l.a > 1)
                return fail("slide takes a fraction from 0 to 1 and an object");
            l.text = Trim(rest.substr(w[0].size()));
        } else if (verb == "grant") {
            l.kind = ScriptLine::Kind::Grant;
            if (w.size() != 1 || (w[0] != "camera" && w[0] != "storage"))
                return fail("grant takes a permission: camera or storage");
            l.text = w[0];
        } else if (verb == "print") {
            // The one verb whose argument is optional, so an empty rest picks another kind instead
            // of failing.
            l.kind = rest.empty() ? ScriptLine::Kind::Print : ScriptLine::Kind::PrintObject;
            l.text = rest;
        } else if (verb == "look") {
            l.kind = ScriptLine::Kind::Look;
            if (rest.empty()) return fail("look takes an object");
            l.text = rest;
        } else if (verb == "screenshot") {
            l.kind = ScriptLine::Kind::Screenshot;
            if (rest.empty()) return fail("screenshot takes a file name");
            l.text = rest;
        } else {
            return fail(fmt::format("unknown line '{}'", verb));
        }
        script.lines.push_back(std::move(l));
    }
    return {std::move(script), {}};
}

}  // namespace app
