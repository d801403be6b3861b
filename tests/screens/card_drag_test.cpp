// The card drag in the window: a press on a card takes it up (the game pauses, the hands go down), the
// drop on a cell builds through a card command, and the secondary button calls the drag off.
#include <gtest/gtest.h>

#include "screens/level_start_popup.h"

#include <string>
#include <vector>

#include "cards/ui_build_button.h"
#include "core/catalogue_check.h"
#include "core/game_control.h"
#include "core/language.h"
#include "core/zorv.h"
#include "economy/tower_manager.h"
#include "platform/engine/engine.h"
#include "platform/engine/input.h"
#include "platform/engine/world.h"
#include "platform/render/camera.h"
#include "platform/ui/ui_widgets.h"
#include "screens/register.h"
#include "support/shipped_data.h"
#include "ui/command_runner.h"
#include "units/unit_tower.h"

namespace {

// The player's towers: the enemy goes on buying while a card is dragged.
size_t PlayerTowers() {
    // The condition binds before the ?:, so an empty entry or an enemy tower adds 0.
    size_t n = 0;
    for (const ZORV::UnitTower* t : ZORV::TowerManager::GetActiveTowerList()) {
        n += t && !t->is_enemy() ? 1 : 0;
    }
    return n;
}

using ZORV::CardHand;
using ZORV::Hand;

// Plays the drag as a player would: tests queue pointer or touch events, and the runner and the
// engine turn them into card commands while frames pass. The runner's list of done commands then
// shows what was sent, and the popups show what the player was told.
struct CardDrag : ::testing::Test {
    engine::Engine eng{zorv_test::ShippedData()};
    ZORV::PlayerCommands runner;
    std::vector<std::string> popups;
    ZORV::Subscription<const std::string&, bool, bool> popupSub;
    engine::Vec2 pointer;
    CardHand* hand = nullptr;

    CardDrag() {
        ZORV::ResetGameStatics();
        ZORV::RegisterGameComponents(eng.registry());
        ZORV::SetCurrentLanguage(ZORV::Language::English);
        popupSub.Set(ZORV::ZORV::onPopupMessageE, [this](const std::string& m, bool, bool) { popups.push_back(m); });
    }
    ~CardDrag() override { ZORV::ResetGameStatics(); }

    // The runner comes before the engine in each frame. The step is fixed at 0.02 s, so frame
    // counts in the tests stand for set times: 15 frames are 0.3 s.
    void Frame() {
        runner.BeginFrame(eng);
        eng.Frame(0.02);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            Frame();
        }
    }
    void Start() {
        ASSERT_EQ(ZORV::CheckRequiredCatalogues(), "");
        // Level 4: the first level without a lesson, whose drags need no tutorial step.
        ZORV::GameControl::SetStartLevelOverride(4);
        ASSERT_TRUE(eng.LoadScene("Level"));
        // The hand is fetched only after the scene has loaded, since it belongs to the level's
        // card panel. The wait below is capped at 400 frames, 8 s, so a countdown that never ends
        // fails the test instead of hanging it.
        hand = ZORV::UIBuildButton::Hand();
        ASSERT_NE(hand, nullptr);
        // The player may act once the level-start countdown is over.
        for (int f = 0; f < 400 && !(hand->is_card_inited && !hand->is_animation_running &&
                                     ZORV::lvl_scr::is_interact_available);
             ++f) {
            Frame();
        }
        ASSERT_TRUE(hand->is_card_inited);
        Frames(2);
    }
    // Remembers the position because Button sends its events from there. Nothing happens until a
    // frame takes the event from the queue.
    void Move(engine::Vec2 p) {
        pointer = p;
        engine::InputEvent e;
        e.type = engine::InputEventType::PointerMove;
        e.pos = p;
        eng.QueueInput(e);
    }
    // Button 0 is the primary one that holds the card; 1 is the secondary one.
    void Button(bool down, int button = 0) {
        engine::InputEvent e;
        e.type = down ? engine::InputEventType::PointerDown : engine::InputEventType::PointerUp;
        e.button = button;
        e.pos = pointer;
        eng.QueueInput(e);
    }
    engine::Vec2 CardCentre(int id) {
        engine::GameObject* o = eng.world().FindPath("ZORV/UI/UICamera/Canvas_BuildButtons/Button" + std::to_string(id));
        EXPECT_NE(o, nullptr);
        // A missing card has already failed the check above; the empty rectangle only keeps the
        // helper from dereferencing null.
        const engine::Rect r = o ? o->GetComponent<engine::RectTransform>()->screenRect() : engine::Rect{};
        return {r.x + r.width / 2, r.y + r.height / 2};
    }
    // Uses the camera as it stands at the call, so a point worked out before the view moves would
    // no longer match.
    engine::Vec2 ScreenOf(engine::Vec3 world) {
        const engine::Vec3 s = engine::Camera::main()->WorldToScreenPoint(world);
        return {s.x, s.y};
    }
    // Press on the card and hold while the hands go down and the drag delay passes.
    void TakeUp(int id) {
        // The move gets a frame of its own, so the pointer is already over the card when the press
        // arrives.
        Move(CardCentre(id));
        Frame();
        Button(true);
        Frame();
        Frames(15);
    }
};

TEST_F(CardDrag, PressTakesTheCardUpAndTheDropBuildsThroughACardCommand) {
    Start();
    const int id = hand->get_card_id_by_hand_index(Hand::Right, 1);
    ASSERT_GE(id, 0);
    // Counts are compared with this starting value, not with a fixed number of towers.
    const size_t towers = PlayerTowers();
    TakeUp(id);
    EXPECT_TRUE(hand->is_dnd_in_progress);
    EXPECT_NE(ZORV::TowerManager::GetDragNDropTower(), nullptr);
    EXPECT_FALSE(CardHand::is_cards_in_normal_position);
    EXPECT_EQ(hand->temp_card_id, id);
    EXPECT_FLOAT_EQ(float(engine::Time::timeScale()), ZORV::GameControl::pause_time_scale);
    Move(ScreenOf({-6, 0, 2}));
    Frames(3);
    Button(false);
    Frames(3);
    // back() on an empty list is undefined, so the test stops here if no command was carried out.
    ASSERT_FALSE(runner.done().empty());
    const ZORV::PlayerCommands::Done& d = runner.done().back();
    EXPECT_EQ(d.command.action, ZORV::CommandAction::Card);
    EXPECT_EQ(d.command.card, id);
    EXPECT_TRUE(d.applied);
    EXPECT_EQ(PlayerTowers(), towers + 1);
    // The discard and the raising of the hands take several frames, so the card's slot and the
    // game speed are checked only after them.
    Frames(40);
    EXPECT_TRUE(CardHand::is_out_slot(Hand::Right, id));
    EXPECT_TRUE(CardHand::is_cards_in_normal_position);
    EXPECT_FALSE(hand->is_dnd_in_progress);
    EXPECT_GT(engine::Time::timeScale(), 0.5);
    EXPECT_EQ(ZORV::TowerManager::GetDragNDropTower(), nullptr);
}

TEST_F(CardDrag, AFingerTakesTheCardUpDragsItAndDropsItByLifting) {
    Start();
    const int id = hand->get_card_id_by_hand_index(Hand::Right, 1);
    const size_t towers = PlayerTowers();
    // Sends one event for finger 0 and runs a frame, so down, move and up are handled in separate
    // frames and belong to the same touch.
    auto touch = [&](engine::InputEventType type, engine::Vec2 at) {
        engine::InputEvent e;
        e.type = type;
        e.finger = 0;
        e.pos = at;
        eng.QueueInput(e);
        Frame();
    };
    touch(engine::InputEventType::TouchDown, CardCentre(id));
    Frames(15);
    EXPECT_TRUE(hand->is_dnd_in_progress);
    EXPECT_NE(ZORV::TowerManager::GetDragNDropTower(), nullptr);
    touch(engine::InputEventType::TouchMove, ScreenOf({-6, 0, 2}));
    Frames(2);
    touch(engine::InputEventType::TouchUp, ScreenOf({-6, 0, 2}));
    Frames(40);
    EXPECT_EQ(PlayerTowers(), towers + 1);
    EXPECT_TRUE(CardHand::is_out_slot(Hand::Right, id));
    EXPECT_FALSE(hand->is_dnd_in_progress);
}

TEST_F(CardDrag, SecondaryButtonCallsTheDragOffAndResumes) {
    Start();
    const int id = hand->get_card_id_by_hand_index(Hand::Right, 1);
    TakeUp(id);
    ASSERT_TRUE(hand->is_dnd_in_progress);
    Move(ScreenOf({-6, 0, 2}));
    Frames(3);
    // The secondary press comes while the primary button is still down; no release is sent, so the
    // drag cannot have ended by a drop.
    Button(true, 1);
    Frames(3);
    Frames(30);
    EXPECT_FALSE(hand->is_dnd_in_progress);
    EXPECT_TRUE(CardHand::is_cards_in_normal_position);
    EXPECT_TRUE(CardHand::is_hand_slot(Hand::Right, id));
    EXPECT_EQ(hand->get_card_coord(id), hand->get_slot_coord_by_card(id));
    // During the drag this held the card's id; -1 stands for no card.
    EXPECT_EQ(hand->temp_card_id, -1);
    EXPECT_GT(engine::Time::timeScale(), 0.5);
    for (const std::string& p : popups) {
        EXPECT_EQ(p.find("Invalid"), std::string::npos) << p; // a cancel says nothing
    }
    ASSERT_FALSE(runner.done().empty());
    // The calling off also passes through the runner, as a card command with its cancel flag set.
    EXPECT_TRUE(runner.done().back().command.cancel);
    EXPECT_EQ(ZORV::TowerManager::GetDragNDropTower(), nullptr);
}

} // namespace
