/*
 * Sets up small levels so that tests can ask the tower manager what a point on the screen stands
 * for. A scene grows in a fixed order: resources, tower catalogue, platform, then the manager,
 * which Level() does in one call. World points pass through the camera to become screen points,
 * and queued pointer events and frames of fixed length stand in for a player. Much of the state
 * lies in statics that outlive a world, so it is reset both before and after a test.
 */
#pragma once
// Placement scenes: the economy scene plus a camera looking straight down, terrain, build platforms with
// colliders, a tower catalogue of templates, the tower manager, the selection and its range ring.
#include <memory>
#include <string>
#include <vector>

#include "core/unit_db.h"
#include "economy/range_indicator.h"
#include "economy/select_control.h"
#include "economy/tower_manager.h"
#include "economy_fixture.h"
#include "map/build_platform.h"
#include "platform/render/camera.h"
#include "platform/physics/collider.h"
#include "platform/render/render_components.h"
#include "units/unit_tower.h"

namespace placement_test {

using engine::Vec3;
using ZORV::_TowerType;
using ZORV::BuildPlatform;
using ZORV::TowerManager;
using ZORV::UnitTower;

// The defaults describe a visible turret that costs 50 of the first resource. A limitInScene of 0
// means no limit: a Gun Tower is still offered after one has been built.
struct Proto {
    const char* name;
    int prefabID;
    _TowerType type = _TowerType::Turret;
    float cost = 50;
    int limitInScene = 0;
    bool hidden = false;
    float range = 3;
};

inline void ResetPlacement() {
    TowerManager::ResetStatics();
    ZORV::TowerManagerHooks::Clear();
    ZORV::SelectControl::instance = {};
    ZORV::SelectControl::selectedUnit = nullptr;
    ZORV::RangeIndicator::instance = {};
    ZORV::BuildPlatform::formatRequest = {};
    ZORV::Tower_DB::Reset();
}

struct PlacementTest : economy_test::EconomyTest {
    engine::Camera* cam = nullptr;
    // Borrowed pointers in catalogue order, so the index is not the prefab ID: after Level(),
    // protos[0] has ID 1. A second Catalogue() call would append to this list.
    std::vector<UnitTower*> protos;
    std::vector<bool> released;

    PlacementTest() {
        ResetPlacement();
        engine::GameObject* c = eng.world().CreateObject("Main Camera");
        c->transform().SetPosition(Vec3{0, 20, 0});
        c->transform().SetRotation(engine::Quat::Euler(90, 0, 0));
        cam = c->AddComponent<engine::Camera>();
        cam->isMain = true;
        engine::GameObject* ground = eng.world().CreateObject("terrain");
        ground->SetLayer(ZORV::ZORV::GetLayerTerrain());
        // The box is 0.1 thick, so its top face lies at -0.2 + 0.05 = -0.15. That is below
        // platforms at y = 0, and a ray from above meets the platform first.
        ground->transform().SetPosition(Vec3{0, -0.2f, 0});
        auto* box = ground->AddComponent<engine::BoxCollider>();
        box->size = Vec3{60, 0.1f, 60};
        box->Sync(); // the shape was taken when the collider was enabled
        ZORV::TowerManagerHooks::on_ui_btn_released = [this](bool ok) { released.push_back(ok); };
    }
    // Runs before the base fixture is torn down. The release hook captures `this`, so it must not
    // outlive this object.
    ~PlacementTest() override { ResetPlacement(); }

    // A platform of cols x rows cells of `grid`, centred at `pos`, with a thin box collider.
    BuildPlatform* Platform(const std::string& name, Vec3 pos, int cols, int rows, float grid = 1) {
        engine::GameObject* o = eng.world().CreateObject(name);
        // Kept inactive until layer, size and scale are set, so the collider is enabled with its
        // final shape and needs no Sync(), unlike the terrain box.
        o->SetActive(false);
        o->SetLayer(ZORV::ZORV::GetLayerPlatform());
        o->transform().SetPosition(pos);
        // Lays the local x-y plane flat: columns run along world x, rows along world z, and the
        // thin local z side of the collider points up. With 5 x 5 cells of 1 the unit box becomes
        // 5 x 5 x 0.05.
        o->transform().SetRotation(engine::Quat::Euler(90, 0, 0));
        o->transform().SetLocalScale(Vec3{float(cols) * grid, float(rows) * grid, 1});
        o->AddComponent<engine::BoxCollider>()->size = Vec3{1, 1, 0.05f};
        auto* p = o->AddComponent<BuildPlatform>();
        o->SetActive(true);
        return p;
    }

    // Tower templates in catalogue order, made the tower catalogue.
    void Catalogue(const std::vector<Proto>& list) {
        auto db = std::make_unique<ZORV::UnitCatalogue>("DB/TowerDB", "towerList", "UnitTower");
        for (const Proto& p : list) {
            engine::GameObject* t = eng.world().CreateTemplate(p.name);
            t->SetLayer(ZORV::ZORV::GetLayerTower());
            t->AddComponent<engine::SphereCollider>()->radius = 0.3f;
            auto* u = t->AddComponent<UnitTower>();
            u->prefabID = p.prefabID;
            u->unitName = p.name;
            u->towerType = p.type;
            u->limitInScene = p.limitInScene;
            u->hideInInspector = p.hidden;
            u->statsList[0].cost = {p.cost, 0};
            u->statsList[0].attackRange = p.range;
            u->statsList[0].buildDuration = 1;
            db->entries.emplace_back(u);
            db->objList.push_back(t->ref());
            protos.push_back(u);
        }
        ZORV::Tower_DB::Set(std::move(db));
    }

    // Init() is called by hand, so a test can query without running a frame first. Tests that add
    // a platform after this call InitPlatform() on the manager.
    TowerManager* Towers(std::vector<int> unavailable = {}) {
        auto* m = Make<TowerManager>(
            "TowerManager", [&](TowerManager& tm) { tm.unavailablePrefabIDList = std::move(unavailable); });
        TowerManager::Init();
        return m;
    }

    // An object with a sphere collider on `layer`.
    engine::GameObject* Blocker(const char* name, Vec3 pos, int layer, float radius) {
        engine::GameObject* o = eng.world().CreateObject(name);
        o->SetActive(false);
        o->SetLayer(layer);
        o->transform().SetPosition(pos);
        o->AddComponent<engine::SphereCollider>()->radius = radius;
        o->SetActive(true);
        return o;
    }

    ZORV::RangeIndicator* Ring() {
        engine::GameObject* o = eng.world().CreateObject("RangeIndicator");
        // The line renderer goes on first, so it is already there when the indicator is added.
        o->AddComponent<engine::LineRenderer>();
        return o->AddComponent<ZORV::RangeIndicator>();
    }
    ZORV::SelectControl* Selection() {
        Ring();
        auto* s = eng.world().CreateObject("SelectControl")->AddComponent<ZORV::SelectControl>();
        Settle(); // the scene starts: everything cleared
        return s;
    }

    // The default level: money 100, a 5x5 platform at the origin, a turret (50), a mine (30), a factory
    // (40) and the manager.
    BuildPlatform* platform = nullptr;
    TowerManager* Level(int money = 100) {
        Manager({money, 0});
        Catalogue(
            {{"Gun Tower", 1}, {"Mine", 2, _TowerType::Mine, 30}, {"Factory", 3, _TowerType::Resource, 40}});
        platform = Platform("Platform", Vec3{0, 0, 0}, 5, 5);
        return Towers();
    }

    // Screen point over a world point.
    Vec3 Screen(Vec3 world) const {
        Vec3 s = cam->WorldToScreenPoint(world);
        return Vec3{s.x, s.y, 0};
    }
    // Nodes are stored row by row: cell (3, 3) on 5 columns is node 3 * 5 + 3 = 18. Nothing checks
    // the range here, and column 5 would name the first cell of the next row.
    static Vec3 Cell(const BuildPlatform* p, int c, int r) {
        return const_cast<BuildPlatform*>(p)->GetNode(r * int(p->size.x) + c)->pos;
    }
    static int Id(const BuildPlatform* p, int c, int r) { return r * int(p->size.x) + c; }

    engine::Vec2 pointer;
    void Pointer(Vec3 screen) {
        pointer = engine::Vec2{screen.x, screen.y};
        engine::InputEvent e;
        e.type = engine::InputEventType::PointerMove;
        e.pos = engine::Vec2{screen.x, screen.y};
        eng.QueueInput(e);
    }
    // The event is placed at the last point given to Pointer(), so call that first.
    void Button(bool down, int button = 0) {
        engine::InputEvent e;
        e.type = down ? engine::InputEventType::PointerDown : engine::InputEventType::PointerUp;
        e.button = button;
        e.pos = pointer;
        eng.QueueInput(e);
    }
    // Frames of 0.02 s real time.
    void Wait(double seconds) {
        // The small slack absorbs rounding in the summed time, which could otherwise add a frame.
        // A part of a frame counts as a whole one: 0.05 s runs 3 frames.
        for (double t = 0; t < seconds - 1e-9; t += 0.02) {
            eng.Frame(0.02);
        }
    }
    // Counts popups whose whole text equals the localized text of `key`.
    int Messages(std::string_view key) const {
        const std::string text = text_localization::get_locale(key);
        int n = 0;
        for (auto& p : popups) {
            n += p == text ? 1 : 0;
        }
        return n;
    }
};

} // namespace placement_test
