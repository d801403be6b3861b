// The input-mode controller: map presses select the tower on or beside the pressed cell (through player
// commands), open or close the tower panel, and hand hub events to the panels; ability aiming waits for
// the press that chose the ability to end.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/game_control.h"
#include "core/zorv.h"
#include "economy/placement_fixture.h"
#include "economy/select_info.h"
#include "ui/apply_command.h"
#include "ui/click_build.h"
#include "ui/command_runner.h"
#include "ui/ui_control.h"
#include "ui/ui_hooks.h"

namespace {

using engine::Vec3;
using placement_test::PlacementTest;
using ZORV::CommandAction;
using ZORV::SelectControl;
using ZORV::SelectInfo;
using ZORV::TowerManager;
using ZORV::UIControl;
using ZORV::UIHooks;
using ZORV::UnitTower;

// Stands in for an ability button. While armed, the first frame that sees the left button released
// chooses ability 4; clearing armed first makes it a one-shot, so the later release that aims the
// ability does not choose it again.
class Chooser : public engine::Component {
    ZORV_COMPONENT(Chooser)
public:
    bool armed = false;
    void Update() override {
        if (armed && engine::Engine::Current()->input().GetMouseButtonUp(0)) {
            armed = false;
            UIControl::SelectAbility(4);
        }
    }
};

// Base for the controller tests. The runner carries out the player commands that presses queue and
// keeps them in done(), while panel logs the tower-panel hook calls in order, so a test can check
// what was sent as well as what was shown.
struct ControlTest : PlacementTest {
    ZORV::PlayerCommands runner;
    UIControl* control = nullptr;
    std::vector<std::string> panel; // "show NAME" / "hide"

    // The hooks are statics holding lambdas that capture this fixture or a test's locals, so they
    // are emptied before the members go away and the next test starts without them. The pending
    // ability (-1 means none) and the tutorial flag are static too and would otherwise carry over.
    ~ControlTest() override {
        UIHooks::show_tower_panel = nullptr;
        UIHooks::hide_tower_panel = nullptr;
        UIHooks::show_game_over = nullptr;
        UIHooks::new_buildable = nullptr;
        UIHooks::replace_buildable = nullptr;
        UIHooks::ability_activate_under_pointer = nullptr;
        UIHooks::ability_in_target_selection = nullptr;
        UIControl::pendingAbilityIdx = -1;
        ZORV::GameControl::is_in_tutorial_mode = false;
    }

    // Builds the whole scene in dependency order and ends with one frame, so the new components
    // have been stepped before a test presses anything. The platform has columns and rows 0 to 6.
    void Scene(bool clickBuild = false) {
        Manager({500, 0});
        // Tests name these towers by position in this list, not by the number beside the name:
        // protos[0] is the Gun Tower, protos[1] the Mine and protos[2] the Factory. Reordering the
        // entries changes what each Build call places.
        Catalogue({{"Gun Tower", 1}, {"Mine", 2, ZORV::_TowerType::Mine, 30},
                   {"Factory", 3, ZORV::_TowerType::Resource, 40}});
        platform = Platform("Platform", Vec3{0, 0, 0}, 7, 7);
        Towers();
        Selection();
        // Set before the controller is created, so no panel call of its can be missed. Several
        // tests compare the complete log, which means building a scene or a tower must not add
        // entries of its own.
        UIHooks::show_tower_panel = [this](UnitTower* t) { panel.push_back("show " + t->unitName); };
        UIHooks::hide_tower_panel = [this](bool) { panel.push_back("hide"); };
        control = eng.world().CreateObject("UIControl")->AddComponent<UIControl>();
        if (clickBuild) {
            eng.world().CreateObject("ClickBuild")->AddComponent<ZORV::ClickBuild>();
        }
        Frame();
    }
    // The runner goes ahead of the engine step, so a command queued during the step has to wait
    // for a later Frame(). Press allows for this with its last frame.
    void Frame() {
        runner.BeginFrame(eng);
        eng.Frame(0.02);
    }
    // Places a tower directly through TowerManager, without pointer or player command, so
    // runner.done() holds only what presses caused. The result can be checked for null when a test
    // depends on the placement.
    UnitTower* Build(size_t proto, int c, int r) {
        UnitTower* t = TowerManager::BuildTower(protos[proto], platform, Id(platform, c, r), false).tower;
        Frame();
        return t;
    }
    // Button down and button up get a frame each, so the controller sees them as two separate
    // changes. Button 0 is the left one and 1 the right one.
    void Press(Vec3 world, int button = 0) {
        Pointer(Screen(world));
        Button(true, button);
        Frame();
        Button(false, button);
        Frame();
        Frame(); // the command queued by the press is carried out
    }
    // Both calls are needed: the first closes the cell itself, the second takes away its neighbour
    // arrays, so a search can neither look around from this cell nor pass through it.
    void Obstacle(int c, int r) {
        ZORV::NodeTD* n = platform->GetNode(Id(platform, c, r));
        n->SetWalkable(false);
        n->SetNeighbourArrays(false);
    }
    SelectInfo At(int c, int r) { return TowerManager::NodeAnswer(platform, Id(platform, c, r)); }
};

// Which tower a press on cell (3, 3) of a 7x7 platform selects.
TEST_F(ControlTest, PressSelectsTheTowerOnOrBesideTheCellOrAFactoryTwoOut) {
    Scene();
    struct Placed {
        size_t proto;
        int c, r;
    };
    struct Case {
        const char* name;
        std::vector<Placed> towers;
        std::vector<std::pair<int, int>> obstacles;
        int pc, pr;         // pressed cell
        // Refers to the order of the towers list, which is also the build order. In the case with
        // a neighbour and a factory, 1 is the Gun Tower on (2, 3), although the factory on (5, 3)
        // is built first: distance decides, not age.
        int expect;         // index into towers, -1 for none
    };
    // The search spreads from cell to cell. From (3, 3), the only neighbour that also touches (5,
    // 5) is (4, 4), so an obstacle there hides the factory, while the same factory is found when
    // (4, 4) is open. Only the factory is accepted at two cells; the Gun Tower and the Mine must
    // be adjacent or on the cell.
    const std::vector<Case> cases = {
        {"on the cell", {{0, 3, 3}}, {}, 3, 3, 0},
        {"straight neighbour", {{0, 4, 3}}, {}, 3, 3, 0},
        {"diagonal neighbour", {{1, 2, 2}}, {}, 3, 3, 0},
        {"neighbour before a factory two out", {{2, 5, 3}, {0, 2, 3}}, {}, 3, 3, 1},
        {"factory two out", {{2, 5, 5}}, {}, 3, 3, 0},
        {"turret two out does not count", {{0, 5, 3}}, {}, 3, 3, -1},
        {"mine two out does not count", {{1, 3, 1}}, {}, 3, 3, -1},
        {"nothing near", {{0, 6, 6}}, {}, 3, 3, -1},
        // A cell that is not walkable has no neighbour arrays: it gives no neighbours.
        {"pressed obstacle", {{0, 4, 3}}, {{3, 3}}, 3, 3, -1},
        {"factory only behind an obstacle", {{2, 5, 5}}, {{4, 4}}, 3, 3, -1},
        {"tower beside an obstacle", {{0, 2, 3}}, {{4, 3}}, 3, 3, 0},
        {"press on the edge beside an obstacle", {}, {{1, 0}}, 0, 0, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Filled in step with c.towers, so that c.expect can index it directly.
        std::vector<UnitTower*> made;
        for (const Placed& p : c.towers) {
            made.push_back(Build(p.proto, p.c, p.r));
            ASSERT_NE(made.back(), nullptr);
        }
        // All cases share one platform, so each node is copied whole before Obstacle changes it;
        // setting the walkable flag back would not return the neighbour arrays. The copy is taken
        // after the towers are built, and no case puts an obstacle on a tower's own cell.
        std::vector<std::pair<ZORV::NodeTD*, ZORV::NodeTD>> saved;
        for (auto [oc, orow] : c.obstacles) {
            ZORV::NodeTD* n = platform->GetNode(Id(platform, oc, orow));
            saved.emplace_back(n, *n);
            Obstacle(oc, orow);
        }
        SelectInfo s = SelectInfo::ForNode(platform, Id(platform, c.pc, c.pr), false);
        UnitTower* expect = c.expect < 0 ? nullptr : made[size_t(c.expect)];
        EXPECT_EQ(UIControl::TowerForPress(s), expect);
        // The towers are removed and a frame is run before the nodes are put back, so the next
        // case starts on an empty, fully connected platform.
        for (UnitTower* t : made) {
            t->Destroyed(false);
        }
        Frame();
        for (auto& [n, before] : saved) {
            *n = before;
        }
    }
}

TEST_F(ControlTest, InvalidPointSelectsNothing) {
    Scene();
    Build(0, 3, 3);
    SelectInfo s = At(3, 3);
    // The tower stands on this very cell, so the flag alone is what turns the answer into null.
    s.invalidPoint = true;
    EXPECT_EQ(UIControl::TowerForPress(s), nullptr);
}

TEST_F(ControlTest, PressBesideATowerSelectsItThroughACommandAndOpensThePanel) {
    Scene();
    UnitTower* t = Build(0, 3, 3);
    // Cell (4, 4) touches the tower only diagonally. The command must carry the tower's cell (3,
    // 3), not the pressed one.
    Press(Cell(platform, 4, 4));
    ASSERT_FALSE(runner.done().empty());
    const auto& d = runner.done().back();
    EXPECT_EQ(d.command.action, CommandAction::Select);
    EXPECT_EQ(d.command.node, Id(platform, 3, 3));
    EXPECT_EQ(SelectControl::GetSelectedUnit(), t);
    EXPECT_EQ(panel, (std::vector<std::string>{"show Gun Tower"}));

    // Clearing is also a Select command, told apart by its empty platform name, so deselecting
    // goes through the runner like selecting does.
    Press(Cell(platform, 0, 6)); // empty, nothing near
    EXPECT_EQ(SelectControl::GetSelectedUnit(), nullptr);
    EXPECT_EQ(runner.done().back().command.action, CommandAction::Select);
    EXPECT_TRUE(runner.done().back().command.platform.empty());
    EXPECT_EQ(panel.back(), "hide");
}

TEST_F(ControlTest, FingerPressSelectsLikeTheMouse) {
    Scene();
    UnitTower* t = Build(0, 3, 3);
    engine::InputEvent e;
    e.type = engine::InputEventType::TouchDown;
    e.finger = 0;
    const Vec3 at = Screen(Cell(platform, 3, 4));
    e.pos = engine::Vec2{at.x, at.y};
    eng.QueueInput(e);
    Frame();
    // The same event is reused, so finger and position match the touch-down. The two frames after
    // it serve the release and then the queued command, as in Press.
    e.type = engine::InputEventType::TouchUp;
    eng.QueueInput(e);
    Frame();
    Frame();
    EXPECT_EQ(SelectControl::GetSelectedUnit(), t);
    EXPECT_EQ(panel, (std::vector<std::string>{"show Gun Tower"}));
}

TEST_F(ControlTest, DestroyedControllerLetsGoOfItsPlace) {
    Scene();
    ASSERT_EQ(UIControl::instance.get(), control);
    eng.world().Destroy(&control->gameObject());
    // Destruction is completed by the frame; from here on the control pointer is stale, and only
    // the static instance may be asked. It must read as empty so that the next controller can take
    // the place.
    Frame();
    EXPECT_FALSE(UIControl::instance);
    EXPECT_FALSE(UIControl::IsGameScene());
    UIControl* next = eng.world().CreateObject("UIControl")->AddComponent<UIControl>();
    EXPECT_EQ(UIControl::instance.get(), next);
}

TEST_F(ControlTest, RightButtonClearsTheSelectionAndHidesThePanel) {
    Scene();
    UnitTower* t = Build(0, 3, 3);
    Press(Cell(platform, 3, 3));
    ASSERT_EQ(SelectControl::GetSelectedUnit(), t);
    // The pointer is over the tower itself, so this shows that the right button clears even where
    // a left press would select.
    Press(Cell(platform, 3, 3), 1);
    EXPECT_EQ(SelectControl::GetSelectedUnit(), nullptr);
    EXPECT_EQ(panel.back(), "hide");
}

TEST_F(ControlTest, TutorialModePressChangesNothing) {
    Scene();
    UnitTower* t = Build(0, 3, 3);
    Press(Cell(platform, 3, 3));
    ASSERT_EQ(SelectControl::GetSelectedUnit(), t);
    // Comparing the command count shows that the controller sends nothing at all, rather than
    // sending a command that happens to have no effect. Outside tutorial mode, the press on (0, 6)
    // would clear the selection.
    const size_t sent = runner.done().size();
    ZORV::GameControl::is_in_tutorial_mode = true;
    Press(Vec3{20, 0, 20}); // off every platform
    Press(Cell(platform, 0, 6));
    EXPECT_EQ(runner.done().size(), sent);
    EXPECT_EQ(SelectControl::GetSelectedUnit(), t);
    EXPECT_TRUE(ZORV::RangeIndicator::instance->gameObject().activeSelf());
}

// The click control of window play sits beside the controller in the game's scene: neither builds.
TEST_F(ControlTest, MapClicksSelectButNeverBuild) {
    Scene(true);
    UnitTower* t = Build(0, 3, 3);
    Press(Cell(platform, 4, 3)); // free, beside the tower
    EXPECT_EQ(SelectControl::GetSelectedUnit(), t);
    EXPECT_EQ(ZORV::TowerAt({platform, Id(platform, 4, 3)}), nullptr);
    Press(Cell(platform, 1, 5)); // free, no tower beside it
    // One frame more than Press needs, so that a build set off late would still show up in the
    // checks below.
    Frame();
    EXPECT_EQ(SelectControl::GetSelectedUnit(), nullptr);
    EXPECT_EQ(ZORV::TowerAt({platform, Id(platform, 1, 5)}), nullptr);
    EXPECT_EQ(TowerManager::GetActiveTowerList().size(), 1u);
    // Checks the commands as well as the map: a build order that was sent but refused would leave
    // no tower, yet still fail here.
    for (const auto& d : runner.done()) {
        EXPECT_EQ(d.command.action, CommandAction::Select);
    }
}

TEST_F(ControlTest, PressOverAWidgetIsNotAMapPress) {
    Scene();
    Build(0, 3, 3);
    engine::GameObject* canvas = eng.world().CreateObject("Canvas");
    canvas->AddComponent<engine::Canvas>();
    canvas->AddComponent<engine::RectTransform>();
    engine::GameObject* cover = eng.world().CreateObject("Cover", canvas);
    auto* rt = cover->AddComponent<engine::RectTransform>();
    // Anchors at opposite corners with no extra size stretch the cover over the whole canvas, so
    // the press on the tower's cell must hit the image first. The frame before the press lets the
    // new widgets take effect.
    rt->anchorMin = {0, 0};
    rt->anchorMax = {1, 1};
    rt->sizeDelta = {0, 0};
    cover->AddComponent<engine::Image>();
    Frame();
    Press(Cell(platform, 3, 3));
    EXPECT_TRUE(runner.done().empty());
    EXPECT_EQ(SelectControl::GetSelectedUnit(), nullptr);
}

TEST_F(ControlTest, HubEventsReachTheirPanels) {
    Scene();
    std::vector<std::string> got;
    UIHooks::show_game_over = [&](bool won) { got.push_back(won ? "won" : "lost"); };
    UIHooks::new_buildable = [&](UnitTower* t) { got.push_back("new " + t->unitName); };
    UIHooks::replace_buildable = [&](int i, UnitTower* t) { got.push_back(std::to_string(i) + " " + t->unitName); };
    ZORV::ZORV::OnGameOver(true);
    ZORV::ZORV::OnNewBuildable(protos[1]);
    ZORV::ZORV::OnReplaceBuildable(2, protos[0]);
    // No frame runs between this and the next event, so the controller has to drop its
    // subscriptions during deactivation itself. A "lost" entry in the log would mean it had not.
    control->gameObject().SetActive(false);
    ZORV::ZORV::OnGameOver(false); // unsubscribed while inactive
    EXPECT_EQ(got, (std::vector<std::string>{"won", "new Mine", "2 Gun Tower"}));
}

TEST_F(ControlTest, PointAndBuildWithFreeFormPlacementRunsAsDragAfterOneWarning) {
    Manager({500, 0});
    Catalogue({{"Gun Tower", 1}});
    // Scene() is not used because the free-form flag must be set on the manager before the
    // controller starts and compares it with its own build mode.
    Make<TowerManager>("TowerManager", [](TowerManager& m) { m.freeFormMode = true; });
    TowerManager::Init();
    auto* c = Make<UIControl>("UIControl", [](UIControl& u) { u.buildMode = 0; });
    Frame();
    EXPECT_EQ(c->buildMode, int(UIControl::_BuildMode::DragNDrop));
    EXPECT_TRUE(UIControl::UseDragNDropMode());
    EXPECT_EQ(warnings.Count("PointNBuild mode is not supported when using FreeFormMode in TowerManager, "
                             "changed to DragNDrop instead"),
              1);
}

// Point-and-build scenes (not the game's own): a press on a free cell opens the build menu there instead of
// looking for a tower beside it; any other press closes the menu.
TEST_F(ControlTest, PointAndBuildPressOnAFreeCellOpensTheBuildMenu) {
    Scene();
    // Switched after the scene is up, so the controller has to read the mode at each press. In the
    // default mode the same press on (4, 4) selects the tower on (3, 3).
    control->buildMode = int(UIControl::_BuildMode::PointNBuild);
    std::vector<std::string> menu;
    UIHooks::show_build_menu = [&](const SelectInfo& s) { menu.push_back("show " + std::to_string(s.nodeID)); };
    UIHooks::hide_build_menu = [&] { menu.push_back("hide"); };
    UnitTower* t = Build(0, 3, 3);
    Press(Cell(platform, 3, 3));
    ASSERT_EQ(SelectControl::GetSelectedUnit(), t);
    EXPECT_EQ(menu, (std::vector<std::string>{"hide"}));
    Press(Cell(platform, 4, 4)); // free, beside the tower
    EXPECT_EQ(menu.back(), "show " + std::to_string(Id(platform, 4, 4)));
    EXPECT_EQ(SelectControl::GetSelectedUnit(), nullptr) << "the menu takes the place of the tower's panel";
    Press(Cell(platform, 4, 4), 1);
    EXPECT_EQ(menu.back(), "hide");
    // The fixture's destructor does not empty these two hooks, and they capture a local of this
    // test, so they are cleared here.
    UIHooks::show_build_menu = nullptr;
    UIHooks::hide_build_menu = nullptr;
}

TEST_F(ControlTest, StaticsAnswerWithoutAnInstance) {
    // No scene is built, so there is no controller to ask and each static has to fall back to its
    // default, 1366 for the reference width.
    EXPECT_FALSE(UIControl::IsGameScene());
    EXPECT_FALSE(UIControl::InTouchMode());
    EXPECT_FLOAT_EQ(UIControl::GetScaleReferenceWidth(), 1366);
}

// In select-and-deploy aiming, the release of the press that chose the ability is not its target.
TEST_F(ControlTest, AbilityAimedByTheNextReleaseNotTheChoosingOne) {
    // The ability button: it takes the release before the controller's step of the same frame.
    auto* chooser = eng.world().CreateObject("AbilityButton")->AddComponent<Chooser>();
    Scene();
    control->targetMode = int(UIControl::_TargetMode::SelectNDeploy);
    std::vector<int> fired;
    UIHooks::ability_activate_under_pointer = [&](int idx) { fired.push_back(idx); };
    chooser->armed = true;
    Pointer(Screen(Cell(platform, 3, 3)));
    Button(true);
    Frame();
    Button(false);
    Frame();
    ASSERT_FALSE(chooser->armed) << "the ability was chosen on the release";
    // Idle frames, to show that the choosing release is not acted on late either: ability 4 stays
    // pending until a new press is released.
    Frame();
    Frame();
    EXPECT_TRUE(fired.empty());
    EXPECT_EQ(UIControl::GetPendingAbilityIdx(), 4);
    EXPECT_TRUE(UIControl::InTargetSelectionMode());
    Press(Cell(platform, 3, 3));
    EXPECT_EQ(fired, (std::vector<int>{4}));
    EXPECT_EQ(UIControl::GetPendingAbilityIdx(), -1);
}

TEST_F(ControlTest, DragAimingChoosesTheAbilityAtOnce) {
    Scene();
    std::vector<int> chosen;
    UIHooks::ability_select = [&](int idx) { chosen.push_back(idx); };
    // With the default target mode the hook is called inside SelectAbility, without a frame, and
    // nothing is left pending for a later release.
    UIControl::SelectAbility(2);
    EXPECT_EQ(chosen, (std::vector<int>{2}));
    EXPECT_EQ(UIControl::GetPendingAbilityIdx(), -1);
    UIHooks::ability_select = nullptr;
}

} // namespace
