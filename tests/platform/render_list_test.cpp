/*
 * Checks how a draw list breaks filled shapes into rectangles and triangles. Each test makes a
 * list sized to a 1366 by 768 screen, adds shapes, then reads back the resulting rectangles,
 * indices and commands. The polygon and mixed box tests boil the list down with Measure and
 * compare its sums with figures worked out straight from the corners, so a gap or an overlap shows
 * as a wrong area. Sums of bounding boxes stand in for the rasteriser's cost.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/render/render_list.h"

using namespace engine;

namespace {

constexpr int kW = 1366, kH = 768;
constexpr Color kOpaque{0.2f, 0.4f, 0.6f, 1}, kTranslucent{0.2f, 0.4f, 0.6f, 0.5f};

// Uses the shoelace formula: cross products of neighbouring corners are summed, the modulo joins
// the last corner to the first, and the absolute value makes the winding irrelevant. For {0,0},
// {10,0}, {0,10} the sum is 100 and the area 50.
float PolygonArea(const std::vector<Vec2>& p) {
    float twice = 0;
    for (size_t i = 0; i < p.size(); ++i) {
        const Vec2 &a = p[i], &b = p[(i + 1) % p.size()];
        twice += a.x * b.y - b.x * a.y;
    }
    return std::fabs(twice) * 0.5f;
}

// Pixels a rasteriser visits for these corners: their bounding box, edges included.
float BoxArea(std::initializer_list<Vec2> pts) {
    float x0 = 1e9f, x1 = -1e9f, y0 = 1e9f, y1 = -1e9f;
    for (Vec2 p : pts) {
        x0 = std::min(x0, p.x), x1 = std::max(x1, p.x), y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
    }
    // Both edge pixels count, so corners at x 10 and x 30 span 21 pixels, and a triangle of no
    // width still costs one column.
    return (x1 - x0 + 1) * (y1 - y0 + 1);
}

// Places n corners at equal angle steps on an ellipse, beginning at its right end: Regular(8, {50,
// 50}, 12, 8) starts at {62, 50}.
std::vector<Vec2> Regular(int n, Vec2 centre, float rx, float ry) {
    std::vector<Vec2> p;
    for (int i = 0; i < n; ++i) {
        float a = 2 * kPi * float(i) / float(n);
        p.push_back({centre.x + rx * std::cos(a), centre.y + ry * std::sin(a)});
    }
    return p;
}

// Areas are plain sums, so a spot painted twice counts twice.
struct Painted {
    float triangleArea = 0, triangleBoxes = 0, rectArea = 0;
    size_t triangles = 0, rects = 0;
};

Painted Measure(const DrawList& l) {
    Painted p;
    const auto& v = l.vertices();
    // Three consecutive indices make one triangle. The index count must be a multiple of three, or
    // the reads at i + 1 and i + 2 would run past the end.
    for (size_t i = 0; i < l.indices().size(); i += 3) {
        Vec2 a{v[size_t(l.indices()[i])].x, v[size_t(l.indices()[i])].y};
        Vec2 b{v[size_t(l.indices()[i + 1])].x, v[size_t(l.indices()[i + 1])].y};
        Vec2 c{v[size_t(l.indices()[i + 2])].x, v[size_t(l.indices()[i + 2])].y};
        p.triangleArea += PolygonArea({a, b, c});
        p.triangleBoxes += BoxArea({a, b, c});
        ++p.triangles;
    }
    for (const DrawRect& r : l.rects()) {
        p.rectArea += r.w * r.h;
        ++p.rects;
    }
    return p;
}

DrawList ScreenList() {
    DrawList l;
    l.SetScreen(kW, kH);
    return l;
}

} // namespace

TEST(DrawListRects, OpaqueRectanglesFillAsNarrowColumnsEdgeToEdge) {
    // The software rasteriser fills rectangles up to 15 pixels wide with plain stores and wider ones by a
    // path that costs about a narrow column per row, so only long single rows stay whole.
    struct Case {
        const char* name;
        DrawRect r;
        Color c;
        size_t pieces;
    };
    // A split fill needs its pixel width divided by 15, rounded up: 48 gives 4 pieces and 300
    // gives 20. The uneven edges land on 10 and 42, so 32 pixels give 3. The translucent panel
    // stays whole at any width.
    const Case cases[] = {{"health bar", {100, 50, 48, 6}, kOpaque, 4},
                          {"small box", {10, 10, 12, 12}, kOpaque, 1},
                          {"panel", {20, 40, 300, 400}, kOpaque, 20},
                          {"uneven edges", {10.4f, 5, 31.2f, 20}, kOpaque, 3},
                          {"one long row", {0, 300, 1366, 1}, kOpaque, 1},
                          {"translucent panel", {20, 40, 300, 400}, kTranslucent, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DrawList l = ScreenList();
        l.AddFillRect(c.r.x, c.r.y, c.r.w, c.r.h, c.c);
        // A wrong count has to stop the test here, because the front, back and indexed reads below
        // depend on it.
        ASSERT_EQ(l.rects().size(), c.pieces);
        ASSERT_EQ(l.commands().size(), 1u);
        EXPECT_EQ(l.commands()[0].rectCount, int(c.pieces));
        // Whole rectangles leave early: the long row and the translucent panel are far wider than
        // the 15 pixels demanded of pieces below.
        if (c.pieces == 1) {
            EXPECT_FLOAT_EQ(l.rects()[0].w, c.r.w);
            continue;
        }
        EXPECT_FLOAT_EQ(l.rects().front().x, std::round(c.r.x));
        // The right edge itself is rounded, not the width: 10.4 + 31.2 = 41.6 ends at 42, which
        // makes 32 pixels although 31.2 alone would round to 31.
        EXPECT_FLOAT_EQ(l.rects().back().x + l.rects().back().w, std::round(c.r.x + c.r.w));
        for (size_t i = 0; i < l.rects().size(); ++i) {
            const DrawRect& r = l.rects()[i];
            EXPECT_GT(r.w, 0);
            EXPECT_LE(r.w, 15);
            EXPECT_FLOAT_EQ(r.y, c.r.y);
            EXPECT_FLOAT_EQ(r.h, c.r.h);
            if (i > 0) {
                EXPECT_FLOAT_EQ(l.rects()[i - 1].x + l.rects()[i - 1].w, r.x); // no gap, no overlap
            }
        }
    }
}

TEST(DrawListRects, OpaqueBoxesAreRectanglesTranslucentOnesJoinTheTriangles) {
    DrawList l = ScreenList();
    l.AddRect(10, 10, 40, 6, kOpaque);
    l.AddRect(60, 10, 4, 4, kTranslucent);
    Painted p = Measure(l);
    // The opaque box is 40 * 6 = 240 of rectangle area, and the translucent one 4 * 4 = 16 as two
    // triangles.
    EXPECT_FLOAT_EQ(p.rectArea, 240);
    EXPECT_EQ(p.triangles, 2u);
    EXPECT_NEAR(p.triangleArea, 16, 1e-3f);
}

TEST(DrawListPolygons, ConvexPolygonsSplitWithoutGapsOrSlivers) {
    struct Case {
        const char* name;
        std::vector<Vec2> poly;
    };
    const Case cases[] = {
        {"triangle", {{10, 10}, {30, 12}, {14, 30}}},
        {"skewed quad", {{10, 10}, {25, 14}, {28, 30}, {8, 26}}},
        {"unit top", Regular(8, {50, 50}, 12, 8)},
        {"tall pentagon", {{100, 10}, {106, 16}, {105, 40}, {97, 42}, {95, 15}}},
        {"many corners", Regular(24, {200, 200}, 15, 10)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DrawList l = ScreenList();
        l.AddConvex(c.poly.data(), int(c.poly.size()), kOpaque);
        Painted p = Measure(l);
        ASSERT_EQ(p.rects, 0u);
        // Splitting n corners without adding new ones takes n - 2 triangles, so 24 corners give
        // 22.
        EXPECT_EQ(p.triangles, c.poly.size() - 2);
        // Covering the polygon once: triangle areas add up to it exactly only without overlaps or gaps.
        EXPECT_NEAR(p.triangleArea, PolygonArea(c.poly), PolygonArea(c.poly) * 1e-4f);
        // The rasteriser pays for every triangle's bounding box: never more than a fan from the first corner.
        float fan = 0;
        for (size_t i = 1; i + 1 < c.poly.size(); ++i) {
            fan += BoxArea({c.poly[0], c.poly[i], c.poly[i + 1]});
        }
        // A triangle can be split in only one way, so there both sums are equal and the small
        // slack absorbs float rounding.
        EXPECT_LE(p.triangleBoxes, fan + 1e-3f);
    }
    // Round shapes are where fans make slivers: the sweep must do clearly better there.
    std::vector<Vec2> round = Regular(24, {200, 200}, 15, 10);
    DrawList l = ScreenList();
    l.AddConvex(round.data(), int(round.size()), kOpaque);
    float fan = 0;
    for (size_t i = 1; i + 1 < round.size(); ++i) {
        fan += BoxArea({round[0], round[i], round[i + 1]});
    }
    EXPECT_LT(Measure(l).triangleBoxes, fan * 0.7f);
}

TEST(DrawListPolygons, LargePolygonsTakeRowsOnlyWhereRowsAreCheaper) {
    struct Case {
        const char* name;
        std::vector<Vec2> poly;
        Color c;
        bool rows;
        size_t maxRects; // equal rows are joined into tall rectangles
    };
    // The wide floor covers rows 400 to 767, so 92 rectangles mean at least four equal rows joined
    // in each on average. The second floor's slanted sides lie wholly off screen, which makes its
    // visible rows equal too. The trapezoid changes width from row to row and may need one
    // rectangle for each of its 100 rows.
    const Case cases[] = {
        {"wide floor", {{0, 400}, {1366, 400}, {1366, 768}, {0, 768}}, kOpaque, true, 92},
        {"floor cut by the screen", {{-500, 300}, {1900, 300}, {2500, 900}, {-1100, 900}}, kOpaque, true, 92},
        {"wide trapezoid", {{300, 100}, {700, 100}, {800, 200}, {200, 200}}, kOpaque, true, 100},
        {"tower side", {{100, 100}, {160, 110}, {160, 180}, {100, 170}}, kOpaque, false, 0},
        {"translucent tower side", {{100, 100}, {160, 110}, {160, 180}, {100, 170}}, kTranslucent, true, 200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DrawList l = ScreenList();
        l.AddConvex(c.poly.data(), int(c.poly.size()), c.c);
        Painted p = Measure(l);
        if (!c.rows) {
            // The opaque tower side must stay in triangles, covering 60 * 70 = 4200.
            EXPECT_EQ(p.rects, 0u);
            EXPECT_NEAR(p.triangleArea, PolygonArea(c.poly), 1e-2f);
            continue;
        }
        EXPECT_EQ(p.triangles, 0u);
        EXPECT_LE(p.rects, c.maxRects);
        for (const DrawRect& r : l.rects()) {
            EXPECT_GE(r.x, 0);
            EXPECT_LE(r.x + r.w, kW);
            EXPECT_GE(r.y, 0);
            EXPECT_LE(r.y + r.h, kH);
        }
    }
    // Rows follow the slanted sides to the pixel: their area is the polygon's, within half a pixel per row.
    std::vector<Vec2> trapezoid = {{300, 100}, {700, 100}, {800, 200}, {200, 200}};
    DrawList l = ScreenList();
    l.AddConvex(trapezoid.data(), 4, kOpaque);
    // The exact area is (400 + 600) / 2 * 100 = 50000. Over 100 rows the tolerance allows an
    // average error of one pixel per row.
    EXPECT_NEAR(Measure(l).rectArea, PolygonArea(trapezoid), 100);
}
