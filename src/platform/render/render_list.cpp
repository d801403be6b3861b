#include "platform/render/render_list.h"

#include <algorithm>
#include <cmath>

namespace engine {

uint8_t ToByte(float channel) {
    float c = std::clamp(channel, 0.0f, 1.0f);
    return uint8_t(c * 255.0f + 0.5f);
}

void DrawList::Clear() {
    vertices_.clear();
    indices_.clear();
    commands_.clear();
    texts_.clear();
    rects_.clear();
    texture_ = -1;
    clipOn_ = false;
    coversScreen_ = false;
}

int DrawList::TextureId(const std::string& name) {
    for (size_t i = 0; i < textureNames_.size(); ++i) {
        if (textureNames_[i] == name) {
            return int(i);
        }
    }
    textureNames_.push_back(name);
    return int(textureNames_.size()) - 1;
}

int DrawList::AddVertex(float x, float y, Color c, float u, float v_) {
    DrawVertex v;
    v.x = x;
    v.y = y;
    v.u = u;
    v.v = v_;
    v.r = ToByte(c.r);
    v.g = ToByte(c.g);
    v.b = ToByte(c.b);
    v.a = ToByte(c.a);
    vertices_.push_back(v);
    return int(vertices_.size()) - 1;
}

void DrawList::AddTriangle(int a, int b, int c) {
    // Opaque runs are kept apart from translucent ones: a backend draws them without blending, which is
    // several times cheaper on the software renderer.
    bool opaque = texture_ < 0 && vertices_[size_t(a)].a == 255 && vertices_[size_t(b)].a == 255 &&
                  vertices_[size_t(c)].a == 255;
    if (commands_.empty() || commands_.back().kind != DrawCommand::Kind::Triangles ||
        commands_.back().texture != texture_ || commands_.back().opaque != opaque) {
        DrawCommand cmd;
        cmd.kind = DrawCommand::Kind::Triangles;
        cmd.texture = texture_;
        cmd.opaque = opaque;
        cmd.firstIndex = int(indices_.size());
        commands_.push_back(cmd);
    }
    indices_.push_back(a);
    indices_.push_back(b);
    indices_.push_back(c);
    commands_.back().indexCount += 3;
}

namespace {

// What the software rasteriser charges, in nanoseconds, measured on SDL's software renderer: a triangle
// costs a fixed setup plus every pixel of its bounding box; a filled rectangle up to kColumnWidth pixels
// wide is filled with plain stores, a wider one takes a streaming path that costs a lot per row.
constexpr float kTriangleSetup = 170, kTrianglePixel = 1.05f;
constexpr float kRectCall = 30, kNarrowRow = 5, kWideRow = 290, kWidePixel = 0.2f;
constexpr int kColumnWidth = 15;
constexpr float kOpaqueRowMinWidth = 128;

float WideRectCost(float w, float h) {
    return h * (kWideRow + kWidePixel * w);
}

float ColumnsCost(float w, float h) {
    return std::ceil(w / float(kColumnWidth)) * (kRectCall + kNarrowRow * h);
}

// The cheaper of one rectangle and narrow columns side by side.
float OpaqueRectCost(float w, float h) {
    if (w <= float(kColumnWidth)) {
        return kRectCall + kNarrowRow * h;
    }
    return std::min(WideRectCost(w, h), ColumnsCost(w, h));
}

float TriangleCost(Vec2 a, Vec2 b, Vec2 c) {
    float w = std::max({a.x, b.x, c.x}) - std::min({a.x, b.x, c.x}) + 1;
    float h = std::max({a.y, b.y, c.y}) - std::min({a.y, b.y, c.y}) + 1;
    return kTriangleSetup + kTrianglePixel * w * h;
}

// Splits a convex polygon into count - 2 triangles (corner indices into `tri`) whose bounding boxes waste
// little: a fan from one corner makes long slivers on round faces, so the polygon is swept from its top
// corner down, each triangle taking the next corner of whichever side reaches less far, unless the fan is
// cheaper after all. Quads take the cheaper diagonal.
// Returns the estimated rasteriser cost.
float Triangulate(const Vec2* p, int count, std::vector<int>& tri) {
    tri.clear();
    if (count == 4) {
        float c0 = TriangleCost(p[0], p[1], p[2]) + TriangleCost(p[0], p[2], p[3]);
        float c1 = TriangleCost(p[1], p[2], p[3]) + TriangleCost(p[1], p[3], p[0]);
        if (c0 <= c1) {
            tri = {0, 1, 2, 0, 2, 3};
            return c0;
        }
        tri = {1, 2, 3, 1, 3, 0};
        return c1;
    }
    float fan = 0;
    for (int i = 1; i + 1 < count; ++i) {
        fan += TriangleCost(p[0], p[i], p[i + 1]);
    }
    int top = 0;
    for (int i = 1; i < count; ++i) {
        if (p[i].y < p[top].y) {
            top = i;
        }
    }
    auto prev = [&](int i) { return (i + count - 1) % count; };
    auto next = [&](int i) { return (i + 1) % count; };
    int left = prev(top), right = next(top);
    tri = {top, left, right};
    float cost = TriangleCost(p[top], p[left], p[right]);
    for (int k = 3; k < count; ++k) {
        int a = prev(left), b = next(right);
        int c = p[a].y <= p[b].y ? a : b;
        tri.insert(tri.end(), {left, right, c});
        cost += TriangleCost(p[left], p[right], p[c]);
        (c == a ? left : right) = c;
    }
    if (fan < cost) {
        // Narrow polygons with a corner far out to the side can do better from one corner after all.
        tri.clear();
        for (int i = 1; i + 1 < count; ++i) {
            tri.insert(tri.end(), {0, i, i + 1});
        }
        return fan;
    }
    return cost;
}

} // namespace

void DrawList::AddConvex(const Vec2* points, int count, Color c) {
    if (count < 3 || c.a <= 0) {
        return;
    }
    float minY = points[0].y, maxY = points[0].y, minX = points[0].x, maxX = points[0].x;
    for (int i = 1; i < count; ++i) {
        minY = std::min(minY, points[i].y);
        maxY = std::max(maxY, points[i].y);
        minX = std::min(minX, points[i].x);
        maxX = std::max(maxX, points[i].x);
    }
    bool opaque = ToByte(c.a) == 255;
    // Opaque rows lose to triangles unless they are wide: a row of a narrower polygon costs more than its
    // share of the triangles' bounding boxes.
    if (maxY - minY >= kRowFillMinHeight && (maxY - minY) * (maxX - minX) >= kRowFillMinArea &&
        (!opaque || maxX - minX >= kOpaqueRowMinWidth)) {
        RowSpans(points, count, minY, maxY);
        // Opaque polygons take rows only when they beat triangles; blended triangles go through a
        // temporary surface, so translucent ones always take rows.
        bool rows = !opaque;
        if (!rows) {
            float rowCost = 0;
            for (const DrawRect& s : spans_) {
                rowCost += OpaqueRectCost(s.w, s.h);
            }
            rows = rowCost < Triangulate(points, count, triangles_);
        }
        if (rows) {
            for (const DrawRect& s : spans_) {
                AddFillRect(s.x, s.y, s.w, s.h, c);
            }
            return;
        }
    }
    // One colour for every corner: converted once.
    DrawVertex v;
    v.r = ToByte(c.r);
    v.g = ToByte(c.g);
    v.b = ToByte(c.b);
    v.a = ToByte(c.a);
    int first = int(vertices_.size());
    for (int i = 0; i < count; ++i) {
        v.x = points[i].x;
        v.y = points[i].y;
        vertices_.push_back(v);
    }
    AddPolygonTriangles(points, first, count);
}

void DrawList::RowSpans(const Vec2* points, int count, float minY, float maxY) {
    // Rows through pixel centres: the span of a convex polygon on a row is where its edges cross it.
    // Only rows inside the clip (or the screen) are made: projected polygons can reach far outside.
    spans_.clear();
    float clipTop = 0, clipBottom = float(height_), clipLeft = 0, clipRight = float(width_);
    if (clipOn_) {
        clipTop = std::max(clipTop, clip_.y);
        clipBottom = std::min(clipBottom, clip_.y + clip_.height);
        clipLeft = std::max(clipLeft, clip_.x);
        clipRight = std::min(clipRight, clip_.x + clip_.width);
    }
    if (width_ <= 0 || height_ <= 0) {
        clipTop = clipLeft = -1e6f;
        clipBottom = clipRight = 1e6f;
    }
    float top = std::max(std::floor(minY), std::floor(clipTop));
    float bottom = std::min(std::ceil(maxY), std::ceil(clipBottom));
    for (float y = top; y < bottom; y += 1) {
        float yc = y + 0.5f, left = 1e30f, right = -1e30f;
        for (int i = 0; i < count; ++i) {
            Vec2 a = points[i], b = points[(i + 1) % count];
            if ((a.y <= yc) == (b.y <= yc)) {
                continue;
            }
            float x = a.x + (yc - a.y) / (b.y - a.y) * (b.x - a.x);
            left = std::min(left, x);
            right = std::max(right, x);
        }
        float l = std::max(std::round(left), clipLeft), r = std::min(std::round(right), clipRight);
        if (r <= l) {
            continue;
        }
        // Rows alike (a floor cut by the screen's sides) become one tall rectangle, which columns fill fast.
        if (!spans_.empty() && spans_.back().x == l && spans_.back().w == r - l &&
            spans_.back().y + spans_.back().h == y) {
            spans_.back().h += 1;
        } else {
            spans_.push_back({l, y, r - l, 1});
        }
    }
}

void DrawList::AddPolygonTriangles(const Vec2* points, int first, int count) {
    Triangulate(points, count, triangles_);
    for (size_t i = 0; i + 2 < triangles_.size(); i += 3) {
        AddTriangle(first + triangles_[i], first + triangles_[i + 1], first + triangles_[i + 2]);
    }
}

void DrawList::AddConvexUV(const Vec2* points, const Vec2* uvs, int count, Color c) {
    if (count < 3) {
        return;
    }
    int first = AddVertex(points[0].x, points[0].y, c, uvs[0].x, uvs[0].y);
    for (int i = 1; i < count; ++i) {
        AddVertex(points[i].x, points[i].y, c, uvs[i].x, uvs[i].y);
    }
    AddPolygonTriangles(points, first, count);
}

void DrawList::AddRect(float x, float y, float w, float h, Color c) {
    if (w <= 0 || h <= 0 || c.a <= 0) {
        return;
    }
    if (ToByte(c.a) < 255 && w * h < kRowFillMinArea) {
        // Small translucent boxes (particles) join the triangle batch: a command of their own costs more.
        int a = AddVertex(x, y, c);
        AddVertex(x + w, y, c);
        AddVertex(x + w, y + h, c);
        AddVertex(x, y + h, c);
        AddTriangle(a, a + 1, a + 2);
        AddTriangle(a, a + 2, a + 3);
        return;
    }
    AddFillRect(x, y, w, h, c);
}

void DrawList::AddFillRect(float x, float y, float w, float h, Color c) {
    uint8_t r = ToByte(c.r), g = ToByte(c.g), b = ToByte(c.b), a = ToByte(c.a);
    if (commands_.empty() || commands_.back().kind != DrawCommand::Kind::Rects || commands_.back().r != r ||
        commands_.back().g != g || commands_.back().b != b || commands_.back().a != a) {
        DrawCommand cmd;
        cmd.kind = DrawCommand::Kind::Rects;
        cmd.firstRect = int(rects_.size());
        cmd.r = r, cmd.g = g, cmd.b = b, cmd.a = a;
        cmd.opaque = a == 255;
        commands_.push_back(cmd);
    }
    if (a == 255 && w > float(kColumnWidth) && ColumnsCost(w, h) < WideRectCost(w, h)) {
        // Side by side narrow columns on whole pixels, so that neighbours neither gap nor overlap.
        float left = std::round(x), right = std::round(x + w);
        int columns = int(std::ceil((right - left) / float(kColumnWidth)));
        for (int i = 0; i < columns; ++i) {
            float l = std::min(left + float(i * kColumnWidth), right);
            float r = std::min(l + float(kColumnWidth), right);
            rects_.push_back({l, y, r - l, h});
        }
        commands_.back().rectCount += columns;
        return;
    }
    rects_.push_back({x, y, w, h});
    commands_.back().rectCount += 1;
}

void DrawList::AddSegment(Vec2 a, Vec2 b, float widthA, float widthB, Color ca, Color cb) {
    Vec2 d = b - a;
    float len = d.Length();
    if (len < 1e-4f) {
        return;
    }
    Vec2 n{-d.y / len, d.x / len};
    Vec2 na = n * (std::max(widthA, 0.75f) * 0.5f);
    Vec2 nb = n * (std::max(widthB, 0.75f) * 0.5f);
    int i = AddVertex(a.x + na.x, a.y + na.y, ca);
    AddVertex(b.x + nb.x, b.y + nb.y, cb);
    AddVertex(b.x - nb.x, b.y - nb.y, cb);
    AddVertex(a.x - na.x, a.y - na.y, ca);
    AddTriangle(i, i + 1, i + 2);
    AddTriangle(i, i + 2, i + 3);
}

void DrawList::AddText(DrawText text) {
    if (text.text.empty() || text.color.a <= 0) {
        return;
    }
    texts_.push_back(std::move(text));
    DrawCommand cmd;
    cmd.kind = DrawCommand::Kind::Text;
    cmd.textIndex = int(texts_.size()) - 1;
    commands_.push_back(cmd);
}

void DrawList::SetClip(bool on, engine::Rect clip) {
    clipOn_ = on;
    clip_ = clip;
    DrawCommand cmd;
    cmd.kind = DrawCommand::Kind::Clip;
    cmd.clipOn = on;
    cmd.clip = clip;
    commands_.push_back(cmd);
}

} // namespace engine
