// A level-2 game won with the player's own commands: the lesson skipped, cards taken up and dropped,
// towers at home and factories in the yard on the enemy's map. The file was recorded from the computer
// player (`zorv --headless --level 2 --seed 7 --autoplay --record level2_win.jsonl`); its replay must
// still end in the player's win, with every command applied.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "core/catalogue_check.h"
#include "core/game_control.h"
#include "core/language.h"
#include "economy/enemy_panel.h"
#include "platform/engine/engine.h"
#include "platform/ui/ui_widgets.h"
#include "screens/register.h"
#include "support/shipped_data.h"
#include "tutorials/register.h"
#include "ui/command_runner.h"
#include "ui/player_command.h"

namespace {

struct Outcome {
    bool over = false;
    bool playerWon = false;
    int enemyLife = -1;
    int applied = 0;
    int total = 0;
    std::string hash;
};

// As `zorv --headless --level 2 --seed 7 --lang en --commands level2_win.jsonl --summary` plays it.
Outcome PlayWin() {
    ZORV::ResetGameStatics();
    engine::EngineOptions o = zorv_test::ShippedData();
    o.seed = 7;
    engine::Engine eng(o);
    ZORV::RegisterGameComponents(eng.registry());
    ZORV::RegisterTutorialComponents(eng.registry());
    ZORV::ResetTutorialStatics();
    ZORV::SetCurrentLanguage(ZORV::Language::English);
    EXPECT_EQ(ZORV::CheckRequiredCatalogues(), "");
    ZORV::GameControl::SetStartLevelOverride(2);
    ZORV::CommandFile file = ZORV::LoadCommands(ZORV_SOURCE_DIR "/tests/screens/data/replays/level2_win.jsonl");
    EXPECT_EQ(file.error, "");
    EXPECT_TRUE(eng.LoadScene("Level"));
    EXPECT_EQ(ZORV::CheckCommandsAgainstScene(file), "");
    Outcome out;
    out.total = int(file.commands.size());
    ZORV::PlayerCommands commands;
    commands.Schedule(std::move(file.commands));
    auto& clock = eng.world().clock();
    while ((!ZORV::GameControl::IsGameOver() || commands.waiting() > 0) && clock.time() < 3600.0 - 1e-9) {
        commands.BeginFrame(eng);
        eng.Frame(clock.SimulatedFrameTime());
    }
    out.over = ZORV::GameControl::IsGameOver();
    out.playerWon = ZORV::GameControl::HasPlayerWon();
    out.enemyLife = enemy_panel::current_life;
    for (const ZORV::PlayerCommands::Done& d : commands.done()) {
        out.applied += d.applied ? 1 : 0;
    }
    engine::UpdateUILayout(eng.world());
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(eng.StateHash()));
    out.hash = hex;
    ZORV::ResetGameStatics();
    return out;
}

TEST(LevelTwoWin, TheRecordedCardGameEndsInThePlayersWin) {
    const Outcome o = PlayWin();
    EXPECT_TRUE(o.over);
    EXPECT_TRUE(o.playerWon);
    // Won on the enemy's lives, not by outlasting the waves.
    EXPECT_EQ(o.enemyLife, 0);
    // Every pause, take-up and drop of the file went through: a refused drop would be a card not played.
    EXPECT_EQ(o.applied, o.total);
    EXPECT_EQ(o.hash, "3ec74d4598ff649a");
}

} // namespace
