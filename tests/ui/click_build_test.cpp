// The click control of window play: clicks and keys become player commands for the next frame; clicks
// only change the selection, and a click on a free cell builds nothing (the card hands build).
#include <gtest/gtest.h>

#include "economy/placement_fixture.h"
#include "platform/ui/ui_widgets.h"
#include "ui/apply_command.h"
#include "ui/click_build.h"
#include "ui/command_runner.h"

namespace {

using engine::Vec3;
using placement_test::PlacementTest;
using ZORV::CommandAction;
using ZORV::SelectControl;
using ZORV::TowerManager;
using ZORV::UnitTower;

// Feeds pointer, key and text input to a ClickBuild component and checks the player commands that
// come out and what they change. Input is queued, eng.Frame handles it and leaves a command with
// the runner, and the runner's BeginFrame carries that out at the start of the next frame. So a
// command is still waiting when Click returns, and Last runs the one frame more that it needs.
// Each test calls Scene first, as the platform, the ring and the component are made there.
struct ClickTest : PlacementTest {
    ZORV::PlayerCommands runner;
    ZORV::RangeIndicator* ring = nullptr;

    void Scene() {
        Manager({200, 0});
        // The enemy's prototype first, the player's own after it: a click builds neither.
        Catalogue({{"Enemy Gun Tower", 4}, {"Gun Tower", 1}, {"Mine", 2, ZORV::_TowerType::Mine, 30}});
        platform = Platform("Platform", Vec3{0, 0, 0}, 5, 5);
        Towers();
        Selection();
        ring = ZORV::RangeIndicator::instance.get();
        eng.world().CreateObject("ClickBuild")->AddComponent<ZORV::ClickBuild>();
        Frame();
    }
    // The runner goes first, so commands from the frame before take effect ahead of this frame's
    // input. In the other order a click would act in the frame it was made.
    void Frame() {
        runner.BeginFrame(eng);
        eng.Frame(0.02);
    }
    void Click(Vec3 world) { Drag(world, world); }
    // Press and release fall in separate frames, with the pointer moved before each. A click is
    // the same path with both ends at one point.
    void Drag(Vec3 from, Vec3 to) {
        Pointer(Screen(from));
        Button(true);
        Frame();
        Pointer(Screen(to));
        Button(false);
        Frame();
    }
    // The release is queued after the frame, so it waits for whichever frame the test runs next;
    // the press gets a frame to itself.
    void Key(engine::Key k) {
        engine::InputEvent e;
        e.type = engine::InputEventType::KeyDown;
        e.key = k;
        eng.QueueInput(e);
        e.type = engine::InputEventType::KeyUp;
        Frame();
        eng.QueueInput(e);
    }
    // Sends characters rather than key codes; the N and U commands are tested this way, the others
    // through Key.
    void Type(const char* text) {
        engine::InputEvent e;
        e.type = engine::InputEventType::Text;
        e.text = text;
        eng.QueueInput(e);
        Frame();
    }
    // Runs the commands queued so far; the last one run.
    const ZORV::PlayerCommands::Done* Last() {
        // With no new command this gives the previous one again, or null if none ever ran, so a
        // test that needs a new one also compares the size of done().
        Frame();
        return runner.done().empty() ? nullptr : &runner.done().back();
    }
    bool RingShown() const { return ring->gameObject().activeSelf(); }
};

TEST_F(ClickTest, ClickOnAFreeCellBuildsNothing) {
    Scene();
    Click(Cell(platform, 2, 2));
    EXPECT_EQ(runner.waiting(), 0u) << "with nothing selected the click sends nothing";
    // A command sent on release would only run now, so the empty list is checked after one more
    // frame.
    Frame();
    EXPECT_TRUE(runner.done().empty());
    EXPECT_EQ(ZORV::TowerAt({platform, Id(platform, 2, 2)}), nullptr);
    EXPECT_TRUE(TowerManager::GetActiveTowerList().empty());
    EXPECT_EQ(ZORV::RscManager::GetMoney(), 200);

    // With a tower selected, a free cell is open ground: the selection goes and still nothing is built.
    UnitTower* t = TowerManager::BuildTower(protos[1], platform, Id(platform, 0, 0), false).tower;
    // Built directly from protos[1], the player's Gun Tower, so the list holds one tower before
    // the click and must still hold one after it.
    ASSERT_NE(t, nullptr);
    SelectControl::SelectUnit(t);
    Frame();
    Click(Cell(platform, 2, 2));
    const auto* d = Last();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->command.action, CommandAction::Select);
    // A Select with neither a platform nor a point names no target, and running it clears the
    // selection.
    EXPECT_TRUE(d->command.platform.empty() && !d->command.point);
    EXPECT_EQ(SelectControl::GetSelectedUnit(), nullptr);
    EXPECT_FALSE(RingShown());
    EXPECT_EQ(ZORV::TowerAt({platform, Id(platform, 2, 2)}), nullptr);
    EXPECT_EQ(TowerManager::GetActiveTowerList().size(), 1u);
}

TEST_F(ClickTest, ClickOnATowerSelectsItAndOpenGroundClearsIt) {
    Scene();
    UnitTower* t = TowerManager::BuildTower(protos[1], platform, Id(platform, 1, 1), false).tower;
    Frame();
    Click(Cell(platform, 1, 1));
    EXPECT_EQ(SelectControl::GetSelectedUnit(), nullptr) << "the selection, too, waits for the next frame";
    const auto* d = Last();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->command.action, CommandAction::Select);
    EXPECT_EQ(d->command.platform, "Platform");
    EXPECT_EQ(d->command.node, Id(platform, 1, 1));
    EXPECT_EQ(SelectControl::GetSelectedUnit(), t);
    EXPECT_TRUE(RingShown());

    Click(Vec3{9, 0, 9}); // terrain, off the platform
    d = Last();
    EXPECT_EQ(d->command.action, CommandAction::Select);
    EXPECT_TRUE(d->command.platform.empty() && !d->command.point);
    EXPECT_EQ(SelectControl::GetSelectedUnit(), nullptr);
    EXPECT_FALSE(RingShown());
    // With nothing selected, open ground sends nothing.
    const size_t sent = runner.done().size();
    Click(Vec3{9, 0, 9});
    // Gives a command from the release frame its chance to run before the count is compared.
    Frame();
    EXPECT_EQ(runner.done().size(), sent);
    EXPECT_EQ(TowerManager::GetActiveTowerList().size(), 1u);
}

TEST_F(ClickTest, DragsAndPressesOverWidgetsAreNoClicks) {
    Scene();
    Drag(Cell(platform, 2, 2), Cell(platform, 2, 2) + Vec3{3, 0, 0});
    EXPECT_EQ(runner.waiting(), 0u);
    // A widget over the whole screen takes the press.
    engine::GameObject* canvas = eng.world().CreateObject("Canvas");
    canvas->AddComponent<engine::Canvas>();
    canvas->AddComponent<engine::RectTransform>();
    engine::GameObject* cover = eng.world().CreateObject("Cover", canvas);
    auto* rt = cover->AddComponent<engine::RectTransform>();
    // Anchors at opposite corners with no extra size stretch the cover over its whole parent.
    rt->anchorMin = {0, 0};
    rt->anchorMax = {1, 1};
    rt->sizeDelta = {0, 0};
    cover->AddComponent<engine::Image>();
    Frame();
    Click(Cell(platform, 2, 2));
    EXPECT_EQ(runner.waiting(), 0u);
    Frame();
    EXPECT_TRUE(TowerManager::GetActiveTowerList().empty());
}

TEST_F(ClickTest, KeysSendTheirCommands) {
    Scene();
    UnitTower* own = TowerManager::BuildTower(protos[1], platform, Id(platform, 3, 3), false).tower;
    Frame();
    struct Case {
        const char* name;
        std::function<void()> press;
        CommandAction action;
        std::function<void(const ZORV::PlayerCommand&)> check;
    };
    auto nothing = [](const ZORV::PlayerCommand&) {};
    // The rows run in order and share state: the first F asks for fast and the second takes it
    // back, P pauses and Space lifts that same pause. Sell stands last because the rows before it
    // still need the tower.
    const Case cases[] = {
        {"N", [&] { Type("n"); }, CommandAction::NextWave, nothing},
        {"Tab", [&] { Key(engine::Key::Tab); }, CommandAction::SwitchMap, nothing},
        {"F", [&] { Key(engine::Key::F); }, CommandAction::Speed,
         [](const ZORV::PlayerCommand& c) { EXPECT_TRUE(c.fast); }},
        {"F again", [&] { Key(engine::Key::F); }, CommandAction::Speed,
         [](const ZORV::PlayerCommand& c) { EXPECT_FALSE(c.fast); }},
        {"P", [&] { Key(engine::Key::P); }, CommandAction::Pause,
         [](const ZORV::PlayerCommand& c) { EXPECT_TRUE(c.pause); }},
        {"Space", [&] { Key(engine::Key::Space); }, CommandAction::Pause,
         [](const ZORV::PlayerCommand& c) { EXPECT_FALSE(c.pause); }},
        {"U", [&] { Type("U"); }, CommandAction::Upgrade,
         [&](const ZORV::PlayerCommand& c) {
             EXPECT_EQ(c.platform, "Platform");
             EXPECT_EQ(c.node, Id(platform, 3, 3));
         }},
        {"S", [&] { Key(engine::Key::S); }, CommandAction::Sell,
         [&](const ZORV::PlayerCommand& c) { EXPECT_EQ(c.node, Id(platform, 3, 3)); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Selected anew for each row, so no row relies on what the command before it did to the
        // selection.
        SelectControl::SelectUnit(own);
        const size_t before = runner.done().size();
        c.press();
        const auto* d = Last();
        // Exactly one more: the key's frame queues the command and Last runs it. Without the
        // count, a key that sent nothing would be judged by the row before.
        ASSERT_EQ(runner.done().size(), before + 1);
        EXPECT_EQ(d->command.action, c.action);
        c.check(d->command);
    }
    // S and U need an own tower selected.
    SelectControl::ClearUnit();
    // Counted over three frames: a command from S would run in the frame of Type, and one from u
    // in the last Frame.
    const size_t before = runner.done().size();
    Key(engine::Key::S);
    Type("u");
    Frame();
    EXPECT_EQ(runner.done().size(), before);
}

} // namespace
