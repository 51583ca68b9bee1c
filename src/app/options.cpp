/*
 * Turns the command line into an Options value with CLI11, which converts and checks each argument
 * as it parses. The window size is the exception: it is read as text and split by hand once
 * parsing has succeeded. Help goes to standard output with status 0, mistakes go to standard error
 * with status 2, and an empty result tells main to carry on.
 */
#include "app/options.hpp"

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <string>

#include <CLI/CLI.hpp>

namespace app {

std::optional<int> ParseOptions(int argc, char** argv, Options& o) {
    CLI::App cli{"Velmora: a dinosaur park to explore, on foot, on the wing or on your table.", "velmora"};
    // Help shows the values `o` holds at this point as the defaults. `size` starts empty, so its
    // default is written out in its description instead.
    cli.option_defaults()->always_capture_default();
    std::string size;
    cli.add_option("--scene", o.scene, "Start in this scene instead of the first");
    cli.add_option("--size", size, "Window size, WxH (default 1280x720)");
    cli.add_flag("--fullscreen", o.fullscreen, "Fill the screen");
    cli.add_flag("--no-sound", o.noSound, "Play no sound");
    cli.add_option("--data-dir", o.dataDir, "Where preferences and saves go (default $XDG_DATA_HOME/velmora)");
    cli.add_option("--content", o.contentDir, "Use the content in this folder");
    // The checks run on the text, before it is converted, so that a bad value gets a sentence rather than a range.
    const auto wholeNumber = [](const char* what, std::uint64_t most) {
        return CLI::Validator(
            [what, most](std::string& text) {
                // An unsigned from_chars takes no sign, so "-1" fails at once; "12x" stops before
                // the x and fails the end test; a number too large for 64 bits comes back as an
                // error.
                std::uint64_t value = 0;
                const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
                const bool whole = error == std::errc{} && end == text.data() + text.size() && value <= most;
                return whole ? std::string{} : std::string(what);
            },
            "N");
    };
    cli.add_option("--memory", o.memoryMegabytes, "Pretend the device has this many megabytes of memory")
        ->check(wholeNumber("a whole number of megabytes, at least 0", std::numeric_limits<int>::max()));
    // "camera,storage" becomes two entries, each checked. DeniedPermissions takes whatever is not
    // "camera" for storage, so a misspelt name has to be stopped here.
    cli.add_option("--deny", o.deny, "Refuse these permissions: camera, storage")
        ->delimiter(',')
        ->check(CLI::IsMember({"camera", "storage"}));
    cli.add_option("--seed", o.seed, "Seed for random draws")
        ->check(wholeNumber("a whole number, at least 0", std::numeric_limits<std::uint64_t>::max()));
    cli.add_option("--script", o.script, "Play this script, then quit")->check(CLI::ExistingFile);
    cli.add_flag("--headless", o.headless, "Draw nothing and play no sound; needs no display");
    try {
        cli.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        std::printf("%s", cli.help().c_str());
        return 0;
    } catch (const CLI::ParseError& e) {
        std::fprintf(stderr, "velmora: %s\nRun 'velmora --help' for the options.\n", e.what());
        return 2;
    }
    if (!size.empty()) {
        int w = 0, h = 0;
        char x = 0, rest = 0;
        // The trailing %c catches leftovers: "1280x720" converts three items, "1280x720p" four and
        // "1280" one, so only exactly three will do.
        if (std::sscanf(size.c_str(), "%d%c%d%c", &w, &x, &h, &rest) != 3 || (x != 'x' && x != 'X') || w < 1 || h < 1 ||
            w > 16384 || h > 16384) {
            std::fprintf(stderr,
                         "velmora: --size: expected WIDTHxHEIGHT such as 1280x720, got '%s'\n"
                         "Run 'velmora --help' for the options.\n",
                         size.c_str());
            return 2;
        }
        o.width = w;
        o.height = h;
    }
    return std::nullopt;
}

}  // namespace app
