// Scene and prefab files: building, repairing bad data, references, reloads and determinism.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/physics/collider.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/singleton.h"

using namespace engine;

namespace {

// Feeds JSON text to the engine's loader and checks the world it builds, the faults it reports and
// whether runs repeat. VisitFields ties the names used in the data to members, and the fixture
// registers the component kinds so the loader can create them by name. Tests then look objects up
// by name or path and compare their fields, while Capture collects the log messages that bad data
// should cause. Later tests reload a scene, compare state hashes between runs, and load broken or
// extremely deep text.
struct Level {
    int hp = 10;
    float speed = 1;
    void VisitFields(FieldVisitor& v) {
        v.Field("hp", hp);
        v.Field("speed", speed);
    }
};

// Covers a range of field shapes: numbers, flag, text, vector, colour, object reference, list of
// structs and list of ints. The defaults differ from what the scenes set, so a field that was not
// loaded is noticed.
class Mover : public Component {
    ZORV_COMPONENT(Mover)
public:
    float speed = 1;
    int count = 3;
    bool loop = false;
    std::string label = "x";
    Vec3 dir{1, 0, 0};
    Color tint;
    ObjectRef target;
    std::vector<Level> levels;
    std::vector<int> ids;
    // These strings are the keys in the scene text and also appear in messages such as
    // "Mover.speed", so renaming one breaks both the data and the checks on the log.
    void VisitFields(FieldVisitor& v) override {
        v.Field("speed", speed);
        v.Field("count", count);
        v.Field("loop", loop);
        v.Field("label", label);
        v.Field("dir", dir);
        v.Field("tint", tint);
        v.Field("target", target);
        v.Field("levels", levels);
        v.Field("ids", ids);
    }
    // Wanders by the engine's generator, so runs differ unless the seed is the same.
    void FixedUpdate() override {
        // Braces evaluate their elements left to right, so x always draws before z and the same
        // seed gives the same path.
        Vec3 jitter{Rand().Range(-1.0f, 1.0f), 0, Rand().Range(-1.0f, 1.0f)};
        transform().Translate((dir * speed + jitter) * float(Time::deltaTime()));
    }
};

// A component with a field named like the key that names a component's kind.
class Kind : public Component {
    ZORV_COMPONENT(Kind)
public:
    int type = 0;
    void VisitFields(FieldVisitor& v) override { v.Field("type", type); }
};

class Manager : public Component {
    ZORV_COMPONENT(Manager)
public:
    // Shared by every engine in the process. Awake claims it and OnDestroy releases it, so after a
    // reload it must point to the new scene's object.
    static inline Singleton<Manager> instance;
    static inline int awakes = 0; // a static: survives reloads
    int perScene = 0;
    void Awake() override {
        ++awakes;
        instance.Claim(this);
    }
    void OnDestroy() override { instance.Release(this); }
};

// Hooks the log for as long as it lives, keeping warnings and worse. The sink holds this object's
// address, so it must not be moved or copied while hooked. The destructor clears the sink instead
// of putting an earlier one back, so use one at a time.
struct Capture {
    std::vector<std::string> lines;
    static void Sink(LogLevel l, std::string_view t, void* self) {
        if (l >= LogLevel::Warning) {
            // Stores its own copy of the text, since the view need not outlive the call.
            static_cast<Capture*>(self)->lines.emplace_back(t);
        }
    }
    Capture() { SetLogSink(&Sink, this); }
    ~Capture() { SetLogSink(nullptr, nullptr); }
    bool Has(const std::string& part) const {
        for (auto& l : lines) {
            if (l.find(part) != std::string::npos) {
                return true;
            }
        }
        return false;
    }
};

class SceneTest : public ::testing::Test {
protected:
    // Kinds are registered per engine, so a test that creates its own Engine has to repeat the
    // ones it needs. SphereCollider is used in the scene without being registered here.
    SceneTest() {
        eng.registry().Register<Mover>();
        eng.registry().Register<Manager>();
        eng.registry().Register<Kind>();
    }
    Engine eng;
};

// The second level leaves out speed, and the target names an object by its path from the root; the
// first test relies on both.
const char* kScene = R"({
  "objects": [
    {"name": "Map", "children": [
      {"name": "Goal", "position": [5, 0, 5]},
      {"name": "Walker", "layer": 27, "rotation": [0, 90, 0],
       "components": [{"type": "Mover", "speed": 2.5, "count": 7, "loop": true, "label": "blue",
                       "dir": [0, 0, 1], "tint": "#ff8000", "target": "Map/Goal",
                       "levels": [{"hp": 20, "speed": 1.5}, {"hp": 30}], "ids": [4, 5, 6]},
                      {"type": "SphereCollider", "radius": 0.5}]}
    ]},
    {"name": "Hidden", "active": false}
  ]
})";

} // namespace

TEST_F(SceneTest, BuildsObjectsComponentsAndReferences) {
    ASSERT_TRUE(eng.loader().LoadSceneText(kScene, "test"));
    GameObject* walker = eng.world().FindPath("Map/Walker");
    ASSERT_NE(walker, nullptr);
    auto* m = walker->GetComponent<Mover>();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(walker->layer(), 27);
    EXPECT_FLOAT_EQ(m->speed, 2.5f);
    EXPECT_EQ(m->count, 7);
    EXPECT_TRUE(m->loop);
    EXPECT_EQ(m->label, "blue");
    EXPECT_EQ(m->dir, (Vec3{0, 0, 1}));
    // The green byte is 0x80, which is 128 of 255, about 0.502.
    EXPECT_NEAR(m->tint.g, 128 / 255.0f, 1e-6);
    EXPECT_EQ(m->target.get(), eng.world().FindPath("Map/Goal"));
    ASSERT_EQ(m->levels.size(), 2u);
    EXPECT_EQ(m->levels[1].hp, 30);
    EXPECT_FLOAT_EQ(m->levels[1].speed, 1.0f) << "a missing field keeps its default";
    EXPECT_EQ(m->ids, (std::vector<int>{4, 5, 6}));
    // A turn of 90 degrees about Y points forward along +X.
    EXPECT_NEAR(walker->transform().forward().x, 1, 1e-5);
    EXPECT_FALSE(eng.world().FindObject("Hidden")->activeSelf());
    EXPECT_NE(walker->GetComponent<SphereCollider>(), nullptr);
}

// One bad value must not cost the rest: the load still succeeds and each fault is limited to its
// own field, component or entry. A wrong kind of value leaves the default, so count stays 3 and is
// not cut from 2.5 to 2.
TEST_F(SceneTest, BadDataIsReportedWithFileAndObjectAndSkipped) {
    Capture cap;
    const char* bad = R"({"objects": [
      {"name": "A", "layer": 40, "components": [
         {"type": "NoSuchThing", "x": 1},
         {"type": "Mover", "speed": "fast", "count": 2.5, "levels": {"hp": 1}, "target": "Nowhere",
          "typo": 3, "ids": [1, "two", 3]},
         {"kind": "Mover"}
      ]},
      42
    ]})";
    ASSERT_TRUE(eng.loader().LoadSceneText(bad, "bad.json"));
    GameObject* a = eng.world().FindObject("A");
    ASSERT_NE(a, nullptr);
    auto* m = a->GetComponent<Mover>();
    ASSERT_NE(m, nullptr);
    EXPECT_FLOAT_EQ(m->speed, 1.0f);
    EXPECT_EQ(m->count, 3);
    EXPECT_TRUE(m->levels.empty());
    EXPECT_FALSE(m->target);
    // The bad element becomes 0 instead of being removed, so later elements keep their index.
    EXPECT_EQ(m->ids, (std::vector<int>{1, 0, 3}));
    EXPECT_EQ(a->layer(), 0);
    for (const char* part :
         {"unknown component \"NoSuchThing\"", "Mover.speed: expected a number", "Mover.count",
          "Mover.levels: expected a list", "no object \"Nowhere\"", "typo: unknown field", "needs a \"type\"",
          "layer 40", "bad.json: object \"A\""}) {
        SCOPED_TRACE(part);
        EXPECT_TRUE(cap.Has(part));
    }
}

// With "component" naming the kind, "type" is free to be an ordinary field and loads as 2. When
// "type" names the kind, it is not also read as the field, which stays 0. Overrides are already
// keyed by kind, so "type" inside them is the field.
TEST_F(SceneTest, AFieldNamedTypeIsNotTheComponentKind) {
    Capture cap;
    const char* scene = R"({"objects": [
      {"name": "Plain", "components": [{"type": "Kind"}]},
      {"name": "Named", "components": [{"component": "Kind", "type": 2}]},
      {"name": "Over", "prefab": "KindPrefab", "overrides": {"Kind": {"type": 3}}}
    ]})";
    ASSERT_NE(eng.loader().PrefabFromText("KindPrefab",
                                          R"({"name": "KindPrefab", "components": [{"type": "Kind"}]})"),
              nullptr);
    ASSERT_TRUE(eng.loader().LoadSceneText(scene, "kinds.json"));
    auto kind = [&](const char* name) { return eng.world().FindObject(name)->GetComponent<Kind>()->type; };
    EXPECT_EQ(kind("Plain"), 0);
    EXPECT_EQ(kind("Named"), 2);
    EXPECT_EQ(kind("Over"), 3);
    // The streamed front() is evaluated only when the expectation fails, so it is never called on
    // an empty list.
    EXPECT_TRUE(cap.lines.empty()) << cap.lines.front();
}

TEST_F(SceneTest, NotASceneIsRefusedCleanly) {
    Capture cap;
    EXPECT_FALSE(eng.loader().LoadSceneText("{oops", "broken.json"));
    // Valid JSON but a list at the top, so it fails for its shape and not its syntax.
    EXPECT_FALSE(eng.loader().LoadSceneText("[1, 2]", "list.json"));
    EXPECT_TRUE(eng.world().roots().empty());
    EXPECT_FALSE(eng.LoadScene("../../etc/passwd"));
    EXPECT_TRUE(cap.Has("not a valid asset name"));
}

// Slashes may separate folders inside a name, and spaces, dashes and underscores pass. An empty
// name, a leading slash, ".." anywhere, a backslash, a colon, a semicolon or a line break is
// refused.
TEST(AssetNames, StayInsideTheDataFolder) {
    struct Case {
        const char* name;
        bool valid;
    } cases[] = {
        {"Level", true},        {"DB/TowerDB", true},  {"DB/DamageTableDB_Obsolete", true},
        {"my scene-2", true},   {"", false},           {"/etc/passwd", false},
        {"../secret", false},   {"DB/../../x", false}, {"a\\b", false},
        {"name;rm -rf", false}, {"level\nx", false},   {"C:x", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(engine::IsValidAssetName(c.name), c.valid);
    }
}

TEST_F(SceneTest, PrefabCopiesGetTheirOwnInnerReferences) {
    // The target path uses the prefab's own root name. The copies are renamed T1 and T2, so no
    // root called "Tower" exists in the scene and the path has to be resolved within each copy.
    const char* prefab = R"({"name": "Tower", "components": [{"type": "Mover", "target": "Tower/Muzzle"}],
                            "children": [{"name": "Muzzle", "position": [0, 1, 0]}]})";
    ASSERT_NE(eng.loader().PrefabFromText("Tower", prefab), nullptr);
    const char* scene = R"({"objects": [{"prefab": "Tower", "name": "T1", "position": [3, 0, 0]},
                                        {"prefab": "Tower", "name": "T2", "position": [6, 0, 0],
                                         "overrides": {"Mover": {"speed": 9}}}]})";
    ASSERT_TRUE(eng.loader().LoadSceneText(scene, "towers"));
    GameObject* t1 = eng.world().FindObject("T1");
    GameObject* t2 = eng.world().FindObject("T2");
    ASSERT_TRUE(t1 && t2);
    EXPECT_EQ(t1->GetComponent<Mover>()->target.get(), t1->Find("Muzzle"));
    EXPECT_EQ(t2->GetComponent<Mover>()->target.get(), t2->Find("Muzzle"));
    EXPECT_FLOAT_EQ(t2->GetComponent<Mover>()->speed, 9);
    // T2's override must not leak into the prefab or its other copy.
    EXPECT_FLOAT_EQ(t1->GetComponent<Mover>()->speed, 1);
    EXPECT_NEAR(t2->Find("Muzzle")->transform().position().x, 6, 1e-5);
}

TEST_F(SceneTest, ReloadRebuildsTheSceneWhileStaticsSurvive) {
    EngineOptions o;
    o.dataDir = ZORV_SOURCE_DIR "/tests/platform/data";
    Engine e(o);
    e.registry().Register<Manager>();
    e.registry().Register<Mover>();
    // The counter runs on across tests in this process, so only the difference is meaningful: one
    // Awake for the load and one for the reload.
    int before = Manager::awakes;
    ASSERT_TRUE(e.LoadScene("reload"));
    Manager* first = Manager::instance.get();
    ASSERT_NE(first, nullptr);
    // Marks the first instance; reading 0 later proves a new object. The pointer itself must not
    // be used after the reload.
    first->perScene = 42;
    e.Frame();
    e.ReloadScene();
    e.Frame(); // a load asked for inside a frame happens at its end
    Manager* second = Manager::instance.get();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->perScene, 0) << "scene state is rebuilt";
    EXPECT_EQ(Manager::awakes, before + 2) << "statics survive";
    EXPECT_EQ(e.activeSceneName(), "reload");
    EXPECT_EQ(e.world().FindAll<Manager>().size(), 1u);
}

TEST_F(SceneTest, SameSeedSameInputSameHash) {
    // Each run gets a new engine and the same 120 pointer moves, so the seed is the only
    // difference. It reaches the hash through Mover's random jitter, which shifts the walker at
    // each fixed step.
    auto run = [](uint64_t seed) {
        EngineOptions o;
        o.seed = seed;
        Engine e(o);
        e.registry().Register<Mover>();
        e.loader().LoadSceneText(kScene, "det");
        for (int i = 0; i < 120; ++i) {
            InputEvent ev;
            ev.type = InputEventType::PointerMove;
            ev.pos = {float(i), float(2 * i)};
            e.QueueInput(ev);
            e.Frame();
        }
        return e.StateHash();
    };
    uint64_t a = run(7);
    EXPECT_EQ(a, run(7));
    EXPECT_NE(a, run(8));
}

TEST(StateHash, ViewOnlyObjectsAndTheirSubtreesAreLeftOut) {
    Engine e;
    GameObject* rig = e.world().CreateObject("Rig");
    GameObject* cam = e.world().CreateObject("Cam", rig);
    GameObject* unit = e.world().CreateObject("Unit");
    const uint64_t all = e.StateHash();
    cam->transform().SetLocalPosition({0, 3, 0});
    EXPECT_NE(e.StateHash(), all) << "counted until marked";
    rig->SetViewOnly(true);
    // The reference hash is taken after marking, because leaving the rig out changes the hash by
    // itself.
    const uint64_t view = e.StateHash();
    rig->transform().SetPosition({4, 0, 1});
    cam->transform().SetLocalPosition({0, 5, 0});
    // Active state is left out as well as position, and the mark on the rig covers its child.
    cam->SetActive(false);
    EXPECT_EQ(e.StateHash(), view);
    unit->transform().SetPosition({1, 0, 0});
    EXPECT_NE(e.StateHash(), view);
}

// Values a probe put where a name belongs: each is told and the object still built, never a library
// exception out of the loader.
TEST_F(SceneTest, ANameThatIsNotTextIsToldAndTheObjectStillBuilt) {
    for (const char* name : {"7", "null", "[]", "{}", "true"}) {
        SCOPED_TRACE(name);
        Capture cap;
        // Places the value at both the root and a nested child. For 7 this gives {"objects":
        // [{"name": 7, "children": [{"name": 7}]}]}.
        const std::string scene = std::string(R"({"objects": [{"name": )") + name +
                                  R"(, "children": [{"name": )" + name + "}]}]}";
        EXPECT_TRUE(eng.loader().LoadSceneText(scene, "names.json"));
        EXPECT_TRUE(cap.Has("\"name\" must be a string")) << name;
        const std::string prefab = std::string(R"({"name": )") + name + R"(, "components": [{"type": "Kind"}]})";
        // Gives each value its own prefab name: "null" becomes "oddXu", "true" becomes "oddXr" and
        // "[]" becomes "oddL]". For the one-character "7", name[1] is the terminating zero, so the
        // read stays in range.
        EXPECT_NE(eng.loader().PrefabFromText(std::string("odd") + (name[0] == '[' ? "L" : "X") + name[1],
                                              prefab),
                  nullptr);
    }
}

TEST_F(SceneTest, BrokenJsonSaysWhereAndATruncatedSceneIsNotValidJson) {
    Capture cap;
    // The text breaks off inside a key on its third line, which is the line the message must give.
    EXPECT_FALSE(eng.loader().LoadSceneText("{\"objects\": [\n  {\"name\": \"A\"},\n  {\"na", "cut.json"));
    EXPECT_TRUE(cap.Has("cut.json: not valid JSON at line 3, column")) << (cap.lines.empty() ? "" : cap.lines[0]);
    EXPECT_FALSE(cap.Has("not a scene file"));
    EXPECT_EQ(eng.loader().PrefabFromText("cut", "{\"name\": \"cut\",\n\"components\": [1,"), nullptr);
    EXPECT_TRUE(cap.Has("prefab \"cut\": not valid JSON at line 2"));
    // The failure stays on record under the prefab's name after the refused call.
    EXPECT_NE(eng.loader().PrefabProblem("cut"), "");
}

// The load succeeds with a warning because the excess depth is cut off. Following all 100000
// levels by recursion could exhaust the stack. The text is built with loops, and each opened
// object and list is closed again, so it is valid JSON and only its depth is unusual.
TEST_F(SceneTest, ChildrenNestedBeyondAnyMadeSceneAreCutNotRecursedIntoTheStack) {
    Capture cap;
    std::string scene = R"({"objects": [)";
    const int depth = 100000;
    for (int i = 0; i < depth; ++i) {
        scene += R"({"children": [)";
    }
    for (int i = 0; i < depth; ++i) {
        scene += "]}";
    }
    scene += "]}";
    EXPECT_TRUE(eng.loader().LoadSceneText(scene, "deep.json"));
    EXPECT_TRUE(cap.Has("nested deeper than"));
}
