/*
 * Checks painting from a world of objects down to draw commands: projection, culling,
 * simplification, sorting, clipping, shading, overlays and whole frames with several cameras and
 * widgets. Most tests use a fixture that holds a world with one camera, a painter and a list; they
 * place objects, paint, and then read the painter's counters or search the list by colour.
 * Position in the list is drawing order, so tests of what covers what compare indices. Closing
 * tests step a world's clock to check trails and particle bursts.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <utility>

#include "platform/render/camera.h"
#include "platform/render/render_components.h"
#include "platform/render/render_world.h"
#include "platform/engine/world.h"

using namespace engine;

namespace {

constexpr int kW = 1366, kH = 768;

// The colours a draw list paints, one entry per triangle or rectangle, in drawing order.
std::vector<std::array<uint8_t, 3>> PaintedColours(const DrawList& list) {
    std::vector<std::array<uint8_t, 3>> out;
    // A rectangle run carries its colour on the command, while triangles take theirs from their
    // first vertex. Clip and text commands add no entry, so the indices count painted shapes only.
    for (const DrawCommand& c : list.commands()) {
        if (c.kind == DrawCommand::Kind::Rects) {
            for (int i = 0; i < c.rectCount; ++i) {
                out.push_back({c.r, c.g, c.b});
            }
        } else if (c.kind == DrawCommand::Kind::Triangles) {
            for (int i = 0; i < c.indexCount; i += 3) {
                const DrawVertex& v = list.vertices()[size_t(list.indices()[size_t(c.firstIndex + i)])];
                out.push_back({v.r, v.g, v.b});
            }
        }
    }
    return out;
}

// A smaller result was painted earlier and so lies underneath. A colour that was never painted
// gives -1, which would pass a "less than" check, so callers rule it out first where that matters.
int FirstPaintOf(const DrawList& list, uint8_t r, uint8_t g, uint8_t b) {
    auto all = PaintedColours(list);
    for (size_t i = 0; i < all.size(); ++i) {
        if (all[i] == std::array<uint8_t, 3>{r, g, b}) {
            return int(i);
        }
    }
    return -1;
}

// Each test gets its own world, camera, painter and list. The camera stays at its starting place
// unless a test moves it, and its field of view is fixed at 60 so that sizes on screen do not
// depend on a default.
class WorldPaint : public ::testing::Test {
protected:
    void SetUp() override {
        // These sizes are static and outlive the fixture, so they are set again for each test, to
        // the same values the list receives below.
        Screen::width = kW;
        Screen::height = kH;
        world.MakeCurrent();
        camObj = world.CreateObject("Main Camera");
        cam = camObj->AddComponent<Camera>();
        cam->fieldOfView = 60;
        list.SetScreen(kW, kH);
    }
    MeshRenderer* Solid(const char* name, Vec3 pos, Color c, const char* mesh = "box",
                        Vec3 size = {1, 1, 1}) {
        GameObject* o = world.CreateObject(name);
        o->transform().SetPosition(pos);
        auto* m = o->AddComponent<MeshRenderer>();
        m->mesh = mesh;
        m->size = size;
        m->color = c;
        // Without lighting the painted bytes are exactly the colour passed in, which the searches
        // by colour depend on.
        m->unlit = true;
        return m;
    }
    World world;
    GameObject* camObj = nullptr;
    Camera* cam = nullptr;
    WorldPainter painter;
    DrawList list;
};

TEST_F(WorldPaint, ProjectionAgreesWithTheCamera) {
    struct Case {
        const char* name;
        Vec3 camPos, camEuler;
        Rect viewport;
        Vec3 point;
    };
    const Case cases[] = {
        {"ahead", {0, 0, 0}, {0, 0, 0}, {0, 0, 1, 1}, {0, 0, 5}},
        {"upper right", {0, 0, 0}, {0, 0, 0}, {0, 0, 1, 1}, {1.5f, 1, 4}},
        {"tilted rig", {0, 10, -10}, {45, 0, 0}, {0, 0, 1, 1}, {2, 0, 1}},
        {"small viewport", {1, 2, -3}, {20, 30, 0}, {0.75f, 0.7f, 0.2f, 0.25f}, {0.5f, 0.3f, 2}},
    };
    // Compares two separate routes to the screen: the painter's view and the camera's own
    // projection. The last case has both a turned camera and a partial viewport, so the viewport's
    // offset and scale are tested as well.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        camObj->transform().SetPosition(c.camPos);
        camObj->transform().SetRotation(Quat::Euler(c.camEuler));
        cam->rect = c.viewport;
        WorldPainter::View v = WorldPainter::MakeView(*cam, kH);
        Vec3 expected = cam->WorldToScreenPoint(c.point);
        Vec2 got = v.ToScreen(v.ToView(c.point));
        EXPECT_NEAR(got.x, expected.x, 1e-2f);
        EXPECT_NEAR(got.y, float(kH) - expected.y, 1e-2f); // the draw list counts y from the top
        // The depth must agree too, not just the place on the screen.
        EXPECT_NEAR(v.ToView(c.point).z, expected.z, 1e-3f);
    }
}

TEST_F(WorldPaint, FacesTurnedAwayAreNotDrawn) {
    // Straight ahead only the near face shows; seen from above a corner, three faces show.
    Solid("Box", {0, -0.5f, 5}, {1, 0, 0, 1});
    painter.Paint(world, *cam, list);
    EXPECT_EQ(painter.stats().facesDrawn, 1);
    EXPECT_EQ(painter.stats().facesCulled, 5);

    camObj->transform().SetPosition({-4, 5, -4});
    camObj->transform().LookAt({0, 0, 5});
    list.Clear();
    painter.Paint(world, *cam, list);
    // The counters are per paint: added to the one face of the first paint, the two sides and the
    // top would give 4.
    EXPECT_EQ(painter.stats().facesDrawn, 3);
}

TEST_F(WorldPaint, SmallOnScreenDropsDetailsAndRoundSides) {
    // The same ringed cylinder near and far: near it keeps its ring and all its sides; a few pixels wide
    // its ring is left out and its sides fall to the few-sided form, so it costs far fewer faces.
    MeshRenderer* unit = Solid("Unit", {0, -0.5f, 4}, {0.2f, 0.4f, 1, 1}, "cylinder", {0.5f, 0.5f, 0.5f});
    unit->segments = 16;
    unit->detail = "ring";
    unit->detailColor = {1, 1, 1, 1};
    painter.Paint(world, *cam, list);
    const int nearFaces = painter.stats().facesDrawn;
    EXPECT_EQ(painter.stats().partsSimplified, 0);
    EXPECT_GE(FirstPaintOf(list, 255, 255, 255), 0);

    // Going from 4 to 150 units away shrinks the unit on screen to about 1/37 of its size.
    unit->transform().SetPosition({0, -0.5f, 150});
    list.Clear();
    painter.Paint(world, *cam, list);
    // Two parts are simplified, the body and its ring: the body loses sides and the ring
    // disappears.
    EXPECT_EQ(painter.stats().partsSimplified, 2);
    EXPECT_EQ(FirstPaintOf(list, 255, 255, 255), -1);
    EXPECT_GT(painter.stats().facesDrawn, 0);
    EXPECT_LT(painter.stats().facesDrawn, nearFaces / 2);
}

TEST_F(WorldPaint, FarSolidsArePaintedFirstUnlessTheirOrderIsLower) {
    Solid("Near", {0, -0.5f, 4}, {1, 0, 0, 1});
    Solid("Far", {0, -0.5f, 9}, {0, 0, 1, 1});
    MeshRenderer* ground = Solid("Ground", {0, -0.2f, 3}, {0, 1, 0, 1}, "quad", {0.5f, 1, 0.5f});
    // Sorting order outranks distance, so this keeps the ground beneath solids that are farther
    // away.
    ground->sortingOrder = -1;
    painter.Paint(world, *cam, list);
    int nearTri = FirstPaintOf(list, 255, 0, 0), farTri = FirstPaintOf(list, 0, 0, 255);
    int groundTri = FirstPaintOf(list, 0, 255, 0);
    // Each colour must be found before the order is compared, since a missing one returns -1 and
    // would look like the earliest.
    ASSERT_GE(nearTri, 0);
    ASSERT_GE(farTri, 0);
    ASSERT_GE(groundTri, 0);
    EXPECT_LT(farTri, nearTri);
    // The ground is the nearest of all, yet its lower order puts it under everything.
    EXPECT_LT(groundTri, farTri);
}

TEST_F(WorldPaint, NothingBehindTheEyeOrOutsideTheViewIsProjected) {
    // One solid is behind the camera, and the other is 200 units to the side at a depth of only 5,
    // far outside the view. Neither may reach the part counter.
    Solid("Behind", {0, 0, -5}, {1, 0, 0, 1});
    Solid("FarLeft", {-200, 0, 5}, {1, 0, 0, 1});
    painter.Paint(world, *cam, list);
    EXPECT_EQ(painter.stats().parts, 0);
    // The viewport's background is made of rectangles, so it does not disturb this count.
    EXPECT_EQ(list.triangleCount(), 0u);
}

TEST_F(WorldPaint, GroundThroughTheNearPlaneIsCutThere) {
    // A floor running from behind the camera to far ahead: the part behind the near plane is cut away and
    // what remains lands on the screen's lower half as finite rows.
    camObj->transform().SetPosition({0, 1, 0});
    // The quad is 40 long and centred on its position, so it runs from 20 units behind the camera
    // to 20 in front, one unit below the eye.
    Solid("Floor", {0, 0, 0}, {0.5f, 0.5f, 0.5f, 1}, "quad", {10, 1, 40});
    painter.Paint(world, *cam, list);
    EXPECT_EQ(painter.stats().facesDrawn, 1);
    ASSERT_FALSE(list.rects().empty());
    float covered = 0;
    bool background = true; // the first run of rectangles is the viewport's background
    for (const DrawCommand& c : list.commands()) {
        if (c.kind != DrawCommand::Kind::Rects) {
            continue;
        }
        // The exchange returns true just once, so only the first rectangle run is skipped. The
        // background also covers the upper half and would fail the row check below.
        if (std::exchange(background, false)) {
            continue;
        }
        for (int k = 0; k < c.rectCount; ++k) {
            const DrawRect& r = list.rects()[size_t(c.firstRect + k)];
            // With a level camera the horizon lies on the middle row, and one row of slack is left
            // for rounding.
            EXPECT_GE(r.y, kH / 2 - 1);
            EXPECT_LE(r.y + r.h, kH);
            EXPECT_GE(r.x, 0);
            EXPECT_LE(r.x + r.w, kW);
            covered += r.w * r.h;
        }
    }
    // The lower half is 50 percent of the screen; demanding 30 percent shows that the cut left
    // most of the near floor in place.
    EXPECT_GT(covered, kW * kH * 0.3f);
}

TEST_F(WorldPaint, EveryViewportIsClearedAndClippedToItsRectangle) {
    cam->rect = {0.75f, 0.75f, 0.25f, 0.25f};
    cam->backgroundColor = {0.2f, 0.4f, 0.6f, 1};
    painter.Paint(world, *cam, list);
    // The list must have an opening clip, the clear and a closing clip even though the world has
    // nothing to draw.
    ASSERT_GE(list.commands().size(), 3u);
    const DrawCommand& clip = list.commands()[0];
    ASSERT_EQ(clip.kind, DrawCommand::Kind::Clip);
    EXPECT_TRUE(clip.clipOn);
    EXPECT_FLOAT_EQ(clip.clip.x, 0.75f * kW);
    EXPECT_FLOAT_EQ(clip.clip.y, 0); // top of the window: the viewport sits at the upper right
    EXPECT_FLOAT_EQ(clip.clip.width, 0.25f * kW);
    EXPECT_FLOAT_EQ(clip.clip.height, 0.25f * kH);
    const DrawCommand& clear = list.commands()[1];
    ASSERT_EQ(clear.kind, DrawCommand::Kind::Rects);
    EXPECT_EQ(clear.b, ToByte(0.6f));
    // The clip has to be switched off at the end, or whatever is painted next would be cut to this
    // viewport.
    EXPECT_EQ(list.commands().back().kind, DrawCommand::Kind::Clip);
    EXPECT_FALSE(list.commands().back().clipOn);
}

TEST(FlatShading, FollowsTheAngleToTheLight) {
    LightSetup light;
    light.direction = Vec3{0, -1, 0};
    light.intensity = 0.5f;
    light.ambient = 0.4f;
    struct Case {
        const char* name;
        Vec3 normal;
        float k;
    };
    // The factor is ambient plus intensity times the cosine between the normal and the direction
    // back to the light, never below ambient. At 60 degrees that is 0.4 + 0.5 * 0.5 = 0.65. Turned
    // away, the cosine is -1 but the result stays at 0.4.
    const Case cases[] = {{"facing the light", {0, 1, 0}, 0.9f},
                          {"at 60 degrees", {0, 0.5f, std::sqrt(0.75f)}, 0.65f},
                          {"side on", {1, 0, 0}, 0.4f},
                          {"turned away", {0, -1, 0}, 0.4f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Color s = ShadeFace({1, 0.5f, 0.2f, 0.7f}, c.normal, light);
        EXPECT_NEAR(s.r, c.k, 1e-4f);
        EXPECT_NEAR(s.g, 0.5f * c.k, 1e-4f);
        EXPECT_NEAR(s.b, 0.2f * c.k, 1e-4f);
        // Light scales the colour only; alpha passes through unchanged.
        EXPECT_FLOAT_EQ(s.a, 0.7f);
    }
    light.intensity = 2;
    // 0.4 + 2 = 2.4 must be limited to 1.
    EXPECT_FLOAT_EQ(ShadeFace({1, 1, 1, 1}, {0, 1, 0}, light).r, 1.0f);
}

TEST_F(WorldPaint, TheSceneLightShinesAlongItsForwardAxis) {
    GameObject* sun = world.CreateObject("Sun");
    sun->transform().SetRotation(Quat::Euler(90, 0, 0)); // pointing straight down
    auto* l = sun->AddComponent<DirectionalLight>();
    l->intensity = 0.3f;
    l->ambient = 0.2f;
    LightSetup s = FindLight(world);
    EXPECT_NEAR(s.direction.y, -1, 1e-4f);
    EXPECT_FLOAT_EQ(s.intensity, 0.3f);
    sun->SetActive(false);
    // A light on an inactive object is ignored, and with no other light the search falls back to
    // the defaults of LightSetup.
    EXPECT_FLOAT_EQ(FindLight(world).intensity, LightSetup{}.intensity);
}

TEST_F(WorldPaint, BarsAndTextsFloatAtTheirProjectedPoint) {
    GameObject* o = world.CreateObject("Unit");
    o->transform().SetPosition({0, 0, 10});
    auto* bar = o->AddComponent<WorldBar>();
    bar->offset = {0, 0, 0};
    bar->value = 0.25f;
    bar->backColor = {0, 0, 0, 1};
    bar->fillColor = {0, 1, 0, 1};
    auto* text = o->AddComponent<FloatingText>();
    text->text = "+25";
    text->offset = {0, 1, 0};
    painter.Paint(world, *cam, list);
    // The horizontal extent of everything painted in one colour, triangles or rectangles.
    struct Extent {
        float minX = 1e9f, maxX = -1e9f;
    };
    // Finds shapes by exact colour alone, so the bar's black and green must not be used by
    // anything else in the scene, the background included. Rectangles are matched once per
    // command, triangles vertex by vertex.
    auto extentOf = [&](uint8_t r, uint8_t g, uint8_t b) {
        Extent e;
        for (const DrawCommand& c : list.commands()) {
            if (c.kind == DrawCommand::Kind::Rects && c.r == r && c.g == g && c.b == b) {
                for (int k = 0; k < c.rectCount; ++k) {
                    const DrawRect& rc = list.rects()[size_t(c.firstRect + k)];
                    e.minX = std::min(e.minX, rc.x);
                    e.maxX = std::max(e.maxX, rc.x + rc.w);
                }
            } else if (c.kind == DrawCommand::Kind::Triangles) {
                for (int k = 0; k < c.indexCount; ++k) {
                    const DrawVertex& v = list.vertices()[size_t(list.indices()[size_t(c.firstIndex + k)])];
                    if (v.r == r && v.g == g && v.b == b) {
                        e.minX = std::min(e.minX, v.x);
                        e.maxX = std::max(e.maxX, v.x);
                    }
                }
            }
        }
        return e;
    };
    Extent back = extentOf(0, 0, 0), fill = extentOf(0, 255, 0);
    // An extent that found nothing stays inside out, so these checks also prove that both colours
    // were painted.
    ASSERT_LT(back.minX, back.maxX);
    ASSERT_LT(fill.minX, fill.maxX);
    // The fill holds the bar's share from the left and the back the rest, edge to edge on whole pixels.
    float whole = back.maxX - fill.minX;
    WorldPainter::View view = WorldPainter::MakeView(*cam, kH);
    // A length at depth 10 appears as length * focal / 10 pixels; one pixel is allowed for
    // snapping.
    EXPECT_NEAR(whole, bar->width * view.focal / 10, 1.0f);
    EXPECT_NEAR(fill.maxX - fill.minX, whole * 0.25f, 1.0f);
    EXPECT_FLOAT_EQ(back.minX, fill.maxX);
    EXPECT_NEAR((fill.minX + back.maxX) / 2, kW / 2.0f, 1.0f);
    ASSERT_EQ(list.texts().size(), 1u);
    WorldPainter::View v = WorldPainter::MakeView(*cam, kH);
    // The text's place is the object's position plus its offset: {0, 0, 10} + {0, 1, 0}.
    Vec2 at = v.ToScreen(v.ToView({0, 1, 10}));
    EXPECT_NEAR(list.texts()[0].x, at.x, 1e-3f);
    EXPECT_NEAR(list.texts()[0].y, at.y, 1e-3f);
    EXPECT_FLOAT_EQ(list.texts()[0].anchorX, 0.5f);
}

TEST_F(WorldPaint, OnlyAnOpaqueFullScreenFirstViewportSparesTheClear) {
    struct Case {
        const char* name;
        Rect viewport;
        float backgroundAlpha;
        bool covers;
    };
    // Both conditions are needed: half a viewport leaves part of the screen unpainted, and a
    // translucent background lets what was there before show through.
    const Case cases[] = {{"whole screen", {0, 0, 1, 1}, 1, true},
                          {"left half", {0, 0, 0.5f, 1}, 1, false},
                          {"translucent background", {0, 0, 1, 1}, 0.5f, false}};
    std::vector<UIDrawItem> noWidgets;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        cam->rect = c.viewport;
        cam->backgroundColor.a = c.backgroundAlpha;
        // The same list serves all three cases, so the flag set by the first must be dropped again
        // when the second is painted.
        PaintFrame(world, noWidgets, kW, kH, painter, list);
        EXPECT_EQ(list.coversScreen(), c.covers);
    }
    list.Clear();
    EXPECT_FALSE(list.coversScreen());
}

TEST(MeshDetails, SidesDifferByTheShapeOnTop) {
    World w;
    w.MakeCurrent();
    struct Case {
        const char* detail;
        size_t parts;
        MeshShape shape;
    };
    // The body is the first part and a known detail adds a second, so the last part tells which
    // shape was put on top. The unknown name "feather" adds nothing and leaves the body as the
    // last part.
    const Case cases[] = {{"", 1, MeshShape::Box},
                          {"spike", 2, MeshShape::Cone},
                          {"crest", 2, MeshShape::Prism},
                          {"ring", 2, MeshShape::Cylinder},
                          {"feather", 1, MeshShape::Box}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.detail);
        auto* m = w.CreateObject("Unit")->AddComponent<MeshRenderer>();
        m->size = {1, 2, 1};
        m->detail = c.detail;
        std::vector<MeshPart> parts;
        m->GetParts(parts);
        ASSERT_EQ(parts.size(), c.parts);
        EXPECT_EQ(parts.back().shape, c.shape);
        // The conversion to std::string compares the text; comparing the bare pointers would only
        // compare addresses.
        if (std::string(c.detail) == "spike" || std::string(c.detail) == "crest") {
            // The body is 2 high and stands on 0, so its top is at y = 2.
            EXPECT_FLOAT_EQ(parts[1].offset.y, 2.0f); // sits on the body's top
        }
    }
}

TEST(FramePainting, CamerasByDepthThenTheirCanvasesThenScreenCanvases) {
    Screen::width = kW;
    Screen::height = kH;
    World w;
    w.MakeCurrent();
    auto addCam = [&](const char* name, float depth, Color bg) {
        auto* c = w.CreateObject(name)->AddComponent<Camera>();
        c->depth = depth;
        c->backgroundColor = bg;
    };
    // Created in the opposite order to their depths, so the test passes only if the cameras are
    // sorted by depth and not painted in order of creation.
    addCam("Second", 1, {0, 0, 1, 1});
    addCam("First", 0, {1, 0, 0, 1});
    std::vector<UIDrawItem> ui(2);
    ui[0].kind = UIDrawItem::Kind::Rect;
    ui[0].screenRect = {0, 0, 100, 100};
    ui[0].color = {0, 1, 0, 1};
    // The copy keeps the kind and the rectangle. Only the item naming a camera belongs to that
    // camera's canvas; it comes second in the vector yet must be painted before the other.
    ui[1] = ui[0];
    ui[1].camera = "First";
    ui[1].color = {1, 1, 0, 1};
    WorldPainter painter;
    DrawList list;
    PaintFrame(w, ui, kW, kH, painter, list);
    int first = FirstPaintOf(list, 255, 0, 0), second = FirstPaintOf(list, 0, 0, 255);
    int firstUi = FirstPaintOf(list, 255, 255, 0), screenUi = FirstPaintOf(list, 0, 255, 0);
    // One check for presence is enough: each following comparison demands a larger index, so none
    // of the later ones can be -1.
    ASSERT_GE(first, 0);
    EXPECT_LT(first, firstUi);
    EXPECT_LT(firstUi, second);
    EXPECT_LT(second, screenUi);
}

} // namespace

namespace {

// Advances the world's clock by whole frames of `dt` seconds and runs the callbacks.
void RunFrames(World& w, int frames, double dt) {
    for (int i = 0; i < frames; ++i) {
        w.Frame(dt);
    }
}

TEST(TrailRibbon, KeepsPointsForItsLifetimeAndSkipsTinyMoves) {
    World w;
    w.MakeCurrent();
    GameObject* o = w.CreateObject("Shot");
    auto* trail = o->AddComponent<TrailRenderer>();
    trail->time = 0.5f;
    trail->minVertexDistance = 0.1f;
    // Each step of 0.2 exceeds the minimum distance of 0.1, so every frame may add a point. The 30
    // frames last 1.5 s, three times the lifetime, so old points must already have expired.
    for (int i = 0; i < 30; ++i) {
        o->transform().SetPosition({float(i) * 0.2f, 0, 0});
        RunFrames(w, 1, 0.05);
    }
    // 0.5 s of 0.05 s frames: about ten points, the oldest no older than the lifetime.
    ASSERT_GE(trail->points().size(), 9u);
    ASSERT_LE(trail->points().size(), 11u);
    double now = w.clock().time();
    // The tiny allowance covers rounding in the clock's running sum of frame times.
    EXPECT_LE(now - trail->points().front().time, 0.5 + 1e-9);
    size_t before = trail->points().size();
    o->transform().SetPosition(o->transform().position() + Vec3{0.01f, 0, 0});
    RunFrames(w, 1, 0.0); // no time passes, the move is below the minimum distance
    EXPECT_EQ(trail->points().size(), before);
    // Switching the object off and on has to empty the trail; the frame that follows then adds the
    // single point expected.
    o->SetActive(false);
    o->SetActive(true);
    RunFrames(w, 1, 0.05);
    EXPECT_EQ(trail->points().size(), 1u) << "a reused trail must not draw a streak from its last life";
}

TEST(ParticleBurstEffect, ParticlesLiveTheirLifetimeAndBurstsRepeat) {
    World w;
    w.MakeCurrent();
    GameObject* o = w.CreateObject("Sparks");
    auto* p = o->AddComponent<ParticleBurst>();
    // The particles are there as soon as the component is added, before any frame has run. Their
    // number is compared with a default object's count, so changing the default does not break the
    // test.
    EXPECT_EQ(p->particles().size(), size_t(ParticleBurst().count)) << "plays on awake by default";
    // Stopping first and changing the settings before Play makes the next burst use them; the
    // count of 12 below shows that no particles of the first burst remain.
    p->Stop();
    p->count = 12;
    p->lifetime = 0.3f;
    p->repeatEvery = 0;
    p->Play();
    EXPECT_EQ(p->particles().size(), 12u);
    for (const auto& q : p->particles()) {
        EXPECT_GT(q.velocity.y, 0) << "bursts open upwards";
    }
    // Ten frames last 0.5 s, longer than the 0.3 s lifetime, and with repeatEvery at 0 no further
    // burst follows.
    RunFrames(w, 10, 0.05);
    EXPECT_FALSE(p->isPlaying());
    p->repeatEvery = 0.2f;
    p->Play();
    RunFrames(w, 20, 0.05); // a second at bursts every 0.2 s, each living 0.3 s: one or two bursts alive
    EXPECT_GE(p->particles().size(), 12u);
    // A lifetime of 0.3 s spans at most two bursts set 0.2 s apart, so at most 2 * 12 particles
    // are alive.
    EXPECT_LE(p->particles().size(), 24u);
}

} // namespace

namespace {

// A widget showing a camera's live picture paints that camera's view into its own rectangle, between the
// widgets drawn before and after it, and leaves the camera's own viewport as it was.
TEST_F(WorldPaint, ACameraTextureShowsThatCamerasViewInTheWidget) {
    cam->rect = {0, 0, 1, 1};
    cam->backgroundColor = {0, 0, 0, 1};
    GameObject* pipObj = world.CreateObject("Pip");
    Camera* pip = pipObj->AddComponent<Camera>();
    pip->rect = {0.8f, 0.8f, 0.2f, 0.2f};
    pip->depth = 1;
    // This colour marks what the second camera clears; the main camera clears to black, so the two
    // cannot be confused.
    pip->backgroundColor = {0.2f, 0.4f, 0.6f, 1};
    std::vector<UIDrawItem> ui(3);
    ui[0].kind = ui[1].kind = ui[2].kind = UIDrawItem::Kind::Image;
    ui[0].screenRect = {100, 100, 400, 200};
    ui[0].color = {1, 0, 0, 1};
    ui[1].screenRect = {150, 120, 240, 135};
    // The sprite's prefix asks for a live view and the rest is the name of the camera's object.
    // The items before and after it, red and green, mark its place in the drawing order.
    ui[1].sprite = "camera:Pip";
    ui[2].screenRect = {160, 130, 20, 20};
    ui[2].color = {0, 1, 0, 1};
    PaintFrame(world, ui, kW, kH, painter, list);
    // The pip camera paints twice: its own viewport, then the widget's rectangle.
    int clears = 0;
    bool inWidget = false;
    for (const DrawCommand& c : list.commands()) {
        // The size identifies the widget's clip: the second camera's own viewport is about 273 by
        // 154 pixels.
        if (c.kind == DrawCommand::Kind::Clip && c.clipOn && c.clip.width == 240 && c.clip.height == 135) {
            inWidget = true;
            EXPECT_FLOAT_EQ(c.clip.x, 150);
            EXPECT_FLOAT_EQ(c.clip.y, kH - 120 - 135); // the list's origin is the top left
        }
        // Counts commands and not rectangles, because one clear may be split into many narrow
        // columns within a single run.
        if (c.kind == DrawCommand::Kind::Rects && c.b == ToByte(0.6f)) {
            ++clears;
        }
    }
    EXPECT_TRUE(inWidget);
    EXPECT_EQ(clears, 2);
    const int red = FirstPaintOf(list, 255, 0, 0), green = FirstPaintOf(list, 0, 255, 0);
    const auto all = PaintedColours(list);
    int widgetClear = -1;
    // Runs to the end without stopping so that the last match wins. FirstPaintOf would find the
    // clear of the camera's own viewport, which is painted before the screen widgets.
    for (size_t i = 0; i < all.size(); ++i) {
        if (all[i] == std::array<uint8_t, 3>{ToByte(0.2f), ToByte(0.4f), ToByte(0.6f)}) {
            widgetClear = int(i); // the last clear is the widget's
        }
    }
    EXPECT_LT(red, widgetClear);
    EXPECT_LT(widgetClear, green);
    // Painting into the widget must not leave the camera with the widget's rectangle, or its own
    // viewport would be misplaced in the next frame.
    EXPECT_FLOAT_EQ(pip->rect.x, 0.8f);
    EXPECT_FLOAT_EQ(pip->rect.width, 0.2f);
}

} // namespace
