#pragma once
// An abstract list of coloured (optionally textured) triangles, text runs and clip changes in window pixels
// (origin top-left). The world and widget painters fill it; a backend only submits it, in order.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/render/camera.h"
#include "platform/engine/math.h"

namespace engine {

// Same memory layout as the backend's vertex (position, 8-bit colour, texture coordinate).
struct DrawVertex {
    float x = 0, y = 0;
    uint8_t r = 255, g = 255, b = 255, a = 255;
    float u = 0, v = 0;
};

struct DrawText {
    std::string text;   // UTF-8, one line
    float x = 0, y = 0; // anchor point in pixels, origin top-left
    float size = 14;    // pixels
    bool bold = false;
    Color color{1, 1, 1, 1};
    // 0 starts the text at x, 0.5 centres it there, 1 ends it there; the text is centred vertically on y.
    float anchorX = 0;
};

// An axis-aligned filled rectangle in pixels, origin top-left.
struct DrawRect {
    float x = 0, y = 0, w = 0, h = 0;
};

struct DrawCommand {
    enum class Kind { Triangles, Text, Clip, Rects };
    Kind kind = Kind::Triangles;
    int firstIndex = 0, indexCount = 0; // Triangles
    int texture = -1;                   // Triangles: index into textureNames(), -1 for plain colour
    bool opaque = false;                // Triangles, Rects: fully opaque, so blending can be skipped
    int firstRect = 0, rectCount = 0;   // Rects: one colour for the run
    uint8_t r = 255, g = 255, b = 255, a = 255;
    int textIndex = -1;            // Text: index into texts()
    bool clipOn = false;           // Clip
    engine::Rect clip{0, 0, 0, 0}; // Clip, pixels with origin top-left
};

uint8_t ToByte(float channel);

class DrawList {
public:
    void Clear();
    void SetScreen(int width, int height) {
        width_ = width;
        height_ = height;
    }
    int width() const { return width_; }
    // Set when the list's first drawing fills the whole screen opaquely, so clearing the target first would
    // only be overwritten.
    void SetCoversScreen(bool covers) { coversScreen_ = covers; }
    bool coversScreen() const { return coversScreen_; }
    int height() const { return height_; }

    int AddVertex(float x, float y, Color c, float u = 0, float v = 0);
    void AddTriangle(int a, int b, int c);
    // Triangles added from now on sample this texture (-1: none). Names are kept in first-use order.
    void SetTexture(int texture) { texture_ = texture; }
    int TextureId(const std::string& name);
    const std::vector<std::string>& textureNames() const { return textureNames_; }
    // A convex polygon of one colour: triangles with small bounding boxes, or, when it is large and the
    // software rasteriser fills it faster so (always for translucent ones), filled rectangles per pixel row,
    // equal neighbouring rows joined.
    void AddConvex(const Vec2* points, int count, Color c);
    // The same with a texture coordinate per corner, sampling the current texture.
    void AddConvexUV(const Vec2* points, const Vec2* uvs, int count, Color c);
    // A box: a filled rectangle, except small translucent boxes, which become two triangles of the batch.
    void AddRect(float x, float y, float w, float h, Color c);
    // A filled rectangle; joins the previous rectangle run when the colour is the same. Opaque ones wider
    // than a narrow column are cut into columns on whole pixels where that fills faster.
    void AddFillRect(float x, float y, float w, float h, Color c);
    // A segment of `width` pixels with its own colour at each end.
    void AddSegment(Vec2 a, Vec2 b, float widthA, float widthB, Color ca, Color cb);
    void AddText(DrawText text);
    // Clip to a rectangle (pixels, origin top-left) until the next clip change; off draws everywhere.
    void SetClip(bool on, engine::Rect clip = {});

    const std::vector<DrawVertex>& vertices() const { return vertices_; }
    const std::vector<int>& indices() const { return indices_; }
    const std::vector<DrawCommand>& commands() const { return commands_; }
    const std::vector<DrawText>& texts() const { return texts_; }
    const std::vector<DrawRect>& rects() const { return rects_; }
    size_t triangleCount() const { return indices_.size() / 3; }
    // Polygons at least this many pixels high and this large may be drawn as rows.
    static constexpr float kRowFillMinHeight = 24, kRowFillMinArea = 1500;

private:
    // Triangles over the polygon's vertices, which start at `first`.
    void AddPolygonTriangles(const Vec2* points, int first, int count);
    // The pixel rows of a convex polygon inside the clip (or the screen) into spans_, runs of equal rows
    // joined into one rectangle.
    void RowSpans(const Vec2* points, int count, float minY, float maxY);
    std::vector<DrawRect> spans_;
    std::vector<int> triangles_;
    std::vector<DrawVertex> vertices_;
    std::vector<int> indices_;
    std::vector<DrawCommand> commands_;
    std::vector<DrawText> texts_;
    std::vector<DrawRect> rects_;
    std::vector<std::string> textureNames_;
    int texture_ = -1;
    int width_ = 0, height_ = 0;
    bool clipOn_ = false;
    bool coversScreen_ = false;
    engine::Rect clip_{0, 0, 0, 0};
};

} // namespace engine
