#pragma once
// What the world painter draws, as components whose looks come from data: solid meshes from recipes,
// lines, trails, particle bursts, health/construction bars, floating texts and the one light.
#include <string>
#include <utility>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/random.h"
#include "platform/render/render_mesh.h"
#include "platform/engine/scene.h"

namespace engine {

// One solid of a renderer, in the object's local space.
struct MeshPart {
    MeshShape shape = MeshShape::Box;
    int segments = 12;
    Vec3 offset;        // base point in the object's space
    Vec3 size{1, 1, 1}; // the recipe's unit cell scaled to this
    Quat rotation;      // about the base point
    Color color{1, 1, 1, 1};
};

// A further solid of a renderer's recipe, in the object's space like the body. `minLevel` shows it only
// from that upgrade level on; `tinted` takes the renderer's colour instead of its own.
struct MeshPartRecipe {
    std::string mesh = "box";
    int segments = 12;
    Vec3 size{1, 1, 1};
    Vec3 offset;
    Vec3 rotation; // Euler degrees
    Color color{0.8f, 0.8f, 0.8f, 1};
    bool tinted = false;
    int minLevel = 0;
    void VisitFields(FieldVisitor& v);
};

// The colour-blind palette, view only: solids in a side's colours are drawn in its substitute (blue and
// amber instead of blue and orange) and the side marks grow, so sides differ for every eye. Set by the
// game from its preferences; no state and no hash ever sees it.
struct SidePalette {
    static inline bool colorBlind = false;
    static Color Apply(Color c);
    static float MarkScale() { return colorBlind ? 2.f : 1.f; }
};

class MeshRenderer final : public Component {
    ZORV_COMPONENT(MeshRenderer)
public:
    std::string mesh = "box"; // a recipe name, see ParseMeshShape
    int segments = 12;
    Color color{0.8f, 0.8f, 0.8f, 1};
    Vec3 size{1, 1, 1};
    Vec3 offset;
    Vec3 rotation; // Euler degrees
    // A shape detail on top that tells sides apart without colour: "spike" (a cone), "crest" (a ridge
    // across the top), "ring" (a band round the middle), or none.
    std::string detail;
    Color detailColor{1, 1, 1, 1};
    Vec3 detailOffset; // moves the detail off its default place
    // The rest of the silhouette, drawn after the body and before the detail.
    std::vector<MeshPartRecipe> parts;
    // The upgrade level the looks show; set by the owner, not part of the state (looks only).
    int shownLevel = 0;
    // Lower orders are painted first whatever their depth (ground, platforms).
    int sortingOrder = 0;
    bool unlit = false;

    void VisitFields(FieldVisitor& v) override;
    // The body, its parts up to `shownLevel` and its detail, body first; an unknown recipe draws a box (reported once per renderer).
    void GetParts(std::vector<MeshPart>& out) const;

private:
    mutable bool warned_ = false;
};

// A polyline with a width and a colour at each end; world units.
class LineRenderer final : public Component {
    ZORV_COMPONENT(LineRenderer)
public:
    std::vector<Vec3> positions;
    bool useWorldSpace = true;
    bool loop = false;
    float startWidth = 0.1f, endWidth = 0.1f;
    Color startColor{1, 1, 1, 1}, endColor{1, 1, 1, 1};

    void VisitFields(FieldVisitor& v) override;
    int positionCount() const { return int(positions.size()); }
    void SetPositions(std::vector<Vec3> p) { positions = std::move(p); }
    // A closed ring of `segments` points round `centre` in the ground plane (range circles).
    void SetCircle(Vec3 centre, float radius, int segments = 48);
    Vec3 WorldPoint(int i) const;
};

// Leaves a fading ribbon behind a moving object.
class TrailRenderer final : public Component {
    ZORV_COMPONENT(TrailRenderer)
public:
    float time = 0.5f; // seconds a point lives
    float startWidth = 0.2f, endWidth = 0;
    Color startColor{1, 1, 1, 1}, endColor{1, 1, 1, 0};
    float minVertexDistance = 0.05f;
    bool emitting = true;

    void VisitFields(FieldVisitor& v) override;
    void LateUpdate() override;
    void OnEnable() override;
    // Forgets the ribbon, as pooled objects need when they reappear elsewhere.
    void Clear() { points_.clear(); }
    struct Point {
        Vec3 position;
        double time;
    };
    // Oldest first; the newest point is followed by the object's current position when drawn.
    const std::vector<Point>& points() const { return points_; }

private:
    std::vector<Point> points_;
};

// A burst of particles flying out from the object and falling; repeats when asked to.
class ParticleBurst final : public Component {
    ZORV_COMPONENT(ParticleBurst)
public:
    int count = 20;
    float speed = 3;
    float lifetime = 0.6f;
    float size = 0.12f;
    float gravity = 9.8f;
    Color startColor{1, 0.9f, 0.4f, 1}, endColor{1, 0.3f, 0.1f, 0};
    bool playOnAwake = true;
    float repeatEvery = 0; // seconds; 0 plays once
    int seed = 1;          // visual only: its own generator, so the game's sequence stays untouched

    void VisitFields(FieldVisitor& v) override;
    void Awake() override;
    void Update() override;
    void Play();
    void Stop() { particles_.clear(); }
    bool isPlaying() const { return !particles_.empty(); }

    struct Particle {
        Vec3 position, velocity;
        float age = 0;
    };
    const std::vector<Particle>& particles() const { return particles_; }

private:
    std::vector<Particle> particles_;
    Random random_;
    float sinceBurst_ = 0;
};

// A health or construction bar above the object, facing the screen.
class WorldBar final : public Component {
    ZORV_COMPONENT(WorldBar)
public:
    float value = 1; // 0..1
    Vec3 offset{0, 1.5f, 0};
    float width = 0.8f, height = 0.1f; // world units at the object's depth
    Color fillColor{0.2f, 0.85f, 0.3f, 1}, backColor{0.1f, 0.1f, 0.1f, 1}; // opaque is cheapest to draw

    void VisitFields(FieldVisitor& v) override;
};

// A text floating above the object; rises and fades out when it has a lifetime.
class FloatingText final : public Component {
    ZORV_COMPONENT(FloatingText)
public:
    std::string text; // UTF-8
    Color color{1, 1, 1, 1};
    float height = 0.35f; // world units
    bool bold = true;
    Vec3 offset{0, 1.2f, 0};
    float riseSpeed = 0.5f;
    float lifetime = 0; // seconds; 0 stays

    void VisitFields(FieldVisitor& v) override;
    void OnEnable() override { age_ = 0; }
    void Update() override;
    float age() const { return age_; }
    // Where and how strongly it shows now.
    Vec3 WorldPoint() const;
    float Opacity() const;

private:
    float age_ = 0;
};

// The scene's directional light: it shines along the object's forward axis.
class DirectionalLight final : public Component {
    ZORV_COMPONENT(DirectionalLight)
public:
    Color color{1, 1, 1, 1};
    float intensity = 0.6f;
    float ambient = 0.45f;
    void VisitFields(FieldVisitor& v) override;
};

void RegisterRenderComponents(ComponentRegistry& registry);

} // namespace engine
