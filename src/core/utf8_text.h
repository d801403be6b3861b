#pragma once
// Our texts are UTF-8 with Cyrillic letters of two bytes each; lengths and cuts the game talks about
// are in characters, never bytes.
#include <cstddef>
#include <string_view>

namespace ZORV {

// Number of characters (code points). A stray continuation byte counts as nothing, a stray lead
// byte as one character, so broken text still gives a sane answer.
std::size_t Utf8Length(std::string_view text);

// The text without its first `count` characters; "" when the text is not that long.
std::string_view Utf8DropFront(std::string_view text, std::size_t count);

// At most the first `count` characters of the text; never splits a character.
std::string_view Utf8TakeFront(std::string_view text, std::size_t count);

// True for well-formed UTF-8 (no overlong forms, surrogates or values past U+10FFFF).
bool Utf8IsValid(std::string_view text);

} // namespace ZORV
