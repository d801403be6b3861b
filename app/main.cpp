// zorv: the game's executable. Headless runs advance a fixed simulated frame time as fast as the machine
// allows and can print a one-line JSON summary of the end state.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "options.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "presentation/register.h"

namespace fs = std::filesystem;

namespace {

fs::path FindDataDir(const std::string& given, const char* argv0) {
    if (!given.empty()) {
        return given;
    }
    if (const char* env = std::getenv("ZORV_DATA")) {
        return env;
    }
    std::error_code ec;
    fs::path exe = fs::canonical("/proc/self/exe", ec);
    if (ec) {
        exe = fs::absolute(argv0, ec);
    }
    for (fs::path p = exe.parent_path(); !p.empty() && p != p.root_path(); p = p.parent_path()) {
        if (fs::exists(p / "data" / "scenes", ec)) {
            return p / "data";
        }
    }
    return "data";
}

fs::path DefaultPrefsDir() {
    if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x) {
        return fs::path(x) / "zorv";
    }
    if (const char* h = std::getenv("HOME"); h && *h) {
        return fs::path(h) / ".local" / "share" / "zorv";
    }
    return ".zorv";
}

} // namespace

int main(int argc, char** argv) {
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
    if (!opt.headless) {
        std::fprintf(stderr, "zorv: this build has no window yet; running headless\n");
        opt.headless = true;
    }

    engine::EngineOptions eo;
    eo.dataDir = FindDataDir(opt.dataDir, argv[0]);
    eo.prefsDir = opt.prefsDir.empty() ? DefaultPrefsDir() : fs::path(opt.prefsDir);
    eo.notificationsDir = eo.prefsDir;
    eo.seed = opt.seed;
    eo.openedIntent = opt.intent;
    engine::Engine eng(eo);
    ZORV::RegisterPresentationComponents(eng.registry());

    if (!eng.LoadScene(opt.scene)) {
        std::fprintf(stderr, "zorv: cannot open scene \"%s\" from %s\n", opt.scene.c_str(),
                     eo.dataDir.string().c_str());
        return 1;
    }
    long long frames = opt.frames.value_or(-1);
    if (!opt.frames && !opt.seconds) {
        frames = 600; // ten simulated seconds when nothing else is asked
    }
    auto& clock = eng.world().clock();
    while (true) {
        if (frames >= 0 && clock.frameCount() >= frames) {
            break;
        }
        if (opt.seconds && clock.time() >= *opt.seconds - 1e-9) {
            break;
        }
        eng.Frame();
        if (eng.input().quitRequested()) {
            break;
        }
    }
    double wallMs =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
    if (opt.summary) {
        nlohmann::json s;
        s["scene"] = eng.activeSceneName();
        s["frames"] = clock.frameCount();
        s["game_time"] = clock.time();
        s["physics_steps"] = clock.fixedStepCount();
        s["objects_alive"] = eng.world().AliveObjectCount();
        char hash[32];
        std::snprintf(hash, sizeof hash, "%016llx", static_cast<unsigned long long>(eng.StateHash()));
        s["hash"] = hash;
        s["wall_ms"] = wallMs;
        std::printf("%s\n", s.dump().c_str());
    }
    return 0;
}
