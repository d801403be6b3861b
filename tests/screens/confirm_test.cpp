// The confirm dialog: the question's texts, the freeze while it is open, and what each of its three
// buttons calls, resumes and stores, pressed through the pointer.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "core/game_control.h"
#include "core/language.h"
#include "core/tdsave.h"
#include "core/text_localization.h"
#include "screens/confirm.h"
#include "ui/command_runner.h"
#include "ui/ui_actions.h"
#include "ui/ui_hooks.h"
#include "ui/ui_fixture.h"

namespace {

using ZORV::ConfirmQuestion;
using ZORV::UIHooks;

// Builds a confirm dialog from bare widgets on the test canvas and drives it without the Level
// scene. A question or a click queues a press, the runner carries it out at the start of the next
// Frame, and runner.done() keeps the record that tests compare with what they expect. Time scale,
// hooks and game statics are shared by the whole process, so SetUp and TearDown put them back
// around each test.
class ConfirmTest : public ui_test::UiTest {
protected:
    ZORV::PlayerCommands runner;
    confirm* dialog = nullptr;

    void SetUp() override {
        UiTest::SetUp();
        ZORV::GameControl::ResetStatics();
        ZORV::SetCurrentLanguage(ZORV::Language::English);
        engine::GameObject* root = eng.world().CreateObject("Confirm", canvasObj);
        // The root stays inactive until the panel, the labels, the buttons and the confirm
        // component are all in place, so the dialog starts up with its whole tree built. Add new
        // children before the SetActive(true) below.
        root->SetActive(false);
        auto* rt = root->AddComponent<engine::RectTransform>();
        // Anchors in opposite corners with no size delta stretch the root over the whole canvas.
        rt->anchorMin = {0, 0};
        rt->anchorMax = {1, 1};
        rt->sizeDelta = {0, 0};
        engine::GameObject* panel = Box("Panel", {383, 234, 600, 300}, root);
        Label("Text", {20, 120, 560, 160}, panel);
        for (auto [name, x] : {std::pair{"ButtonYes", 420.f}, {"ButtonNo", 720.f}, {"ButtonCancel", 930.f}}) {
            // name[6] is the letter after "Button": Y, N or C. Only ButtonCancel matches 'C' and
            // sits at y 480; the other two share the row at y 260. A renamed button has to keep
            // that prefix length.
            engine::GameObject* b = Box(name, {x, name[6] == 'C' ? 480.f : 260.f, 200, 64}, root);
            b->AddComponent<engine::Button>();
            Label("Text", {0, 0, 200, 64}, b);
        }
        dialog = root->AddComponent<confirm>();
        root->SetActive(true);
        Frame(); // the scene starts: the dialog is put away
    }
    // The hooks are static and tests fill them with lambdas that capture locals by reference, so
    // one left in place would call into a finished test. A test that sets another hook has to
    // clear it too.
    void TearDown() override {
        UIHooks::hide_message = nullptr;
        confirm::on_rate_cancelled = nullptr;
        ZORV::GameControl::ResetStatics();
        UiTest::TearDown();
    }
    // The runner goes first, so presses queued since the last frame take effect before the
    // engine's own frame. A press made by a click during one frame is therefore carried out at the
    // start of the next.
    void Frame() override {
        runner.BeginFrame(eng);
        eng.Frame(kFrame);
    }
    engine::GameObject* Label(const char* name, engine::Rect r, engine::GameObject* parent) {
        engine::GameObject* o = Widget(name, r, parent);
        o->AddComponent<engine::Text>();
        return o;
    }
    engine::Vec2 CentreOf(const char* button) {
        const engine::Rect r = dialog->gameObject().Find(button)->GetComponent<engine::RectTransform>()->screenRect();
        return {r.x + r.width / 2, r.y + r.height / 2};
    }
    // A threshold and not a comparison with zero, so a frozen speed that is tiny but not exactly 0
    // still counts as paused.
    static bool Paused() { return engine::Time::timeScale() < 0.5; }
};

TEST_F(ConfirmTest, StartsPutAwayAndInstallsTheQuestionHook) {
    EXPECT_FALSE(dialog->gameObject().activeSelf());
    EXPECT_EQ(confirm::instance.get(), dialog);
    EXPECT_TRUE(UIHooks::ask_confirm);
    EXPECT_TRUE(dialog->is_need_to_resume);
}

TEST_F(ConfirmTest, AskOpensTheDialogWithItsTextsAndFreezesInOnePress) {
    int cleared = 0;
    UIHooks::hide_message = [&] { ++cleared; };
    ConfirmQuestion q;
    q.title = "sell_filter_title"; // a message name
    q.yes = text_localization::sell_filter_like; // a bilingual text
    q.no = "[ru]НЕТ[/ru][en]NO[/en]";
    UIHooks::ask_confirm(q);
    EXPECT_FALSE(dialog->gameObject().activeSelf()) << "the dialog opens when its press is carried out";
    EXPECT_FALSE(Paused());
    Frame();
    // One press stands for the whole opening: clearing the message, showing the texts and freezing
    // the game. A separate speed command would make this count 2.
    ASSERT_EQ(runner.done().size(), 1u);
    EXPECT_EQ(runner.done()[0].command.action, ZORV::CommandAction::Press);
    EXPECT_EQ(runner.done()[0].command.button, "confirm.ask");
    EXPECT_EQ(cleared, 1);
    EXPECT_TRUE(dialog->gameObject().activeSelf());
    EXPECT_EQ(dialog->txt->text, "Are you sure you want to sell it?");
    EXPECT_EQ(dialog->yes_txt->text, "YES");
    EXPECT_EQ(dialog->no_txt->text, "NO");
    EXPECT_TRUE(Paused());
    // The wait is longer than the fade, and later tests use the same 0.3 s to let an opening or
    // closing finish.
    RunReal(0.3);
    EXPECT_EQ(dialog->canvasGroup->alpha, 1.0f) << "the fade counts real time, not the frozen game's";

    ZORV::SetCurrentLanguage(ZORV::Language::Russian);
    // Asking again while the dialog is still open replaces its texts, and they come up in the
    // language set just before.
    UIHooks::ask_confirm(q);
    Frame();
    EXPECT_EQ(dialog->txt->text, "Точно продать?");
    EXPECT_EQ(dialog->no_txt->text, "НЕТ");
}

// A replay carries the press out without the window's question: the dialog still opens and freezes, and
// its answer resumes the speed that ran before.
TEST_F(ConfirmTest, AskedPressWithoutAQuestionOpensFreezesAndResumesTheEarlierSpeed) {
    // Starting from the quick speed tells a resume of the earlier speed apart from a plain return
    // to normal speed.
    engine::Time::SetTimeScale(ZORV::GameControl::quick_time_scale);
    ZORV::UIActions::Press("confirm.ask");
    Frame();
    EXPECT_TRUE(dialog->gameObject().activeSelf());
    EXPECT_TRUE(Paused());
    ZORV::UIActions::Press("confirm.yes");
    ZORV::UIActions::Press("confirm.yes"); // a second click during the fade-out
    Frame();
    EXPECT_DOUBLE_EQ(engine::Time::timeScale(), ZORV::GameControl::quick_time_scale);
    RunReal(0.3);
    EXPECT_FALSE(dialog->gameObject().activeSelf());
    // The repeated yes is still recorded as a press: one ask and two answers make three. It leaves
    // the resumed speed alone and does not keep the dialog open.
    EXPECT_EQ(runner.done().size(), 3u);
}

// One row of the button table: what is asked, which button is clicked and how many times each
// callback must run. The name also becomes the suffix of the generated test.
struct Answer {
    const char* name;
    const char* button;
    bool withNo;     // the question has a no callback
    bool resume;     // is_need_to_resume
    int yes, no;     // callbacks expected
};
// GoogleTest finds this by argument-dependent lookup and prints the row's name in place of its raw
// bytes, so it has to stay in the same namespace as Answer.
void PrintTo(const Answer& a, std::ostream* os) {
    *os << a.name;
}

// Each row runs as a test of its own, with a dialog freshly built by ConfirmTest::SetUp.
class ConfirmAnswer : public ConfirmTest, public ::testing::WithParamInterface<Answer> {};

TEST_P(ConfirmAnswer, ButtonCallsItsCallbackClosesAndResumesAsAsked) {
    const Answer a = GetParam();
    int yes = 0, no = 0;
    ConfirmQuestion q;
    q.title = "sell_filter_title";
    q.onYes = [&] { ++yes; };
    // Without this the question's onNo stays empty; pressing No must then still close the dialog
    // and resume.
    if (a.withNo) {
        q.onNo = [&] { ++no; };
    }
    q.resumeOnClose = a.resume;
    UIHooks::ask_confirm(q);
    Frame();
    // Lets the fade-in finish, so the click lands on a fully open dialog.
    RunReal(0.3);
    ASSERT_TRUE(Paused());
    Click(CentreOf(a.button));
    // The press is a player command, carried out at the start of the next frame.
    Frame();
    EXPECT_EQ(yes, a.yes);
    EXPECT_EQ(no, a.no);
    RunReal(0.3);
    EXPECT_FALSE(dialog->gameObject().activeSelf());
    EXPECT_EQ(dialog->txt->text, "") << "a closed dialog holds no question";
    // A row with resume false expects the game to stay frozen after the dialog has gone: Paused()
    // is true and !a.resume is true.
    EXPECT_EQ(Paused(), !a.resume);
    // The freeze and the resume ride on the two presses: no speed commands of their own.
    std::vector<std::string> presses;
    for (const auto& d : runner.done()) {
        EXPECT_EQ(d.command.action, ZORV::CommandAction::Press);
        presses.push_back(d.command.button);
    }
    // The std::string on the right makes this compare text; two const char* would compare
    // addresses. Whatever is neither Yes nor No counts as cancel.
    const std::string answer = a.button == std::string("ButtonYes")  ? "confirm.yes"
                               : a.button == std::string("ButtonNo") ? "confirm.no"
                                                                     : "confirm.cancel";
    EXPECT_EQ(presses, (std::vector<std::string>{"confirm.ask", answer}));
}

// The last argument names each test after its row, so row names have to be unique and limited to
// letters and digits, as GoogleTest requires.
INSTANTIATE_TEST_SUITE_P(
    Buttons, ConfirmAnswer,
    ::testing::Values(Answer{"Yes", "ButtonYes", true, true, 1, 0}, Answer{"No", "ButtonNo", true, true, 0, 1},
                      Answer{"NoWithoutCallback", "ButtonNo", false, true, 0, 0},
                      Answer{"Cancel", "ButtonCancel", true, true, 0, 0},
                      Answer{"YesStayingFrozen", "ButtonYes", true, false, 1, 0},
                      Answer{"CancelStayingFrozen", "ButtonCancel", true, false, 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ConfirmTest, CancellingTheRatingQuestionReenablesIt) {
    struct Case {
        const char* name;
        bool rate, nextLevel;
    };
    const Case cases[] = {{"rating", true, false}, {"sale", false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ZORV::GameControl::is_need_to_load_next_lvl = false;
        // Stored as 1 in both rounds, so the rating round can show it going back to 0 and the sale
        // round can show it untouched.
        eng.prefs().SetInt(ZORV::TDSave::kRateDisabled, 1);
        int pauseScreen = 0;
        confirm::on_rate_cancelled = [&] { ++pauseScreen; };
        // The event log carries on from one round to the next, so the difference is compared and
        // not the total.
        const int events = eng.analytics().EventCount();
        confirm::Show([](engine::GameObject*) {}, {});
        // The flags are set after Show, because Show puts the next-level flag back to false.
        // OnCancelButton is then called directly, so no press or frame is needed before the
        // checks.
        dialog->is_rate = c.rate;
        dialog->is_need_to_go_to_next_lvl = c.nextLevel;
        dialog->OnCancelButton();
        EXPECT_EQ(pauseScreen, c.rate ? 1 : 0);
        EXPECT_EQ(eng.prefs().GetInt(ZORV::TDSave::kRateDisabled), c.rate ? 0 : 1);
        EXPECT_EQ(eng.analytics().EventCount() - events, c.rate ? 1 : 0);
        if (c.rate) {
            EXPECT_EQ(eng.analytics().Recent().back().name, "Rate cancel");
        }
        EXPECT_EQ(ZORV::GameControl::is_need_to_load_next_lvl, c.nextLevel);
        RunReal(0.3);
        EXPECT_FALSE(dialog->gameObject().activeSelf());
    }
}

// Opened from the level-2 continue button: cancelling still goes on to the next level (the scene reloads,
// so nothing of the dialog is looked at afterwards).
TEST_F(ConfirmTest, CancellingTheRatingQuestionStillOpensTheNextLevelWhenFlagged) {
    confirm::Show([](engine::GameObject*) {}, {});
    dialog->is_rate = true;
    dialog->is_need_to_go_to_next_lvl = true;
    // Cleared right before the cancel, so the true seen below can only come from OnCancelButton.
    ZORV::GameControl::is_need_to_load_next_lvl = false;
    dialog->OnCancelButton();
    EXPECT_TRUE(ZORV::GameControl::is_need_to_load_next_lvl);
    EXPECT_EQ(eng.analytics().Recent().back().name, "Rate cancel");
}

TEST_F(ConfirmTest, ShowResetsTheNextLevelFlagAndReopeningMidFadeStaysOpen) {
    dialog->is_need_to_go_to_next_lvl = true;
    confirm::Show({}, {});
    EXPECT_FALSE(dialog->is_need_to_go_to_next_lvl);
    RunReal(0.3);
    confirm::Hide();
    // 0.1 s falls inside the fade-out, so the dialog is reopened while still closing. The 0.4 s
    // that follow outlast the rest of that fade, so a close left pending would show up as an
    // inactive object.
    RunReal(0.1);
    confirm::Show({}, {});
    RunReal(0.4);
    EXPECT_TRUE(dialog->gameObject().activeSelf());
    EXPECT_EQ(dialog->canvasGroup->alpha, 1.0f);
}

TEST_F(ConfirmTest, DestroyedDialogLetsGoOfItsPlaceAndHook) {
    // After the next frame the dialog pointer refers to a destroyed component, so the rest of the
    // test reads only statics and the runner.
    eng.world().Destroy(&dialog->gameObject());
    Frame();
    EXPECT_FALSE(confirm::instance);
    EXPECT_FALSE(UIHooks::ask_confirm);
    confirm::Show({}, {}); // no dialog: nothing, no freeze
    Frame();
    EXPECT_TRUE(runner.done().empty());
}

} // namespace
