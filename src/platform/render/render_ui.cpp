// Widget items into the draw list. Sprites are either procedural shapes drawn as polygons ("circle",
// "rounded", "diamond") or names of image files that the backend loads as textures. Fill amounts cut the
// shape by half-planes, so a radial fill of a circle stays a circle.
#include <cmath>
#include <string_view>

#include "platform/render/render_world.h"

namespace engine {

namespace {

using Poly = std::vector<Vec2>;

// Keeps the part of a convex polygon where Dot(n, p - o) >= 0.
void ClipHalfPlane(Poly& poly, Vec2 o, Vec2 n) {
    // Walks the edges once, keeping corners on the inner side and adding a point where an edge
    // crosses the line. The result stays convex, and is empty when the whole polygon lies outside.
    Poly out;
    size_t count = poly.size();
    auto side = [&](Vec2 p) { return (p.x - o.x) * n.x + (p.y - o.y) * n.y; };
    for (size_t i = 0; i < count; ++i) {
        Vec2 a = poly[i], b = poly[(i + 1) % count];
        float sa = side(a), sb = side(b);
        if (sa >= 0) {
            out.push_back(a);
        }
        if ((sa >= 0) != (sb >= 0)) {
            // The two sides differ in sign here, so the divisor cannot be zero. With sa = 3 and sb
            // = -1, t is 0.75: the crossing lies three quarters of the way from a to b.
            float t = sa / (sa - sb);
            out.push_back(a + (b - a) * t);
        }
    }
    poly.swap(out);
}

enum class Shape { Box, Circle, Rounded, Diamond, Texture };

Shape ShapeOf(std::string_view sprite) {
    if (sprite.empty()) {
        return Shape::Box;
    }
    if (sprite == "circle") {
        return Shape::Circle;
    }
    if (sprite == "rounded") {
        return Shape::Rounded;
    }
    if (sprite == "diamond") {
        return Shape::Diamond;
    }
    // Any other name counts as an image file, so the three shape names above cannot be used for
    // textures.
    return Shape::Texture;
}

// The shape's outline in pixels (origin top-left), convex, clockwise on screen.
Poly Outline(Shape s, float x, float y, float w, float h) {
    Poly p;
    switch (s) {
    case Shape::Circle: {
        // One corner for every two pixels of the longer side, within limits: 20 pixels give 16
        // corners, 100 give 50 and 200 give 64.
        int n = std::clamp(int(std::max(w, h) * 0.5f), 16, 64);
        for (int i = 0; i < n; ++i) {
            float a = 2 * kPi * float(i) / float(n);
            p.push_back({x + w * 0.5f * (1 + std::cos(a)), y + h * 0.5f * (1 + std::sin(a))});
        }
        break;
    }
    case Shape::Rounded: {
        // The corner radius is a quarter of the shorter side, so opposite arcs never meet.
        float r = std::min({w, h}) * 0.25f;
        const Vec2 centres[4] = {
            {x + w - r, y + r}, {x + w - r, y + h - r}, {x + r, y + h - r}, {x + r, y + r}};
        for (int c = 0; c < 4; ++c) {
            for (int k = 0; k <= 4; ++k) {
                // Each corner is an arc of five points, 22.5 degrees apart. The first centre, top
                // right, runs from -90 to 0 degrees, and each later one starts where the previous
                // ended, which keeps the outline in order.
                float a = (float(c) - 1 + float(k) / 4) * kPi * 0.5f;
                p.push_back({centres[c].x + r * std::cos(a), centres[c].y + r * std::sin(a)});
            }
        }
        break;
    }
    case Shape::Diamond:
        p = {{x + w * 0.5f, y}, {x + w, y + h * 0.5f}, {x + w * 0.5f, y + h}, {x, y + h * 0.5f}};
        break;
    default:
        p = {{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}};
        break;
    }
    return p;
}

// Texture coordinates come from the full rectangle x, y, w, h and not from the cut polygon, so a
// partial fill reveals part of the image instead of squeezing it. With x = 100 and w = 200, a cut
// at 150 gets u = 0.25. Polygons cut down to fewer than three corners draw nothing.
void Emit(const Poly& poly, Color c, float x, float y, float w, float h, bool textured, DrawList& out) {
    if (poly.size() < 3) {
        return;
    }
    if (!textured) {
        out.AddConvex(poly.data(), int(poly.size()), c);
        return;
    }
    Poly uv;
    for (Vec2 p : poly) {
        uv.push_back({w > 0 ? (p.x - x) / w : 0, h > 0 ? (p.y - y) / h : 0});
    }
    out.AddConvexUV(poly.data(), uv.data(), int(poly.size()), c);
}

void PaintImage(const UIDrawItem& it, float x, float y, float w, float h, DrawList& out) {
    Shape shape = ShapeOf(it.sprite);
    bool textured = shape == Shape::Texture;
    // The texture is state of the list, so every way out of this method sets it back to -1;
    // otherwise later plain shapes would sample this image.
    out.SetTexture(textured ? out.TextureId(it.sprite) : -1);
    Poly poly = Outline(shape, x, y, w, h);
    float fill = std::clamp(it.fillAmount, 0.0f, 1.0f);
    // Without a fill method the amount is ignored, so an amount of 0 still draws the whole image.
    if (fill <= 0 && it.fillMethod != int(UIFillMethod::None)) {
        out.SetTexture(-1);
        return;
    }
    if (it.fillMethod == int(UIFillMethod::Horizontal) && fill < 1) {
        if (it.fillOrigin == 1) {
            // With x = 100, w = 200 and fill = 0.25, origin 1 keeps what lies right of 250; the
            // other case keeps what lies left of 150.
            ClipHalfPlane(poly, {x + w * (1 - fill), 0}, {1, 0});
        } else {
            ClipHalfPlane(poly, {x + w * fill, 0}, {-1, 0});
        }
        Emit(poly, it.color, x, y, w, h, textured, out);
    } else if (it.fillMethod == int(UIFillMethod::Radial360) && fill < 1) {
        // Angles on screen measured clockwise from straight up; the origin names where the sweep starts.
        static const float startOf[4] = {kPi, kPi * 0.5f, 0, kPi * 1.5f}; // bottom, right, top, left
        float start = startOf[std::clamp(it.fillOrigin, 0, 3)];
        float sweep = 2 * kPi * fill * (it.fillClockwise ? 1.0f : -1.0f);
        Vec2 c{x + w * 0.5f, y + h * 0.5f};
        // Two half-planes can only cut out a wedge narrower than half a turn, so the sweep is
        // split into pieces of at most a quarter turn. A fill of 0.6 is 216 degrees, giving three
        // pieces of 72.
        int pieces = std::max(1, int(std::ceil(std::fabs(sweep) / (kPi * 0.5f))));
        for (int i = 0; i < pieces; ++i) {
            float a0 = start + sweep * float(i) / float(pieces);
            float a1 = start + sweep * float(i + 1) / float(pieces);
            if (sweep < 0) {
                // The two cuts below expect a0 to come before a1 clockwise, so an anticlockwise
                // sweep swaps its ends.
                std::swap(a0, a1);
            }
            // Direction at angle a: (sin a, -cos a) on a y-down screen. Keep the wedge between a0 and a1.
            Vec2 d0{std::sin(a0), -std::cos(a0)}, d1{std::sin(a1), -std::cos(a1)};
            Poly piece = poly;
            // For a0 = 0 and a1 = 90 degrees the normals are (1, 0) and (0, -1), which keep the
            // part right of and above the centre: the top right quarter.
            ClipHalfPlane(piece, c, {-d0.y, d0.x});
            ClipHalfPlane(piece, c, {d1.y, -d1.x});
            Emit(piece, it.color, x, y, w, h, textured, out);
        }
    } else {
        Emit(poly, it.color, x, y, w, h, textured, out);
    }
    out.SetTexture(-1);
}

// The clip last sent to the list, so that neighbouring items with the same clip do not add a
// command each. It starts as off, which must match the list's own state when painting begins.
struct ClipState {
    bool on = false;
    engine::Rect rect{0, 0, 0, 0};
};

void PaintItem(const UIDrawItem& it, ClipState& clip, DrawList& out) {
    float H = float(out.height());
    if (it.clipped) {
        engine::Rect r{it.clip.x, H - (it.clip.y + it.clip.height), it.clip.width, it.clip.height};
        if (!clip.on || r.x != clip.rect.x || r.y != clip.rect.y || r.width != clip.rect.width ||
            r.height != clip.rect.height) {
            out.SetClip(true, r);
            clip = {true, r};
        }
    } else if (clip.on) {
        out.SetClip(false);
        clip.on = false;
    }
    const engine::Rect& s = it.screenRect;
    // Widget rectangles measure y upwards from the bottom, the list downwards from the top. On a
    // screen 600 high, a widget at y = 10 with height 20 starts at 570.
    float x = s.x, y = H - (s.y + s.height), w = s.width, h = s.height;
    switch (it.kind) {
    case UIDrawItem::Kind::Rect:
        out.AddRect(x, y, w, h, it.color);
        break;
    case UIDrawItem::Kind::Image:
        if (w > 0 && h > 0 && it.color.a > 0) {
            PaintImage(it, x, y, w, h, out);
        }
        break;
    case UIDrawItem::Kind::Text: {
        DrawText t;
        t.text = it.text;
        t.x = x;
        t.y = y + h * 0.5f;
        t.size = it.fontSize;
        t.bold = it.bold;
        t.color = it.color;
        out.AddText(std::move(t));
        break;
    }
    }
}

} // namespace

// Paints one camera's items in their given order, later ones on top, and leaves the clip off for
// whatever is painted next.
void PaintUIItems(const std::vector<UIDrawItem>& items, const std::string& camera, DrawList& out) {
    ClipState clip;
    for (const UIDrawItem& it : items) {
        if (it.camera == camera) {
            PaintItem(it, clip, out);
        }
    }
    if (clip.on) {
        out.SetClip(false);
    }
}

void PaintAllUIItems(const std::vector<UIDrawItem>& items, DrawList& out) {
    ClipState clip;
    for (const UIDrawItem& it : items) {
        PaintItem(it, clip, out);
    }
    if (clip.on) {
        out.SetClip(false);
    }
}

} // namespace engine
