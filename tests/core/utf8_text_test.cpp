#include "core/utf8_text.h"

#include <gtest/gtest.h>

#include <string>

namespace ZORV {
namespace {

TEST(Utf8Length, CountsCharactersNotBytes) {
    struct Case {
        std::string text;
        std::size_t characters;
    };
    const Case cases[] = {
        {"", 0},
        {"Enemy ", 6},
        {"Вражеский ", 10}, // 9 two-byte letters and a space
        {"Враг: Tank", 10},
        {"✖ ✓", 3},              // three-byte signs
        {"\xF0\x9F\x99\x82", 1}, // a four-byte character
        {"\x80\x80", 0},         // stray continuation bytes add nothing
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Utf8Length(c.text), c.characters);
    }
}

TEST(Utf8DropFront, CutsWholeCharactersAndGivesEmptyWhenTooShort) {
    struct Case {
        std::string text;
        std::size_t count;
        std::string expected;
    };
    const Case cases[] = {
        {"Вражеский танк", 10, "танк"},
        {"Enemy Tank", 6, "Tank"},
        {"Танк", 10, ""}, // shorter than the cut: 8 bytes, but only 4 characters
        {"Танк", 4, ""},
        {"Танк", 0, "Танк"},
        {"", 3, ""},
        {"a✓b", 2, "b"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text + " / " + std::to_string(c.count));
        EXPECT_EQ(Utf8DropFront(c.text, c.count), c.expected);
    }
}

TEST(Utf8TakeFront, NeverSplitsACharacter) {
    EXPECT_EQ(Utf8TakeFront("Живучесть", 4), "Живу");
    EXPECT_EQ(Utf8TakeFront("Живучесть", 40), "Живучесть");
    EXPECT_EQ(Utf8TakeFront("a✓b", 2), "a✓");
    EXPECT_EQ(Utf8TakeFront("ab", 0), "");
}

TEST(Utf8IsValid, AcceptsGoodTextAndRejectsBrokenSequences) {
    struct Case {
        std::string text;
        bool valid;
    };
    const Case cases[] = {
        {"", true},
        {"Plain", true},
        {"Поражение ✖ ☺ \xF0\x9F\x99\x82", true},
        {"\xD0", false},             // cut off after a lead byte
        {"\xD0Ж", false},            // lead byte followed by a new character
        {"\x80", false},             // continuation without lead
        {"\xC0\xAF", false},         // overlong slash
        {"\xED\xA0\x80", false},     // surrogate
        {"\xF4\x90\x80\x80", false}, // past U+10FFFF
        {"\xFF", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.text));
        EXPECT_EQ(Utf8IsValid(c.text), c.valid);
    }
}

} // namespace
} // namespace ZORV
