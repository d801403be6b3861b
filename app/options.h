#pragma once
#include <optional>
#include <string>
#include <vector>

// What the command line asked for. Parsing never exits; `error` says what was wrong.
struct AppOptions {
    bool help = false;
    bool headless = false;
    bool summary = false;
    bool software = false;   // software renderer also in a window
    bool fullscreen = false; // start in fullscreen (F11 or Alt+Enter toggles)
    bool mute = false;       // no sound device
    std::string screenshot;  // PNG of the final frame, when set
    int width = 0, height = 0; // --size: window or offscreen size in pixels; 0 keeps the default
    std::string scene = "Menu";
    bool sceneGiven = false; // --scene was on the command line
    std::string dataDir;
    std::string prefsDir;
    std::optional<long long> frames;
    std::optional<double> seconds;
    unsigned long long seed = 1;
    std::string intent;
    std::optional<int> level; // start this level as if the one before had been won
    std::string lang;         // "ru" or "en"; empty: the system's language
    std::string commands;     // player commands to replay (JSON lines)
    std::string record;       // where to write the player commands of this run
    bool autoplay = false;    // the computer plays the player's side
    std::string autoplayStyle = "full"; // "full" or "cheap"
    bool phone = false;      // --phone: a phone-shaped window with a safe-area margin
    bool touch = false;      // --touch: touches only, the mouse ignored
    std::string inputScript; // window events to push at given frames (tests)
    std::string error;
};

// The scene to open: "Level" for a level run without --scene.
AppOptions ParseOptions(const std::vector<std::string>& args);
const char* UsageText();
