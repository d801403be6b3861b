// Object pools: reuse, growth, returns, and lives that must not leak into each other.
#include <gtest/gtest.h>

#include "platform/engine/engine.h"
#include "presentation/object_pool.h"

using namespace engine;
using ZORV::ObjectPoolManager;

namespace {

// Counts its own activations, because a reused instance comes back at the same address and the
// pointer alone cannot show that a new life began.
class Life : public Component {
    ZORV_COMPONENT(Life)
public:
    int enables = 0;
    int hp = 100;
    void OnEnable() override { ++enables; }
};

struct PoolTest : ::testing::Test {
    PoolTest() {
        tpl = eng.world().CreateTemplate("Creep");
        tpl->AddComponent<Life>();
        ObjectPoolManager::Init();
    }
    // Each frame is 0.02 s of game time, so Frames(60) covers 1.2 s.
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            eng.Frame(0.02);
        }
    }
    Engine eng;
    GameObject* tpl;
};

} // namespace

TEST_F(PoolTest, ThreeSpawnsWithoutAPoolMakeTwoThenAThird) {
    GameObject* a = ObjectPoolManager::Spawn(tpl, {1, 0, 0}, Quat::Identity());
    ASSERT_NE(a, nullptr);
    // The first spawn made this pool by itself: one copy was handed out and one stays idle, hence
    // the single inactive entry below.
    auto& pool = ObjectPoolManager::instance->poolList.at(0);
    EXPECT_EQ(pool.inactiveList.size(), 1u);
    GameObject* b = ObjectPoolManager::Spawn(tpl, {2, 0, 0}, Quat::Identity());
    EXPECT_TRUE(pool.inactiveList.empty());
    // Both first copies are in use here, so the pool has to grow to serve this call.
    GameObject* c = ObjectPoolManager::Spawn(tpl, {3, 0, 0}, Quat::Identity());
    EXPECT_EQ(pool.activeList.size(), 3u);
    EXPECT_TRUE(a != b && b != c && a != c);
    EXPECT_TRUE(a->activeInHierarchy() && c->activeInHierarchy());
    EXPECT_EQ(c->transform().position(), (Vec3{3, 0, 0}));
}

TEST_F(PoolTest, ReturnedAndTakenAgainIsANewLife) {
    GameObject* a = ObjectPoolManager::Spawn(tpl, {1, 0, 0}, Quat::Identity());
    ObjectPoolManager::Spawn(tpl); // takes the pool's other idle copy
    // Both handles are taken before the return, since they must belong to the life that is about
    // to end.
    ObjectRef oldLife = a->ref();
    Ref<Life> oldComp(a->GetComponent<Life>());
    int enables = a->GetComponent<Life>()->enables;
    ObjectPoolManager::Unspawn(a);
    EXPECT_FALSE(a->activeInHierarchy());
    EXPECT_EQ(a->parent(), &ObjectPoolManager::instance->gameObject());
    GameObject* b = ObjectPoolManager::Spawn(tpl, {7, 0, 0}, Quat::Identity());
    ASSERT_EQ(b, a) << "the idle instance is reused";
    EXPECT_EQ(b->parent(), nullptr);
    EXPECT_EQ(b->transform().position(), (Vec3{7, 0, 0}));
    // Measured against the count read before the return, so activations during the pool's own
    // set-up do not matter.
    EXPECT_EQ(b->GetComponent<Life>()->enables, enables + 1);
    EXPECT_FALSE(oldLife) << "a handle to the previous life reads null";
    EXPECT_FALSE(oldComp);
}

TEST_F(PoolTest, ReturningTwiceDoesNothingTheSecondTime) {
    GameObject* a = ObjectPoolManager::Spawn(tpl);
    ObjectPoolManager::Unspawn(a);
    ObjectPoolManager::Unspawn(a);
    // Gives a destruction wrongly caused by the second return a frame to take effect before the
    // checks.
    Frames(1);
    auto& pool = ObjectPoolManager::instance->poolList.at(0);
    EXPECT_FALSE(a->destroyed()) << "an idle instance is left alone";
    // The returned instance and the spare make two; listing the instance twice would make three.
    EXPECT_EQ(pool.inactiveList.size(), 2u);
    EXPECT_TRUE(pool.activeList.empty());
}

TEST_F(PoolTest, DelayedReturnOfAnEarlierLifeIsDropped) {
    GameObject* a = ObjectPoolManager::Spawn(tpl);
    ObjectPoolManager::Unspawn(a, 1.0f);
    ObjectPoolManager::Unspawn(a); // returned early, e.g. killed
    ObjectPoolManager::Spawn(tpl); // the pool's other idle copy comes first
    GameObject* again = ObjectPoolManager::Spawn(tpl);
    ASSERT_EQ(again, a);
    // 60 frames are 1.2 s, beyond the 1.0 s delay asked for in the first life.
    Frames(60); // past the delay
    EXPECT_TRUE(a->activeInHierarchy()) << "the new life must not vanish";
}

TEST_F(PoolTest, ActiveDurationReturnsTheInstance) {
    GameObject* a = ObjectPoolManager::Spawn(tpl, {}, Quat::Identity(), 0.5f);
    // 20 frames are 0.4 s, still inside the 0.5 s duration; the next 10 bring it to 0.6 s.
    Frames(20);
    EXPECT_TRUE(a->activeInHierarchy());
    Frames(10);
    EXPECT_FALSE(a->activeInHierarchy());
}

TEST_F(PoolTest, UnspawningWhatNoPoolMadeDestroysIt) {
    GameObject* loose = eng.world().CreateObject("loose");
    ObjectRef r = loose->ref();
    ObjectPoolManager::Unspawn(loose);
    // The handle reads null straight after the call, with no frame in between.
    EXPECT_FALSE(r);
}

TEST_F(PoolTest, NewTopsUpToCountWithinTheCap) {
    ObjectPoolManager::New(tpl, 5);
    auto& pool = ObjectPoolManager::instance->poolList.at(0);
    EXPECT_EQ(pool.inactiveList.size(), 5u);
    // Five are idle already, so asking for three neither adds nor removes any.
    ObjectPoolManager::New(tpl, 3);
    EXPECT_EQ(pool.inactiveList.size(), 5u);
    // With five held and a cap of six there is room for one more, yet a request for ten is turned
    // down whole and not filled up to six.
    pool.cap = 6;
    ObjectPoolManager::New(tpl, 10);
    EXPECT_EQ(pool.inactiveList.size(), 5u) << "a count over the cap adds nothing";
}

TEST_F(PoolTest, NullTemplateSpawnsNothing) {
    EXPECT_EQ(ObjectPoolManager::Spawn(static_cast<GameObject*>(nullptr)), nullptr);
}

TEST_F(PoolTest, ManagerOfAReloadedSceneTakesThePlace) {
    Ref<ObjectPoolManager> first(ObjectPoolManager::instance.get());
    eng.world().ClearScene();
    // The flush completes the removal, after which the static instance must read null and Init can
    // put a new manager in its place.
    eng.world().FlushDestroyed();
    EXPECT_FALSE(ObjectPoolManager::instance);
    ObjectPoolManager::Init();
    EXPECT_TRUE(ObjectPoolManager::instance);
    // The old handle stays null even though a new manager now exists: it follows the object, not
    // the role.
    EXPECT_FALSE(first);
}
