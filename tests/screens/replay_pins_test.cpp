// The pinned replays of tests/screens/data/replays/pins.txt end in their pinned hashes in this build.
// The same table is checked with a zorv executable by tools/check_replays.sh, so every build type that
// runs either (the suite in RelWithDebInfo and under the sanitizers, the script in Release) must agree.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/catalogue_check.h"
#include "core/game_control.h"
#include "core/language.h"
#include "platform/engine/engine.h"
#include "platform/ui/ui_widgets.h"
#include "screens/register.h"
#include "support/shipped_data.h"
#include "tutorials/register.h"
#include "ui/command_runner.h"
#include "ui/player_command.h"

namespace {

const std::string kDir = ZORV_SOURCE_DIR "/tests/screens/data/replays/";

struct Pin {
    int level = 0;
    unsigned long long seed = 0;
    std::string commands;
    std::string hash;
};

std::vector<Pin> ReadPins() {
    std::vector<Pin> pins;
    std::ifstream in(kDir + "pins.txt");
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') {
            continue;
        }
        std::istringstream fields(line);
        Pin p;
        if (fields >> p.level >> p.seed >> p.commands >> p.hash) {
            pins.push_back(p);
        }
    }
    return pins;
}

// As `zorv --headless --level L --seed S --lang en --commands F` plays it: to the level's end, or an hour.
std::string Play(const Pin& pin) {
    ZORV::ResetGameStatics();
    engine::EngineOptions o = zorv_test::ShippedData();
    o.seed = pin.seed;
    engine::Engine eng(o);
    ZORV::RegisterGameComponents(eng.registry());
    ZORV::RegisterTutorialComponents(eng.registry());
    ZORV::ResetTutorialStatics();
    ZORV::SetCurrentLanguage(ZORV::Language::English);
    EXPECT_EQ(ZORV::CheckRequiredCatalogues(), "");
    ZORV::GameControl::SetStartLevelOverride(pin.level);
    ZORV::CommandFile file = ZORV::LoadCommands(kDir + pin.commands);
    EXPECT_EQ(file.error, "");
    EXPECT_TRUE(eng.LoadScene("Level"));
    EXPECT_EQ(ZORV::CheckCommandsAgainstScene(file), "");
    ZORV::PlayerCommands commands;
    commands.Schedule(std::move(file.commands));
    auto& clock = eng.world().clock();
    // The game goes on past the level's end while the file still has presses to make, as zorv does.
    while ((!ZORV::GameControl::IsGameOver() || commands.waiting() > 0) && clock.time() < 3600.0 - 1e-9) {
        commands.BeginFrame(eng);
        eng.Frame(clock.SimulatedFrameTime());
    }
    char hex[17];
    // As the summary does: the widgets moved in the last frame are placed before the hash is taken.
    engine::UpdateUILayout(eng.world());
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(eng.StateHash()));
    ZORV::ResetGameStatics();
    return hex;
}

TEST(ReplayPins, EveryPinnedReplayEndsInItsPinnedHash) {
    const std::vector<Pin> pins = ReadPins();
    ASSERT_GE(pins.size(), 5u) << "the pins file lost its table";
    for (const Pin& pin : pins) {
        SCOPED_TRACE("level " + std::to_string(pin.level) + " seed " + std::to_string(pin.seed) + " " +
                     pin.commands);
        EXPECT_EQ(Play(pin), pin.hash);
    }
}

} // namespace
