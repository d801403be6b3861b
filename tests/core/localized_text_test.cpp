/*
 * Tests for reducing bilingual label text to the part of one language. The first test feeds
 * LocaliseLabelText a table of strings; the others drive LocalizedText, which remembers the text
 * it was given as Source and the text the label ends up with as Shown. NeedsUpdate holds the label
 * against that state, and Update returns the replacement, or nullopt when the label can stay as it
 * is. Calls within a test build on the same object, so their order matters.
 */
#include "core/localized_text.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "core/text_localization.h"

namespace ZORV {
namespace {

TEST(LocaliseLabelText, KeepsTheChosenPartLastAndUntaggedTextInFront) {
    struct Case {
        const char* name;
        Language language;
        std::string text;
        std::string expected;
    };
    // Text outside the two blocks is kept and put before the chosen part: in
    // "[ru]Старт[/ru][en]Start[/en] (2.4s)" the tail " (2.4s)" comes after the blocks, yet the
    // result is " (2.4s)Start". A prefix equal to the chosen part must survive, so the part can't
    // be removed by searching for its words. Text that lacks the tags of either language comes
    // back whole, tags included.
    const Case cases[] = {
        {"spawn en", Language::English, "[ru]Старт волны[/ru][en]Spawn[/en]", "Spawn"},
        {"spawn ru", Language::Russian, "[ru]Старт волны[/ru][en]Spawn[/en]", "Старт волны"},
        {"english first", Language::Russian, "[en]Post[/en][ru]Опубликовать[/ru]", "Опубликовать"},
        {"prefix stays", Language::English, "Wave 3: [ru]Старт[/ru][en]Start[/en]", "Wave 3: Start"},
        {"suffix moves in front", Language::English, "[ru]Старт[/ru][en]Start[/en] (2.4s)", " (2.4s)Start"},
        {"prefix stays when the russian part is empty", Language::English, "Lives: [ru][/ru][en]ten[/en]",
         "Lives: ten"},
        {"prefix repeating the part survives", Language::English, "Spawn: [ru]Старт[/ru][en]Spawn[/en]",
         "Spawn: Spawn"},
        {"prefix repeating the russian part survives", Language::Russian, "Старт [ru]Старт[/ru][en]Go[/en]",
         "Старт Старт"},
        {"markup and line break", Language::English, std::string(text_localization::valid_pb2),
         "<size=60><color=#00ff00ff>✓</color></size>\n"},
        {"countdown", Language::Russian, "[ru]Старт (2.4s)[/ru][en]Spawn (2.4s)[/en]", "Старт (2.4s)"},
        {"only russian stays", Language::English, "[ru]Только[/ru]", "[ru]Только[/ru]"},
        {"only english stays", Language::Russian, "[en]Only[/en]", "[en]Only[/en]"},
        {"untagged stays", Language::Russian, "Tank Units Factory", "Tank Units Factory"},
        {"empty", Language::English, "", ""},
        {"unbalanced but all tags present", Language::English, "[/ru][ru]A[en]B[/en]", "B"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(LocaliseLabelText(c.text, c.language), c.expected);
    }
}

TEST(LocalizedText, ReplacesBilingualTextOnceAndThenLeavesTheLabelAlone) {
    LocalizedText t;
    EXPECT_FALSE(t.NeedsUpdate("", Language::English)) << "an empty label is nothing new";

    const std::string spawn(text_localization::spawn);
    ASSERT_TRUE(t.NeedsUpdate(spawn, Language::English));
    EXPECT_EQ(t.Update(spawn, Language::English), "Spawn");
    EXPECT_EQ(t.Source(), spawn);
    EXPECT_EQ(t.Shown(), "Spawn");

    // The label now holds what Update returned. Taking it for new text would make "Spawn" the
    // source and lose the Russian part.
    EXPECT_FALSE(t.NeedsUpdate("Spawn", Language::English));
    EXPECT_EQ(t.Update("Spawn", Language::English), std::nullopt);
}

TEST(LocalizedText, NoticesNewTextOfTheSameLength) {
    LocalizedText t;
    const std::string plain = "abcdefghijklmnopqrstu";
    const std::string bilingual = "[ru]Ж[/ru][en]B[/en]"; // Ж is two bytes
    // Both strings are 21 bytes: 4 + 2 + 5 for the Russian block and 4 + 1 + 5 for the English
    // one. A comparison by length alone would miss the change.
    ASSERT_EQ(plain.size(), bilingual.size());

    EXPECT_EQ(t.Update(plain, Language::English), std::nullopt);
    ASSERT_EQ(t.Shown(), plain);

    EXPECT_TRUE(t.NeedsUpdate(bilingual, Language::English));
    EXPECT_EQ(t.Update(bilingual, Language::English), "B") << "raw tags must not stay on screen";

    // Plain text of the length we last wrote is new as well.
    EXPECT_TRUE(t.NeedsUpdate("C", Language::English));
    // Plain text needs no rewrite, hence nullopt, but Shown and Source still move from the earlier
    // text to "C".
    EXPECT_EQ(t.Update("C", Language::English), std::nullopt);
    EXPECT_EQ(t.Shown(), "C");
    EXPECT_EQ(t.Source(), "C");
}

TEST(LocalizedText, ReLocalisesACountdownRewrittenEveryFrame) {
    LocalizedText t;
    std::string label;
    for (int tenths = 24; tenths >= 1; --tenths) {
        char seconds[16];
        // Whole tenths avoid float rounding: 24 gives "2.4" and 1 gives "0.1".
        std::snprintf(seconds, sizeof seconds, "%d.%d", tenths / 10, tenths % 10);
        SCOPED_TRACE(seconds);
        label = std::string("[ru]Старт (") + seconds + "s)[/ru][en]Spawn (" + seconds + "s)[/en]";
        const auto written = t.Update(label, Language::English);
        ASSERT_TRUE(written.has_value());
        EXPECT_EQ(*written, std::string("Spawn (") + seconds + "s)");
        // Writing the result back plays the part of the label; the next pass then overwrites it
        // with fresh tagged text.
        label = *written;
        EXPECT_FALSE(t.NeedsUpdate(label, Language::English));
    }
}

TEST(LocalizedText, LanguageChangeReRendersTheKeptSource) {
    LocalizedText t;
    const std::string spawn(text_localization::spawn);
    ASSERT_EQ(t.Update(spawn, Language::English), "Spawn");

    EXPECT_TRUE(t.NeedsUpdate("Spawn", Language::Russian));
    EXPECT_EQ(t.Update("Spawn", Language::Russian), "Старт волны");
    EXPECT_FALSE(t.NeedsUpdate("Старт волны", Language::Russian));
    // Going back works because Source still holds both parts, although the label has only ever
    // shown one at a time.
    EXPECT_EQ(t.Update("Старт волны", Language::English), "Spawn");
}

TEST(LocalizedText, LanguageChangeUsesWhatCodeWroteLast) {
    LocalizedText t;
    ASSERT_EQ(t.Update(std::string(text_localization::spawn), Language::English), "Spawn");
    // Code rewrote the label before the language changed; the new text wins over the kept one.
    EXPECT_EQ(t.Update(std::string(text_localization::game_over), Language::Russian), "Поражение");
}

TEST(LocalizedText, LanguageChangeLeavesUntaggedAndOneLanguageTextAlone) {
    struct Case {
        const char* text;
    };
    const Case cases[] = {{"Life"}, {"[ru]Только[/ru]"}, {"1x"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // A fresh object for each row, so no source kept from the row before can be rendered.
        LocalizedText t;
        EXPECT_EQ(t.Update(c.text, Language::English), std::nullopt);
        EXPECT_FALSE(t.NeedsUpdate(c.text, Language::Russian));
        EXPECT_EQ(t.Update(c.text, Language::Russian), std::nullopt);
        EXPECT_EQ(t.Shown(), c.text);
    }
}

} // namespace
} // namespace ZORV
