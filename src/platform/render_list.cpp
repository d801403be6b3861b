/*
 * Turns rectangles, polygons, line segments and text into an ordered list of draw commands for a
 * backend to play back. A shape becomes either indexed triangles or plain filled rectangles, and
 * it joins the last command when kind and state match, otherwise it opens a new one. Commands hold
 * ranges or indices into shared arrays, so they mean something only until Clear. The current
 * texture and clip are state that later calls read, which makes the order of calls the painting
 * order.
 */
#include "platform/render_list.h"

#include <cmath>

namespace engine {

// Clamping first keeps the cast from wrapping, and the added half rounds to nearest: 0.5 gives
// 127.5 + 0.5 = 128, and 1.0 gives 255.5, cut to 255.
uint8_t ToByte(float channel) {
    float c = std::clamp(channel, 0.0f, 1.0f);
    return uint8_t(c * 255.0f + 0.5f);
}

// The texture names stay, so ids handed out by TextureId keep their meaning after a clear.
void DrawList::Clear() {
    vertices_.clear();
    indices_.clear();
    commands_.clear();
    texts_.clear();
    rects_.clear();
    texture_ = -1;
    clipOn_ = false;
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

// Returns the new vertex's index. Shapes add their corners back to back and address them as first
// + offset, so nothing may add vertices in between.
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
    // Only the last command may grow. Joining an earlier one would paint this triangle before
    // whatever was added since, and would split the command's contiguous index range.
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
    // Both limits measure the bounding box, not the polygon itself. Smaller shapes go on to the
    // triangle path below.
    if (maxY - minY >= kRowFillMinHeight && (maxY - minY) * (maxX - minX) >= kRowFillMinArea) {
        // Rows through pixel centres: the span of a convex polygon on a row is where its edges cross it.
        // Only rows inside the clip (or the screen) are made: projected polygons can reach far outside.
        float clipTop = 0, clipBottom = float(height_), clipLeft = 0, clipRight = float(width_);
        if (clipOn_) {
            clipTop = std::max(clipTop, clip_.y);
            clipBottom = std::min(clipBottom, clip_.y + clip_.height);
            clipLeft = std::max(clipLeft, clip_.x);
            clipRight = std::min(clipRight, clip_.x + clip_.width);
        }
        // Without a screen size the bounds above would be empty and drop every row, so wide limits
        // replace them.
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
                // Counting a point exactly on the row's centre line as above it makes a shared
                // corner count once where the outline passes through. It also skips level edges,
                // so the division below never meets a zero height.
                if ((a.y <= yc) == (b.y <= yc)) {
                    continue;
                }
                // For an edge from (10, 0) to (20, 10), row 4 has yc = 4.5 and crosses at x =
                // 14.5.
                float x = a.x + (yc - a.y) / (b.y - a.y) * (b.x - a.x);
                left = std::min(left, x);
                right = std::max(right, x);
            }
            // Rounding picks the pixels whose centres lie in the span: 14.3 to 20.6 becomes 14 to
            // 21, filling pixels 14 to 20. A row without crossings keeps right below left and adds
            // nothing.
            float l = std::max(std::round(left), clipLeft), r = std::min(std::round(right), clipRight);
            if (r > l) {
                AddFillRect(l, y, r - l, 1, c);
            }
        }
        return;
    }
    int first = AddVertex(points[0].x, points[0].y, c);
    for (int i = 1; i < count; ++i) {
        AddVertex(points[i].x, points[i].y, c);
    }
    AddPolygonTriangles(first, count);
}

// Fans out from the first vertex, which is right only for convex outlines with consecutive
// vertices. Five points give (0,1,2), (0,2,3) and (0,3,4).
void DrawList::AddPolygonTriangles(int first, int count) {
    for (int i = 1; i + 1 < count; ++i) {
        AddTriangle(first, first + i, first + i + 1);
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
    AddPolygonTriangles(first, count);
}

void DrawList::AddRect(float x, float y, float w, float h, Color c) {
    if (w <= 0 || h <= 0 || c.a <= 0) {
        return;
    }
    if (w * h < kRowFillMinArea) {
        // Small boxes (bars, particles) join the triangle batch: a command of their own costs more.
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
    // Compares the rounded bytes, so float colours that end up as the same bytes still share one
    // command.
    if (commands_.empty() || commands_.back().kind != DrawCommand::Kind::Rects || commands_.back().r != r ||
        commands_.back().g != g || commands_.back().b != b || commands_.back().a != a) {
        DrawCommand cmd;
        cmd.kind = DrawCommand::Kind::Rects;
        cmd.firstRect = int(rects_.size());
        cmd.r = r, cmd.g = g, cmd.b = b, cmd.a = a;
        cmd.opaque = a == 255;
        commands_.push_back(cmd);
    }
    rects_.push_back({x, y, w, h});
    commands_.back().rectCount += 1;
}

void DrawList::AddSegment(Vec2 a, Vec2 b, float widthA, float widthB, Color ca, Color cb) {
    Vec2 d = b - a;
    float len = d.Length();
    // The normal below divides by the length, so a segment this short is dropped.
    if (len < 1e-4f) {
        return;
    }
    Vec2 n{-d.y / len, d.x / len};
    // Half the width goes to each side. Widths under 0.75 are raised to it, giving an offset of at
    // least 0.375.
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

// The clip is kept for AddConvex to limit its rows, and also recorded as a command for the
// backend. That command ends the current batch, so shapes on either side never merge.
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
