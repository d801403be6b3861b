// Object lifecycle, searches and handles of the engine's world.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/engine.h"

using namespace engine;

namespace {

// Drives a world frame by frame and checks which callbacks components get, when objects and
// handles stop being valid, and how objects are found, ordered, placed and copied. Probe
// components write each callback to the log that this pointer names, and a test compares that log
// with the expected order. WorldTest points it at its own log for the length of a test; at other
// times it is null and probes record nothing. Work that happens inside a pass, such as destroying
// or adding, is done from a probe's onUpdate function.
std::vector<std::string>* g_log = nullptr;

// Records every callback as "name:Callback".
class Probe : public Component {
    ZORV_COMPONENT(Probe)
public:
    std::string tag;
    // Runs inside Update, after the call has been counted and logged, so a test can change the
    // world in the middle of an update pass.
    std::function<void(Probe&)> onUpdate;
    int updates = 0;
    void Note(const char* what) {
        if (g_log) {
            g_log->push_back(tag + ":" + what);
        }
    }
    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void FixedUpdate() override { Note("FixedUpdate"); }
    void Update() override {
        ++updates;
        Note("Update");
        if (onUpdate) {
            onUpdate(*this);
        }
    }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }
};

class WorldTest : public ::testing::Test {
protected:
    void SetUp() override { g_log = &log; }
    // Members are destroyed in reverse order, so the log goes before the engine. Clearing the
    // pointer first keeps a probe that is called while the engine shuts down from writing to a
    // dead vector.
    void TearDown() override { g_log = nullptr; }
    // The tag is set after AddComponent returns. On an active object Awake and OnEnable have
    // already run by then and are logged without it.
    Probe* Add(GameObject* o, const std::string& tag) {
        auto* p = o->AddComponent<Probe>();
        p->tag = tag;
        return p;
    }
    Engine eng;
    // Has to stay below the engine: members are initialised in the order of their declaration, and
    // this one refers into it.
    World& w = eng.world();
    std::vector<std::string> log;
};

} // namespace

TEST_F(WorldTest, CallbackOrderOfANewComponent) {
    GameObject* o = w.CreateObject("a");
    Probe* p = o->AddComponent<Probe>();
    p->tag = "a";
    log.clear(); // Awake and OnEnable ran inside AddComponent, before the tag was set
    // 1/50 s frames: exactly one physics step each.
    w.Frame(0.02);
    w.Frame(0.02);
    // Start comes once, before the first physics step, and the second frame goes straight to
    // FixedUpdate and Update.
    std::vector<std::string> want = {"a:Start", "a:FixedUpdate", "a:Update", "a:FixedUpdate", "a:Update"};
    EXPECT_EQ(log, want);
}

// Adding a component under an inactive parent calls nothing, which is why the tag is already in
// place when Awake runs on activation. The child's own active flag stays true throughout; only its
// state in the hierarchy follows the parent.
TEST_F(WorldTest, AwakeWaitsUntilTheObjectIsActive) {
    GameObject* parent = w.CreateObject("p");
    parent->SetActive(false);
    GameObject* child = w.CreateObject("c", parent);
    Add(child, "c");
    EXPECT_TRUE(log.empty());
    parent->SetActive(true);
    std::vector<std::string> want = {"c:Awake", "c:OnEnable"};
    EXPECT_EQ(log, want);
    parent->SetActive(false);
    EXPECT_EQ(log.back(), "c:OnDisable");
    EXPECT_FALSE(child->activeInHierarchy());
    EXPECT_TRUE(child->activeSelf());
}

TEST_F(WorldTest, UpdatesRunInCreationOrderAndSurviveReenable) {
    GameObject* o = w.CreateObject("o");
    Probe* a = Add(o, "a");
    Add(o, "b");
    Add(o, "c");
    // Gets the Start calls out of the way. Frames of 1 ms are also too short to reach a physics
    // step here, so only Update shows up in the log.
    w.Frame(0.001);
    // Switching "a" off and on again must not move it behind "b" and "c" in the update order.
    a->SetEnabled(false);
    a->SetEnabled(true);
    log.clear();
    w.Frame(0.001);
    std::vector<std::string> want = {"a:Update", "b:Update", "c:Update"};
    EXPECT_EQ(log, want);
}

TEST_F(WorldTest, ComponentCreatedDuringUpdateStartsNextFrame) {
    GameObject* o = w.CreateObject("o");
    Probe* a = Add(o, "a");
    bool made = false;
    // The flag makes this happen once; without it every frame would add another probe.
    a->onUpdate = [&](Probe& self) {
        if (!made) {
            made = true;
            auto* b = self.gameObject().AddComponent<Probe>();
            b->tag = "b";
        }
    };
    w.Frame(0.001);
    auto* b = o->GetComponents<Probe>().at(1);
    EXPECT_EQ(b->updates, 0) << "not updated in the pass that made it";
    EXPECT_EQ(log.back(), "b:Start") << "started before the frame ends, ready for the next pass";
    log.clear();
    w.Frame(0.001);
    std::vector<std::string> want = {"a:Update", "b:Update"};
    EXPECT_EQ(log, want);
}

// The first object was created first, so its probe updates first and removes the second object
// before that one's turn in the same pass. Both kinds of handle read null after the frame, the
// disable and destroy callbacks have still run, and one living object remains.
TEST_F(WorldTest, DestroyedDuringUpdateGetsNoMoreCallbacksAndReadsNull) {
    GameObject* o1 = w.CreateObject("first");
    GameObject* o2 = w.CreateObject("second");
    Probe* a = Add(o1, "a");
    Probe* b = Add(o2, "b");
    ObjectRef r2 = o2->ref();
    Ref<Probe> rb(b);
    a->onUpdate = [&](Probe&) { w.Destroy(o2); };
    w.Frame(0.001);
    EXPECT_FALSE(r2);
    EXPECT_FALSE(rb);
    EXPECT_EQ(std::count(log.begin(), log.end(), "b:Update"), 0);
    EXPECT_NE(std::find(log.begin(), log.end(), "b:OnDisable"), log.end());
    EXPECT_NE(std::find(log.begin(), log.end(), "b:OnDestroy"), log.end());
    EXPECT_EQ(w.FindObject("second"), nullptr);
    EXPECT_EQ(w.AliveObjectCount(), 1u);
}

TEST_F(WorldTest, DisabledDuringUpdateSkipsItsUpdateThatFrame) {
    GameObject* o = w.CreateObject("o");
    Probe* a = Add(o, "a");
    Probe* b = Add(o, "b");
    // Lets both probes start and update once, so the count taken below comes from a running
    // component.
    w.Frame(0.001);
    a->onUpdate = [&](Probe&) { b->SetEnabled(false); };
    int before = b->updates;
    w.Frame(0.001);
    EXPECT_EQ(b->updates, before);
}

TEST_F(WorldTest, HandleToAReusedSlotReadsNull) {
    GameObject* o = w.CreateObject("old");
    ObjectRef stale = o->ref();
    w.Destroy(o);
    // Destroy alone is not relied on to free the slot; a frame passes before the next object is
    // made.
    w.Frame(0.001);
    GameObject* n = w.CreateObject("new");
    // The slot is reused, but the generation differs.
    EXPECT_EQ(n->id().index, stale.id().index);
    EXPECT_FALSE(stale);
    EXPECT_EQ(stale.get(), nullptr);
}

// The handles outlive the engine they came from. Both worlds put their first object in the same
// slot, so a generation that began anew with each world would make the old handles point at the
// new object.
TEST(WorldHandles, HandleFromAnEarlierWorldReadsNullInTheNext) {
    ObjectRef stale;
    Ref<Probe> staleComp;
    {
        Engine first;
        GameObject* o = first.world().CreateObject("first");
        stale = o->ref();
        staleComp = Ref<Probe>(o->AddComponent<Probe>());
    }
    Engine second;
    GameObject* o = second.world().CreateObject("second");
    o->AddComponent<Probe>();
    // Same slot index in a fresh world: only the generation tells them apart.
    ASSERT_EQ(o->id().index, stale.id().index);
    EXPECT_EQ(stale.get(), nullptr);
    EXPECT_EQ(staleComp.get(), nullptr);
}

// The object and its component keep their addresses, but handles taken before Renew read null and
// those taken afterwards work. This lets a pooled object come back as a new one without reaching
// those who still hold the old.
TEST_F(WorldTest, RenewedObjectLeavesOldHandlesBehind) {
    GameObject* o = w.CreateObject("pooled");
    Probe* p = Add(o, "p");
    ObjectRef oldObj = o->ref();
    Ref<Probe> oldComp(p);
    o->SetActive(false);
    w.Renew(o);
    o->SetActive(true);
    EXPECT_FALSE(oldObj);
    EXPECT_FALSE(oldComp);
    EXPECT_EQ(ObjectRef(o).get(), o);
    EXPECT_EQ(Ref<Probe>(p).get(), p);
}

// The first part of a world path may match an object at any depth, and each further part must be a
// direct child of the one before. A search from an object starts at its direct children, so
// "Canvas_HUD" is not found from two levels up.
TEST_F(WorldTest, FindsByNameAndPathIncludingInactive) {
    GameObject* zorv = w.CreateObject("ZORV");
    GameObject* ui = w.CreateObject("UI", zorv);
    GameObject* cam = w.CreateObject("UICamera_Screen", ui);
    GameObject* hud = w.CreateObject("Canvas_HUD", cam);
    GameObject* money = w.CreateObject("money", hud);
    GameObject* text = w.CreateObject("Text", money);
    money->SetActive(false);
    GameObject* other = w.CreateObject("money"); // a later root with the same name

    struct Case {
        const char* path;
        GameObject* want;
    } cases[] = {
        {"ZORV/UI/UICamera_Screen/Canvas_HUD/money", money},
        {"UI/UICamera_Screen/Canvas_HUD/money/Text", text}, // the first part need not be a root
        {"Canvas_HUD/money", money},
        {"money/Text", text},
        {"ZORV/UI/Missing", nullptr},
        {"UI/money", nullptr}, // not a direct child
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(w.FindPath(c.path), c.want);
    }
    // Scene order goes through the whole tree of the first root before it reaches the later root
    // named "money".
    EXPECT_EQ(w.FindObject("money"), money) << "first in scene order, though inactive";
    EXPECT_EQ(money->Find("Text"), text);
    EXPECT_EQ(zorv->Find("UI/UICamera_Screen/Canvas_HUD"), hud);
    EXPECT_EQ(zorv->Find("Canvas_HUD"), nullptr) << "relative paths take direct children only";
    EXPECT_NE(other, money);
}

TEST_F(WorldTest, FindAllKeepsSceneOrderAndSkipsInactiveUnlessAsked) {
    GameObject* a = w.CreateObject("a");
    GameObject* b = w.CreateObject("b");
    GameObject* a1 = w.CreateObject("a1", a);
    // The probes are added in the order b, a1, a, so the expected a, a1 can only come from the
    // scene tree and not from the order of creation.
    Add(b, "b");
    Add(a1, "a1");
    Add(a, "a");
    b->SetActive(false);
    std::vector<std::string> tags;
    for (Probe* p : w.FindAll<Probe>()) {
        tags.push_back(p->tag);
    }
    EXPECT_EQ(tags, (std::vector<std::string>{"a", "a1"}));
    EXPECT_EQ(w.FindAll<Probe>(true).size(), 3u);
}

// The order goes from a, b, c to c, a, b and then to c, b, a.
TEST_F(WorldTest, SiblingOrderIsSettable) {
    GameObject* p = w.CreateObject("p");
    GameObject* a = w.CreateObject("a", p);
    GameObject* b = w.CreateObject("b", p);
    GameObject* c = w.CreateObject("c", p);
    c->SetAsFirstSibling();
    a->SetAsLastSibling();
    EXPECT_EQ(p->children(), (std::vector<GameObject*>{c, b, a}));
    EXPECT_EQ(b->siblingIndex(), 1);
}

// The child's offset (0, 0, 1) is doubled by the parent's scale, turned by 90 degrees about the up
// axis into (2, 0, 0) and moved by 10, which gives x = 12. Its y scale is 3 * 2 = 6.
TEST_F(WorldTest, WorldTransformFollowsParents) {
    GameObject* p = w.CreateObject("p");
    GameObject* c = w.CreateObject("c", p);
    p->transform().SetLocalScale({2, 2, 2});
    p->transform().SetLocalRotation(Quat::AngleAxis(90, Vec3::Up()));
    p->transform().SetLocalPosition({10, 0, 0});
    c->transform().SetLocalPosition({0, 0, 1});
    c->transform().SetLocalScale({1, 3, 1});
    Vec3 pos = c->transform().position();
    EXPECT_NEAR(pos.x, 12, 1e-4);
    EXPECT_NEAR(pos.z, 0, 1e-4);
    Vec3 s = c->transform().lossyScale();
    EXPECT_NEAR(s.y, 6, 1e-5);
    // Keeping the world placement while moving under a new parent.
    c->SetParent(nullptr, true);
    EXPECT_NEAR(c->transform().position().x, 12, 1e-4);
    EXPECT_NEAR(c->transform().localScale().y, 6, 1e-4);
}

// A reference to an object inside the template must lead to the matching object inside the copy,
// while one that points outside it stays as it is. Otherwise every copy would share the template's
// muzzle.
TEST_F(WorldTest, InstantiateCopiesAndRedirectsInnerReferences) {
    struct Holder : public Component {
        ZORV_COMPONENT(Holder)
    public:
        ObjectRef muzzle;
        ObjectRef outside;
        int hp = 5;
        // Presents the fields by name to a visitor, the two references as well as the plain
        // number.
        void VisitFields(FieldVisitor& v) override {
            v.Field("muzzle", muzzle);
            v.Field("outside", outside);
            v.Field("hp", hp);
        }
    };
    GameObject* outsider = w.CreateObject("outsider");
    GameObject* tpl = w.CreateTemplate("Tower");
    GameObject* muzzle = w.CreateObject("Muzzle", tpl);
    auto* h = tpl->AddComponent<Holder>();
    h->muzzle = muzzle;
    h->outside = outsider;
    // Differs from the default of 5, so finding 9 in the copy shows that the value was carried
    // over.
    h->hp = 9;
    EXPECT_FALSE(tpl->activeInHierarchy());
    EXPECT_EQ(w.FindObject("Tower"), nullptr) << "templates stay out of scene searches";

    GameObject* copy = w.Instantiate(*tpl, {1, 2, 3}, Quat::Identity());
    auto* hc = copy->GetComponent<Holder>();
    ASSERT_NE(hc, nullptr);
    // The template itself is inactive in the hierarchy, but a copy made from it is live at once.
    EXPECT_TRUE(copy->activeInHierarchy());
    EXPECT_EQ(hc->hp, 9);
    EXPECT_EQ(hc->muzzle.get(), copy->Find("Muzzle"));
    EXPECT_EQ(hc->outside.get(), outsider);
    EXPECT_EQ(copy->transform().position(), (Vec3{1, 2, 3}));
}
