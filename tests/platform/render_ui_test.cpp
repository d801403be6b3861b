/*
 * Checks how widget items turn into drawing commands, and how a draw list handles clipping and
 * batching. Widget tests build items in coordinates that count y from the bottom, run them through
 * Paint, and inspect the list, whose y counts from the top. Cover condenses a list to its painted
 * area and extent, so fills can be checked without depending on how they were split up. The last
 * test drives the draw list directly.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/render/render_world.h"

using namespace engine;

namespace {

constexpr int kH = 768;

// Half the cross product of the two edges leaving a; the absolute value accepts either winding.
float TriangleArea(const DrawVertex& a, const DrawVertex& b, const DrawVertex& c) {
    return std::fabs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) * 0.5f;
}

// Area painted by a list (triangles and rectangles), and its horizontal extent.
struct Coverage {
    // The extents start inside out so that the first point replaces them. If nothing is painted
    // they keep these values, which the empty fill case expects.
    float area = 0, minX = 1e9f, maxX = -1e9f, minY = 1e9f;
};
// Adds up triangles and rectangles, counting overlaps twice. Text and clip commands add nothing,
// and the clip is not applied to the area.
Coverage Cover(const DrawList& l) {
    Coverage c;
    const auto& v = l.vertices();
    for (size_t i = 0; i < l.indices().size(); i += 3) {
        const DrawVertex &a = v[size_t(l.indices()[i])], &b = v[size_t(l.indices()[i + 1])],
                         &d = v[size_t(l.indices()[i + 2])];
        c.area += TriangleArea(a, b, d);
        for (const DrawVertex* p : {&a, &b, &d}) {
            c.minX = std::min(c.minX, p->x);
            c.maxX = std::max(c.maxX, p->x);
            c.minY = std::min(c.minY, p->y);
        }
    }
    for (const DrawRect& r : l.rects()) {
        c.area += r.w * r.h;
        c.minX = std::min(c.minX, r.x);
        c.maxX = std::max(c.maxX, r.x + r.w);
        c.minY = std::min(c.minY, r.y);
    }
    return c;
}

UIDrawItem Image(Rect r, std::string sprite = "") {
    UIDrawItem it;
    it.kind = UIDrawItem::Kind::Image;
    it.screenRect = r;
    it.sprite = std::move(sprite);
    return it;
}

// Each call paints into a new list, so commands and textures from one call cannot leak into the
// next. The screen size is set before painting, and expected y values are measured from that
// height.
DrawList Paint(const std::vector<UIDrawItem>& items) {
    DrawList l;
    l.SetScreen(1366, kH);
    PaintAllUIItems(items, l);
    return l;
}

TEST(WidgetPainting, RectanglesTurnOverToTopLeftPixels) {
    UIDrawItem it;
    it.kind = UIDrawItem::Kind::Rect;
    it.screenRect = {10, 20, 30, 40}; // from the bottom-left corner
    DrawList l = Paint({it});
    Coverage c = Cover(l);
    EXPECT_FLOAT_EQ(c.area, 1200);
    EXPECT_FLOAT_EQ(c.minX, 10);
    EXPECT_FLOAT_EQ(c.maxX, 40);
    // The item's top edge is 20 + 40 = 60 above the bottom, which is y = 768 - 60 = 708 counted
    // from the top.
    EXPECT_FLOAT_EQ(c.minY, kH - 60.0f);
}

TEST(WidgetPainting, HorizontalFillKeepsItsShareFromTheOrigin) {
    struct Case {
        const char* name;
        float amount;
        int origin;
        float area, minX, maxX;
    };
    // The item spans x 100 to 200 and is 40 high. A quarter from the right keeps 25 pixels, x 175
    // to 200, with an area of 25 * 40 = 1000. The empty case expects the untouched starting
    // extents of Coverage.
    const Case cases[] = {{"half from the left", 0.5f, 0, 2000, 100, 150},
                          {"quarter from the right", 0.25f, 1, 1000, 175, 200},
                          {"full", 1, 0, 4000, 100, 200},
                          {"empty", 0, 0, 0, 1e9f, -1e9f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UIDrawItem it = Image({100, 100, 100, 40});
        it.fillMethod = int(UIFillMethod::Horizontal);
        it.fillAmount = c.amount;
        it.fillOrigin = c.origin;
        Coverage cov = Cover(Paint({it}));
        EXPECT_NEAR(cov.area, c.area, 0.5f);
        EXPECT_NEAR(cov.minX, c.minX, 0.01f);
        EXPECT_NEAR(cov.maxX, c.maxX, 0.01f);
    }
}

TEST(WidgetPainting, RadialFillSweepsItsShareOfTheShape) {
    // A square's wedge is a quarter, half, ... at the quarter turns; a circle's is its share at any angle.
    struct Case {
        const char* name;
        const char* sprite;
        float amount;
        bool clockwise;
        int origin;
    };
    const Case cases[] = {{"square quarter", "", 0.25f, true, int(UIRadialOrigin::Top)},
                          {"square half anticlockwise", "", 0.5f, false, int(UIRadialOrigin::Left)},
                          {"square three quarters", "", 0.75f, true, int(UIRadialOrigin::Bottom)},
                          {"circle 30 percent", "circle", 0.3f, true, int(UIRadialOrigin::Right)},
                          {"circle 90 percent", "circle", 0.9f, false, int(UIRadialOrigin::Top)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UIDrawItem whole = Image({0, 0, 80, 80}, c.sprite);
        // The unfilled shape is measured through the same painting path, so a circle made of
        // straight edges is compared with its own area and not with the ideal one.
        float full = Cover(Paint({whole})).area;
        UIDrawItem it = whole;
        it.fillMethod = int(UIFillMethod::Radial360);
        it.fillAmount = c.amount;
        it.fillClockwise = c.clockwise;
        it.fillOrigin = c.origin;
        EXPECT_NEAR(Cover(Paint({it})).area, full * c.amount, full * 0.01f);
    }
}

TEST(WidgetPainting, RadialFillStartsAtItsOriginAndTurnsTheAskedWay) {
    // A quarter from the top, clockwise on screen, covers the upper right quadrant only.
    UIDrawItem it = Image({0, kH - 80.0f, 80, 80}); // top-left corner of the window
    // The item covers 0 to 80 on both axes, so its centre is at {40, 40} and the upper right
    // quadrant has x of at least 40 and y of at most 40. The direction is not set for this first
    // pass, which therefore also relies on the default being clockwise.
    it.fillMethod = int(UIFillMethod::Radial360);
    it.fillAmount = 0.25f;
    it.fillOrigin = int(UIRadialOrigin::Top);
    DrawList l = Paint({it});
    for (const DrawVertex& v : l.vertices()) {
        EXPECT_GE(v.x, 40 - 1e-3f);
        EXPECT_LE(v.y, 40 + 1e-3f);
    }
    // The same quarter turned the other way must lie left of the centre.
    it.fillClockwise = false;
    DrawList other = Paint({it});
    for (const DrawVertex& v : other.vertices()) {
        EXPECT_LE(v.x, 40 + 1e-3f);
    }
}

TEST(WidgetPainting, ImageFilesAreTexturedAndShapesAreNot) {
    DrawList l = Paint({Image({0, 0, 50, 50}, "icons/coin"), Image({0, 0, 10, 10}, "diamond")});
    ASSERT_EQ(l.textureNames().size(), 1u);
    EXPECT_EQ(l.textureNames()[0], "icons/coin");
    ASSERT_EQ(l.commands().size(), 2u);
    // The texture is an index into textureNames, and -1 marks an untextured run. The change
    // between them is what splits the two images into two commands.
    EXPECT_EQ(l.commands()[0].texture, 0);
    EXPECT_EQ(l.commands()[1].texture, -1);
    for (const DrawVertex& v : l.vertices()) {
        EXPECT_GE(v.u, 0);
        EXPECT_LE(v.u, 1);
        EXPECT_GE(v.v, 0);
        EXPECT_LE(v.v, 1);
    }
    // A diamond covers half of its box.
    DrawList d = Paint({Image({0, 0, 10, 10}, "diamond")});
    EXPECT_NEAR(Cover(d).area, 50, 1e-3f);
}

TEST(WidgetPainting, ClipsOpenOnceForARunAndCloseAfterIt) {
    UIDrawItem a;
    a.kind = UIDrawItem::Kind::Text;
    a.text = "Привет";
    a.screenRect = {10, 10, 200, 30};
    a.fontSize = 20;
    a.clipped = true;
    // Both texts carry the same clip and the image after them carries none, so one command opens
    // the clip and one closes it.
    a.clip = {10, 10, 100, 30};
    UIDrawItem b = a;
    b.text = "world";
    UIDrawItem c = Image({0, 0, 5, 5});
    DrawList l = Paint({a, b, c});
    std::vector<DrawCommand::Kind> kinds;
    for (const DrawCommand& cmd : l.commands()) {
        kinds.push_back(cmd.kind);
    }
    using K = DrawCommand::Kind;
    EXPECT_EQ(kinds, (std::vector<K>{K::Clip, K::Text, K::Text, K::Clip, K::Triangles}));
    EXPECT_TRUE(l.commands()[0].clipOn);
    // The clip's top edge is 10 + 30 = 40 above the bottom, hence kH - 40.
    EXPECT_FLOAT_EQ(l.commands()[0].clip.y, kH - 40.0f);
    EXPECT_FALSE(l.commands()[3].clipOn);
    // Text runs start at the left edge of their rectangle, centred on its middle line.
    EXPECT_FLOAT_EQ(l.texts()[0].x, 10);
    // The middle line is 10 + 30 / 2 = 25 above the bottom.
    EXPECT_FLOAT_EQ(l.texts()[0].y, kH - 25.0f);
    EXPECT_FLOAT_EQ(l.texts()[0].anchorX, 0);
}

TEST(DrawListBatching, LargePolygonsBecomeRowsInsideTheClip) {
    DrawList l;
    l.SetScreen(200, 100);
    // Here the clip counts from the top, so it admits rows 20 to 69.
    l.SetClip(true, {0, 20, 200, 50});
    const Vec2 tri[3] = {{-100, -50}, {300, 50}, {-100, 150}};
    l.AddConvex(tri, 3, {1, 0, 0, 1});
    EXPECT_EQ(l.triangleCount(), 0u);
    // Holds one sum per screen row, so a row painted in several side by side pieces still adds up
    // to its full width.
    float rowWidth[100] = {};
    for (const DrawRect& r : l.rects()) {
        EXPECT_GE(r.y, 20);
        EXPECT_LE(r.y + r.h, 70);
        EXPECT_GE(r.x, 0);
        EXPECT_LE(r.x + r.w, 200);
        for (int y = int(r.y); y < int(r.y + r.h); ++y) {
            rowWidth[y] += r.w;
        }
    }
    // Every row of the clip is painted from the clip's left edge to where the slanted sides cross it.
    for (int y = 20; y < 70; ++y) {
        float yc = float(y) + 0.5f;
        // Each slanted side moves 400 pixels over 100 rows, or 4 per row, and meets the other at
        // {300, 50}. Sampling at the row's centre, row 20 gives -100 + 70.5 * 4 = 182 and row 24
        // gives 198. From row 25 on the side lies beyond the clip, so the width stays at 200.
        float right = yc < 50 ? -100 + (yc + 50) * 4 : 300 - (yc - 50) * 4;
        EXPECT_FLOAT_EQ(rowWidth[y], std::min(200.0f, std::round(right))) << "row " << y;
    }
    // A small polygon stays triangles, and opaque and translucent runs are separate commands.
    DrawList s;
    const Vec2 small[3] = {{0, 0}, {10, 0}, {0, 10}};
    s.AddConvex(small, 3, {1, 0, 0, 1});
    s.AddConvex(small, 3, {1, 0, 0, 0.5f});
    s.AddConvex(small, 3, {1, 0, 0, 0.5f});
    ASSERT_EQ(s.commands().size(), 2u);
    EXPECT_TRUE(s.commands()[0].opaque);
    EXPECT_FALSE(s.commands()[1].opaque);
    // The two translucent triangles share one command: 2 * 3 indices.
    EXPECT_EQ(s.commands()[1].indexCount, 6);
}

} // namespace
