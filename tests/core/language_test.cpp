/*
 * Checks the mapping from system locale names to the two languages and the listener list behind
 * the process-wide current language. Most tests subscribe listeners, switch the language and
 * compare what was heard, including when listeners change the list or the language while a change
 * is being announced. Listeners are called during SetCurrentLanguage, so results can be read
 * straight after it.
 */
#include "core/language.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/text_localization.h"
#include "language_guard.h"

namespace ZORV {
namespace {

// Only the language part counts, after trimming spaces and ignoring case. "rus" and "Russian" are
// accepted as whole words while "run" and "rue" are not, so neither a two-letter prefix test nor a
// search for "ru" anywhere would pass.
TEST(LanguageFromSystemLocale, RussianOnlyForRussianEnglishForEverythingElse) {
    struct Case {
        const char* locale;
        Language expected;
    };
    const Case cases[] = {
        {"ru", Language::Russian},
        {"ru_RU", Language::Russian},
        {"ru-RU", Language::Russian},
        {"RU", Language::Russian},
        {"ru_RU.UTF-8", Language::Russian},
        {"ru_UA", Language::Russian},
        {"  ru-ru  ", Language::Russian},
        {"rus", Language::Russian},
        {"Russian", Language::Russian},
        {"en", Language::English},
        {"en_US", Language::English},
        {"en-GB", Language::English},
        {"uk", Language::English},
        {"uk_UA", Language::English},
        {"be_BY", Language::English},
        {"de_DE", Language::English},
        // Codes that merely start with the letters "ru".
        {"run", Language::English},
        {"rue", Language::English},
        {"rw", Language::English},
        {"ro_RO", Language::English},
        // A region of Russia does not make the language Russian.
        {"en_RU", Language::English},
        {"", Language::English},
        {"C", Language::English},
        {"POSIX", Language::English},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.locale);
        EXPECT_EQ(LanguageFromSystemLocale(c.locale), c.expected);
    }
}

// Starts each test in English, so that a switch to Russian is a real change, and keeps the tokens
// of listeners added through its own Subscribe.
class LanguageChangeTest : public ::testing::Test {
protected:
    void SetUp() override { SetCurrentLanguage(Language::English); }
    // Listeners refer to locals of a test body that has already returned. They must be gone before
    // the guard's destructor restores the language, since that may be a change and would call
    // them.
    void TearDown() override {
        for (LanguageListenerToken t : tokens) {
            UnsubscribeLanguageChange(t);
        }
    }
    LanguageListenerToken Subscribe(LanguageListener l) {
        const LanguageListenerToken t = SubscribeLanguageChange(std::move(l));
        tokens.push_back(t);
        return t;
    }

    test::LanguageGuard guard;
    std::vector<LanguageListenerToken> tokens;
};

TEST_F(LanguageChangeTest, ListenersHearEachRealChangeOnce) {
    std::vector<Language> heard;
    Subscribe([&](Language l) { heard.push_back(l); });

    SetCurrentLanguage(Language::Russian);
    EXPECT_EQ(CurrentLanguage(), Language::Russian);
    SetCurrentLanguage(Language::Russian); // no change, no news
    SetCurrentLanguage(Language::English);

    EXPECT_EQ(heard, (std::vector<Language>{Language::Russian, Language::English}));
}

// Token 0 stands for no subscription, so a real listener must never get it. Removing an old or
// unknown token has to be a no-op, which also lets TearDown remove this one again.
TEST_F(LanguageChangeTest, UnsubscribedListenerIsNotCalled) {
    int calls = 0;
    const LanguageListenerToken t = Subscribe([&](Language) { ++calls; });
    ASSERT_NE(t, 0u);
    UnsubscribeLanguageChange(t);
    UnsubscribeLanguageChange(t); // twice is harmless
    UnsubscribeLanguageChange(987654321u);

    SetCurrentLanguage(Language::Russian);
    EXPECT_EQ(calls, 0);
}

TEST_F(LanguageChangeTest, TokensAreDistinct) {
    const LanguageListenerToken a = Subscribe([](Language) {});
    const LanguageListenerToken b = Subscribe([](Language) {});
    EXPECT_NE(a, b);
    // Called directly rather than through the fixture, because a null listener is refused with 0
    // and leaves nothing to clean up.
    EXPECT_EQ(SubscribeLanguageChange(nullptr), 0u);
}

TEST_F(LanguageChangeTest, ListenerMayRemoveItselfAndOthersWhileBeingTold) {
    int firstCalls = 0;
    int secondCalls = 0;
    // The tokens exist only after Subscribe returns, so the first listener captures the variables
    // by reference and reads them when it is called.
    LanguageListenerToken first = 0;
    LanguageListenerToken second = 0;
    first = Subscribe([&](Language) {
        ++firstCalls;
        UnsubscribeLanguageChange(first);
        UnsubscribeLanguageChange(second);
    });
    second = Subscribe([&](Language) { ++secondCalls; });

    SetCurrentLanguage(Language::Russian);
    SetCurrentLanguage(Language::English);

    EXPECT_EQ(firstCalls, 1);
    // The second listener was removed during the first announcement, before its turn. Walking a
    // plain copy of the list without checking for removal would still call it.
    EXPECT_EQ(secondCalls, 0);
}

TEST_F(LanguageChangeTest, ListenerAddedWhileBeingToldHearsOnlyLaterChanges) {
    std::vector<Language> late;
    Subscribe([&](Language) {
        // The outer listener's own token is the only one at the first change, so it adds the late
        // listener once; at the second change the size is 2 and nothing more is added.
        if (tokens.size() == 1) {
            Subscribe([&](Language l) { late.push_back(l); });
        }
    });
    SetCurrentLanguage(Language::Russian);
    EXPECT_TRUE(late.empty());
    SetCurrentLanguage(Language::English);
    EXPECT_EQ(late, std::vector<Language>{Language::English});
}

TEST_F(LanguageChangeTest, NestedChangeIsNotFollowedByTheStaleOne) {
    std::vector<Language> heardBySecond;
    Subscribe([](Language l) {
        // Reacts to Russian only, so the nested switch to English does not start another and the
        // recursion ends after one level.
        if (l == Language::Russian) {
            SetCurrentLanguage(Language::English);
        }
    });
    // Told of English by the nested change, this listener must not hear Russian afterwards when
    // the outer announcement resumes, or it would be left showing the wrong language.
    Subscribe([&](Language l) { heardBySecond.push_back(l); });

    SetCurrentLanguage(Language::Russian);

    EXPECT_EQ(CurrentLanguage(), Language::English);
    // The last news a listener hears must match the language now in force.
    ASSERT_FALSE(heardBySecond.empty());
    EXPECT_EQ(heardBySecond.back(), Language::English);
}

TEST_F(LanguageChangeTest, SystemLanguageIsSetFromThePlatformString) {
    std::vector<Language> heard;
    Subscribe([&](Language l) { heard.push_back(l); });

    // Goes through the same current language as SetCurrentLanguage: from English, "ru_RU" is one
    // change and "de-DE", which falls back to English, is the second.
    text_localization::set_application_system_language("ru_RU");
    EXPECT_EQ(text_localization::application_system_language(), Language::Russian);
    text_localization::set_application_system_language("de-DE");
    EXPECT_EQ(text_localization::application_system_language(), Language::English);

    EXPECT_EQ(heard, (std::vector<Language>{Language::Russian, Language::English}));
}

} // namespace
} // namespace ZORV
