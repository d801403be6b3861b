// The level scene's confirm dialog: present and put away at start, the input-mode controller and the fade
// host beside it, buttons large enough to touch, and every question it asks readable in both languages
// on small and large screens.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/catalogue_check.h"
#include "core/game_control.h"
#include "core/language.h"
#include "core/text_localization.h"
#include "platform/engine/engine.h"
#include "platform/render/camera.h"
#include "platform/ui/ui_widgets.h"
#include "screens/confirm.h"
#include "screens/register.h"
#include "support/shipped_data.h"
#include "ui/ui.h"
#include "ui/ui_control.h"
#include "ui/ui_hooks.h"

namespace {

// Loads the shipped Level scene into a real engine and checks the confirm dialog the scene itself
// builds. A test calls Load first, because Part and ScreenRect go through confirm::instance
// without checking it. From there a test picks a screen size and a language, asks a question
// through UIHooks::ask_confirm and measures the labels and buttons. Screen size, language and game
// statics outlive a test, so the constructor and destructor bracket them.
struct ConfirmScene : ::testing::Test {
    engine::Engine eng{zorv_test::ShippedData()};
    std::pair<int, int> savedScreen{engine::Screen::width, engine::Screen::height};

    // savedScreen is declared after eng, so it holds the size as it stands once the engine is
    // built and before a test changes it.
    ConfirmScene() {
        ZORV::ResetGameStatics();
        ZORV::RegisterGameComponents(eng.registry());
    }
    // This body runs before eng is destroyed, so the statics are reset while the engine still
    // exists. The language goes to English whatever it was before the test.
    ~ConfirmScene() override {
        engine::Screen::width = savedScreen.first;
        engine::Screen::height = savedScreen.second;
        ZORV::SetCurrentLanguage(ZORV::Language::English);
        ZORV::ResetGameStatics();
    }
    // An ASSERT that fails in here returns from Load only; the test that called it carries on. The
    // one frame at the end lets the scene start, which is when the dialog is put away.
    void Load() {
        ASSERT_EQ(ZORV::CheckRequiredCatalogues(), "");
        ZORV::GameControl::SetStartLevelOverride(1);
        ASSERT_TRUE(eng.LoadScene("Level"));
        eng.Frame();
    }
    engine::GameObject* Part(const char* path) { return confirm::instance->gameObject().Find(path); }
    engine::Rect ScreenRect(const char* path) {
        return Part(path)->GetComponent<engine::RectTransform>()->screenRect();
    }
    // The label's text, wrapped at its width, fits its height (canvas units).
    static bool Fits(const engine::Text* t) {
        // Half a unit of slack on both axes absorbs rounding: a box 160 high accepts text that
        // needs 160.5 and refuses 161.
        const engine::Vec2 box = t->gameObject().GetComponent<engine::RectTransform>()->size();
        const engine::Vec2 need = t->PreferredSizeFor(box.x);
        return need.y <= box.y + 0.5f && need.x <= box.x + 0.5f;
    }
};

TEST_F(ConfirmScene, DialogAndControllerAreInTheLevelAndTheDialogStartsPutAway) {
    Load();
    ASSERT_TRUE(confirm::instance);
    EXPECT_FALSE(confirm::instance->gameObject().activeSelf());
    // The dialog object is inactive by now, yet its hook is installed, so a question can be asked
    // while the dialog is put away.
    EXPECT_TRUE(ZORV::UIHooks::ask_confirm);
    ASSERT_TRUE(ZORV::UIControl::instance);
    EXPECT_TRUE(ZORV::UIControl::UseDragNDropMode());
    EXPECT_TRUE(ZORV::UI::instance) << "the fade host exists from the start";
    EXPECT_TRUE(confirm::instance->txt);
    EXPECT_TRUE(confirm::instance->yes_txt);
    EXPECT_TRUE(confirm::instance->no_txt);
    EXPECT_TRUE(confirm::instance->buttonCancel.button);
}

TEST_F(ConfirmScene, ButtonsAreTouchSizedAndQuestionsFitOnSmallAndLargeScreens) {
    Load();
    struct Question {
        std::string_view title, yes, no;
    };
    // The first question passes the text constants and the second passes message names, so both
    // ways of giving a text are measured.
    const std::vector<Question> questions = {
        {text_localization::sell_filter_title, text_localization::sell_filter_like,
         text_localization::sell_filter_unlike},
        {"rate_filter_title", "rate_filter_like", "rate_filter_unlike"},
    };
    struct Size {
        int w, h;
    };
    // Size and language are set before the question is asked, so its texts come up in that
    // language and the layout pass measures for that size.
    for (Size s : {Size{1366, 768}, Size{800, 600}, Size{2560, 1440}}) {
        engine::Screen::width = s.w;
        engine::Screen::height = s.h;
        for (ZORV::Language lang : {ZORV::Language::Russian, ZORV::Language::English}) {
            ZORV::SetCurrentLanguage(lang);
            for (const Question& q : questions) {
                SCOPED_TRACE(std::to_string(s.w) + "x" + std::to_string(s.h) + " " + std::string(q.title));
                ZORV::ConfirmQuestion cq;
                cq.title = std::string(q.title);
                cq.yes = std::string(q.yes);
                cq.no = std::string(q.no);
                ZORV::UIHooks::ask_confirm(cq);
                // No frame runs between the question and the measurements, so the layout is
                // brought up to date by hand. Without it the rectangles would still belong to the
                // previous round.
                engine::UpdateUILayout(eng.world());
                EXPECT_TRUE(Fits(confirm::instance->txt.get())) << confirm::instance->txt->text;
                EXPECT_TRUE(Fits(confirm::instance->yes_txt.get())) << confirm::instance->yes_txt->text;
                EXPECT_TRUE(Fits(confirm::instance->no_txt.get())) << confirm::instance->no_txt->text;
                const engine::Rect panel = ScreenRect("Panel");
                EXPECT_GE(panel.x, 0);
                EXPECT_GE(panel.y, 0);
                EXPECT_LE(panel.x + panel.width, float(s.w));
                EXPECT_LE(panel.y + panel.height, float(s.h));
                for (const char* b : {"ButtonYes", "ButtonNo", "ButtonCancel"}) {
                    const engine::Rect r = ScreenRect(b);
                    // 48 px at the reference width; the canvas scales them with the screen.
                    if (s.w == 1366) {
                        EXPECT_GE(std::min(r.width, r.height), 48) << b;
                    }
                    EXPECT_GE(r.x, 0) << b;
                    EXPECT_LE(r.x + r.width, float(s.w)) << b;
                }
                // Readable: the title's type is at least 14 px on the smallest screen.
                const float pxPerUnit = panel.height / Part("Panel")->GetComponent<engine::RectTransform>()->size().y;
                // The ratio turns canvas units into pixels: a panel 300 units high drawn 234 px
                // high gives 0.78 px a unit, so type of size 18 comes to 14.04 px and passes,
                // while 17 comes to 13.26 and fails.
                EXPECT_GE(confirm::instance->txt->fontSize * pxPerUnit, 14.0f);
                // One frame need not finish the fade-out, as the next question may reopen a dialog
                // that is still fading.
                confirm::Hide();
                eng.Frame();
            }
        }
    }
    // The check itself can fail: a question far too long for the panel does not fit.
    confirm::instance->txt->text = std::string(3000, 'w');
    EXPECT_FALSE(Fits(confirm::instance->txt.get()));
}

} // namespace
