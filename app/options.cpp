/*
 * Turns the command line into an AppOptions in one pass from left to right. Each option sets a
 * switch or takes the argument after it, and numbers must pass ParseNumber whole. The first
 * mistake fills `error` and ends the pass, so a caller has to look at `error` before using the
 * other fields. When an option is repeated, the later one wins. The default scene of a level run
 * is settled after the pass, since it depends on two options that can come in either order.
 */
#include "options.h"

#include "core/game_control.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace {
// Accepts a string only when the number uses all of it: "12" passes, while "12x" stops at the x
// and fails. Empty text, leading spaces, a leading plus sign and values too large for T fail as
// well. The decimal separator is a point whatever the locale.
template <class T> bool ParseNumber(const std::string& s, T& out) {
    const char* b = s.data();
    const char* e = b + s.size();
    auto r = std::from_chars(b, e, out);
    return r.ec == std::errc() && r.ptr == e;
}
} // namespace

// The defaults named in this text are written by hand and set elsewhere, such as the seed in
// AppOptions and the hour of game time in ZorvMain; change them together.
const char* UsageText() {
    return "usage: zorv [options]\n"
           "  --help               this text\n"
           "  --headless           no window; frames advance by a fixed simulated time\n"
           "  --screenshot FILE    write the final frame as PNG (also headless, drawn offscreen)\n"
           "  --size WxH           window (or headless picture) size in pixels, e.g. 800x600\n"
           "  --software           use the software renderer in the window too\n"
           "  --fullscreen         start fullscreen (F11 or Alt+Enter switches)\n"
           "  --mute               no sound\n"
           "  --scene NAME         scene to open (data/scenes/NAME.json), default Menu (Level with --level)\n"
           "  --frames N           stop after N frames\n"
           "  --seconds S          stop after S seconds of game time (headless); a level run stops\n"
           "                       at the level's end, or after an hour of game time without --seconds\n"
           "  --seed N             seed of the game's random generator, default 1\n"
           "  --level N            start level N as if level N-1 had just been won (nothing is stored)\n"
           "  --commands FILE      replay the player commands of FILE (JSON lines)\n"
           "  --record FILE        write every player command of this run to FILE (replay with --commands)\n"
           "  --lang ru|en         language of the game's texts (default: the system's)\n"
           "  --prefs DIR          folder of the saved preferences (default: the user's preference folder)\n"
           "  --data DIR           folder of the game data (default: the installed data)\n"
           "  --intent TEXT        intent data of the notification that opened the game\n"
           "  --summary            print a one-line JSON summary at the end\n"
           "  --autoplay [STYLE]   the computer plays the player's side; STYLE full (default) or cheap\n"
           "                       (only ever the cheapest card on offer)\n"
           "  --autoplay-style S   the same as --autoplay S\n"
           "  --phone [WxH]        a phone's screen: 2340x1080 (or 1600x720, 1280x720) shrunk to fit the\n"
           "                       display, with a notch-sized safe margin at both short edges\n"
           "  --touch              play as on a phone: the mouse is ignored, only touches point\n"
           "  --input-script FILE  push the window events of FILE (\"at frame N: background\", ...)\n";
}

// Nothing is printed here and --help does not end the pass, so "--help --bogus" comes back with
// both `help` and `error` set, and ZorvMain reports the error first.
AppOptions ParseOptions(const std::vector<std::string>& args) {
    AppOptions o;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Moves `i` on to the next argument and returns it, or sets `error` and returns null at
        // the end of the list. The argument is taken whatever it looks like, even with leading
        // dashes. `a` refers to the element itself, so it still names the option after `i` has
        // moved.
        auto value = [&](const char* what) -> const std::string* {
            if (i + 1 >= args.size()) {
                o.error = a + " needs " + what;
                return nullptr;
            }
            return &args[++i];
        };
        if (a == "--help" || a == "-h") {
            o.help = true;
        } else if (a == "--headless") {
            o.headless = true;
        } else if (a == "--summary") {
            o.summary = true;
        } else if (a == "--software") {
            o.software = true;
        } else if (a == "--fullscreen") {
            o.fullscreen = true;
        } else if (a == "--mute") {
            o.mute = true;
        } else if (a == "--screenshot") {
            if (auto v = value("a file name")) {
                o.screenshot = *v;
            }
        } else if (a == "--size") {
            if (auto v = value("a size such as 800x600")) {
                int w = 0, h = 0;
                char x = 0;
                // All three conversions have to succeed: "800x600" gives 800, 'x' and 600, while
                // "800" alone gives one and is refused. The smallest size taken is 160x120 and the
                // largest 8192 on either side.
                if (std::sscanf(v->c_str(), "%d%c%d", &w, &x, &h) == 3 && (x == 'x' || x == 'X') && w >= 160 &&
                    h >= 120 && w <= 8192 && h <= 8192) {
                    o.width = w;
                    o.height = h;
                } else {
                    o.error = "--size needs WxH, e.g. 800x600";
                }
            }
        } else if (a == "--phone") {
            // A phone's screen: the reference 2340x1080, or one of the smaller common ones when named.
            o.phone = true;
            // Writes the same fields as --size, so whichever of the two comes later decides the
            // size.
            o.width = 2340;
            o.height = 1080;
            // The size is optional: an argument starting with "--" is left for the next round.
            // "--phone --mute" keeps 2340x1080, whereas "--phone 800x600" takes the size and
            // reports it as an error.
            if (i + 1 < args.size() && args[i + 1].rfind("--", 0) != 0) {
                const std::string& v = args[++i];
                // The branch is empty because these numbers are already set above; without it the
                // default size, when named, would be refused.
                if (v == "2340x1080") {
                } else if (v == "1600x720") {
                    o.width = 1600, o.height = 720;
                } else if (v == "1280x720") {
                    o.width = 1280, o.height = 720;
                } else {
                    o.error = "--phone takes 2340x1080, 1600x720 or 1280x720, not \"" + v + "\"";
                }
            }
        } else if (a == "--touch") {
            o.touch = true;
        } else if (a == "--input-script") {
            if (auto v = value("a file name")) {
                o.inputScript = *v;
            }
        } else if (a == "--scene") {
            if (auto v = value("a scene name")) {
                o.scene = *v;
                o.sceneGiven = true;
            }
        } else if (a == "--commands") {
            if (auto v = value("a file name")) {
                o.commands = *v;
            }
        } else if (a == "--record") {
            if (auto v = value("a file name")) {
                o.record = *v;
            }
        } else if (a == "--autoplay") {
            o.autoplay = true;
            // Takes the next argument only if it is one of the two styles. Anything else is read
            // as an option of its own, so "--autoplay fast" ends with "fast" as an unknown option.
            if (i + 1 < args.size() && (args[i + 1] == "full" || args[i + 1] == "cheap")) {
                o.autoplayStyle = args[++i];
            }
        } else if (a == "--autoplay-style") {
            // When the value is absent `v` is null and both branches are skipped, which keeps the
            // message set by `value`. The options below that check their value follow the same
            // pattern.
            if (auto v = value("full or cheap"); v && *v != "full" && *v != "cheap") {
                o.error = "--autoplay-style needs full or cheap, not \"" + *v + "\"";
            } else if (v) {
                o.autoplay = true;
                o.autoplayStyle = *v;
            }
        } else if (a == "--data") {
            if (auto v = value("a folder")) {
                o.dataDir = *v;
            }
        } else if (a == "--prefs") {
            if (auto v = value("a folder")) {
                o.prefsDir = *v;
            }
        } else if (a == "--intent") {
            if (auto v = value("a text")) {
                o.intent = *v;
            }
        } else if (a == "--frames") {
            long long n = 0;
            // 0 is allowed and differs from leaving the option out, because `frames` is an
            // optional.
            if (auto v = value("a number"); v && (!ParseNumber(*v, n) || n < 0)) {
                o.error = "--frames needs a whole number >= 0, not \"" + *v + "\"";
            } else if (v) {
                o.frames = n;
            }
        } else if (a == "--seconds") {
            double s = 0;
            // ParseNumber accepts "nan" and "inf" for a double. The negated comparison catches
            // NaN, for which s >= 0 is false, and isfinite catches infinity.
            if (auto v = value("a number"); v && (!ParseNumber(*v, s) || !(s >= 0) || !std::isfinite(s))) {
                o.error = "--seconds needs a number >= 0, not \"" + *v + "\"";
            } else if (v) {
                o.seconds = s;
            }
        } else if (a == "--level") {
            int n = 0;
            // The upper bound comes from GameControl, so the check and its message follow when the
            // number of levels changes.
            if (auto v = value("a level number");
                v && (!ParseNumber(*v, n) || n < 1 || n > ZORV::GameControl::kMaxLevel)) {
                o.error = "--level needs a whole number from 1 to " + std::to_string(ZORV::GameControl::kMaxLevel) +
                          ", not \"" + *v + "\"";
            } else if (v) {
                o.level = n;
            }
        } else if (a == "--lang") {
            if (auto v = value("ru or en"); v && *v != "ru" && *v != "en") {
                o.error = "--lang needs ru or en, not \"" + *v + "\"";
            } else if (v) {
                o.lang = *v;
            }
        } else if (a == "--seed") {
            unsigned long long s = 0;
            // No range test is needed: the type is unsigned, and from_chars then refuses a minus
            // sign, so "-1" fails to parse.
            if (auto v = value("a number"); v && !ParseNumber(*v, s)) {
                o.error = "--seed needs a whole number >= 0, not \"" + *v + "\"";
            } else if (v) {
                o.seed = s;
            }
        } else {
            o.error = "unknown option \"" + a + "\" (see --help)";
        }
        // Stopping at once keeps a later argument from replacing the first message.
        if (!o.error.empty()) {
            break;
        }
    }
    // Done after the loop so that order does not matter: "--level 3 --scene Menu" and "--scene
    // Menu --level 3" both open Menu, while "--level 3" alone opens Level.
    if (o.error.empty() && o.level && !o.sceneGiven) {
        o.scene = "Level";
    }
    return o;
}
