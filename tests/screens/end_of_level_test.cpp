// The level from its start popup to its end: interaction opens after the countdown, the result screen
// stores a win (and only a win), nothing counts on behind it, and its buttons reload the level or open
// the next one.
#include <gtest/gtest.h>

#include <string>

#include "cards/card_hand.h"
#include "presentation/audio_manager.h"
#include "core/catalogue_check.h"
#include "core/game_control.h"
#include "core/language.h"
#include "core/tdsave.h"
#include "economy/enemy_panel.h"
#include "economy/rsc_manager.h"
#include "platform/engine/engine.h"
#include "platform/engine/object.h"
#include "platform/ui/ui_widgets.h"
#include "screens/game_over_screen.h"
#include "screens/help_screen.h"
#include "core/text_localization.h"
#include "screens/level_start_popup.h"
#include "screens/pause_screen.h"
#include "screens/register.h"
#include "screens/level_fixture.h"
#include "support/shipped_data.h"
#include "ui/ui_actions.h"

namespace {

// Plays levels from their start popup through to the screens that follow them. A test loads a
// level, lets time pass, ends the level by draining the enemy's or the player's life, and then
// works the screens by running named UI actions. Results are read from scene paths, label texts,
// stored preferences and game statics, so renaming an object in the scene breaks these tests.
// English is set first because the labels are compared as English text.
struct EndOfLevel : zorv_test::LevelFixture {
    EndOfLevel() { ZORV::SetCurrentLanguage(ZORV::Language::English); }
};

// The full path from the scene root; tests append "/Panel/..." to it to reach the title, the
// message and the buttons.
constexpr const char* kScreen = "ZORV/UI/UICamera_Dialogs/Canvas_Screens/GameOverScreen";

TEST(LevelStartPopup, CountdownTextsAndWhichLevelsOpenInteraction) {
    // The argument is a step of a tenth of a second counted down from 2.4: step 22 gives 2.4 - 2.2
    // = 0.2, and step 23, at 0.1, is the last one checked.
    EXPECT_EQ(ZORV::lvl_scr::CountdownText(0), "2.4");
    EXPECT_EQ(ZORV::lvl_scr::CountdownText(1), "2.3");
    EXPECT_EQ(ZORV::lvl_scr::CountdownText(22), "0.2");
    EXPECT_EQ(ZORV::lvl_scr::CountdownText(23), "0.1");
    EXPECT_EQ(ZORV::lvl_scr::Title(3, true), "УРОВЕНЬ 3");
    EXPECT_EQ(ZORV::lvl_scr::Title(3, false), "LEVEL 3");
    // With a lesson to come, levels 2 and 3 leave interaction to it; without one they open it too.
    ZORV::LevelStartHooks::lessonWillRun = [](int level) { return level == 2; };
    EXPECT_TRUE(ZORV::lvl_scr::OpensInteraction(1));
    EXPECT_FALSE(ZORV::lvl_scr::OpensInteraction(2));
    EXPECT_TRUE(ZORV::lvl_scr::OpensInteraction(3));
    EXPECT_TRUE(ZORV::lvl_scr::OpensInteraction(4));
    // An empty hook means no lesson is coming, so level 2 now opens interaction itself. It also
    // keeps the static hook from reaching later tests.
    ZORV::LevelStartHooks::lessonWillRun = {};
    EXPECT_TRUE(ZORV::lvl_scr::OpensInteraction(2));
}

TEST_F(EndOfLevel, InteractionOpensWhenTheCountdownEnds) {
    Load(1);
    Play(1.0);
    EXPECT_FALSE(ZORV::lvl_scr::is_interact_available);
    EXPECT_TRUE(Active("ZORV/UI/UICamera_Dialogs/Canvas_Screens/LevelStartPopup"));
    EXPECT_EQ(Label("ZORV/UI/UICamera_Dialogs/Canvas_Screens/LevelStartPopup/Text"), "LEVEL 1");
    // Together with the first second this makes 3.5 s, well past the 2.4 s the countdown starts
    // from.
    Play(2.5);
    EXPECT_TRUE(ZORV::lvl_scr::is_interact_available);
    EXPECT_FALSE(Active("ZORV/UI/UICamera_Dialogs/Canvas_Screens/LevelStartPopup"));
}

TEST_F(EndOfLevel, AWinStoresTheNextLevelAndNothingCountsOnBehindTheScreen) {
    Load(2);
    // Four seconds take the level past its start popup, so the game is under way when the enemy's
    // life is taken.
    Play(4.0);
    // Taking 5 more than is left ends the level whatever life the enemy has at this moment.
    enemy_panel::substract_life(enemy_panel::current_life + 5);
    ASSERT_TRUE(ZORV::GameControl::IsGameOver());
    ASSERT_TRUE(ZORV::GameControl::HasPlayerWon());
    Play(0.5);
    EXPECT_TRUE(Active(kScreen));
    EXPECT_EQ(Label((std::string(kScreen) + "/Panel/Title").c_str()), "LEVEL 2 -> LEVEL 3");
    EXPECT_TRUE(Active((std::string(kScreen) + "/Panel/Continue").c_str()));
    EXPECT_FALSE(Active((std::string(kScreen) + "/Panel/Restart").c_str()));
    // The default of -1 tells a missing key apart from a stored level.
    EXPECT_EQ(eng.prefs().GetInt(ZORV::TDSave::kTargetLevel, -1), 3);

    // Taken once the result screen is up, so a change in the next 30 seconds could only come from
    // the game running on behind it.
    const int life = ZORV::GameControl::GetCurrentLife();
    const int money = ZORV::RscManager::GetResourceList()->at(0);
    const int enemyLife = enemy_panel::current_life;
    Play(30);
    EXPECT_EQ(ZORV::GameControl::GetCurrentLife(), life);
    EXPECT_EQ(ZORV::RscManager::GetResourceList()->at(0), money);
    EXPECT_EQ(enemy_panel::current_life, enemyLife);
}

TEST_F(EndOfLevel, ALossStoresNothingAndOffersARestart) {
    Load(4);
    Play(4.0);
    ZORV::GameControl::LostLife(1000);
    ASSERT_TRUE(ZORV::GameControl::IsGameOver());
    Play(0.5);
    EXPECT_EQ(Label((std::string(kScreen) + "/Panel/Title").c_str()), "LEVEL 4");
    EXPECT_EQ(Label((std::string(kScreen) + "/Panel/Message").c_str()), "Game Over");
    EXPECT_FALSE(Active((std::string(kScreen) + "/Panel/Continue").c_str()));
    EXPECT_TRUE(Active((std::string(kScreen) + "/Panel/Restart").c_str()));
    // The key itself must be absent; storing even the current level after a loss would fail here.
    EXPECT_FALSE(eng.prefs().HasKey(ZORV::TDSave::kTargetLevel));
}

TEST_F(EndOfLevel, ContinueShowsTheAdAndOpensTheNextLevel) {
    Load(3);
    Play(4.0);
    enemy_panel::substract_life(enemy_panel::current_life + 5);
    Play(0.5);
    ASSERT_TRUE(ZORV::UIActions::Has("gameover.continue"));
    // A grown hand does not carry over: the next level's base starts again with two cards a hand.
    ZORV::CardHand::available_player_hand_slots = 3;
    ZORV::UIActions::Run("gameover.continue");
    Play(0.5);
    // The local ad stands in front for a second of real time before the level changes.
    EXPECT_TRUE(Active("ZORV/UI/UICamera_Dialogs/Canvas_Screens/AdInterstitial"));
    // Half a second in, the ad is still in front, so the level must not have changed yet.
    EXPECT_EQ(ZORV::GameControl::current_lvl, 3);
    // The wait stops at the level change or after 3 seconds, and the check that follows fails if
    // time ran out first.
    PlayUntil([] { return ZORV::GameControl::current_lvl == 4; }, 3.0);
    EXPECT_EQ(ZORV::GameControl::current_lvl, 4);
    EXPECT_FALSE(ZORV::GameControl::IsGameOver());
    EXPECT_EQ(eng.ads().ShownCount(), 1);
    EXPECT_EQ(ZORV::CardHand::available_player_hand_slots, 2);
}

TEST_F(EndOfLevel, ThePauseMenuFreezesAndResumesTheRunningSpeed) {
    Load(2);
    Play(4.0);
    // The quick speed is chosen so that the last check can tell a resume of the running speed from
    // a reset to normal.
    ZORV::GameControl::SetFastSpeed();
    ZORV::UIActions::Run("pause.toggle");
    Play(0.1);
    EXPECT_TRUE(ZORV::UIPauseScreen::IsShown());
    EXPECT_LT(engine::Time::timeScale(), 0.1);
    EXPECT_EQ(Label("ZORV/UI/UICamera_Dialogs/Canvas_Screens/PauseScreen/Panel/lvl_name"), "LEVEL 2");
    ZORV::UIActions::Run("pause.resume");
    Play(0.5);
    EXPECT_FALSE(ZORV::UIPauseScreen::IsShown());
    EXPECT_FALSE(Active("ZORV/UI/UICamera_Dialogs/Canvas_Screens/PauseScreen"));
    EXPECT_DOUBLE_EQ(engine::Time::timeScale(), ZORV::GameControl::quick_time_scale);
}

} // namespace

namespace {

// Follows the level 2 route from end to end: continue opens the confirm dialog instead of an ad,
// "no" opens the star rating, and posting a rating loads level 3.
TEST_F(EndOfLevel, ContinueOnLevelTwoAsksTheRatingAndItsAnswersOpenLevelThree) {
    Load(2);
    Play(4.0);
    enemy_panel::substract_life(enemy_panel::current_life + 5);
    Play(0.5);
    ZORV::UIActions::Run("gameover.continue");
    Play(0.5);
    // No ad: the question takes over, and its "no" opens the star rating.
    EXPECT_EQ(eng.ads().ShownCount(), 0);
    EXPECT_TRUE(Active("Canvas_Dialogs/Confirm"));
    EXPECT_TRUE(ZORV::UIActions::Run("confirm.no"));
    Play(0.5);
    constexpr const char* kRate = "ZORV/UI/UICamera_Dialogs/Canvas_Screens/Rate";
    EXPECT_TRUE(Active(kRate));
    // Posting without a star only asks for one.
    ZORV::UIActions::Run("rate.post");
    EXPECT_EQ(Label((std::string(kRate) + "/Panel/ButtonPost/Text").c_str()), "Tap on the stars to rate");
    ZORV::UIActions::Run("rate.star4");
    // Stars 4 and 5 sit on either side of the chosen rating: the fourth must be filled and the
    // fifth still empty.
    EXPECT_EQ(Label((std::string(kRate) + "/Panel/Button4/Text").c_str()), "★");
    EXPECT_EQ(Label((std::string(kRate) + "/Panel/Button5/Text").c_str()), "☆");
    // Choosing a star does not leave the level; only the post that follows does.
    EXPECT_EQ(ZORV::GameControl::current_lvl, 2);
    ZORV::UIActions::Run("rate.post");
    PlayUntil([] { return ZORV::GameControl::current_lvl == 3; }, 3.0);
    EXPECT_EQ(ZORV::GameControl::current_lvl, 3);
    // Posting stores the flag as 1, and the default of 0 makes a missing key fail the check.
    EXPECT_EQ(eng.prefs().GetInt(ZORV::TDSave::kRateDisabled, 0), 1);
}

} // namespace

namespace {

TEST_F(EndOfLevel, HelpPagesFrameTheirPartsAndTheLastHandsOverToTheClosingPanel) {
    Load(2);
    Play(4.0);
    int handedOver = 0, counter = 0;
    // The hook captures locals by reference, so it is emptied again at the end of the test.
    HelpHooks::show_tutorial_4 = [&](int c) {
        ++handedOver;
        counter = c;
    };
    help_scr::Show();
    Play(0.4);
    constexpr const char* kHelp = "ZORV/UI/UICamera_Dialogs/Canvas_Screens/Help";
    for (int page = 0; page < help_scr::kPages; ++page) {
        SCOPED_TRACE(page);
        EXPECT_EQ(help_scr::instance->step, page);
        for (int f = 0; f < help_scr::kFrames; ++f) {
            // Frame f shows on page f alone, and a page numbered kFrames or higher shows none.
            EXPECT_EQ(Active((std::string(kHelp) + "/frame" + std::to_string(f)).c_str()), f == page);
        }
        EXPECT_EQ(Label((std::string(kHelp) + "/Panel/Text").c_str()),
                  text_localization::Text(help_scr::PageText(page)));
        // From page 8 on, the panel is stretched to 2.5 times its height; on pages 0 to 7 it keeps
        // its own.
        EXPECT_FLOAT_EQ(eng.world().FindPath((std::string(kHelp) + "/Panel").c_str())->transform().localScale().y,
                        page >= 8 ? 2.5f : 1.0f);
        // No time is played between pages, so the action has to turn the page at once. On the last
        // page the same action closes the help and calls the hook.
        ZORV::UIActions::Run("help.next");
    }
    EXPECT_FALSE(help_scr::is_shown);
    EXPECT_FALSE(Active(kHelp));
    // Exactly one call means that no earlier page handed over too.
    EXPECT_EQ(handedOver, 1);
    EXPECT_EQ(counter, -1000);
    HelpHooks::show_tutorial_4 = {};
}

} // namespace

namespace {

TEST_F(EndOfLevel, ThePauseMenuSoundButtonMutesAndItsLabelSaysSo) {
    Load(2);
    Play(4.0);
    ZORV::UIActions::Run("pause.toggle");
    Play(0.1);
    constexpr const char* kSound = "ZORV/UI/UICamera_Dialogs/Canvas_Screens/PauseScreen/Panel/Sound/Text";
    // The starting state is read and not assumed, so the test holds whether the sound begins on or
    // off. Two presses bring it back to that state.
    const bool before = ZORV::AudioManager::IsMuted();
    EXPECT_EQ(Label(kSound), before ? "Sound: off" : "Sound: on");
    ZORV::UIActions::Run("pause.sound");
    EXPECT_EQ(ZORV::AudioManager::IsMuted(), !before);
    EXPECT_EQ(Label(kSound), before ? "Sound: on" : "Sound: off");
    ZORV::UIActions::Run("pause.sound");
    EXPECT_EQ(ZORV::AudioManager::IsMuted(), before);
}

} // namespace
