/*
 * Paints the world's solids, lines, trails, particles, bars and texts through each camera into the
 * draw list, then lays the widgets over them. Collect() walks the scene once and stores raw
 * component pointers and the time; PaintCollected() can then run for several cameras on that
 * snapshot, as long as the world does not change in between. For each camera it builds a view,
 * gathers visible items, sorts them by order and depth, and paints them far to near, since there
 * is no depth buffer to sort out overlaps. PaintFrame() ties this together for a whole frame,
 * including camera views shown inside widgets.
 */
#include "platform/render/render_world.h"

#include <algorithm>
#include <cmath>
#include <typeinfo>
#include <unordered_set>

#include "platform/render/camera.h"
#include "platform/render/render_components.h"
#include "platform/engine/world.h"

namespace engine {

namespace {

// Tells the paint loop which array an item's index refers to and, for everything but kPart, which
// type to cast the stored pointer back to.
enum ItemKind { kPart = 0, kLine = 1, kTrail = 2, kParticles = 3, kBar = 4, kText = 5 };

Color LerpColor(Color a, Color b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

float Lerp(float a, float b, float t) {
    return a + (b - a) * t;
}

// Which side of the camera's side planes a sphere lies on; true when it is wholly outside the view.
bool OutsideView(const WorldPainter::View& v, Vec3 centre, float radius) {
    // The far side is not tested; only the near plane and the four side planes reject a sphere.
    if (centre.z + radius < v.nearZ) {
        return true;
    }
    float ax = v.tanHalf * v.aspect, ay = v.tanHalf;
    float kx = std::sqrt(1 + ax * ax), ky = std::sqrt(1 + ay * ay);
    // Each term is the distance of the centre outside one side plane; dividing by kx or ky makes
    // it a true length comparable with the radius. With ax = 1, a centre at x = 5, z = 2 is 3 /
    // 1.414 = 2.12 outside, so a radius of 2 is rejected and 2.5 is kept.
    return (centre.x - centre.z * ax) / kx > radius || (-centre.x - centre.z * ax) / kx > radius ||
           (centre.y - centre.z * ay) / ky > radius || (-centre.y - centre.z * ay) / ky > radius;
}

} // namespace

namespace {
// The first active light of the list, else the default one.
LightSetup LightOf(const std::vector<DirectionalLight*>& lights) {
    LightSetup s;
    for (DirectionalLight* l : lights) {
        if (!l->isActiveAndEnabled()) {
            continue;
        }
        s.direction = l->transform().forward().Normalized();
        s.color = l->color;
        s.intensity = l->intensity;
        s.ambient = l->ambient;
        return s;
    }
    s.direction = s.direction.Normalized();
    return s;
}
} // namespace

// Searches the world afresh. PaintCollected() instead takes the lights its snapshot already holds.
LightSetup FindLight(World& world) {
    return LightOf(world.FindAll<DirectionalLight>());
}

void WorldPainter::Scene::Clear() {
    meshes.clear();
    lines.clear();
    trails.clear();
    bursts.clear();
    bars.clear();
    texts.clear();
    lights.clear();
}

// One walk for every kind, with the rule of a whole-scene search: destroyed objects and inactive ones
// (templates excepted) are skipped with their children. The kinds are final classes, so comparing the
// exact type finds what a cast would, for less than a cast costs on every component that is none of them.
void WorldPainter::Scene::Gather(const GameObject& obj) {
    if (obj.destroyed() || (!obj.activeInHierarchy() && !obj.isTemplate())) {
        return;
    }
    // Parents are visited before their children, and this order carries through to the lists: it
    // decides which active light comes first, and which of two items with equal sort keys is
    // painted first.
    for (const auto& c : obj.components()) {
        if (c->destroyed()) {
            continue;
        }
        Component* p = c.get();
        const std::type_info& t = typeid(*p);
        if (t == typeid(MeshRenderer)) {
            meshes.push_back(static_cast<MeshRenderer*>(p));
        } else if (t == typeid(WorldBar)) {
            bars.push_back(static_cast<WorldBar*>(p));
        } else if (t == typeid(LineRenderer)) {
            lines.push_back(static_cast<LineRenderer*>(p));
        } else if (t == typeid(TrailRenderer)) {
            trails.push_back(static_cast<TrailRenderer*>(p));
        } else if (t == typeid(ParticleBurst)) {
            bursts.push_back(static_cast<ParticleBurst*>(p));
        } else if (t == typeid(FloatingText)) {
            texts.push_back(static_cast<FloatingText*>(p));
        } else if (t == typeid(DirectionalLight)) {
            lights.push_back(static_cast<DirectionalLight*>(p));
        }
    }
    for (const GameObject* ch : obj.children()) {
        Gather(*ch);
    }
}

void WorldPainter::Collect(World& world) {
    // The time is stored with the snapshot so that each camera painted from it ages the trails
    // alike.
    now_ = world.clock().time();
    scene_.Clear();
    for (const GameObject* r : world.roots()) {
        scene_.Gather(*r);
    }
}

void WorldPainter::Paint(World& world, const Camera& cam, DrawList& out) {
    Collect(world);
    PaintCollected(cam, out);
}

Color ShadeFace(Color base, Vec3 n, const LightSetup& light) {
    // The light's direction is the way it travels, hence the minus sign: a face looking straight
    // at the light gets 1, one turned away gets 0 and keeps only the ambient part. n must have
    // unit length. With ambient 0.3, intensity 0.7 and a slope giving 0.5, k is 0.65.
    float lambert = std::max(0.0f, -Dot(n, light.direction));
    float k = light.ambient + light.intensity * lambert;
    auto ch = [&](float c, float lc) { return std::clamp(c * k * lc, 0.0f, 1.0f); };
    return {ch(base.r, light.color.r), ch(base.g, light.color.g), ch(base.b, light.color.b), base.a};
}

// Needs a depth above zero, so callers first clip or skip whatever lies before the near plane. In
// an 800 by 600 viewport at the origin, nx = 0 gives x = 400 and ny = 0.5 gives y = 150, because y
// is turned over to run downwards.
Vec2 WorldPainter::View::ToScreen(Vec3 v) const {
    float nx = v.x / (v.z * tanHalf * aspect);
    float ny = v.y / (v.z * tanHalf);
    return {viewport.x + (nx + 1) * 0.5f * viewport.width, viewport.y + (1 - ny) * 0.5f * viewport.height};
}

WorldPainter::View WorldPainter::MakeView(const Camera& cam, int screenHeight) {
    View v;
    v.eye = cam.transform().position();
    v.toView = cam.transform().rotation().Inverse();
    // The limits keep the tangent positive and finite; at 180 degrees the half angle would reach
    // 90.
    v.tanHalf = std::tan(std::clamp(cam.fieldOfView, 1.0f, 179.0f) * 0.5f * kDeg2Rad);
    v.aspect = cam.aspect();
    // Keeps the near plane off zero even if the camera asks for it, as depths are divided by
    // later.
    v.nearZ = std::max(cam.nearClipPlane, 1e-3f);
    engine::Rect r = cam.pixelRect();
    // The camera's rectangle has its origin at the bottom; the draw list wants it at the top.
    v.viewport = {r.x, float(screenHeight) - (r.y + r.height), r.width, r.height};
    v.screenHeight = screenHeight;
    // Pixels per world unit at depth 1, so size * focal / depth is a size on screen. A viewport
    // 600 high at 90 degrees gives 300, and an object 2 high at depth 10 covers 60 pixels.
    v.focal = r.height / (2 * v.tanHalf);
    return v;
}

// Takes a polygon in view space and leaves it unchanged; the cut copy goes into clipped_, so the
// caller must not pass clipped_ itself. Returns false when nothing was added, which the caller
// counts as a culled face.
bool WorldPainter::AddClippedPolygon(std::vector<Vec3>& poly, Color c, DrawList& out) {
    // Sutherland-Hodgman against the near plane; every other edge of the view is the clip rectangle's job.
    bool allInFront = true;
    for (const Vec3& p : poly) {
        allInFront = allInFront && p.z >= view_.nearZ;
    }
    const std::vector<Vec3>* kept = &poly;
    if (!allInFront) {
        clipped_.clear();
        size_t n = poly.size();
        for (size_t i = 0; i < n; ++i) {
            Vec3 a = poly[i], b = poly[(i + 1) % n];
            bool ain = a.z >= view_.nearZ, bin = b.z >= view_.nearZ;
            if (ain) {
                clipped_.push_back(a);
            }
            if (ain != bin) {
                // The ends lie on different sides, so their depths differ and the division holds.
                // With the near plane at 0.1, a.z = -0.9 and b.z = 1.1 give t = 0.5.
                float t = (view_.nearZ - a.z) / (b.z - a.z);
                clipped_.push_back(Lerp(a, b, t));
            }
        }
        kept = &clipped_;
    }
    if (kept->size() < 3) {
        return false;
    }
    screenPts_.clear();
    for (Vec3 p : *kept) {
        screenPts_.push_back(view_.ToScreen(p));
    }
    // Faces seen almost edge-on cover no pixel centre, yet cost the rasteriser their whole bounding box.
    float twiceArea = 0;
    for (size_t i = 0; i < screenPts_.size(); ++i) {
        Vec2 a = screenPts_[i], b = screenPts_[(i + 1) % screenPts_.size()];
        // The shoelace sum gives twice the area, with a sign that depends on the winding. Hence
        // the absolute value and the doubled limit below.
        twiceArea += a.x * b.y - b.x * a.y;
    }
    if (std::fabs(twiceArea) < 2 * kMinFacePixels) {
        return false;
    }
    out.AddConvex(screenPts_.data(), int(screenPts_.size()), c);
    return true;
}

namespace {

// A 3x3 matrix by rows; parts are transformed by one matrix and one offset instead of three rotations.
struct Mat3 {
    Vec3 r0, r1, r2;
    Vec3 operator*(Vec3 v) const { return {Dot(r0, v), Dot(r1, v), Dot(r2, v)}; }
    Mat3 operator*(const Mat3& o) const {
        // The columns of the right-hand matrix, so that each result entry is the dot product of a
        // row and a column.
        Vec3 c0{o.r0.x, o.r1.x, o.r2.x}, c1{o.r0.y, o.r1.y, o.r2.y}, c2{o.r0.z, o.r1.z, o.r2.z};
        return {{Dot(r0, c0), Dot(r0, c1), Dot(r0, c2)},
                {Dot(r1, c0), Dot(r1, c1), Dot(r1, c2)},
                {Dot(r2, c0), Dot(r2, c1), Dot(r2, c2)}};
    }
    static Mat3 Rotation(Quat q) {
        // The rotated unit axes are the columns of the matrix, so they are spread across the rows
        // below.
        Vec3 x = q * Vec3{1, 0, 0}, y = q * Vec3{0, 1, 0}, z = q * Vec3{0, 0, 1};
        return {{x.x, y.x, z.x}, {x.y, y.y, z.y}, {x.z, y.z, z.z}};
    }
    static Mat3 Diagonal(Vec3 d) { return {{d.x, 0, 0}, {0, d.y, 0}, {0, 0, d.z}}; }
};

// A scale of about zero gives 0 instead of an infinite value that would spoil the normal. The sign
// of other scales is kept, so normals of a mirrored part still point outwards.
Vec3 Reciprocal(Vec3 s) {
    auto r = [](float x) { return std::fabs(x) > 1e-6f ? 1 / x : 0.0f; };
    return {r(s.x), r(s.y), r(s.z)};
}

} // namespace

void WorldPainter::PaintPart(const PartRef& p, DrawList& out) {
    const Mesh& m = *p.mesh;
    Mat3 toView = Mat3::Rotation(view_.toView);
    Mat3 objM = Mat3::Rotation(p.objRot) * Mat3::Diagonal(p.objScale);
    Mat3 partM = Mat3::Rotation(p.rotation) * Mat3::Diagonal(p.size);
    Mat3 all = toView * objM * partM;
    // The part's offset is scaled and turned with the object, and the eye is subtracted before
    // turning into view space. PaintCollected() places the culling sphere by the same rule; the
    // two must stay in step or visible parts would be dropped.
    Vec3 shift = toView * (objM * p.offset + p.objPos - view_.eye);
    // Normals go through the inverse scales, so flattened solids still shade by their true slopes.
    Mat3 normalM = Mat3::Rotation(p.objRot) * Mat3::Diagonal(Reciprocal(p.objScale)) *
                   Mat3::Rotation(p.rotation) * Mat3::Diagonal(Reciprocal(p.size));
    viewPts_.resize(m.positions.size());
    for (size_t i = 0; i < m.positions.size(); ++i) {
        viewPts_[i] = all * m.positions[i] + shift;
    }
    // The recipes are convex: the faces turned towards the eye never cover one another, so they need no
    // order among themselves. Only the ordering between parts (done by the caller) matters.
    // Facing is decided on the unnormalised normal in view space; only drawn faces pay for a square root.
    Mat3 viewNormalM = toView * normalM;
    for (const MeshFace& face : m.faces) {
        const Vec3& first = viewPts_[size_t(m.indices[size_t(face.first)])];
        // In view space the eye is the origin, so a corner is also the vector from the eye to the
        // face. Any corner will do, as all lie in one plane. A normal pointing against that vector
        // faces the eye.
        bool facing = Dot(viewNormalM * face.normal, first) < 0;
        if (!facing && !m.twoSided) {
            ++stats_.facesCulled;
            continue;
        }
        // Shading uses the world-space normal because the light's direction is in world space.
        Vec3 n = (normalM * face.normal).Normalized();
        if (!facing) {
            // The back of a two-sided face is lit as a surface of its own, with its normal towards
            // the viewer.
            n = -n;
        }
        worldPts_.clear();
        for (int k = 0; k < face.count; ++k) {
            // Despite the name, the buffer holds view-space corners, which is what
            // AddClippedPolygon() expects.
            worldPts_.push_back(viewPts_[size_t(m.indices[size_t(face.first + k)])]);
        }
        Color col = p.unlit ? p.color : ShadeFace(p.color, n, light_);
        if (AddClippedPolygon(worldPts_, col, out)) {
            ++stats_.facesDrawn;
        } else {
            ++stats_.facesCulled;
        }
    }
}

// Points are in world space, with one width and one colour each, so the three lists must have
// equal length. Every segment is clipped and projected on its own; fewer than two points draw
// nothing.
void WorldPainter::PaintPolyline(const std::vector<Vec3>& pts, const std::vector<float>& widths,
                                 const std::vector<Color>& colors, DrawList& out) {
    for (size_t i = 0; i + 1 < pts.size(); ++i) {
        Vec3 a = view_.ToView(pts[i]), b = view_.ToView(pts[i + 1]);
        float wa = widths[i], wb = widths[i + 1];
        Color ca = colors[i], cb = colors[i + 1];
        if (a.z < view_.nearZ && b.z < view_.nearZ) {
            continue;
        }
        if (a.z < view_.nearZ || b.z < view_.nearZ) {
            // Just one end lies before the near plane here, so the divisor is not zero. That end
            // moves onto the plane and takes the width and colour found there, which leaves the
            // visible part of the gradient unchanged.
            float t = (view_.nearZ - a.z) / (b.z - a.z);
            Vec3 m = Lerp(a, b, t);
            float wm = Lerp(wa, wb, t);
            Color cm = LerpColor(ca, cb, t);
            if (a.z < view_.nearZ) {
                a = m, wa = wm, ca = cm;
            } else {
                b = m, wb = wm, cb = cm;
            }
        }
        // Widths are in world units and shrink with depth at each end separately: 0.2 at focal 300
        // is 10 pixels at depth 6 and 5 at depth 12.
        out.AddSegment(view_.ToScreen(a), view_.ToScreen(b), wa * view_.focal / a.z, wb * view_.focal / b.z,
                       ca, cb);
    }
}

// Needs an earlier Collect() and a list whose screen size is set, since the view is built from its
// height. Statistics restart here, so after several cameras they describe the last one painted.
void WorldPainter::PaintCollected(const Camera& cam, DrawList& out) {
    view_ = MakeView(cam, out.height());
    light_ = LightOf(scene_.lights);
    stats_ = {};
    items_.clear();
    parts_.clear();
    renderers_.clear();

    // The clip does the work of the four side planes: polygons are cut only at the near plane and
    // may reach past the viewport.
    out.SetClip(true, view_.viewport);
    out.AddFillRect(view_.viewport.x, view_.viewport.y, view_.viewport.width, view_.viewport.height,
                    cam.backgroundColor);

    auto depthOf = [&](Vec3 world) { return view_.ToView(world).z; };

    for (MeshRenderer* r : scene_.meshes) {
        if (!r->isActiveAndEnabled()) {
            continue;
        }
        const Transform& t = r->transform();
        Vec3 pos = t.position(), scale = t.lossyScale();
        Quat rot = t.rotation();
        scratchParts_.clear();
        r->GetParts(scratchParts_);
        for (size_t k = 0; k < scratchParts_.size(); ++k) {
            const MeshPart& mp = scratchParts_[k];
            const Mesh* mesh = &SharedMesh(mp.shape, mp.segments);
            Vec3 lc = (mesh->boundsMin + mesh->boundsMax) * 0.5f;
            // Half the part's scaled box; its length is the radius of a sphere that holds the part
            // however it is turned, so the test below needs no rotation.
            Vec3 half = Scale(Scale(scale, mp.size), (mesh->boundsMax - mesh->boundsMin) * 0.5f);
            // The middle of the mesh's bounds, not its pivot: the recipes stand on y = 0, so a
            // sphere round the pivot would miss the top of a tall part.
            Vec3 centre = pos + rot * Scale(scale, mp.offset + mp.rotation * Scale(mp.size, lc));
            Vec3 vc = view_.ToView(centre);
            if (OutsideView(view_, vc, half.Length())) {
                continue;
            }
            // Level of detail: a far or picture-in-picture unit is a few pixels wide, where details and
            // round sides cannot be told apart but still cost the rasteriser per face.
            const float pixels = half.Length() * view_.focal / vc.z;
            // The first part is never dropped here, so a distant object keeps its main body. A
            // radius of 0.5 at depth 50 with focal 300 counts as 3 pixels.
            if (k > 0 && pixels < kDetailMinPixels) {
                ++stats_.partsSimplified;
                continue;
            }
            if (pixels < kRoundMinPixels && mp.segments > kFewSegments) {
                mesh = &SharedMesh(mp.shape, kFewSegments);
                ++stats_.partsSimplified;
            }
            parts_.push_back({mesh, pos, rot, scale, mp.offset, mp.rotation, mp.size, mp.color, r->unlit});
            // Items hold an index and not a pointer, because parts_ may move in memory while it
            // grows.
            items_.push_back({r->sortingOrder, vc.z, kPart, int(parts_.size()) - 1, 0});
        }
    }
    // The pointer loses its type here, and the paint loop casts it back according to kind. Pass
    // the pointer in its own class type together with the matching kind, or that cast reads the
    // wrong object.
    auto addRenderer = [&](const void* r, int order, float depth, int kind) {
        renderers_.push_back(r);
        items_.push_back({order, depth, kind, int(renderers_.size()) - 1, 0});
    };
    for (LineRenderer* l : scene_.lines) {
        if (l->isActiveAndEnabled() && l->positionCount() >= 2) {
            Vec3 sum;
            for (int i = 0; i < l->positionCount(); ++i) {
                sum += l->WorldPoint(i);
            }
            // A line is sorted as a whole by the mean of its points, so a long one lies entirely
            // in front of or behind each part.
            addRenderer(l, 0, depthOf(sum / float(l->positionCount())), kLine);
        }
    }
    for (TrailRenderer* tr : scene_.trails) {
        if (tr->isActiveAndEnabled() && !tr->points().empty()) {
            addRenderer(tr, 0, depthOf(tr->transform().position()), kTrail);
        }
    }
    for (ParticleBurst* pb : scene_.bursts) {
        if (pb->isActiveAndEnabled() && pb->isPlaying()) {
            addRenderer(pb, 0, depthOf(pb->transform().position()), kParticles);
        }
    }
    // Bars and texts float above the scene: painted after every solid, far ones first.
    for (WorldBar* b : scene_.bars) {
        if (b->isActiveAndEnabled()) {
            // This order is far above ordinary sortingOrder values, while lines, trails and
            // particles use 0 and mix with the parts of that order by depth.
            addRenderer(b, 1 << 30, depthOf(b->transform().position() + b->offset), kBar);
        }
    }
    for (FloatingText* ft : scene_.texts) {
        if (ft->isActiveAndEnabled() && !ft->text.empty()) {
            addRenderer(ft, 1 << 30, depthOf(ft->WorldPoint()), kText);
        }
    }
    // Lower orders first, then far before near, so nearer things paint over farther ones. A stable
    // sort keeps equal items in scene order from frame to frame, which prevents them from
    // flickering over each other.
    std::stable_sort(items_.begin(), items_.end(), [](const Item& a, const Item& b) {
        if (a.order != b.order) {
            return a.order < b.order;
        }
        return a.depth > b.depth;
    });
    stats_.parts = int(parts_.size());

    const double now = now_;
    for (const Item& it : items_) {
        switch (it.kind) {
        case kPart:
            PaintPart(parts_[size_t(it.index)], out);
            break;
        case kLine: {
            auto* l = static_cast<const LineRenderer*>(renderers_[size_t(it.index)]);
            int n = l->positionCount();
            linePts_.clear();
            lineWidths_.clear();
            lineColors_.clear();
            // A loop visits its first point again at the end. With four points total is 5, the
            // indices run 0, 1, 2, 3, 0 and t runs 0, 0.25, 0.5, 0.75, 1.
            int total = l->loop ? n + 1 : n;
            for (int i = 0; i < total; ++i) {
                float t = total > 1 ? float(i) / float(total - 1) : 0;
                linePts_.push_back(l->WorldPoint(i % n));
                lineWidths_.push_back(Lerp(l->startWidth, l->endWidth, t));
                lineColors_.push_back(LerpColor(l->startColor, l->endColor, t));
            }
            PaintPolyline(linePts_, lineWidths_, lineColors_, out);
            break;
        }
        case kTrail: {
            auto* tr = static_cast<const TrailRenderer*>(renderers_[size_t(it.index)]);
            linePts_.clear();
            lineWidths_.clear();
            lineColors_.clear();
            auto add = [&](Vec3 p, double born) {
                // Width and colour follow a point's age: with a time of 2 seconds, a point born
                // half a second ago gets t = 0.25. A time of zero or less would divide badly, so
                // it gives the start values.
                float t = tr->time > 0 ? std::clamp(float((now - born) / tr->time), 0.0f, 1.0f) : 0.0f;
                linePts_.push_back(p);
                lineWidths_.push_back(Lerp(tr->startWidth, tr->endWidth, t));
                lineColors_.push_back(LerpColor(tr->startColor, tr->endColor, t));
            };
            for (const auto& p : tr->points()) {
                add(p.position, p.time);
            }
            // The object's present position ends the trail with age 0, joining it to the object
            // even if no point was recorded there yet.
            add(tr->transform().position(), now);
            PaintPolyline(linePts_, lineWidths_, lineColors_, out);
            break;
        }
        case kParticles: {
            auto* pb = static_cast<const ParticleBurst*>(renderers_[size_t(it.index)]);
            for (const auto& p : pb->particles()) {
                Vec3 v = view_.ToView(p.position);
                if (v.z < view_.nearZ) {
                    continue;
                }
                float t = pb->lifetime > 0 ? std::clamp(p.age / pb->lifetime, 0.0f, 1.0f) : 0.0f;
                // A particle never gets smaller than one pixel, so distant bursts stay visible.
                float s = std::max(1.0f, pb->size * view_.focal / v.z);
                Vec2 c = view_.ToScreen(v);
                out.AddRect(c.x - s * 0.5f, c.y - s * 0.5f, s, s, LerpColor(pb->startColor, pb->endColor, t));
            }
            break;
        }
        case kBar: {
            auto* b = static_cast<const WorldBar*>(renderers_[size_t(it.index)]);
            Vec3 v = view_.ToView(b->transform().position() + b->offset);
            if (v.z < view_.nearZ) {
                break;
            }
            Vec2 c = view_.ToScreen(v);
            float w = b->width * view_.focal / v.z, h = std::max(2.0f, b->height * view_.focal / v.z);
            float x = c.x - w * 0.5f, y = c.y - h * 0.5f;
            // The back shows only right of the fill: painting it under the fill would double the pixels.
            float fill = w * std::clamp(b->value, 0.0f, 1.0f);
            bool opaqueFill = ToByte(b->fillColor.a) == 255;
            // With an opaque fill both rectangles meet on a whole pixel: x = 100.3 and fill = 30
            // put the seam at 130, and the fill becomes 29.7 wide. A translucent fill needs the
            // back beneath it to blend with, so the back then starts at x.
            float backFrom = opaqueFill ? std::round(x + fill) : x;
            out.AddRect(backFrom, y, x + w - backFrom, h, b->backColor);
            out.AddRect(x, y, opaqueFill ? backFrom - x : fill, h, b->fillColor);
            break;
        }
        case kText: {
            auto* ft = static_cast<const FloatingText*>(renderers_[size_t(it.index)]);
            Vec3 v = view_.ToView(ft->WorldPoint());
            if (v.z < view_.nearZ) {
                break;
            }
            DrawText dt;
            dt.text = ft->text;
            Vec2 c = view_.ToScreen(v);
            dt.x = c.x;
            dt.y = c.y;
            dt.size = std::max(4.0f, ft->height * view_.focal / v.z);
            dt.bold = ft->bold;
            dt.color = ft->color;
            // Fading multiplies the text's own alpha, so a translucent colour stays translucent at
            // full opacity.
            dt.color.a *= ft->Opacity();
            dt.anchorX = 0.5f;
            out.AddText(std::move(dt));
            break;
        }
        }
    }
    // The widget painters assume that the clip is off when they start.
    out.SetClip(false);
}

// Rebuilds the list from scratch. Cameras come first, by depth, each followed by its own widgets;
// widgets tied to no painted camera come last, on top of everything.
void PaintFrame(World& world, const std::vector<UIDrawItem>& ui, int width, int height, WorldPainter& painter,
                DrawList& out) {
    out.Clear();
    out.SetScreen(width, height);
    std::vector<Camera*> cams;
    for (Camera* c : world.FindAll<Camera>()) {
        if (c->isActiveAndEnabled()) {
            cams.push_back(c);
        }
    }
    // Stable, so cameras of equal depth keep the order in which the world returned them.
    std::stable_sort(cams.begin(), cams.end(),
                     [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
    if (!cams.empty()) {
        // The first camera starts by filling its viewport with its background colour.
        WorldPainter::View v = WorldPainter::MakeView(*cams.front(), height);
        // Only the first camera counts, as its background is the list's first drawing. It must be
        // opaque after rounding to a byte and reach all four screen edges, or the target still has
        // to be cleared.
        out.SetCoversScreen(ToByte(cams.front()->backgroundColor.a) == 255 && v.viewport.x <= 0 &&
                            v.viewport.y <= 0 && v.viewport.x + v.viewport.width >= float(width) &&
                            v.viewport.y + v.viewport.height >= float(height));
    }
    // Whatever no camera covers stays black: the backend clears the target before drawing the list.
    std::unordered_set<std::string> painted;
    // One walk serves all cameras below, including the live views inside widgets.
    painter.Collect(world);
    for (Camera* c : cams) {
        painter.PaintCollected(*c, out);
        const std::string& name = c->gameObject().name();
        // Widgets name their camera, so if two cameras share a name only the first paints them.
        if (painted.insert(name).second) {
            PaintUIItems(ui, name, out);
        }
    }
    std::vector<UIDrawItem> rest;
    for (const UIDrawItem& it : ui) {
        // Also catches widgets whose camera is inactive or does not exist; they are still shown.
        if (it.camera.empty() || !painted.count(it.camera)) {
            rest.push_back(it);
        }
    }
    // An image whose texture is "camera:NAME" shows that camera's live view in its rectangle, in its place
    // among the widgets; no backend samples a camera as a texture, and a blank box would read as a fault.
    constexpr std::string_view kCameraTexture = "camera:";
    std::vector<UIDrawItem> run;
    for (const UIDrawItem& it : rest) {
        // Searching backwards from position 0 can only match at the very start, so this tests for
        // the prefix.
        const bool live = it.kind == UIDrawItem::Kind::Image && it.sprite.rfind(kCameraTexture, 0) == 0;
        Camera* cam = nullptr;
        // The sizes are divisors further down, so an empty screen finds no camera and shows no
        // live view.
        if (live && width > 0 && height > 0) {
            const std::string name = it.sprite.substr(kCameraTexture.size());
            for (Camera* c : cams) {
                if (c->gameObject().name() == name) {
                    cam = c;
                    break;
                }
            }
        }
        if (!live) {
            run.push_back(it);
            continue;
        }
        // The widgets gathered so far are painted before the live view and later ones after it,
        // which keeps the given order. A live image without a matching camera draws nothing
        // itself.
        PaintAllUIItems(run, out);
        run.clear();
        if (cam) {
            const Rect kept = cam->rect;
            const Rect& r = it.screenRect;
            // The camera borrows the widget's rectangle, as fractions of the screen, and gets its
            // own back after painting. On 800 by 600, a widget at (100, 150) sized 200 by 150
            // becomes (0.125, 0.25, 0.25, 0.25). Both rectangles start at the bottom, so y is not
            // turned over.
            cam->rect = {r.x / float(width), r.y / float(height), r.width / float(width), r.height / float(height)};
            painter.PaintCollected(*cam, out);
            cam->rect = kept;
            out.SetClip(false);
        }
    }
    // Paints the widgets after the last live view, or all the remaining ones if there was none.
    PaintAllUIItems(run, out);
}

} // namespace engine
