/*
 * Turns the data of drawable components into what a painter needs, and runs the small simulations
 * behind the moving ones. Mesh recipes become a list of solids, with their colours passed through
 * the side palette on the way. Trails, particle bursts and floating texts advance on their own
 * world's clock and keep that running state out of the visited fields. Bars and the light are
 * plain data.
 */
#include "platform/render/render_components.h"

#include <cmath>

#include "platform/engine/log.h"
#include "platform/engine/world.h"

namespace engine {

// shownLevel and warned_ are not visited, so a visitor sees the recipe but not the level currently
// shown.
void MeshRenderer::VisitFields(FieldVisitor& v) {
    v.Field("mesh", mesh);
    v.Field("segments", segments);
    v.Field("color", color);
    v.Field("size", size);
    v.Field("offset", offset);
    v.Field("rotation", rotation);
    v.Field("detail", detail);
    v.Field("detailColor", detailColor);
    v.Field("detailOffset", detailOffset);
    v.Field("parts", parts);
    v.Field("sortingOrder", sortingOrder);
    v.Field("unlit", unlit);
}

void MeshPartRecipe::VisitFields(FieldVisitor& v) {
    v.Field("mesh", mesh);
    v.Field("segments", segments);
    v.Field("size", size);
    v.Field("offset", offset);
    v.Field("rotation", rotation);
    v.Field("color", color);
    v.Field("tinted", tinted);
    v.Field("minLevel", minLevel);
}

// Matches by nearness, not equality, so colours that were rounded on the way still count. With the
// palette on, (0.19, 0.49, 0.96) is within 0.02 of the blue on each channel and is swapped; white
// matches no entry and comes back unchanged.
Color SidePalette::Apply(Color c) {
    if (!colorBlind) {
        return c;
    }
    // The sides' body, dark and glow colours and their substitutes; alpha is kept.
    struct Swap {
        Color from, to;
    };
    static constexpr Swap kSwaps[] = {
        {{0.184f, 0.486f, 0.965f, 1}, {0.239f, 0.490f, 0.847f, 1}}, // blue      #2F7CF6 -> #3D7DD8
        {{0.114f, 0.31f, 0.659f, 1}, {0.14f, 0.29f, 0.55f, 1}},     // dark blue
        {{0.949f, 0.549f, 0.157f, 1}, {0.961f, 0.761f, 0.259f, 1}}, // orange    #F28C28 -> #F5C242
        {{0.659f, 0.353f, 0.071f, 1}, {0.66f, 0.52f, 0.13f, 1}},    // dark orange
        {{1.0f, 0.85f, 0.55f, 1}, {1.0f, 0.93f, 0.62f, 1}},         // orange glow
    };
    for (const Swap& s : kSwaps) {
        if (std::fabs(c.r - s.from.r) < 0.02f && std::fabs(c.g - s.from.g) < 0.02f &&
            std::fabs(c.b - s.from.b) < 0.02f) {
            return Color{s.to.r, s.to.g, s.to.b, c.a};
        }
    }
    return c;
}

// Appends to `out` without clearing it, so a caller that reuses the vector must empty it first.
// Colours are substituted here, on the copies, and the component's own fields keep the original
// values.
void MeshRenderer::GetParts(std::vector<MeshPart>& out) const {
    MeshPart body;
    if (!ParseMeshShape(mesh, body.shape)) {
        // The flag is shared with the unknown-detail warning below, so a renderer with both
        // problems reports only the mesh. It is mutable because this method is const.
        if (!warned_) {
            LogWarning("MeshRenderer on \"", gameObject().Path(), "\": unknown mesh \"", mesh,
                       "\"; drawn as a box");
            warned_ = true;
        }
        body.shape = MeshShape::Box;
    }
    body.segments = segments;
    body.offset = offset;
    body.size = size;
    body.rotation = Quat::Euler(rotation);
    body.color = SidePalette::Apply(color);
    out.push_back(body);
    for (const MeshPartRecipe& r : parts) {
        // A part with minLevel 2 is skipped at shownLevel 0 and 1 and drawn from 2 on.
        if (r.minLevel > shownLevel) {
            continue;
        }
        MeshPart p;
        // An unknown part mesh becomes a box as well, but without a log line.
        if (!ParseMeshShape(r.mesh, p.shape)) {
            p.shape = MeshShape::Box;
        }
        p.segments = r.segments;
        p.offset = r.offset;
        p.size = r.size;
        p.rotation = Quat::Euler(r.rotation);
        // A tinted part starts from the raw `color`, not from body.color, so the palette is
        // applied to it just once.
        p.color = SidePalette::Apply(r.tinted ? color : r.color);
        out.push_back(p);
    }
    if (detail.empty()) {
        return;
    }
    MeshPart d;
    d.color = SidePalette::Apply(detailColor);
    d.rotation = body.rotation;
    const float mark = SidePalette::MarkScale();
    // The height is turned with the body, so the detail stays on the top of a tilted solid.
    // detailOffset is added unturned, along the object's axes.
    Vec3 top = offset + detailOffset + body.rotation * Vec3{0, size.y, 0};
    if (detail == "spike") {
        d.shape = MeshShape::Cone;
        d.segments = 8;
        d.offset = top;
        d.size = Vec3{size.x * 0.45f, size.y * 0.7f, size.z * 0.45f} * mark;
    } else if (detail == "crest") {
        d.shape = MeshShape::Prism;
        d.offset = top;
        d.size = {size.x * 0.35f, size.y * 0.35f, size.z * 1.05f};
    } else if (detail == "ring") {
        // The band starts at 40% of the body's height and is 20% high, so it sits round the
        // middle. With a mark scale of 2 it reaches from 40% to 80%, and its width goes from 1.2
        // to 1.3 times the body's.
        d.shape = MeshShape::Cylinder;
        d.segments = std::max(segments, 8);
        d.offset = offset + detailOffset + body.rotation * Vec3{0, size.y * 0.4f, 0};
        // A doubled ring grows in height and stands a little further out.
        d.size = {size.x * (1.1f + 0.1f * mark), size.y * 0.2f * mark, size.z * (1.1f + 0.1f * mark)};
    } else {
        if (!warned_) {
            LogWarning("MeshRenderer on \"", gameObject().Path(), "\": unknown detail \"", detail,
                       "\"; left out");
            warned_ = true;
        }
        // The body and parts are already in `out`; only the detail is dropped.
        return;
    }
    out.push_back(d);
}

void LineRenderer::VisitFields(FieldVisitor& v) {
    v.Field("positions", positions);
    v.Field("useWorldSpace", useWorldSpace);
    v.Field("loop", loop);
    v.Field("startWidth", startWidth);
    v.Field("endWidth", endWidth);
    v.Field("startColor", startColor);
    v.Field("endColor", endColor);
}

// The first point is not repeated at the end; `loop` closes the ring. Four segments with radius 2
// give offsets (2,0,0), (0,0,2), (-2,0,0) and (0,0,-2). Fewer than three are raised to three, the
// least that encloses an area.
void LineRenderer::SetCircle(Vec3 centre, float radius, int segments) {
    positions.clear();
    int n = std::max(segments, 3);
    for (int i = 0; i < n; ++i) {
        float a = 2 * kPi * float(i) / float(n);
        positions.push_back(centre + Vec3{std::cos(a) * radius, 0, std::sin(a) * radius});
    }
    loop = true;
}

// The index is not checked: it must lie in 0 to positionCount() - 1.
Vec3 LineRenderer::WorldPoint(int i) const {
    Vec3 p = positions[size_t(i)];
    return useWorldSpace ? p : transform().TransformPoint(p);
}

void TrailRenderer::VisitFields(FieldVisitor& v) {
    v.Field("time", time);
    v.Field("startWidth", startWidth);
    v.Field("endWidth", endWidth);
    v.Field("startColor", startColor);
    v.Field("endColor", endColor);
    v.Field("minVertexDistance", minVertexDistance);
    v.Field("emitting", emitting);
}

// Old points would otherwise join the place where the object was disabled to the place where it
// comes back.
void TrailRenderer::OnEnable() {
    points_.clear();
}

void TrailRenderer::LateUpdate() {
    // The object's own world clock: renderers also run in worlds that no engine drives (tests, tools).
    double now = gameObject().world().clock().time();
    // Points are stored oldest first, so the loop can stop at the first one still young enough. It
    // runs before the emitting test so that a ribbon keeps shrinking after emission is switched
    // off.
    while (!points_.empty() && now - points_.front().time > time) {
        points_.erase(points_.begin());
    }
    if (!emitting) {
        return;
    }
    Vec3 p = transform().position();
    // The spacing keeps a slow or resting object from adding a point each frame; an empty trail
    // takes its first point at once.
    if (points_.empty() || Distance(points_.back().position, p) >= minVertexDistance) {
        points_.push_back({p, now});
    }
}

void ParticleBurst::VisitFields(FieldVisitor& v) {
    v.Field("count", count);
    v.Field("speed", speed);
    v.Field("lifetime", lifetime);
    v.Field("size", size);
    v.Field("gravity", gravity);
    v.Field("startColor", startColor);
    v.Field("endColor", endColor);
    v.Field("playOnAwake", playOnAwake);
    v.Field("repeatEvery", repeatEvery);
    v.Field("seed", seed);
}

// Seeding must come before Play, or the first burst would not follow `seed`.
void ParticleBurst::Awake() {
    random_.Seed(uint64_t(seed));
    if (playOnAwake) {
        Play();
    }
}

// Adds to the particles still in flight instead of replacing them, and restarts the repeat timer.
// Each particle draws yaw, height and speed in that order; changing the order changes the look of
// a given seed.
void ParticleBurst::Play() {
    Vec3 origin = transform().position();
    sinceBurst_ = 0;
    for (int i = 0; i < count; ++i) {
        // Directions over the upper half sphere, so bursts open upwards from the ground.
        float yaw = random_.Range(0.0f, 2 * kPi);
        float up = random_.Range(0.2f, 1.0f);
        // Makes the direction unit length: up 0.6 gives across 0.8.
        float across = std::sqrt(std::max(0.0f, 1 - up * up));
        Vec3 dir{std::cos(yaw) * across, up, std::sin(yaw) * across};
        particles_.push_back({origin, dir * (speed * random_.Range(0.5f, 1.0f)), 0});
    }
}

void ParticleBurst::Update() {
    float dt = float(gameObject().world().clock().deltaTime());
    for (Particle& p : particles_) {
        p.age += dt;
        // Velocity changes before position, so this step's gravity already counts in the move.
        p.velocity.y -= gravity * dt;
        p.position += p.velocity * dt;
    }
    std::erase_if(particles_, [&](const Particle& p) { return p.age >= lifetime; });
    sinceBurst_ += dt;
    // Comes after the move, so new particles start at the origin with age 0. At most one burst
    // starts per update, and the overshoot is dropped: with repeatEvery 1 and steps of 0.3 it
    // fires at 1.2.
    if (repeatEvery > 0 && sinceBurst_ >= repeatEvery) {
        Play();
    }
}

void WorldBar::VisitFields(FieldVisitor& v) {
    v.Field("value", value);
    v.Field("offset", offset);
    v.Field("width", width);
    v.Field("height", height);
    v.Field("fillColor", fillColor);
    v.Field("backColor", backColor);
}

void FloatingText::VisitFields(FieldVisitor& v) {
    v.Field("text", text);
    v.Field("color", color);
    v.Field("height", height);
    v.Field("bold", bold);
    v.Field("offset", offset);
    v.Field("riseSpeed", riseSpeed);
    v.Field("lifetime", lifetime);
}

void FloatingText::Update() {
    age_ += float(gameObject().world().clock().deltaTime());
}

Vec3 FloatingText::WorldPoint() const {
    // The rise stops at the end of the lifetime: 2 seconds at speed 0.5 climb 1 unit at most. A
    // text without a lifetime stays at its offset.
    float rise = lifetime > 0 ? std::min(age_, lifetime) * riseSpeed : 0;
    return transform().position() + offset + Vec3{0, rise, 0};
}

// With a lifetime of 3, opacity is 1 until age 2, 0.5 at 2.5 and 0 from 3 on. The early return
// also avoids dividing by zero.
float FloatingText::Opacity() const {
    if (lifetime <= 0) {
        return 1;
    }
    // Full for the first two thirds, then fading out.
    float t = age_ / lifetime;
    return std::clamp((1 - t) * 3, 0.0f, 1.0f);
}

void DirectionalLight::VisitFields(FieldVisitor& v) {
    v.Field("color", color);
    v.Field("intensity", intensity);
    v.Field("ambient", ambient);
}

// MeshPartRecipe is absent because it is a value inside MeshRenderer, not a component.
void RegisterRenderComponents(ComponentRegistry& r) {
    r.Register<MeshRenderer>();
    r.Register<LineRenderer>();
    r.Register<TrailRenderer>();
    r.Register<ParticleBurst>();
    r.Register<WorldBar>();
    r.Register<FloatingText>();
    r.Register<DirectionalLight>();
}

} // namespace engine
