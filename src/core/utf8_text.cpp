/*
 * Counts, cuts and validates UTF-8 by looking at raw bytes. Counting and cutting take every byte
 * that is not a continuation byte as the start of a character, so they need no decoding and accept
 * malformed text; only the validity check assembles code points. The cuts return views into the
 * caller's buffer, which must outlive them.
 */
#include "core/utf8_text.h"

#include <cstdint>

namespace ZORV {

namespace {

bool IsContinuation(unsigned char c) {
    return (c & 0xC0) == 0x80;
}

// Byte offset where character number `count` starts, or the text's size when it has fewer.
std::size_t OffsetOfCharacter(std::string_view text, std::size_t count) {
    std::size_t seen = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (IsContinuation(static_cast<unsigned char>(text[i]))) {
            continue;
        }
        // Tested before counting, so the cut falls on a lead byte: in D0 96 61 with count 1, the
        // loop skips 96 and returns 2.
        if (seen == count) {
            return i;
        }
        ++seen;
    }
    return text.size();
}

} // namespace

std::size_t Utf8Length(std::string_view text) {
    std::size_t n = 0;
    for (char c : text) {
        if (!IsContinuation(static_cast<unsigned char>(c))) {
            ++n;
        }
    }
    return n;
}

std::string_view Utf8DropFront(std::string_view text, std::size_t count) {
    return text.substr(OffsetOfCharacter(text, count));
}

std::string_view Utf8TakeFront(std::string_view text, std::size_t count) {
    return text.substr(0, OffsetOfCharacter(text, count));
}

bool Utf8IsValid(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size()) {
        const auto c = static_cast<unsigned char>(text[i]);
        std::size_t extra = 0;
        std::uint32_t cp = 0;
        if (c < 0x80) {
            ++i;
            continue;
        } else if ((c & 0xE0) == 0xC0) {
            extra = 1;
            cp = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            extra = 2;
            cp = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            extra = 3;
            cp = c & 0x07;
        } else {
            return false;
        }
        if (i + extra >= text.size()) {
            return false; // cut off at the end
        }
        for (std::size_t k = 1; k <= extra; ++k) {
            const auto d = static_cast<unsigned char>(text[i + k]);
            if (!IsContinuation(d)) {
                return false;
            }
            cp = (cp << 6) | (d & 0x3F);
        }
        static constexpr std::uint32_t kSmallest[] = {0, 0x80, 0x800, 0x10000};
        // Overlong forms fail on the minimum for their length: C0 AF decodes to 2F, below 80. Lead
        // bytes F5 to F7 pass the mask above and are stopped here at the latest.
        if (cp < kSmallest[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
            return false;
        }
        i += extra + 1;
    }
    return true;
}

} // namespace ZORV
