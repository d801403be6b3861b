// What a card drag does to the rest of the level: the view flies to the card's map, the tower panel
// previews the card's tower without its buttons, the view stops scrolling by drag, the HUD travels down
// with the hands (57 of their 95 units) and comes back, the analytics service hears of both ends, and the
// camera's own end of a drag goes out as a recorded cancel.
#include <gtest/gtest.h>

#include <string>

#include "cards/ui_build_button.h"
#include "core/catalogue_check.h"
#include "core/game_control.h"
#include "core/language.h"
#include "platform/engine/engine.h"
#include "platform/engine/world.h"
#include "platform/ui/ui_widgets.h"
#include "presentation/camera_control.h"
#include "screens/level_start_popup.h"
#include "screens/register.h"
#include "screens/ui_hud_button.h"
#include "support/shipped_data.h"
#include "ui/command_runner.h"
#include "ui/player_command.h"
#include "ui/ui_tower_select.h"
#include "units/unit_tower.h"

namespace {

using ZORV::CardHand;
using ZORV::CommandAction;
using ZORV::Hand;
using ZORV::PlayerCommand;

// Follows one card drag through the parts of the level that react to it: camera, tower panel, HUD
// and analytics. Tests send take, drop or cancel as player commands, and Frames lets the runner
// carry them out before the engine steps. State is read before the drag, during it and after the
// hands have come back, so that both the change and its undoing are checked. The last test leaves
// drags aside and times the fading of the card panel.
struct CardWiring : ::testing::Test {
    engine::Engine eng{zorv_test::ShippedData()};
    ZORV::PlayerCommands runner;
    CardHand* hand = nullptr;

    CardWiring() {
        ZORV::ResetGameStatics();
        ZORV::RegisterGameComponents(eng.registry());
        ZORV::SetCurrentLanguage(ZORV::Language::English);
    }
    ~CardWiring() override { ZORV::ResetGameStatics(); }

    // Commands sent between calls wait for the next BeginFrame, so at least one frame has to run
    // before their effect can be seen. Each frame is 0.02 s.
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            runner.BeginFrame(eng);
            eng.Frame(0.02);
        }
    }
    void Start() {
        ASSERT_EQ(ZORV::CheckRequiredCatalogues(), "");
        ZORV::GameControl::SetStartLevelOverride(4);
        ASSERT_TRUE(eng.LoadScene("Level"));
        hand = ZORV::UIBuildButton::Hand();
        ASSERT_NE(hand, nullptr);
        // Waits for the dealt hand and the end of the countdown, for at most 400 frames or 8 s.
        for (int f = 0; f < 400 && !(hand->is_card_inited && !hand->is_animation_running &&
                                     ZORV::lvl_scr::is_interact_available);
             ++f) {
            Frames(1);
        }
        ASSERT_TRUE(hand->is_card_inited);
        Frames(2);
    }
    // Leaves the point unset: the caller adds take to pick the card up, or a point to drop it.
    static PlayerCommand Card(bool right, int card) {
        PlayerCommand c;
        c.action = CommandAction::Card;
        c.rightHand = right;
        c.card = card;
        return c;
    }
    engine::Vec2 At(const std::string& path) {
        engine::GameObject* o = eng.world().FindPath(path);
        EXPECT_NE(o, nullptr) << path;
        // A missing object has already failed the check above and yields (0, 0), without a null
        // access.
        return o ? o->GetComponent<engine::RectTransform>()->anchoredPosition : engine::Vec2{};
    }
    int Events(const std::string& name) {
        int n = 0;
        for (const engine::AnalyticsEvent& e : eng.analytics().Recent()) {
            n += e.name == name ? 1 : 0;
        }
        return n;
    }
    bool Scrolls() { return ZORV::CameraControl::instance.get()->scrollCursorDrag; }
};

// The counters and the pause button travel with the hands, while the help button must stay where
// it is.
const std::string kCounters = "ZORV/UI/UICamera_Screen/Canvas_HUD/LayoutControl_player/HudCounters";
const std::string kPause = "ZORV/UI/UICamera_Screen/Canvas_HUD/HudButtons/ButtonPause";
const std::string kHelp = "ZORV/UI/UICamera_Screen/Canvas_HUD/HudButtons/ButtonHelp";

TEST_F(CardWiring, AFactoryDragFliesToTheYardPreviewsItsTowerAndPutsEverythingBack) {
    Start();
    const int id = hand->get_card_id_by_hand_index(Hand::Left, 1);
    ASSERT_GE(id, 0);
    // Read before the drag, as the positions to measure the shift from and to return to.
    const engine::Vec2 counters = At(kCounters), pause = At(kPause), help = At(kHelp);
    // The drag must start on the player's own map, or the later check that the view has left it
    // would prove nothing.
    ASSERT_TRUE(ZORV::CameraControl::instance.get()->is_towers_screen);

    PlayerCommand take = Card(false, id);
    take.take = true;
    ZORV::SendPlayerCommand(take);
    Frames(1);
    ASSERT_TRUE(hand->is_dnd_in_progress);
    // One frame after the take the camera already counts as away from the towers' map, before a
    // flight has had time to finish.
    EXPECT_FALSE(ZORV::CameraControl::instance.get()->is_towers_screen);
    EXPECT_FALSE(ZORV::UIHUDButton::is_in_towers_mode);
    EXPECT_FALSE(Scrolls());
    ASSERT_TRUE(ZORV::UITowerSelect::IsShowing());
    ZORV::UITowerSelect* panel = ZORV::UITowerSelect::instance.get();
    EXPECT_EQ(panel->sTower.get(), hand->buildableList[size_t(id)].tower);
    EXPECT_FALSE(panel->buttons().sellActive);
    EXPECT_EQ(Events("start_dnd"), 1);
    // With the frame above that makes seven, enough for the lowering of five. At 95 / 5 = 19 units
    // a frame, the HUD's three frames give 3 * 19 = 57.
    Frames(6);
    // The lowering's HUD share: 3 of its 5 frames, no jump at the end.
    EXPECT_FLOAT_EQ(At(kCounters).y, counters.y - 57);
    EXPECT_FLOAT_EQ(At(kPause).y, pause.y - 57);
    EXPECT_EQ(At(kHelp), help);

    PlayerCommand drop = Card(false, id);
    // This point lies in the yard on the enemy's side, where a card of the left hand can be built.
    drop.point = engine::Vec3{0, 0, -26};
    ZORV::SendPlayerCommand(drop);
    Frames(40);
    ASSERT_FALSE(runner.done().empty());
    EXPECT_TRUE(runner.done().back().applied);
    EXPECT_FALSE(hand->is_dnd_in_progress);
    EXPECT_TRUE(Scrolls());
    EXPECT_FALSE(ZORV::UITowerSelect::IsShowing());
    EXPECT_FLOAT_EQ(At(kCounters).y, counters.y);
    EXPECT_FLOAT_EQ(At(kPause).y, pause.y);
    EXPECT_EQ(Events("stop_dnd"), 1);
    // The newest event must carry the level's number, 4; the loop accepts the parameter at any
    // position.
    const engine::AnalyticsEvent& last = eng.analytics().Recent().back();
    bool level = false;
    for (const auto& [key, value] : last.params) {
        level = level || (key == "current_lvl" && value == engine::AnalyticsValue{4});
    }
    EXPECT_TRUE(level) << last.name;
}

TEST_F(CardWiring, TheCameraEndsALoweredDragWithARecordedCancel) {
    Start();
    const int id = hand->get_card_id_by_hand_index(Hand::Right, 1);
    PlayerCommand take = Card(true, id);
    take.take = true;
    ZORV::SendPlayerCommand(take);
    // Eight frames get the hands down, so the cancel also has to bring them back up.
    Frames(8);
    ASSERT_FALSE(CardHand::is_cards_in_normal_position);
    // Makes sure the hook is set before it is called.
    ASSERT_TRUE(ZORV::CameraControlHooks::stopCardDrag);
    ZORV::CameraControlHooks::stopCardDrag(false);
    // Nothing changes before the command is carried out: the recording holds the end.
    EXPECT_TRUE(hand->is_dnd_in_progress);
    Frames(30);
    ASSERT_FALSE(runner.done().empty());
    EXPECT_TRUE(runner.done().back().command.cancel);
    EXPECT_FALSE(hand->is_dnd_in_progress);
    EXPECT_TRUE(CardHand::is_cards_in_normal_position);
    EXPECT_TRUE(CardHand::is_hand_slot(Hand::Right, id));
    EXPECT_GT(engine::Time::timeScale(), 0.5);
}

} // namespace

namespace {

TEST_F(CardWiring, TheCardPanelFadesOutAndInLikeTheOtherPanels) {
    Start();
    engine::GameObject* panel = eng.world().FindPath("ZORV/UI/UICamera/Canvas_BuildButtons");
    ASSERT_NE(panel, nullptr);
    engine::CanvasGroup* g = panel->GetComponent<engine::CanvasGroup>();
    ASSERT_NE(g, nullptr);
    EXPECT_FLOAT_EQ(g->alpha, 1);
    EXPECT_TRUE(panel->activeSelf());
    // Passing false asks for the fade; the call without an argument, at the end, hides at once.
    ZORV::UIBuildButton::Hide(false);
    Frames(5);
    // A fade counts real time: a tenth of a second into the quarter, part of the way out.
    EXPECT_GT(g->alpha, 0.f);
    EXPECT_LT(g->alpha, 1.f);
    EXPECT_TRUE(panel->activeSelf());
    // Together 20 frames or 0.4 s, past the quarter second of the fade. The panel is switched off
    // only when it is over.
    Frames(15);
    EXPECT_FALSE(panel->activeSelf());
    ZORV::UIBuildButton::Show();
    // Showing works the other way round: the panel is active from the first frame, while its alpha
    // is still rising.
    Frames(1);
    EXPECT_TRUE(panel->activeSelf());
    EXPECT_LT(g->alpha, 1.f);
    Frames(20);
    EXPECT_FLOAT_EQ(g->alpha, 1);
    // Hidden at once by default.
    ZORV::UIBuildButton::Hide();
    // No frame runs after the call, so the panel must be off already.
    EXPECT_FALSE(panel->activeSelf());
}

} // namespace
