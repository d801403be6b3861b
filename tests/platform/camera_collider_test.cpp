// Camera projection and colliders moving with their objects through the physics queries.
#include <gtest/gtest.h>

#include "platform/render/camera.h"
#include "platform/physics/collider.h"
#include "platform/engine/engine.h"
#include "platform/physics/queries.h"

using namespace engine;

namespace {
// Each test gets its own engine and world, so Camera::main can only find cameras that the test
// itself made.
struct CameraTest : ::testing::Test {
    Engine eng;
    Camera* MakeCamera(Vec3 pos, Quat rot, Rect viewport = {}) {
        GameObject* o = eng.world().CreateObject("cam");
        o->transform().SetPosition(pos);
        o->transform().SetRotation(rot);
        auto* c = o->AddComponent<Camera>();
        c->rect = viewport;
        return c;
    }
};
} // namespace

TEST_F(CameraTest, ScreenPointAndRayAgree) {
    struct Case {
        const char* name;
        Rect viewport;
        float fov;
    } cases[] = {{"full screen", {0, 0, 1, 1}, 60}, {"corner picture", {0.7f, 0.7f, 0.3f, 0.3f}, 40}};
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        Camera* cam = MakeCamera({0, 20, -15}, Quat::Euler(50, 10, 0), c.viewport);
        cam->fieldOfView = c.fov;
        for (Vec3 p : {Vec3{0, 0, 0}, Vec3{4, 1, 3}, Vec3{-6, 0, 8}}) {
            Vec3 s = cam->WorldToScreenPoint(p);
            EXPECT_TRUE(cam->pixelRect().Contains({s.x, s.y}));
            Ray r = cam->ScreenPointToRay({s.x, s.y});
            // The point lies on the ray through its own screen position.
            Vec3 onRay = r.GetPoint(Dot(p - r.origin, r.direction));
            EXPECT_LT(Distance(onRay, p), 1e-3f);
            // The whole result goes back in, including z: x and y alone fix a ray, not a point on
            // it.
            Vec3 back = cam->ScreenToWorldPoint(s);
            EXPECT_LT(Distance(back, p), 1e-3f);
        }
        eng.world().Destroy(&cam->gameObject());
        // Destroy is completed by the flush, so the first case's camera is gone before the second
        // case makes its own.
        eng.world().FlushDestroyed();
    }
}

TEST_F(CameraTest, CentreOfTheViewportLooksForward) {
    Camera* cam = MakeCamera({1, 2, 3}, Quat::Euler(30, 45, 0));
    Ray r = cam->ScreenPointToRay({Screen::width / 2.0f, Screen::height / 2.0f});
    Vec3 f = cam->transform().forward();
    EXPECT_LT(Distance(r.direction, f), 1e-5f);
    EXPECT_EQ(Camera::main(), cam);
}

TEST_F(CameraTest, MainPrefersTheMarkedCamera) {
    MakeCamera({}, Quat::Identity());
    Camera* marked = MakeCamera({}, Quat::Identity());
    // The mark goes on the camera made second, so simply taking the first one found would fail
    // here.
    marked->isMain = true;
    EXPECT_EQ(Camera::main(), marked);
    marked->gameObject().SetActive(false);
    // The mark is still set at this point; being inactive must be enough to lose the role.
    EXPECT_NE(Camera::main(), marked);
}

TEST(Colliders, QueriesFollowMovesActivationAndLayers) {
    Engine eng;
    World& w = eng.world();
    GameObject* creep = w.CreateObject("creep");
    creep->SetLayer(27);
    creep->AddComponent<SphereCollider>()->radius = 0.5f;
    GameObject* ground = w.CreateObject("ground");
    ground->SetLayer(31);
    ground->AddComponent<BoxCollider>()->size = {100, 1, 100};
    // The box is 1 high and centred at -0.5, so its top face lies at y = 0.
    ground->transform().SetPosition({0, -0.5f, 0});

    const uint32_t creeps = 1u << 27, terrain = 1u << 31;
    EXPECT_EQ(Physics::OverlapSphere({0, 0, 0}, 1, creeps).size(), 1u);
    creep->transform().SetPosition({10, 0, 0});
    EXPECT_TRUE(Physics::OverlapSphere({0, 0, 0}, 1, creeps).empty()) << "the collider moved with its object";
    EXPECT_EQ(Physics::OverlapSphere({10, 0, 0}, 1, creeps).size(), 1u);

    Hit hit;
    ASSERT_TRUE(Physics::Raycast({10, 10, 0}, {0, -1, 0}, 100, creeps | terrain, &hit));
    EXPECT_EQ(hit.object, creep);
    // The creep's centre is at y = 0 with radius 0.5, so a ray from above meets it at 0.5. With
    // the creep's layer masked out, the same ray goes on to the ground, 10 units down.
    EXPECT_NEAR(hit.point.y, 0.5f, 1e-4);
    ASSERT_TRUE(Physics::Raycast({10, 10, 0}, {0, -1, 0}, 100, terrain, &hit));
    EXPECT_EQ(hit.object, ground);
    EXPECT_NEAR(hit.distance, 10.0f, 1e-4);
    // This line is at height 2.5 when it passes over the creep, so it misses it and is blocked
    // only by ending on the ground's top face. The next line stays at height 5 and touches neither
    // shape.
    EXPECT_TRUE(Physics::Linecast({10, 5, -5}, {10, 0, 5}, creeps | terrain));
    EXPECT_FALSE(Physics::Linecast({10, 5, -5}, {10, 5, 5}, creeps | terrain));

    // A parent's move carries its child's collider along.
    GameObject* carrier = w.CreateObject("carrier");
    // The creep keeps its world position (10, 0, 0) when parented, so moving the carrier 20 along
    // z must bring it to (10, 0, 20).
    creep->SetParent(carrier, true);
    carrier->transform().SetPosition({0, 0, 20});
    EXPECT_EQ(Physics::OverlapSphere({10, 0, 20}, 1, creeps).size(), 1u);

    creep->SetActive(false);
    EXPECT_TRUE(Physics::OverlapSphere({10, 0, 20}, 1, creeps).empty());
    creep->SetActive(true);
    EXPECT_EQ(Physics::OverlapSphere({10, 0, 20}, 1, creeps).size(), 1u);
    creep->SetLayer(26);
    // The query still asks for layer 27 only, so a move to layer 26 hides the creep at once.
    EXPECT_TRUE(Physics::OverlapSphere({10, 0, 20}, 1, creeps).empty());
    w.Destroy(creep);
    // The ground also lies within reach of this sphere, so its layer is taken out of the mask. A
    // destroyed object must vanish from queries straight away, before the next frame as well as
    // after it.
    EXPECT_TRUE(Physics::OverlapSphere({10, 0, 20}, 1, ~0u & ~terrain).empty());
    eng.Frame();
    EXPECT_TRUE(Physics::OverlapSphere({10, 0, 20}, 1, ~0u & ~terrain).empty());
}

TEST(Maths, EulerRoundTripAndYaw) {
    struct Case {
        Vec3 e;
    } cases[] = {{{0, 0, 0}}, {{30, 45, 10}}, {{10, 300, 0}}, {{80, 200, 350}}};
    for (auto& c : cases) {
        Quat q = Quat::Euler(c.e);
        Quat back = Quat::Euler(q.EulerAngles());
        for (Vec3 v : {Vec3{1, 0, 0}, Vec3{0, 1, 0}, Vec3{0, 0, 1}}) {
            // Rotated axes are compared instead of angles or quaternion parts, because different
            // Euler triples, and both q and -q, describe the same rotation.
            EXPECT_LT(Distance(q * v, back * v), 1e-4f);
        }
    }
    // Yaw is reported as 300, not -60. Zero yaw faces +z, so looking along +x is 90.
    EXPECT_NEAR(Quat::Euler(0, 300, 0).Yaw(), 300, 1e-3);
    EXPECT_NEAR(Quat::LookRotation({1, 0, 0}).Yaw(), 90, 1e-3);
    Quat look = Quat::LookRotation({0.3f, -0.5f, 0.8f});
    EXPECT_LT(Distance(look * Vec3::Forward(), Vec3{0.3f, -0.5f, 0.8f}.Normalized()), 1e-5f);
}
