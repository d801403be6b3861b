// zorv: the game's run, from the command line to the last frame (desktop_main.cpp or a phone's entry calls
// it). Headless runs advance a fixed simulated frame time as fast as the machine
// allows and can print a one-line JSON summary of the end state.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>

#include "autoplay/autoplay.h"
#include "core/catalogue_check.h"
#include "core/game_control.h"
#include "core/system_language.h"
#include "core/tdsave.h"
#include "demo_components.h"
#include "lifecycle.h"
#include "options.h"
#include "platform/render/camera.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/sdl/sdl_backend.h"
#include "platform/sdl/sdl_input_script.h"
#include "platform/sdl/sdl_paths.h"
#include "screens/register.h"
#include "tutorials/register.h"
#include "summary.h"
#include "zorv_main.h"
#include "ui/command_runner.h"
#include "waves/spawn_manager.h"

namespace fs = std::filesystem;

namespace {

// Takes the first that applies: the --data folder, ZORV_DATA, the nearest folder above the
// executable that holds data/scenes, and last a "data" folder relative to the working directory.
// The first two are returned as given, so a wrong path shows up only when something is loaded from
// it.
fs::path FindDataDir(const std::string& given, const char* argv0) {
    if (!given.empty()) {
        return given;
    }
    if (const char* env = std::getenv("ZORV_DATA")) {
        return env;
    }
    std::error_code ec;
    // This link exists on Linux; where it cannot be resolved, argv[0] is made absolute against the
    // working directory instead.
    fs::path exe = fs::canonical("/proc/self/exe", ec);
    if (ec) {
        exe = fs::absolute(argv0, ec);
    }
    // For /a/build/zorv this tries /a/build/data and then /a/data; the root folder itself is not
    // tried.
    for (fs::path p = exe.parent_path(); !p.empty() && p != p.root_path(); p = p.parent_path()) {
        if (fs::exists(p / "data" / "scenes", ec)) {
            return p / "data";
        }
    }
    return "data";
}

// The platform's own preference folder comes first, then the XDG data folder, then its usual place
// under HOME. An environment variable that is set but empty counts as unset.
fs::path DefaultPrefsDir() {
    if (fs::path p = engine::PreferenceFolder("zorv"); !p.empty()) {
        return p;
    }
    if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x) {
        return fs::path(x) / "zorv";
    }
    if (const char* h = std::getenv("HOME"); h && *h) {
        return fs::path(h) / ".local" / "share" / "zorv";
    }
    return ".zorv";
}

} // namespace

// Returns 0 on success, 2 for bad options or unusable command, input script or record files, and 1
// when catalogues are missing, the scene does not open or a requested screenshot fails. Input
// files are read before the window opens, so a mistake in them ends the run early.
int ZorvMain(int argc, char** argv) {
    auto started = std::chrono::steady_clock::now();
    AppOptions opt = ParseOptions(std::vector<std::string>(argv + 1, argv + argc));
    if (!opt.error.empty()) {
        std::fprintf(stderr, "zorv: %s\n", opt.error.c_str());
        return 2;
    }
    if (opt.help) {
        std::fputs(UsageText(), stdout);
        return 0;
    }
    // A bad command file stops the run before anything is played.
    ZORV::CommandFile commandFile;
    if (!opt.commands.empty()) {
        commandFile = ZORV::LoadCommands(opt.commands);
        if (!commandFile.error.empty()) {
            std::fprintf(stderr, "zorv: %s: %s\n", opt.commands.c_str(), commandFile.error.c_str());
            return 2;
        }
    }
    engine::SdlInputScript inputScript;
    if (!opt.inputScript.empty()) {
        inputScript = engine::LoadSdlInputScript(opt.inputScript);
        if (!inputScript.error.empty()) {
            std::fprintf(stderr, "zorv: %s: %s\n", opt.inputScript.c_str(), inputScript.error.c_str());
            return 2;
        }
    }
    engine::EngineOptions eo;
    eo.dataDir = FindDataDir(opt.dataDir, argv[0]);
    eo.prefsDir = opt.prefsDir.empty() ? DefaultPrefsDir() : fs::path(opt.prefsDir);
    eo.notificationsDir = eo.prefsDir;
    eo.seed = opt.seed;
    eo.openedIntent = opt.intent;
    engine::BackendOptions bo;
    bo.dataDir = eo.dataDir;
    bo.software = opt.software;
    // ParseOptions sets width and height together or not at all, so testing one is enough; 0 keeps
    // the defaults of both the backend and Screen.
    if (opt.width > 0) {
        bo.width = opt.width;
        bo.height = opt.height;
        engine::Screen::width = opt.width;
        engine::Screen::height = opt.height;
    }
    bo.fullscreen = opt.fullscreen;
    bo.audio = !opt.mute;
    bo.touchOnly = opt.touch;
    bo.fitDisplay = opt.phone;
    std::unique_ptr<engine::SdlBackend> window;
    if (!opt.headless) {
        std::string why;
        window = engine::SdlBackend::OpenWindow(bo, &why);
        if (!window) {
            std::fprintf(stderr, "zorv: %s, running headless\n", why.c_str());
            // A missing display does not end the run. The code below asks whether `window` is
            // null, so the headless limits and the offscreen screenshot apply here too.
            opt.headless = true;
        }
    }
    if (window) {
        window->SetInputScript(inputScript);
    }
    if (opt.phone) {
        // A notch is about a thirtieth of a phone's long side.
        engine::Screen::safeInset = (std::max(engine::Screen::width, engine::Screen::height) + 15) / 30;
    }
    engine::Engine eng(eo);
    ZORV::RegisterGameComponents(eng.registry());
    ZORV::RegisterTutorialComponents(eng.registry());
    // The language chosen in the game's menus holds across runs unless the command line asks for one.
    std::string lang = opt.lang;
    if (lang.empty()) {
        lang = ZORV::TDSave::LoadLanguage();
    }
    ZORV::ApplyGameLanguage(lang);
    if (std::string missing = ZORV::CheckRequiredCatalogues(); !missing.empty()) {
        std::fprintf(stderr, "zorv: %s\n", missing.c_str());
        return 1;
    }
    // Set before LoadScene, so that the override is already in place while the level is being
    // loaded.
    if (opt.level) {
        ZORV::GameControl::SetStartLevelOverride(*opt.level);
    }
    demo::RegisterDemoComponents(eng.registry());

    if (!eng.LoadScene(opt.scene)) {
        std::fprintf(stderr, "zorv: cannot open scene \"%s\" from %s\n", opt.scene.c_str(),
                     eo.dataDir.string().c_str());
        return 1;
    }
    // This check needs the loaded scene, and must stay above the Schedule call, which moves the
    // commands out of commandFile.
    if (std::string why = ZORV::CheckCommandsAgainstScene(commandFile); !why.empty()) {
        std::fprintf(stderr, "zorv: %s: %s\n", opt.commands.c_str(), why.c_str());
        return 2;
    }
    ZORV::PlayerCommands commands;
    commands.Schedule(std::move(commandFile.commands));
    if (std::string why; !opt.record.empty() && !commands.Record(opt.record, &why)) {
        std::fprintf(stderr, "zorv: %s\n", why.c_str());
        return 2;
    }

    const bool levelRun = opt.level.has_value() || opt.scene == "Level";
    // -1 means no limit on frames, while --frames 0 is a real limit that ends the loop before its
    // first frame.
    long long frames = opt.frames.value_or(-1);
    std::optional<double> seconds = opt.seconds;
    // Without a window nobody can close the game, so a run with neither limit gets one here. A
    // windowed run stays unlimited.
    if (!window && !opt.frames && !opt.seconds) {
        if (levelRun) {
            seconds = 3600.0; // a level that never ends still stops
        } else {
            frames = 600; // ten simulated seconds when nothing else is asked
        }
    }
    auto& clock = eng.world().clock();
    // Asked before each frame, and in the windowed loop also after it. The small tolerance on
    // seconds absorbs rounding in the summed frame times, which could otherwise cost one extra
    // frame. The end of a level stops headless runs only; a window stays open for the player.
    auto done = [&] {
        return (frames >= 0 && clock.frameCount() >= frames) ||
               (seconds && clock.time() >= *seconds - 1e-9) ||
               // A replay goes on past the end of a level while it still has presses to make (continue).
               (!window && levelRun && ZORV::GameControl::IsGameOver() && commands.waiting() == 0);
    };
    auto msSinceStart = [&] {
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
    };
    std::optional<ZORV::Autoplay> bot;
    if (opt.autoplay) {
        ZORV::AutoplayStyle style = ZORV::AutoplayStyle::Full;
        // The result needs no check: ParseOptions lets through only "full" and "cheap".
        ZORV::ParseAutoplayStyle(opt.autoplayStyle, style);
        bot.emplace(style, opt.seed);
    }
    // Both loops step through here, which keeps the order of bot, commands and engine the same
    // with and without a window.
    auto frame = [&](double realDelta) {
        if (bot) {
            bot->Tick(eng);
        }
        commands.BeginFrame(eng);
        eng.Frame(realDelta);
    };
    // Stays negative until the first frame is finished, so the time is taken once. With a window
    // it includes presenting that frame.
    double startupMs = -1;
    bool shotOk = true;
    auto loopStarted = std::chrono::steady_clock::now();
    if (window) {
        // A recorded or replayed game advances the simulated frame time every frame, so that it plays the
        // same without a window; otherwise real time drives the clock. Either way the frame is shown at
        // vsync or the clock's target rate.
        const bool simulated = !opt.record.empty() || !opt.commands.empty();
        // Read just before the loop, so the first real delta does not include the time spent
        // loading the scene.
        double last = window->Now();
        while (!done()) {
            bool open = window->PumpEvents(eng);
            // Handled between pumping and stepping, so a pause press caused by going to the
            // background is made before this frame runs.
            HandleAppEvents(window->TakeAppEvents(), eng, *window);
            double now = window->Now();
            frame(simulated ? clock.SimulatedFrameTime() : now - last);
            last = now;
            window->Render(eng.world());
            // Worked out before Present because the screenshot must be read while the rendered
            // frame is still in the back buffer. The frame has advanced the clock, so done() is
            // asked again: with --frames 10 the tenth frame is the one saved.
            bool finished = !open || eng.input().quitRequested() || done();
            if (finished && !opt.screenshot.empty()) {
                shotOk = window->SaveScreenshot(opt.screenshot);
            }
            window->Present(clock.targetFrameRate());
            if (startupMs < 0) {
                startupMs = msSinceStart();
            }
            if (finished) {
                break;
            }
        }
    } else {
        while (!done()) {
            frame(clock.SimulatedFrameTime());
            if (startupMs < 0) {
                startupMs = msSinceStart();
            }
            if (eng.input().quitRequested()) {
                break;
            }
        }
    }
    // Measured before the offscreen drawing below, so that a screenshot does not lower the speedup
    // in the summary; wallMs does include it.
    const double loopMs =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - loopStarted).count();
    if (!window && !opt.screenshot.empty()) {
        // Pictures without a display: the same painter on an offscreen software target.
        bo.width = engine::Screen::width;
        bo.height = engine::Screen::height;
        std::string why;
        auto offscreen = engine::SdlBackend::OpenOffscreen(bo, &why);
        if (!offscreen) {
            std::fprintf(stderr, "zorv: no screenshot: %s\n", why.c_str());
            shotOk = false;
        } else {
            offscreen->Render(eng.world());
            shotOk = offscreen->SaveScreenshot(opt.screenshot);
        }
    }
    double wallMs =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
    if (opt.summary) {
        RunTimes t;
        t.wallMs = wallMs;
        t.loopMs = loopMs;
        t.startupMs = startupMs;
        // Counts the commands that were carried out and, apart from that, those marked as applied.
        for (const auto& d : commands.done()) {
            ++t.commandsRun;
            t.commandsApplied += d.applied ? 1 : 0;
        }
        std::printf("%s\n", BuildSummary(eng, t).dump().c_str());
    }
    // A failed screenshot changes the exit code only here, after the summary has been printed.
    return shotOk ? 0 : 1;
}
