#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/render/render_image.h"
#include "platform/render/render_list.h"
#include "platform/sdl/sdl_backend.h"
#include "platform/sdl/sdl_text.h"
#include "platform/render/soft_raster.h"

using namespace engine;

namespace {

// A target with padding at the end of every row, so a wrong pitch or a span past the edge shows.
struct Canvas {
    static constexpr uint32_t kPad = 0xDEADBEEF;
    static constexpr int kExtra = 3;
    int w, h;
    std::vector<uint32_t> px;
    Canvas(int width, int height, uint32_t fill = PackArgb(0, 0, 0))
        : w(width), h(height), px(size_t((width + kExtra) * height), fill) {
        for (int y = 0; y < h; ++y) {
            for (int k = 0; k < kExtra; ++k) {
                px[size_t(y * (w + kExtra) + w + k)] = kPad;
            }
        }
    }
    RasterTarget target() { return {px.data(), w, h, (w + kExtra) * 4}; }
    uint32_t at(int x, int y) const { return px[size_t(y * (w + kExtra) + x)]; }
    bool paddingIntact() const {
        for (int y = 0; y < h; ++y) {
            for (int k = 0; k < kExtra; ++k) {
                if (px[size_t(y * (w + kExtra) + w + k)] != kPad) {
                    return false;
                }
            }
        }
        return true;
    }
};

int R(uint32_t p) {
    return int(p >> 16 & 0xFF);
}
int G(uint32_t p) {
    return int(p >> 8 & 0xFF);
}
int B(uint32_t p) {
    return int(p & 0xFF);
}
int A(uint32_t p) {
    return int(p >> 24);
}

DrawList NewList(int w, int h) {
    DrawList list;
    list.SetScreen(w, h);
    return list;
}

void AddTri(DrawList& list, Vec2 a, Vec2 b, Vec2 c, Color col) {
    int i = list.AddVertex(a.x, a.y, col);
    list.AddVertex(b.x, b.y, col);
    list.AddVertex(c.x, c.y, col);
    list.AddTriangle(i, i + 1, i + 2);
}

// Signed distance of p inside a convex polygon (positive inside), whichever way it winds.
float InsideBy(const std::vector<Vec2>& poly, Vec2 p) {
    float area = 0;
    for (size_t i = 0; i < poly.size(); ++i) {
        Vec2 a = poly[i], b = poly[(i + 1) % poly.size()];
        area += a.x * b.y - b.x * a.y;
    }
    float sign = area > 0 ? 1.0f : -1.0f, d = 1e9f;
    for (size_t i = 0; i < poly.size(); ++i) {
        Vec2 a = poly[i], b = poly[(i + 1) % poly.size()];
        Vec2 e = b - a;
        float cross = e.x * (p.y - a.y) - e.y * (p.x - a.x);
        d = std::min(d, sign * cross / e.Length());
    }
    return d;
}

// Triangles sharing edges, blended at half alpha over black: a pixel blended twice (overlap) or not at all
// inside the shape (a crack) shows as the wrong level.
TEST(SoftRaster, TrianglesSharingAnEdgeNeitherOverlapNorLeaveCracks) {
    struct Case {
        const char* name;
        std::vector<Vec2> shape; // convex outline
        bool fan;                // triangles from the outline's centre instead of from its first corner
        int exactPixels;         // -1 when not worked out by hand
    };
    const Case cases[] = {
        {"square on pixel boundaries", {{2, 2}, {12, 2}, {12, 12}, {2, 12}}, false, 100},
        {"square with edges through pixel centres",
         {{2.5f, 2.5f}, {10.5f, 2.5f}, {10.5f, 10.5f}, {2.5f, 10.5f}},
         false,
         64},
        {"fractional rectangle", {{2.3f, 1.7f}, {11.6f, 1.7f}, {11.6f, 9.2f}, {2.3f, 9.2f}}, false, 10 * 7},
        {"irregular quad", {{1.2f, 3.1f}, {17.8f, 0.6f}, {14.4f, 15.9f}, {3.3f, 12.2f}}, false, -1},
        {"same quad wound the other way",
         {{3.3f, 12.2f}, {14.4f, 15.9f}, {17.8f, 0.6f}, {1.2f, 3.1f}},
         false,
         -1},
        {"hexagon fan around a pixel centre",
         {{8.5f, 1.5f}, {14.5f, 5}, {14.5f, 12}, {8.5f, 15.5f}, {2.5f, 12}, {2.5f, 5}},
         true,
         -1},
        {"thin sliver pair", {{1, 1}, {18.7f, 2.2f}, {18.9f, 3.1f}, {1.1f, 1.9f}}, false, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DrawList list = NewList(20, 18);
        Color half{1, 1, 1, 128.0f / 255};
        if (c.fan) {
            Vec2 mid{0, 0};
            for (Vec2 p : c.shape) {
                mid = mid + p * (1.0f / float(c.shape.size()));
            }
            for (size_t i = 0; i < c.shape.size(); ++i) {
                AddTri(list, mid, c.shape[i], c.shape[(i + 1) % c.shape.size()], half);
            }
        } else {
            for (size_t i = 1; i + 1 < c.shape.size(); ++i) {
                AddTri(list, c.shape[0], c.shape[i], c.shape[i + 1], half);
            }
        }
        Canvas canvas(20, 18);
        SoftRaster().Draw(list, canvas.target());
        int covered = 0;
        for (int y = 0; y < canvas.h; ++y) {
            for (int x = 0; x < canvas.w; ++x) {
                int level = R(canvas.at(x, y));
                float inside = InsideBy(c.shape, {float(x) + 0.5f, float(y) + 0.5f});
                ASSERT_TRUE(level == 0 || level == 128)
                    << "pixel " << x << "," << y << " blended twice: " << level;
                if (inside > 1e-3f) {
                    EXPECT_EQ(level, 128) << "crack at " << x << "," << y;
                } else if (inside < -1e-3f) {
                    EXPECT_EQ(level, 0) << "outside pixel drawn at " << x << "," << y;
                }
                covered += level == 128 ? 1 : 0;
            }
        }
        if (c.exactPixels >= 0) {
            EXPECT_EQ(covered, c.exactPixels);
        }
        EXPECT_TRUE(canvas.paddingIntact());
    }
}

// A pixel belongs to a shape when its centre is inside; centres on a left or top edge count, on a right or
// bottom edge do not. Triangles and filled rectangles follow the same rule.
TEST(SoftRaster, FillRuleOnPixelBoundaries) {
    struct Case {
        const char* name;
        float x0, y0, x1, y1;
        bool asRect;
        int px0, py0, px1, py1; // covered pixels, half open
    };
    const Case cases[] = {
        {"triangles on pixel boundaries", 2, 1, 6, 4, false, 2, 1, 6, 4},
        {"triangles through pixel centres", 2.5f, 1.5f, 6.5f, 4.5f, false, 2, 1, 6, 4},
        {"triangles just past centres", 2.49f, 1.51f, 6.51f, 4.49f, false, 2, 2, 7, 4},
        {"rectangle on pixel boundaries", 2, 1, 6, 4, true, 2, 1, 6, 4},
        {"rectangle through pixel centres", 2.5f, 1.5f, 6.5f, 4.5f, true, 2, 1, 6, 4},
        {"rectangle just past centres", 2.49f, 1.51f, 6.51f, 4.49f, true, 2, 2, 7, 4},
        {"rectangle thinner than a pixel between centres", 3.6f, 1, 4.4f, 4, true, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DrawList list = NewList(10, 7);
        Color white{1, 1, 1, 1};
        if (c.asRect) {
            list.AddFillRect(c.x0, c.y0, c.x1 - c.x0, c.y1 - c.y0, white);
        } else {
            AddTri(list, {c.x0, c.y0}, {c.x1, c.y0}, {c.x1, c.y1}, white);
            AddTri(list, {c.x0, c.y0}, {c.x1, c.y1}, {c.x0, c.y1}, white);
        }
        Canvas canvas(10, 7);
        SoftRaster().Draw(list, canvas.target());
        for (int y = 0; y < canvas.h; ++y) {
            for (int x = 0; x < canvas.w; ++x) {
                bool want = x >= c.px0 && x < c.px1 && y >= c.py0 && y < c.py1;
                EXPECT_EQ(canvas.at(x, y), want ? PackArgb(255, 255, 255) : PackArgb(0, 0, 0))
                    << "pixel " << x << "," << y;
            }
        }
    }
}

// Glyph images come from the source; the fake one hands out a solid square for every text run.
struct FakeSource : RasterSource {
    std::vector<uint32_t> glyph = std::vector<uint32_t>(4 * 4, PackArgb(255, 255, 255, 255));
    std::vector<uint32_t> texels;
    int texW = 0, texH = 0;
    bool hasTexture = true;
    RasterImage texture;
    const RasterImage* Texture(int) override {
        texture = {texels.data(), texW, texH, texW * 4};
        return hasTexture ? &texture : nullptr;
    }
    void Glyphs(const DrawText& text, std::vector<RasterGlyph>& out) override {
        out.push_back({{glyph.data(), 4, 4, 16}, int(text.x), int(text.y)});
    }
};

// Everything drawn inside the clip and nothing outside it, for each kind of command; the clip rectangle
// takes the pixels its corner starts in, as wide as its size rounded up, cut by the screen.
TEST(SoftRaster, ClipKeepsEveryKindOfCommandInside) {
    struct Case {
        const char* name;
        engine::Rect clip;
        int px0, py0, px1, py1;
    };
    const Case cases[] = {
        {"whole pixels", {3, 2, 5, 4}, 3, 2, 8, 6},
        {"fractional", {3.2f, 2.7f, 5.5f, 4.1f}, 3, 2, 9, 7},
        {"reaching past the screen", {-4, -3, 30, 30}, 0, 0, 12, 10},
        {"outside the screen", {20, 3, 4, 4}, 0, 0, 0, 0},
    };
    enum Kind { kTriangles, kRects, kText };
    for (const Case& c : cases) {
        for (int kind : {kTriangles, kRects, kText}) {
            SCOPED_TRACE(std::string(c.name) + " kind " + std::to_string(kind));
            DrawList list = NewList(12, 10);
            list.SetClip(true, c.clip);
            Color yellow{1, 1, 0, 1};
            if (kind == kTriangles) {
                AddTri(list, {-5, -5}, {30, -5}, {-5, 30}, yellow);
            } else if (kind == kRects) {
                list.AddFillRect(-2, -2, 40, 40, yellow);
            } else {
                DrawText t;
                t.color = yellow;
                for (int y = -2; y < 12; y += 4) {
                    for (int x = -2; x < 14; x += 4) {
                        t.text = "x";
                        t.x = float(x), t.y = float(y);
                        list.AddText(t);
                    }
                }
            }
            list.SetClip(false);
            list.AddFillRect(0, 9, 1, 1, {0, 0, 1, 1}); // after the clip ends, drawn anywhere again
            Canvas canvas(12, 10);
            FakeSource source;
            SoftRaster().Draw(list, canvas.target(), &source);
            for (int y = 0; y < canvas.h; ++y) {
                for (int x = 0; x < canvas.w; ++x) {
                    if (x == 0 && y == 9) {
                        EXPECT_EQ(canvas.at(x, y), PackArgb(0, 0, 255));
                        continue;
                    }
                    bool in = x >= c.px0 && x < c.px1 && y >= c.py0 && y < c.py1;
                    EXPECT_EQ(canvas.at(x, y), in ? PackArgb(255, 255, 0) : PackArgb(0, 0, 0))
                        << "pixel " << x << "," << y;
                }
            }
            EXPECT_TRUE(canvas.paddingIntact());
        }
    }
}

// dstRGB = srcRGB * srcA + dstRGB * (1 - srcA), dstA = srcA + dstA * (1 - srcA), within one level, for
// rectangles, flat triangles and triangles with a colour per corner alike.
TEST(SoftRaster, BlendingFollowsTheStandardFormula) {
    struct Case {
        uint8_t sr, sg, sb, sa;
        uint32_t dst;
    };
    const Case cases[] = {
        {255, 0, 0, 128, PackArgb(0, 0, 255, 255)},     {10, 200, 90, 1, PackArgb(250, 3, 128, 255)},
        {10, 200, 90, 254, PackArgb(250, 3, 128, 255)}, {77, 77, 77, 77, PackArgb(200, 100, 50, 0)},
        {255, 255, 255, 200, PackArgb(0, 0, 0, 64)},    {0, 0, 0, 255, PackArgb(255, 255, 255, 10)},
        {33, 66, 99, 0, PackArgb(1, 2, 3, 4)},
    };
    enum Kind { kRect, kTriangle, kShadedTriangle };
    for (const Case& c : cases) {
        for (int kind : {kRect, kTriangle, kShadedTriangle}) {
            SCOPED_TRACE("src " + std::to_string(c.sr) + "," + std::to_string(c.sg) + "," +
                         std::to_string(c.sb) + " alpha " + std::to_string(c.sa) + " kind " +
                         std::to_string(kind));
            DrawList list = NewList(6, 6);
            list.SetCoversScreen(true); // keep the prepared pixels
            Color col{c.sr / 255.0f, c.sg / 255.0f, c.sb / 255.0f, c.sa / 255.0f};
            if (kind == kRect) {
                list.AddFillRect(0, 0, 6, 6, col);
            } else {
                // The shaded one gets a second colour on a corner far off screen: the same colour on screen
                // to well within a level, but through the per-pixel path.
                Color far = col;
                far.r = std::min(1.0f, col.r + (kind == kShadedTriangle ? 0.5f : 0));
                int i = list.AddVertex(-1, -1, col);
                list.AddVertex(20, -1, col);
                list.AddVertex(-1, 5000, far);
                list.AddTriangle(i, i + 1, i + 2);
            }
            Canvas canvas(6, 6, c.dst);
            SoftRaster().Draw(list, canvas.target());
            double a = c.sa / 255.0;
            auto mix = [&](int s, int d) { return s * a + d * (1 - a); };
            uint32_t got = canvas.at(3, 3);
            EXPECT_NEAR(R(got), mix(c.sr, R(c.dst)), 1.0);
            EXPECT_NEAR(G(got), mix(c.sg, G(c.dst)), 1.0);
            EXPECT_NEAR(B(got), mix(c.sb, B(c.dst)), 1.0);
            EXPECT_NEAR(A(got), c.sa + A(c.dst) * (1 - a), 1.0);
        }
    }
}

// The list clears the target to opaque black unless its first drawing covers the screen anyway.
TEST(SoftRaster, ClearsUnlessTheListCoversTheScreen) {
    for (bool covers : {false, true}) {
        DrawList list = NewList(4, 3);
        list.SetCoversScreen(covers);
        Canvas canvas(4, 3, PackArgb(9, 8, 7, 6));
        SoftRaster().Draw(list, canvas.target());
        EXPECT_EQ(canvas.at(3, 2), covers ? PackArgb(9, 8, 7, 6) : PackArgb(0, 0, 0, 255));
        EXPECT_TRUE(canvas.paddingIntact());
    }
}

// A segment with a colour per end: the first and the last column are (nearly) the end colours, the middle
// is half way, and every channel moves one way only along it.
TEST(SoftRaster, VertexColoursInterpolateBetweenTheEnds) {
    struct Case {
        const char* name;
        Color from, to;
        uint32_t first, middle, last; // expected over black
    };
    const Case cases[] = {
        {"red to blue",
         {1, 0, 0, 1},
         {0, 0, 1, 1},
         PackArgb(255, 0, 0),
         PackArgb(128, 0, 128),
         PackArgb(0, 0, 255)},
        {"fading out",
         {1, 1, 1, 1},
         {1, 1, 1, 0},
         PackArgb(255, 255, 255),
         PackArgb(128, 128, 128),
         PackArgb(0, 0, 0)},
        {"green to yellow, translucent",
         {0, 1, 0, 0.5f},
         {1, 1, 0, 0.5f},
         PackArgb(0, 128, 0),
         PackArgb(64, 128, 0),
         PackArgb(128, 128, 0)},
    };
    const int W = 128;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DrawList list = NewList(W, 8);
        list.AddSegment({0, 4}, {float(W), 4}, 8, 8, c.from, c.to);
        Canvas canvas(W, 8);
        SoftRaster().Draw(list, canvas.target());
        auto near = [](uint32_t got, uint32_t want, int tol) {
            return std::abs(R(got) - R(want)) <= tol && std::abs(G(got) - G(want)) <= tol &&
                   std::abs(B(got) - B(want)) <= tol;
        };
        // Centres sit half a pixel in from the ends: off by at most 255 / 128 / 2 from the end colours.
        EXPECT_TRUE(near(canvas.at(0, 4), c.first, 2)) << std::hex << canvas.at(0, 4);
        EXPECT_TRUE(near(canvas.at(W - 1, 4), c.last, 2)) << std::hex << canvas.at(W - 1, 4);
        EXPECT_TRUE(near(canvas.at(W / 2, 2), c.middle, 2)) << std::hex << canvas.at(W / 2, 2);
        for (int x = 1; x < W; ++x) {
            uint32_t a = canvas.at(x - 1, 5), b = canvas.at(x, 5);
            int want[3] = {R(c.last) - R(c.first), G(c.last) - G(c.first), B(c.last) - B(c.first)};
            int step[3] = {R(b) - R(a), G(b) - G(a), B(b) - B(a)};
            for (int k = 0; k < 3; ++k) {
                EXPECT_GE(step[k] * (want[k] >= 0 ? 1 : -1), 0) << "column " << x << " channel " << k;
            }
        }
    }
}

// A 4 x 4 texture of distinct texels stretched over a 16 x 16 box: every 4 x 4 block shows its texel, times
// the vertex colour; flipped coordinates mirror it; a missing image leaves the vertex colour.
TEST(SoftRaster, TexturedTrianglesSampleTheRightTexels) {
    struct Case {
        const char* name;
        Color tint;
        bool flipU, hasTexture;
    };
    const Case cases[] = {
        {"plain", {1, 1, 1, 1}, false, true},
        {"tinted", {0.5f, 1, 0.25f, 1}, false, true},
        {"flipped", {1, 1, 1, 1}, true, true},
        {"missing image", {0.2f, 0.4f, 0.6f, 1}, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeSource source;
        source.texW = source.texH = 4;
        for (int ty = 0; ty < 4; ++ty) {
            for (int tx = 0; tx < 4; ++tx) {
                source.texels.push_back(
                    PackArgb(uint8_t(tx * 80), uint8_t(ty * 80), uint8_t(200 - tx * 10 - ty * 40)));
            }
        }
        source.hasTexture = c.hasTexture;
        DrawList list = NewList(20, 20);
        list.SetTexture(list.TextureId("tiles"));
        Vec2 pts[4] = {{2, 2}, {18, 2}, {18, 18}, {2, 18}};
        float u0 = c.flipU ? 1.0f : 0.0f, u1 = 1 - u0;
        Vec2 uvs[4] = {{u0, 0}, {u1, 0}, {u1, 1}, {u0, 1}};
        list.AddConvexUV(pts, uvs, 4, c.tint);
        list.SetTexture(-1);
        Canvas canvas(20, 20);
        SoftRaster().Draw(list, canvas.target(), &source);
        uint8_t tr = ToByte(c.tint.r), tg = ToByte(c.tint.g), tb = ToByte(c.tint.b);
        for (int y = 2; y < 18; ++y) {
            for (int x = 2; x < 18; ++x) {
                int tx = (x - 2) / 4, ty = (y - 2) / 4;
                if (c.flipU) {
                    tx = 3 - tx;
                }
                uint32_t texel = c.hasTexture ? source.texels[size_t(ty * 4 + tx)] : PackArgb(255, 255, 255);
                uint32_t got = canvas.at(x, y);
                EXPECT_NEAR(R(got), R(texel) * tr / 255.0, 1.0) << x << "," << y;
                EXPECT_NEAR(G(got), G(texel) * tg / 255.0, 1.0) << x << "," << y;
                EXPECT_NEAR(B(got), B(texel) * tb / 255.0, 1.0) << x << "," << y;
            }
        }
        EXPECT_EQ(canvas.at(1, 10), PackArgb(0, 0, 0));
        EXPECT_EQ(canvas.at(18, 10), PackArgb(0, 0, 0));
    }
}

// Text on the software target lands on the glyph boxes the shared layout gives: lit pixels only inside
// them, and some in each.
TEST(SoftRaster, OffscreenTextFollowsTheGlyphLayout) {
    const std::filesystem::path data = std::filesystem::path(ZORV_SOURCE_DIR) / "data";
    BackendOptions bo;
    bo.width = 200;
    bo.height = 60;
    bo.dataDir = data;
    std::string why;
    auto target = SdlBackend::OpenOffscreen(bo, &why);
    ASSERT_NE(target, nullptr) << why;
    GlyphCache fonts(data);
    ASSERT_TRUE(fonts.ok());
    DrawList list = NewList(200, 60);
    DrawText text;
    text.text = "Жёлтый W";
    text.x = 100;
    text.y = 30;
    text.size = 20;
    text.anchorX = 0.5f;
    text.color = {1, 1, 0, 1};
    list.AddText(text);
    target->Submit(list);
    std::vector<GlyphCache::Placed> placed;
    fonts.Layout(text, placed);
    ASSERT_EQ(placed.size(), 7u); // the blank has no image
    std::filesystem::path file = std::filesystem::path(testing::TempDir()) / "zorv_soft_text.png";
    ASSERT_TRUE(target->SaveScreenshot(file));
    PixelImage img;
    ASSERT_TRUE(ReadPng(file, img, &why)) << why;
    std::filesystem::remove(file);
    std::vector<int> litPerGlyph(placed.size(), 0);
    for (int y = 0; y < img.height; ++y) {
        for (int x = 0; x < img.width; ++x) {
            const uint8_t* p = img.At(x, y);
            if (p[0] < 40 && p[1] < 40) {
                continue;
            }
            EXPECT_GT(p[0], p[2]) << "not the text colour at " << x << "," << y;
            bool inBox = false;
            for (size_t i = 0; i < placed.size(); ++i) {
                const GlyphCache::Placed& g = placed[i];
                if (x >= g.x && x < g.x + g.w && y >= g.y && y < g.y + g.h) {
                    inBox = true;
                    ++litPerGlyph[i];
                }
            }
            EXPECT_TRUE(inBox) << "lit pixel outside every glyph box at " << x << "," << y;
        }
    }
    for (size_t i = 0; i < placed.size(); ++i) {
        EXPECT_GT(litPerGlyph[i], 3) << "glyph " << i << " not drawn";
    }
}

} // namespace
