#pragma once
// The world painter: turns what a camera sees (mesh, line, trail, particle, bar and floating-text
// renderers) into a DrawList in window pixels. Solids are flat shaded by the scene's one directional light
// and painted back to front by part (the recipes are convex, so a part's visible faces never overlap), so no
// depth buffer is needed.
#include <string>
#include <vector>

#include "platform/engine/math.h"
#include "platform/render/render_components.h"
#include "platform/render/render_list.h"
#include "platform/render/render_mesh.h"
#include "platform/ui/ui_draw.h"

namespace engine {

class World;
class Camera;

struct LightSetup {
    Vec3 direction{0.35f, -0.8f, 0.5f}; // where the light travels (unit length)
    Color color{1, 1, 1, 1};
    float intensity = 0.6f;
    float ambient = 0.45f;
};

// The first active DirectionalLight of the world (shining along its forward axis), else a default light
// from above and behind the viewer's left.
LightSetup FindLight(World& world);
// Flat shading of one face: ambient plus the light's share on a face turned towards it; alpha is kept.
Color ShadeFace(Color base, Vec3 worldNormal, const LightSetup& light);

struct PaintStats {
    int parts = 0; // mesh parts inside the view
    int facesDrawn = 0;
    int facesCulled = 0;     // turned away from the eye, behind it, or too thin to see
    int partsSimplified = 0; // details left out or round sides drawn with fewer faces, for their size
};

class WorldPainter {
public:
    // Faces projecting to less area than this (square pixels) are left out.
    static constexpr float kMinFacePixels = 0.75f;
    // A detail part (ring, spike, crest, head) under this radius on screen, in pixels, is left out; a
    // round part under kRoundMinPixels is drawn with kFewSegments sides.
    static constexpr float kDetailMinPixels = 3.0f;
    static constexpr float kRoundMinPixels = 6.0f;
    static constexpr int kFewSegments = 5;
    // Paints what `cam` sees into `out` (whose screen size must be set), clipped to the camera's viewport,
    // after clearing the viewport with the camera's background colour.
    void Paint(World& world, const Camera& cam, DrawList& out);
    // The same in two halves, so that several cameras of one frame share one walk over the scene: Collect
    // gathers the light and every renderer in scene order, PaintCollected paints them for one camera.
    void Collect(World& world);
    void PaintCollected(const Camera& cam, DrawList& out);
    const PaintStats& stats() const { return stats_; }

    // Camera parameters of the current paint, also used by the tests through Project().
    struct View {
        Vec3 eye;
        Quat toView; // world to camera space
        float tanHalf = 1, aspect = 1, nearZ = 0.3f, focal = 1;
        engine::Rect viewport; // pixels, origin top-left
        int screenHeight = 0;
        Vec3 ToView(Vec3 world) const { return toView * (world - eye); }
        // Camera space (z >= near) to window pixels, origin top-left.
        Vec2 ToScreen(Vec3 v) const;
    };
    static View MakeView(const Camera& cam, int screenHeight);

private:
    struct Item {
        int order;
        float depth;
        int kind;
        int index;
        int part;
    };
    struct PartRef {
        const Mesh* mesh;
        Vec3 objPos;
        Quat objRot;
        Vec3 objScale;
        Vec3 offset;
        Quat rotation;
        Vec3 size;
        Color color;
        bool unlit;
    };
    void PaintPart(const PartRef& p, DrawList& out);
    void PaintPolyline(const std::vector<Vec3>& pts, const std::vector<float>& widths,
                       const std::vector<Color>& colors, DrawList& out);
    // False when nothing was drawn: behind the eye, or too thin to cover a pixel.
    bool AddClippedPolygon(std::vector<Vec3>& viewPoly, Color c, DrawList& out);

    // What Collect found; each list in scene order, as a search of the whole scene would list them.
    struct Scene {
        std::vector<MeshRenderer*> meshes;
        std::vector<LineRenderer*> lines;
        std::vector<TrailRenderer*> trails;
        std::vector<ParticleBurst*> bursts;
        std::vector<WorldBar*> bars;
        std::vector<FloatingText*> texts;
        std::vector<DirectionalLight*> lights;
        void Clear();
        void Gather(const GameObject& obj);
    };
    Scene scene_;
    double now_ = 0; // the world's time when collected
    View view_;
    LightSetup light_;
    PaintStats stats_;
    std::vector<Item> items_;
    std::vector<PartRef> parts_;
    std::vector<const void*> renderers_;
    std::vector<MeshPart> scratchParts_;
    std::vector<Vec3> worldPts_, viewPts_, clipped_;
    std::vector<Vec2> screenPts_;
    std::vector<Vec3> linePts_;
    std::vector<float> lineWidths_;
    std::vector<Color> lineColors_;
};

// A whole frame into `out` (the backend clears the target to black first): every active camera in rising
// depth paints its world and then the canvases drawn through it; screen-space canvases (and those whose
// camera is missing) come last.
void PaintFrame(World& world, const std::vector<UIDrawItem>& ui, int width, int height, WorldPainter& painter,
                DrawList& out);

// Widget items whose camera name equals `camera` ("" for screen space) into `out`.
void PaintUIItems(const std::vector<UIDrawItem>& items, const std::string& camera, DrawList& out);
// The same for every item, whatever its camera.
void PaintAllUIItems(const std::vector<UIDrawItem>& items, DrawList& out);

} // namespace engine
