#include "platform/render/soft_raster.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>

namespace engine {

namespace {

// A half-open rectangle of whole pixels.
struct PixelBox {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool empty() const { return x1 <= x0 || y1 <= y0; }
};

PixelBox Intersect(const PixelBox& a, const PixelBox& b) {
    return {std::max(a.x0, b.x0), std::max(a.y0, b.y0), std::min(a.x1, b.x1), std::min(a.y1, b.y1)};
}

// Float pixel coordinates to int without overflow; far-off values only need to stay far off.
int ClampToInt(float v) {
    return int(std::clamp(v, -1e8f, 1e8f));
}

// Farther out than this a triangle is dropped (no painter makes one; NaN fails the test too): the fixed
// point crossings below stay far from overflow.
constexpr float kMaxCoord = float(1 << 24);

// x / 255 rounded to nearest, in both 16-bit lanes of a word (each lane at most 255 * 255).
inline uint32_t Div255Lanes(uint32_t x) {
    x += 0x00800080u;
    return ((x + ((x >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
}

inline uint32_t Div255(uint32_t x) {
    x += 128;
    return (x + (x >> 8)) >> 8;
}

// The source's share of a blend, precomputed per colour: every channel times the source alpha, the alpha
// channel itself counted as 255, so the same lane arithmetic gives dstRGB = srcRGB * srcA + dstRGB * (1 -
// srcA) and dstA = srcA + dstA * (1 - srcA).
struct BlendSource {
    uint32_t rb = 0, ag = 0, inv = 255;
};

inline BlendSource MakeBlend(uint32_t argb, uint32_t alpha) {
    uint32_t s = argb | 0xFF000000u;
    return {(s & 0x00FF00FFu) * alpha, ((s >> 8) & 0x00FF00FFu) * alpha, 255 - alpha};
}

inline uint32_t Blend(uint32_t d, const BlendSource& s) {
    uint32_t rb = Div255Lanes((d & 0x00FF00FFu) * s.inv + s.rb);
    uint32_t ag = Div255Lanes(((d >> 8) & 0x00FF00FFu) * s.inv + s.ag);
    return rb | ag << 8;
}

// Most spans of a busy frame are a few pixels long: size classes filled with a fixed handful of (possibly
// overlapping) stores mispredict far less than a loop whose length changes every row.
inline void FillSpan(uint32_t* p, int n, uint32_t c) {
    if (n <= 4) {
        p[0] = c;
        p[n - 1] = c;
        p[n / 2] = c;
        p[(n - 1) / 2] = c;
        return;
    }
    const uint32_t quad[4] = {c, c, c, c};
    if (n <= 8) {
        std::memcpy(p, quad, sizeof quad);
        std::memcpy(p + n - 4, quad, sizeof quad);
        return;
    }
    if (n <= 16) {
        std::memcpy(p, quad, sizeof quad);
        std::memcpy(p + 4, quad, sizeof quad);
        std::memcpy(p + n - 8, quad, sizeof quad);
        std::memcpy(p + n - 4, quad, sizeof quad);
        return;
    }
    std::fill_n(p, n, c);
}

void BlendSpan(uint32_t* p, int n, const BlendSource& s) {
    for (int i = 0; i < n; ++i) {
        p[i] = Blend(p[i], s);
    }
}

inline uint32_t* Row(const RasterTarget& t, int y) {
    return reinterpret_cast<uint32_t*>(reinterpret_cast<uint8_t*>(t.pixels) + ptrdiff_t(y) * t.pitch);
}

inline const uint32_t* Row(const RasterImage& img, int y) {
    return reinterpret_cast<const uint32_t*>(reinterpret_cast<const uint8_t*>(img.pixels) +
                                             ptrdiff_t(y) * img.pitch);
}

// A constant colour over [x0, x1) of row y: stored when opaque, blended otherwise.
struct FlatSpan {
    const RasterTarget& target;
    uint32_t color;
    BlendSource blend;
    bool opaque;
    void operator()(int y, int x0, int x1) const {
        uint32_t* p = Row(target, y) + x0;
        if (opaque) {
            FillSpan(p, x1 - x0, color);
        } else {
            BlendSpan(p, x1 - x0, blend);
        }
    }
};

FlatSpan MakeFlat(const RasterTarget& t, uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    uint32_t c = PackArgb(r, g, b, 255);
    return {t, c, MakeBlend(c, a), a == 255};
}

// The first whole pixel at or after v, for |v| well inside int range (std::ceil is a library call here).
inline int CeilToInt(double v) {
    int i = int(v);
    return i + (double(i) < v ? 1 : 0);
}

// Round to nearest without a library call.
inline int64_t RoundToInt64(double v) {
    return int64_t(v + (v >= 0 ? 0.5 : -0.5));
}

// Where an edge crosses the centre line of each row, in 16.16 fixed point, stepped down the rows. The
// crossings are a function of the edge alone (its own first row, its own step), so the two triangles
// sharing an edge get the same crossing on every row whatever rows they start at: one takes the pixels
// whose centres lie at or right of it, the other those left of it, and no pixel goes to both or neither.
struct EdgeX {
    static constexpr int kFrac = 16;
    static constexpr int64_t kOne = int64_t(1) << kFrac;
    int64_t x = 0, step = 0;
    EdgeX(const Vec2& top, const Vec2& bottom, int row) {
        double slope = (double(bottom.x) - top.x) / (double(bottom.y) - top.y);
        int first = CeilToInt(double(top.y) - 0.5);
        step = RoundToInt64(slope * double(kOne));
        x = RoundToInt64((double(top.x) + (first + 0.5 - double(top.y)) * slope) * double(kOne)) +
            int64_t(row - first) * step;
    }
    // The first pixel whose centre is at or right of the crossing.
    int Pixel() const { return int((x + kOne / 2 - 1) >> kFrac); }
};

// Rows [y0, y1) between a left and a right edge.
template <class Span>
void FillRows(EdgeX& left, EdgeX& right, int y0, int y1, const PixelBox& box, Span& span) {
    for (int y = y0; y < y1; ++y) {
        int x0 = std::max(left.Pixel(), box.x0), x1 = std::min(right.Pixel(), box.x1);
        if (x0 < x1) {
            span(y, x0, x1);
        }
        left.x += left.step;
        right.x += right.step;
    }
}

// Calls span(y, x0, x1) for the covered pixels [x0, x1) of every row y of the triangle inside `box`: rows
// whose centres lie from the top corner down to, not including, the bottom one, split at the middle corner.
template <class Span>
void ScanTriangle(const DrawVertex& v0, const DrawVertex& v1, const DrawVertex& v2, const PixelBox& box,
                  Span&& span) {
    Vec2 p[3] = {{v0.x, v0.y}, {v1.x, v1.y}, {v2.x, v2.y}};
    for (const Vec2& q : p) {
        if (!(std::fabs(q.x) < kMaxCoord && std::fabs(q.y) < kMaxCoord)) {
            return;
        }
    }
    if (p[1].y < p[0].y) {
        std::swap(p[0], p[1]);
    }
    if (p[2].y < p[1].y) {
        std::swap(p[1], p[2]);
    }
    if (p[1].y < p[0].y) {
        std::swap(p[0], p[1]);
    }
    const Vec2 &top = p[0], &mid = p[1], &bottom = p[2];
    // Which side of the long edge the middle corner is on; none for a degenerate triangle.
    double cross = (double(mid.x) - top.x) * (double(bottom.y) - top.y) -
                   (double(mid.y) - top.y) * (double(bottom.x) - top.x);
    if (cross == 0) {
        return;
    }
    auto firstRow = [&](float y) {
        return CeilToInt(std::clamp(double(y) - 0.5, double(box.y0), double(box.y1)));
    };
    int yTop = firstRow(top.y), yMid = firstRow(mid.y), yBottom = firstRow(bottom.y);
    if (yTop >= yBottom || box.x0 >= box.x1) {
        return;
    }
    // The long edge runs the whole height; the middle corner's side takes the two short ones in turn.
    EdgeX longEdge(top, bottom, yTop);
    bool midRight = cross > 0;
    if (yTop < yMid) {
        EdgeX upper(top, mid, yTop);
        FillRows(midRight ? longEdge : upper, midRight ? upper : longEdge, yTop, yMid, box, span);
    }
    if (yMid < yBottom) {
        EdgeX lower(mid, bottom, yMid);
        FillRows(midRight ? longEdge : lower, midRight ? lower : longEdge, yMid, yBottom, box, span);
    }
}

// A value linear over the triangle, at pixel centres: c + dx * x + dy * y.
struct Plane {
    double c = 0, dx = 0, dy = 0;
    double At(double x, double y) const { return c + dx * x + dy * y; }
};

// Planes through the values f[vertex][k] of n attributes; false for a degenerate triangle.
bool MakePlanes(const DrawVertex* v[3], const float f[3][6], int n, Plane* out) {
    double x1 = double(v[1]->x) - v[0]->x, y1 = double(v[1]->y) - v[0]->y;
    double x2 = double(v[2]->x) - v[0]->x, y2 = double(v[2]->y) - v[0]->y;
    double det = x1 * y2 - x2 * y1;
    if (det == 0) {
        return false;
    }
    for (int k = 0; k < n; ++k) {
        double d1 = double(f[1][k]) - f[0][k], d2 = double(f[2][k]) - f[0][k];
        Plane& p = out[k];
        p.dx = (d1 * y2 - d2 * y1) / det;
        p.dy = (d2 * x1 - d1 * x2) / det;
        p.c = f[0][k] - p.dx * v[0]->x - p.dy * v[0]->y;
    }
    return true;
}

inline uint32_t ToChannel(float v) {
    return uint32_t(std::clamp(v + 0.5f, 0.0f, 255.0f));
}

// Colours differing per vertex, and textured triangles: colour (times the nearest texel) interpolated
// per pixel, stored when the command is opaque, blended otherwise.
void ShadedTriangle(const RasterTarget& t, const DrawVertex& v0, const DrawVertex& v1, const DrawVertex& v2,
                    const PixelBox& box, const RasterImage* image, bool opaque) {
    const DrawVertex* v[3] = {&v0, &v1, &v2};
    float f[3][6];
    for (int i = 0; i < 3; ++i) {
        f[i][0] = v[i]->r, f[i][1] = v[i]->g, f[i][2] = v[i]->b, f[i][3] = v[i]->a;
        f[i][4] = v[i]->u, f[i][5] = v[i]->v;
    }
    Plane p[6];
    if (!MakePlanes(v, f, image ? 6 : 4, p)) {
        return;
    }
    ScanTriangle(v0, v1, v2, box, [&](int y, int x0, int x1) {
        double cx = x0 + 0.5, cy = y + 0.5;
        float c[6], d[6];
        for (int k = 0; k < 6; ++k) {
            c[k] = float(p[k].At(cx, cy));
            d[k] = float(p[k].dx);
        }
        uint32_t* row = Row(t, y);
        for (int x = x0; x < x1; ++x) {
            uint32_t r = ToChannel(c[0]), g = ToChannel(c[1]), b = ToChannel(c[2]), a = ToChannel(c[3]);
            if (image) {
                int tx = std::clamp(int(std::floor(c[4] * float(image->width))), 0, image->width - 1);
                int ty = std::clamp(int(std::floor(c[5] * float(image->height))), 0, image->height - 1);
                uint32_t texel = Row(*image, ty)[tx];
                r = Div255(r * ((texel >> 16) & 0xFF));
                g = Div255(g * ((texel >> 8) & 0xFF));
                b = Div255(b * (texel & 0xFF));
                a = Div255(a * (texel >> 24));
            }
            uint32_t src = PackArgb(uint8_t(r), uint8_t(g), uint8_t(b));
            row[x] = opaque ? src : Blend(row[x], MakeBlend(src, a));
            for (int k = 0; k < 6; ++k) {
                c[k] += d[k];
            }
        }
    });
}

// An image tinted by a colour (channel products), blended with its top-left corner at (x, y).
void BlitImage(const RasterTarget& t, const RasterImage& img, int x, int y, const uint8_t tint[4],
               const PixelBox& clip) {
    if (!img.pixels) {
        return;
    }
    PixelBox b = Intersect(clip, {x, y, x + img.width, y + img.height});
    for (int py = b.y0; py < b.y1; ++py) {
        const uint32_t* src = Row(img, py - y);
        uint32_t* dst = Row(t, py);
        for (int px = b.x0; px < b.x1; ++px) {
            uint32_t s = src[px - x];
            uint32_t a = Div255((s >> 24) * tint[3]);
            if (a == 0) {
                continue;
            }
            uint32_t c =
                PackArgb(uint8_t(Div255(((s >> 16) & 0xFF) * tint[0])),
                         uint8_t(Div255(((s >> 8) & 0xFF) * tint[1])), uint8_t(Div255((s & 0xFF) * tint[2])));
            dst[px] = Blend(dst[px], MakeBlend(c, a));
        }
    }
}

// The pixels whose centres lie in [x, x + w) x [y, y + h): the same fill rule as two triangles would get.
PixelBox RectPixels(const DrawRect& r) {
    return {ClampToInt(std::ceil(r.x - 0.5f)), ClampToInt(std::ceil(r.y - 0.5f)),
            ClampToInt(std::ceil(r.x + r.w - 0.5f)), ClampToInt(std::ceil(r.y + r.h - 0.5f))};
}

// A clip rectangle covers the whole pixels its corner's pixel starts, as wide as its size rounded up.
PixelBox ClipPixels(const engine::Rect& c) {
    int x = ClampToInt(std::floor(c.x)), y = ClampToInt(std::floor(c.y));
    return {x, y, x + ClampToInt(std::ceil(c.width)), y + ClampToInt(std::ceil(c.height))};
}

inline uint32_t ColorKey(const DrawVertex& v) {
    uint32_t k;
    std::memcpy(&k, &v.r, sizeof k);
    return k;
}

} // namespace

void SoftRaster::Draw(const DrawList& list, const RasterTarget& t, RasterSource* source) {
    if (!t.pixels || t.width <= 0 || t.height <= 0) {
        return;
    }
    const PixelBox screen{0, 0, t.width, t.height};
    PixelBox clip = screen;
    if (!list.coversScreen()) {
        for (int y = 0; y < t.height; ++y) {
            std::fill_n(Row(t, y), t.width, PackArgb(0, 0, 0));
        }
    }
    const std::vector<DrawVertex>& verts = list.vertices();
    const std::vector<int>& indices = list.indices();
    for (const DrawCommand& c : list.commands()) {
        switch (c.kind) {
        case DrawCommand::Kind::Triangles: {
            const RasterImage* image = c.texture >= 0 && source ? source->Texture(c.texture) : nullptr;
            if (image && (!image->pixels || image->width <= 0 || image->height <= 0)) {
                image = nullptr;
            }
            for (int i = c.firstIndex; i + 2 < c.firstIndex + c.indexCount; i += 3) {
                const DrawVertex& a = verts[size_t(indices[size_t(i)])];
                const DrawVertex& b = verts[size_t(indices[size_t(i) + 1])];
                const DrawVertex& d = verts[size_t(indices[size_t(i) + 2])];
                if (!image && ColorKey(a) == ColorKey(b) && ColorKey(a) == ColorKey(d)) {
                    if (a.a == 0) {
                        continue;
                    }
                    ScanTriangle(a, b, d, clip, MakeFlat(t, a.r, a.g, a.b, c.opaque ? 255 : a.a));
                } else {
                    ShadedTriangle(t, a, b, d, clip, image, c.opaque);
                }
            }
            break;
        }
        case DrawCommand::Kind::Rects: {
            if (c.a == 0) {
                break;
            }
            FlatSpan span = MakeFlat(t, c.r, c.g, c.b, c.opaque ? 255 : c.a);
            auto fill = [&](const PixelBox& b) {
                for (int y = b.y0; y < b.y1; ++y) {
                    span(y, b.x0, b.x1);
                }
            };
            // Side by side boxes of a row (wide rectangles cut into columns) fill as one: long rows.
            const DrawRect* rects = list.rects().data() + c.firstRect;
            PixelBox run;
            for (int i = 0; i < c.rectCount; ++i) {
                PixelBox b = Intersect(clip, RectPixels(rects[i]));
                if (b.empty()) {
                    continue;
                }
                if (b.y0 == run.y0 && b.y1 == run.y1 && b.x0 == run.x1) {
                    run.x1 = b.x1;
                    continue;
                }
                fill(run);
                run = b;
            }
            fill(run);
            break;
        }
        case DrawCommand::Kind::Text: {
            if (!source) {
                break;
            }
            const DrawText& text = list.texts()[size_t(c.textIndex)];
            uint8_t tint[4] = {ToByte(text.color.r), ToByte(text.color.g), ToByte(text.color.b),
                               ToByte(text.color.a)};
            glyphs_.clear();
            source->Glyphs(text, glyphs_);
            for (const RasterGlyph& g : glyphs_) {
                BlitImage(t, g.image, g.x, g.y, tint, clip);
            }
            break;
        }
        case DrawCommand::Kind::Clip:
            clip = c.clipOn ? Intersect(screen, ClipPixels(c.clip)) : screen;
            break;
        }
    }
}

} // namespace engine
