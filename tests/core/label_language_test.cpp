/*
 * Checks how the language is chosen at start and how label text with [ru] and [en] parts is
 * reduced to the current one. Labels are converted during a frame, so each test sets the text or
 * the language, runs a frame and only then reads the label. The language is shared by the whole
 * process, which is why a guard surrounds each test that sets it.
 */
#include <gtest/gtest.h>

#include "core/language_guard.h"
#include "core/register.h"
#include "core/system_language.h"
#include "core/text_localization.h"
#include "platform/engine/engine.h"
#include "platform/ui/ui_widgets.h"

namespace {

using ZORV::Language;

// A forced value wins only if it is a known option: "fr" is ignored and the system list decides.
// Of that list only the first entry counts, so {"en_GB", "ru_RU"} gives English although Russian
// follows.
TEST(ChooseLanguage, CommandLineFirstThenTheSystemsMostPreferred) {
    struct Case {
        const char* forced;
        std::vector<std::string> system;
        Language expected;
    };
    const Case cases[] = {
        {"", {"ru_RU.UTF-8", "en_US"}, Language::Russian},
        {"", {"en_GB", "ru_RU"}, Language::English},
        {"", {"de_DE"}, Language::English},
        {"", {}, Language::English},
        {"en", {"ru_RU"}, Language::English},
        {"ru", {"en_US"}, Language::Russian},
        {"fr", {"ru"}, Language::Russian},
    };
    for (const Case& c : cases) {
        // The empty check is needed because front() on an empty vector is undefined.
        SCOPED_TRACE(std::string(c.forced) + (c.system.empty() ? "" : " " + c.system.front()));
        EXPECT_EQ(ZORV::ChooseLanguage(c.forced, c.system), c.expected);
    }
    EXPECT_TRUE(ZORV::IsLanguageOption("ru"));
    EXPECT_FALSE(ZORV::IsLanguageOption("RU"));
}

class LabelTest : public ::testing::Test {
protected:
    LabelTest() {
        ZORV::RegisterCoreComponents(eng.registry());
        ZORV::SetCurrentLanguage(Language::English);
        engine::GameObject* o = eng.world().CreateObject("Label");
        label = o->AddComponent<engine::Text>();
        loc = o->AddComponent<text_localization>();
    }
    // Declared first, so it saves the language before the constructor body sets English, and
    // restores it only after the engine is gone.
    ZORV::test::LanguageGuard guard;
    engine::Engine eng;
    engine::Text* label = nullptr;
    text_localization* loc = nullptr;
};

TEST_F(LabelTest, BilingualTextIsReplacedOnTheNextFrameAndFollowsALanguageSwitch) {
    label->text = "Wave 3: " + std::string(text_localization::spawn);
    eng.Frame();
    EXPECT_EQ(label->text, "Wave 3: Spawn");
    EXPECT_EQ(loc->text, "Wave 3: Spawn");

    // The label now holds only the English result, so the component has to remember the bilingual
    // source in order to produce the Russian text.
    ZORV::SetCurrentLanguage(Language::Russian);
    eng.Frame();
    EXPECT_EQ(label->text, "Wave 3: Старт волны") << "no restart needed";
    ZORV::SetCurrentLanguage(Language::English);
    eng.Frame();
    EXPECT_EQ(label->text, "Wave 3: Spawn");
}

TEST_F(LabelTest, NewTextOfTheSameLengthIsStillLocalised) {
    label->text = "[ru]Да[/ru][en]AB[/en]";
    eng.Frame();
    ASSERT_EQ(label->text, "AB");
    // Both sources have the same length, and so do both results. Comparing lengths to detect new
    // text would leave the raw tags on screen.
    label->text = "[ru]Да[/ru][en]CD[/en]";
    eng.Frame();
    EXPECT_EQ(label->text, "CD");
}

TEST_F(LabelTest, PlainTextIsLeftAloneInEveryLanguage) {
    label->text = "42";
    eng.Frame();
    ZORV::SetCurrentLanguage(Language::Russian);
    eng.Frame();
    EXPECT_EQ(label->text, "42");
}

TEST(LabelComponent, LoadsFromSceneDataAndFindsItsLabel) {
    ZORV::test::LanguageGuard guard;
    ZORV::SetCurrentLanguage(Language::Russian);
    engine::Engine eng;
    ZORV::RegisterCoreComponents(eng.registry());
    ASSERT_TRUE(eng.loader().LoadSceneText(R"({"objects": [{"name": "Title", "components": [
        {"type": "Text", "text": "[ru]Поражение[/ru][en]Game Over[/en]"}, {"type": "text_localization"}]}]})",
                                           "labels"));
    // Loading alone does not promise converted text; the frame gives the component its chance to
    // find the Text beside it.
    eng.Frame();
    auto* t = eng.world().FindObject("Title")->GetComponent<engine::Text>();
    EXPECT_EQ(t->text, "Поражение");
}

} // namespace
