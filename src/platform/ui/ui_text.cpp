/*
 * Turns a label's source string into styled runs, and those into runs placed inside a box.
 * ParseRichText splits the source at line feeds and at the tags it understands; LayoutText cuts
 * the runs into words and spaces, gathers them into lines and aligns the lines. Widths and line
 * heights come from the shared measurer, so a layout made before SetTextMeasurer is called
 * reflects the old one. Styles keep their unscaled size, and the scale is applied only when
 * measuring. Text is stepped by code point, with broken UTF-8 taken one byte at a time.
 */
#include "platform/ui/ui_text.h"

#include <charconv>
#include <cstdlib>

#include "platform/ui/ui_draw.h"

namespace engine {

namespace {

const ApproxTextMeasurer kApproxMeasurer;
const TextMeasurer* gMeasurer = &kApproxMeasurer;

// Byte length of the UTF-8 sequence starting with `c`; 1 for a stray continuation byte.
size_t SeqLength(unsigned char c) {
    // The tests run from the highest range down, each relying on the ones before. Bytes from 0xF8
    // up fail the first and land in the second, which gives them 1.
    if (c >= 0xF0 && c <= 0xF7) {
        return 4;
    }
    if (c >= 0xE0) {
        return c <= 0xEF ? 3 : 1;
    }
    if (c >= 0xC0) {
        return 2;
    }
    return 1;
}

// Length of the code point at `i`, falling back to one byte on a broken sequence.
size_t CodePointAt(std::string_view s, size_t i) {
    // `i` must be inside the string. The result is at least 1, so loops that advance by it end
    // even on broken input, and it does not reach past the end when a sequence is cut short.
    size_t n = SeqLength(static_cast<unsigned char>(s[i]));
    if (i + n > s.size()) {
        return 1;
    }
    for (size_t k = 1; k < n; ++k) {
        if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) {
            return 1;
        }
    }
    return n;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

std::string_view Unquote(std::string_view v) {
    // The length test keeps a single quote character from serving as both ends. Only one matching
    // pair is removed.
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front()) {
        return v.substr(1, v.size() - 2);
    }
    return v;
}

bool ParseNumber(std::string_view v, float& out) {
    v = Unquote(v);
    if (v.size() > 2 && v.substr(v.size() - 2) == "px") {
        v.remove_suffix(2);
    }
    if (v.empty()) {
        return false;
    }
    auto res = std::from_chars(v.data(), v.data() + v.size(), out);
    // The whole text must be a positive number: "24px" gives 24, while "24pt" and "0" are refused.
    // `out` may have been written even then, so callers must check the result.
    return res.ec == std::errc() && res.ptr == v.data() + v.size() && out > 0;
}

// Collects runs while tracking the open tags. Size and colour are stacks, so closing a tag brings
// back the enclosing value; bold needs only a depth. The three are independent, so tags may close
// in a different order than they opened.
class RunBuilder {
public:
    RunBuilder(const TextStyle& base) : base_(base) {}

    TextStyle Current() const {
        TextStyle s = base_;
        if (bold_ > 0) {
            s.bold = true;
        }
        if (!sizes_.empty()) {
            s.size = sizes_.back();
        }
        if (!colors_.empty()) {
            s.color = colors_.back();
        }
        return s;
    }
    void Append(std::string_view text) {
        TextStyle s = Current();
        // Joining equal neighbours matters for wrapping, since LayoutText may break a line between
        // two runs: "a<b></b>b" becomes the single run "ab".
        if (!runs_.empty() && !runs_.back().lineBreak && runs_.back().style == s) {
            runs_.back().text += text;
        } else {
            runs_.push_back({std::string(text), s, false});
        }
    }
    // Carries the current style so that an empty line gets the height of the text around it.
    void Break() { runs_.push_back({"", Current(), true}); }

    // True when `tag` (without the angle brackets) is one we understand; it then changes the style.
    bool Apply(std::string_view tag) {
        if (tag == "b") {
            ++bold_;
            return true;
        }
        if (tag == "/b") {
            // A closing tag without an open one is refused and therefore stays visible as text.
            return bold_ > 0 && (--bold_, true);
        }
        if (tag == "/size") {
            return !sizes_.empty() && (sizes_.pop_back(), true);
        }
        if (tag == "/color") {
            return !colors_.empty() && (colors_.pop_back(), true);
        }
        if (tag.starts_with("size=")) {
            float v = 0;
            if (!ParseNumber(tag.substr(5), v)) {
                return false;
            }
            sizes_.push_back(v);
            return true;
        }
        if (tag.starts_with("color=")) {
            Color c;
            if (!ParseHtmlColor(Unquote(tag.substr(6)), c)) {
                return false;
            }
            colors_.push_back(c);
            return true;
        }
        return false;
    }
    // Moves the runs out, so it must be the last call on the builder.
    std::vector<TextRun> Take() { return std::move(runs_); }

private:
    TextStyle base_;
    int bold_ = 0;
    std::vector<float> sizes_;
    std::vector<Color> colors_;
    std::vector<TextRun> runs_;
};

struct Piece {
    std::string text;
    TextStyle style;
    float width = 0;
    // Marks a block of spaces, which is dropped when it ends a line.
    bool space = false;
};

struct Line {
    std::vector<Piece> pieces;
    float width = 0;
    float height = 0;
};

float LineHeightOf(const TextStyle& s, float scale) {
    // Relies on the measurer returning a full line height for an empty string.
    return gMeasurer->Measure("", s.size * scale, s.bold).y;
}

} // namespace

// The measurer is borrowed and must outlive its use here; null brings back the built-in estimate.
void SetTextMeasurer(const TextMeasurer* measurer) {
    gMeasurer = measurer ? measurer : &kApproxMeasurer;
}
const TextMeasurer& CurrentTextMeasurer() {
    return *gMeasurer;
}

size_t Utf8Length(std::string_view utf8) {
    size_t n = 0;
    for (size_t i = 0; i < utf8.size(); i += CodePointAt(utf8, i)) {
        ++n;
    }
    return n;
}

Vec2 ApproxTextMeasurer::Measure(std::string_view utf8, float size, bool bold) const {
    // Four letters at size 20 measure 40 by 24, or 44 wide in bold.
    float per = size * (bold ? 0.55f : 0.5f);
    return {per * static_cast<float>(Utf8Length(utf8)), size * 1.2f};
}

// Names must match exactly in lower case; otherwise # with six or eight hex digits is needed.
// `out` is left alone on failure.
bool ParseHtmlColor(std::string_view s, Color& out) {
    struct Named {
        const char* name;
        Color c;
    };
    static const Named kNames[] = {{"white", {1, 1, 1, 1}},     {"black", {0, 0, 0, 1}},
                                   {"red", {1, 0, 0, 1}},       {"green", {0, 1, 0, 1}},
                                   {"blue", {0, 0, 1, 1}},      {"yellow", {1, 1, 0, 1}},
                                   {"orange", {1, 0.65f, 0, 1}}};
    for (const auto& n : kNames) {
        if (s == n.name) {
            out = n.c;
            return true;
        }
    }
    if (s.size() != 7 && s.size() != 9) {
        return false;
    }
    if (s[0] != '#') {
        return false;
    }
    // Alpha starts at 1 and stays there for the six-digit form. "#FF8000" gives 1, 128/255 (about
    // 0.5) and 0.
    float ch[4] = {1, 1, 1, 1};
    for (size_t i = 0; i * 2 + 1 < s.size(); ++i) {
        int hi = HexDigit(s[1 + i * 2]), lo = HexDigit(s[2 + i * 2]);
        if (hi < 0 || lo < 0) {
            return false;
        }
        ch[i] = static_cast<float>(hi * 16 + lo) / 255.0f;
    }
    out = {ch[0], ch[1], ch[2], ch[3]};
    return true;
}

std::vector<TextRun> ParseRichText(std::string_view source, const TextStyle& base, bool rich) {
    RunBuilder b(base);
    size_t plainStart = 0;
    auto flush = [&](size_t end) {
        if (end > plainStart) {
            b.Append(source.substr(plainStart, end - plainStart));
        }
    };
    for (size_t i = 0; i < source.size(); ++i) {
        char c = source[i];
        // Open tags stay in force across a line feed, as Break touches no style state.
        if (c == '\n') {
            flush(i);
            b.Break();
            plainStart = i + 1;
        } else if (c == '<' && rich) {
            size_t close = source.find('>', i + 1);
            // A second < before the next > means this one is plain text: in "a < b <b>" the first
            // is skipped and the second opens the tag.
            size_t nextOpen = source.find('<', i + 1);
            if (close == std::string_view::npos || (nextOpen != std::string_view::npos && nextOpen < close)) {
                continue;
            }
            // The style applies from here on, so the text before the tag goes out first.
            std::string_view tag = source.substr(i + 1, close - i - 1);
            flush(i);
            plainStart = i; // not a tag after all: it stays as text
            if (b.Apply(tag)) {
                plainStart = close + 1;
                i = close;
            }
        }
    }
    flush(source.size());
    return b.Take();
}

// Box and results are in pixels, with y counted down from the top of the box. Lines are built
// first and placed afterwards, because alignment needs each line's final width and the total
// height.
TextLayout LayoutText(const std::vector<TextRun>& runs, float boxWidth, float boxHeight, int align, bool wrap,
                      float scale) {
    // A label without a width yet (not laid out, or collapsed) would break after every letter.
    wrap = wrap && boxWidth > 0;
    // There is always an open line, so `lines.back()` is valid. endLine closes it and opens the
    // next, which is why the one left over is popped after the loop.
    std::vector<Line> lines(1);
    float baseHeight = runs.empty() ? 0 : LineHeightOf(runs.front().style, scale);
    auto endLine = [&](float breakHeight) {
        Line& l = lines.back();
        // Spaces at the end would shift centred and right-aligned lines to the left, so they don't
        // count towards the width.
        while (!l.pieces.empty() && l.pieces.back().space) {
            l.width -= l.pieces.back().width;
            l.pieces.pop_back();
        }
        l.height = std::max(l.height, breakHeight);
        lines.emplace_back();
    };
    auto add = [&](Piece p) {
        Line& l = lines.back();
        l.width += p.width;
        l.height = std::max(l.height, LineHeightOf(p.style, scale));
        l.pieces.push_back(std::move(p));
    };
    const TextMeasurer& m = *gMeasurer;
    for (const TextRun& run : runs) {
        if (run.lineBreak) {
            endLine(LineHeightOf(run.style, scale));
            continue;
        }
        float size = run.style.size * scale;
        std::string_view t = run.text;
        size_t i = 0;
        while (i < t.size()) {
            bool space = t[i] == ' ';
            size_t j = i;
            while (j < t.size() && (t[j] == ' ') == space) {
                ++j;
            }
            std::string_view chunk = t.substr(i, j - i);
            i = j;
            if (space) {
                if (wrap && lines.back().pieces.empty() && lines.size() > 1) {
                    continue; // a wrapped line does not start with the space it broke at
                }
                add({std::string(chunk), run.style, m.Measure(chunk, size, run.style.bold).x, true});
                continue;
            }
            float w = m.Measure(chunk, size, run.style.bold).x;
            // The slack of 0.01 absorbs rounding. A line holding 70 in a box of 100 can't take a
            // word of 40; an empty line is not ended, or a blank one would appear before a long
            // word.
            if (wrap && !lines.back().pieces.empty() && lines.back().width + w > boxWidth + 0.01f) {
                endLine(0);
            }
            // A word wider than the whole box is cut where it stops fitting.
            while (wrap && w > boxWidth + 0.01f && !chunk.empty()) {
                // At least one code point goes on each line, so the loop ends even in a box
                // narrower than a letter. With 10 pixels per letter and a box of 35, "abcdefgh"
                // becomes "abc", "def" and "gh".
                size_t cut = 0, next = 0;
                while (next < chunk.size()) {
                    size_t n = next + CodePointAt(chunk, next);
                    if (cut > 0 && m.Measure(chunk.substr(0, n), size, run.style.bold).x > boxWidth + 0.01f) {
                        break;
                    }
                    cut = next = n;
                }
                std::string_view head = chunk.substr(0, cut);
                add({std::string(head), run.style, m.Measure(head, size, run.style.bold).x, false});
                chunk.remove_prefix(cut);
                w = m.Measure(chunk, size, run.style.bold).x;
                if (!chunk.empty()) {
                    endLine(0);
                }
            }
            if (!chunk.empty()) {
                add({std::string(chunk), run.style, w, false});
            }
        }
    }
    endLine(0);
    lines.pop_back();

    TextLayout out;
    for (Line& l : lines) {
        // An empty last line, as after "a" and a line feed, has no height of its own and takes
        // that of the first run's style.
        if (l.height <= 0) {
            l.height = baseHeight;
        }
        out.height += l.height;
        out.width = std::max(out.width, l.width);
    }
    out.lineCount = static_cast<int>(lines.size());
    // Same bit layout as a layout group's childAlignment. Two lines of 24 in a box of 100 start at
    // 26 when centred and at 52 at the bottom; text taller than the box gets a negative start.
    int h = align & 3, v = (align >> 2) & 3;
    float y = v == 0 ? 0 : (boxHeight - out.height) * (v == 1 ? 0.5f : 1.0f);
    for (const Line& l : lines) {
        float x = h == 0 ? 0 : (boxWidth - l.width) * (h == 1 ? 0.5f : 1.0f);
        for (const Piece& p : l.pieces) {
            // Joins words and spaces of one style back into a single run. The position is compared
            // exactly; a rounding difference only starts another run at the right place.
            if (!out.runs.empty() && out.runs.back().y == y && out.runs.back().style == p.style &&
                out.runs.back().x + out.runs.back().width == x) {
                out.runs.back().text += p.text;
                out.runs.back().width += p.width;
            } else {
                // The run gets the height of its line, not of its own font, so runs of mixed sizes
                // share one line box.
                out.runs.push_back({p.text, p.style, x, y, p.width, l.height});
            }
            x += p.width;
        }
        y += l.height;
    }
    return out;
}

} // namespace engine
