/*
 * Turns the program's arguments into an AppOptions by way of one table: a row holds an option's
 * spelling, the look of its value, its help text and a function that checks and stores the value.
 * ParseCommandLine starts from the defaults, finds the row for each argument and runs it in the
 * order typed, stopping at the first error. CommandLineHelp prints the same table, so a new row is
 * both accepted and listed. Files and folders are only noted here, not opened.
 */
#include "platform/app/CommandLine.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <string_view>

#include "platform/app/Watch.h"
#include "platform/core/TypeInfo.h"

#ifndef KORAVEN_DEFAULT_ASSETS
#define KORAVEN_DEFAULT_ASSETS "assets"
#endif
#ifndef KORAVEN_DEFAULT_PREVIEWS
#define KORAVEN_DEFAULT_PREVIEWS "previews"
#endif
#ifndef KORAVEN_DEFAULT_CONFIG
#define KORAVEN_DEFAULT_CONFIG "config/settings.json"
#endif

namespace {

// Reads the whole text as one number: from_chars stops at the first character it cannot use, so
// "12x" leaves ptr short of last and fails, and a number too large for T is reported in ec. A
// failed call may still have written to out (12 in that example), so a caller must give up on
// false.
template <class T>
bool ParseNumber(const std::string& text, T& out) {
    const char* first = text.data();
    const char* last = text.data() + text.size();
    // from_chars accepts no plus sign, so one is skipped: "+5" reads as 5, while "+" alone leaves
    // nothing to read and fails.
    if (first != last && *first == '+') ++first;
    const auto [ptr, ec] = std::from_chars(first, last, out);
    return ec == std::errc() && ptr == last && first != last;
}

// With the smallest --dt this makes 1e7 / 1e-4 = 1e11 frames, more than 32 bits hold, so a count
// worked out from the two needs a 64-bit type.
constexpr float kMaxSeconds = 1e7f;  ///< s, about 115 days
constexpr float kMinDt = 1e-4f;      ///< s, ten thousand frames a second

// One row of the table. A non-null value makes the parser demand a value, and an empty string from
// apply means success; other text is put after "NAME expects" in the error.
struct Option {
    const char* name;
    const char* value;  ///< what the value looks like, null for a flag
    const char* help;
    /// Applies the value; returns what was expected when it does not fit.
    std::function<std::string(AppOptions&, const std::string&)> apply;
};

// Shared by the rows without a value. It can only switch a member on, so repeating a flag changes
// nothing.
std::string Flag(bool AppOptions::*member, AppOptions& o) {
    o.*member = true;
    return {};
}

const std::vector<Option>& Options() {
    // Built on the first call and kept until exit, so the pointers FindOption returns stay valid.
    // The order of the rows is the order of the help text.
    static const std::vector<Option> options = {
        {"--headless", nullptr, "no window, no audio device; fixed frame time",
         [](AppOptions& o, const std::string&) { return Flag(&AppOptions::headless, o); }},
        {"--frames", "F", "run F frames, then exit 0",
         [](AppOptions& o, const std::string& v) -> std::string {
             // The default -1 (no limit) cannot be typed, while 0 is a real limit of no frames.
             if (!ParseNumber(v, o.frames) || o.frames < 0)
                 return "a whole number of frames (0 or more)";
             return {};
         }},
        {"--seconds", "S", "run S seconds (game frames of --dt when headless), then exit 0",
         [](AppOptions& o, const std::string& v) -> std::string {
             // Bounded so that seconds / --dt is a frame count a run can reach (far
             // beyond it, the count would overflow into "no limit").
             if (!ParseNumber(v, o.seconds) || !(o.seconds >= 0.0f && o.seconds <= kMaxSeconds))
                 return "a number of seconds from 0 to 10000000";
             return {};
         }},
        {"--dt", "SECONDS", "frame time of headless runs (default 1/60)",
         [](AppOptions& o, const std::string& v) -> std::string {
             // The range is tested as a negated "inside" because from_chars also reads "nan",
             // which fails every comparison: testing for "below or above" would let it through.
             // --seconds does the same.
             if (!ParseNumber(v, o.dt) || !(o.dt >= kMinDt && o.dt <= 1.0f / 3.0f))
                 return "a frame time in seconds, from 0.0001 to 1/3";
             return {};
         }},
        {"--scene", "N", "start at scene N of the build list (default 0, the main menu)",
         [](AppOptions& o, const std::string& v) -> std::string {
             // Only the lower bound can be checked here, as the length of the build list is not
             // known to the parser.
             if (!ParseNumber(v, o.scene) || o.scene < 0) return "a scene index (0 or more)";
             return {};
         }},
        {"--scene-file", "FILE", "start with a scene file outside the build list",
         [](AppOptions& o, const std::string& v) -> std::string {
             if (v.empty()) return "a scene file";
             o.sceneFile = v;
             return {};
         }},
        {"--demo", nullptr, "play the recorded demo drive",
         [](AppOptions& o, const std::string&) { return Flag(&AppOptions::demo, o); }},
        {"--seed", "N", "seed of the random numbers (default 1)",
         [](AppOptions& o, const std::string& v) -> std::string {
             // No range check is needed: for an unsigned type from_chars takes no minus sign, so
             // "-1" already fails.
             if (!ParseNumber(v, o.seed)) return "a whole number 0 or more";
             return {};
         }},
        {"--input", "FILE", "scripted input, JSON lines",
         [](AppOptions& o, const std::string& v) -> std::string {
             if (v.empty()) return "an input script file";
             o.inputFile = v;
             return {};
         }},
        {"--profile-dir", "DIR", "folder of the settings store",
         [](AppOptions& o, const std::string& v) -> std::string {
             if (v.empty()) return "a folder";
             o.profileDir = v;
             return {};
         }},
        {"--set", "KEY=VALUE", "pre-seed a settings-store key (int, float or string as typed)",
         [](AppOptions& o, const std::string& v) -> std::string {
             // Splits at the first equals sign, so "a=b=c" is key "a" with value "b=c". An empty
             // value is allowed, an empty key is not.
             const std::size_t eq = v.find('=');
             if (eq == std::string::npos || eq == 0) return "KEY=VALUE";
             // Keys and values end up in the profile and the report, which hold UTF-8.
             if (!IsValidUtf8(v)) return "KEY=VALUE in UTF-8 text";
             o.sets.emplace_back(v.substr(0, eq), v.substr(eq + 1));
             return {};
         }},
        {"--report", "FILE", "JSON summary at exit; \"-\" for stdout",
         [](AppOptions& o, const std::string& v) -> std::string {
             if (v.empty()) return "a file, or - for stdout";
             o.reportFile = v;
             return {};
         }},
        {"--trace", "FILE", "CSV of the watched values, one row per frame",
         [](AppOptions& o, const std::string& v) -> std::string {
             if (v.empty()) return "a file";
             o.traceFile = v;
             return {};
         }},
        {"--watch", "PATH", "watch Object/Path:Component.field (repeatable)",
         [](AppOptions& o, const std::string& v) -> std::string {
             if (!IsValidUtf8(v)) return "--watch expects a path in UTF-8 text";
             // Parsed only to reject a bad path at start-up with the parser's own message; the
             // text itself is what gets stored.
             Result<WatchPath> w = ParseWatchPath(v);
             if (!w) return w.error();
             o.watch.push_back(v);
             return {};
         }},
        {"--screenshot", "FRAME:FILE", "write a PNG after that frame (repeatable)",
         [](AppOptions& o, const std::string& v) -> std::string {
             // Splits at the first colon, so "120:out.png" is frame 120 and out.png, and the file
             // name may hold further colons. The tests run left to right, so substr is not reached
             // without a colon.
             const std::size_t colon = v.find(':');
             std::int64_t frame = -1;
             if (colon == std::string::npos || !ParseNumber(v.substr(0, colon), frame) ||
                 frame < 0 || colon + 1 == v.size())
                 return "FRAME:FILE.png, a frame number 0 or more and a file";
             o.screenshots.emplace_back(frame, v.substr(colon + 1));
             return {};
         }},
        {"--audio-out", "FILE.wav", "write the mixed sound of the run as a 16-bit WAV",
         [](AppOptions& o, const std::string& v) -> std::string {
             if (v.empty()) return "a file";
             o.audioOut = v;
             return {};
         }},
        {"--log", "FILE", "write log lines to a file as well as stderr",
         [](AppOptions& o, const std::string& v) -> std::string {
             if (v.empty()) return "a file";
             o.logFile = v;
             return {};
         }},
        {"--cartest", "CAR", "print the car's test figures as JSON (a flat test ground, headless)",
         [](AppOptions& o, const std::string& v) -> std::string {
             if (v.empty()) return "a car prefab name";
             o.cartest = v;
             // A side effect on another option: the car test runs without a window even when
             // --headless is not typed.
             o.headless = true;
             return {};
         }},
        {"--replay", "FILE", "play a recorded drive (the last one is in the profile folder)",
         [](AppOptions& o, const std::string& v) -> std::string {
             if (v.empty()) return "a replay file";
             o.replayFile = v;
             return {};
         }},
        {"--replay-controls", "FILE",
         "with --replay: the viewer's pause, speed, seeks, camera and pointer, as JSON lines",
         [](AppOptions& o, const std::string& v) -> std::string {
             if (v.empty()) return "a file of viewer controls";
             o.replayControlFile = v;
             return {};
         }},
        {"--gles", nullptr, "ask for an OpenGL ES 3.0 context",
         [](AppOptions& o, const std::string&) { return Flag(&AppOptions::gles, o); }},
        {"--fullscreen", nullptr, "start in full screen (F11 switches)",
         [](AppOptions& o, const std::string&) { return Flag(&AppOptions::fullscreen, o); }},
        {"--assets", "DIR",
         "folder of scenes/ and prefabs/ (default: the source tree's, or $KORAVEN_ASSETS)",
         [](AppOptions& o, const std::string& v) -> std::string {
             if (v.empty()) return "a folder";
             o.assetsDir = v;
             return {};
         }},
        {"--config", "FILE", "game settings (ad units, connectivity address, ad timings)",
         [](AppOptions& o, const std::string& v) -> std::string {
             if (v.empty()) return "a file";
             o.configFile = v;
             o.configGiven = true;
             return {};
         }},
        {"--size", "WxH", "window (or offscreen) size in pixels (default 1280x720)",
         [](AppOptions& o, const std::string& v) -> std::string {
             // Both numbers go into locals first, so a bad size leaves the options untouched. In
             // "800x600x2" the second part is "600x2", which ParseNumber refuses.
             const std::size_t x = v.find_first_of("xX");
             int w = 0;
             int h = 0;
             if (x == std::string::npos || !ParseNumber(v.substr(0, x), w) ||
                 !ParseNumber(v.substr(x + 1), h) || w < 64 || h < 64 || w > 16384 || h > 16384)
                 return "a size WxH in pixels, each from 64 to 16384 (1920x1080)";
             o.width = w;
             o.height = h;
             return {};
         }},
        {"--previews", "DIR", "folder of the track pictures on the menu's cards",
         [](AppOptions& o, const std::string& v) -> std::string {
             if (v.empty()) return "a folder";
             o.previewsDir = v;
             return {};
         }},
        {"--hide-ui", nullptr, "draw the 3D view without the on-screen UI (track pictures)",
         [](AppOptions& o, const std::string&) { return Flag(&AppOptions::hideUi, o); }},
        {"--view", "OBJECT", "draw from the camera on OBJECT instead of the main camera",
         [](AppOptions& o, const std::string& v) -> std::string {
             if (v.empty()) return "an object's name";
             o.viewObject = v;
             return {};
         }},
        {"--help", nullptr, "this text",
         [](AppOptions&, const std::string&) { return std::string(); }},
    };
    return options;
}

const Option* FindOption(std::string_view name) {
    for (const Option& o : Options())
        if (name == o.name) return &o;
    return nullptr;
}
}  // namespace

AppOptions DefaultOptions() {
    AppOptions o;
    const char* env = std::getenv("KORAVEN_ASSETS");
    // A variable that is set but empty counts as not set. --assets, applied later, replaces either
    // choice.
    o.assetsDir = env && *env ? env : KORAVEN_DEFAULT_ASSETS;
    o.configFile = KORAVEN_DEFAULT_CONFIG;
    o.previewsDir = KORAVEN_DEFAULT_PREVIEWS;
    return o;
}

// Since options apply in order, a later --dt replaces an earlier one, while --set, --watch and
// --screenshot add to their lists. On an error the partly filled options are dropped and the
// caller gets the message alone.
Result<CommandLine> ParseCommandLine(const std::vector<std::string>& args,
                                     const AppOptions& defaults) {
    CommandLine cl;
    cl.options = defaults;
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string name = args[i];
        std::string value;
        bool inlineValue = false;
        if (name.starts_with("--")) {
            const std::size_t eq = name.find('=');
            // Cuts at the first equals sign, so "--set=a=b" gives the name "--set" and the value
            // "a=b", which the row then splits again.
            if (eq != std::string::npos) {
                value = name.substr(eq + 1);
                name.resize(eq);
                // Kept apart from value being empty: "--report=" has an inline empty value for the
                // row to refuse, and must not swallow the next argument.
                inlineValue = true;
            }
        }
        const Option* option = FindOption(name);
        if (!option) {
            if (!name.starts_with("-"))
                return Error{"unexpected argument \"" + args[i] + "\" (see --help)"};
            return Error{"unknown option " + name + " (see --help)"};
        }
        if (option->value) {
            if (!inlineValue) {
                if (i + 1 >= args.size())
                    return Error{name + " needs a value: " + name + " " + option->value};
                // Takes the next argument whatever it starts with, so that "--report -" works and
                // "--frames -1" reaches the row's own check. The increment keeps the loop from
                // reading it again as an option.
                value = args[++i];
            }
        } else if (inlineValue) {
            return Error{name + " takes no value"};
        }
        // Parsing goes on after --help, so a bad option behind it is still an error.
        if (name == "--help") cl.help = true;
        const std::string expected = option->apply(cl.options, value);
        if (!expected.empty()) {
            // A watch path explains itself; other options say what they expect.
            if (name == "--watch") return Error{expected};
            return Error{name + " expects " + expected + ", not \"" + value + "\""};
        }
    }
    return cl;
}

std::string CommandLineHelp() {
    std::string text =
        "Koraven, a driving game.\n"
        "usage: koraven [options]\n"
        "  (no options)          open a window at the main menu\n";
    for (const Option& o : Options()) {
        std::string left = std::string("  ") + o.name;
        if (o.value) left += std::string(" ") + o.value;
        // Help texts line up at column 24: "  --frames F" has 12 characters and gets 12 spaces. A
        // left part of 24 or more, such as "  --replay-controls FILE", gets two spaces instead.
        if (left.size() < 24)
            left.resize(24, ' ');
        else
            left += "  ";
        text += left + o.help + "\n";
    }
    text +=
        "Exit status: 0 after a normal end, 1 when there is no display for a window,\n"
        "2 for a bad option or a scene that cannot be loaded at start-up.\n";
    return text;
}
