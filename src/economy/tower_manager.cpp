/*
 * Sets up the level's buildable towers and platforms, then registers, counts and removes the
 * towers placed on them. Awake collects the usable prototypes and makes a hidden preview of each,
 * and Init prepares the platforms. BuildTower pays for and creates a new tower, while
 * PreBuildTower takes in one that already stands; both end in AddTower, which lists the tower,
 * adjusts the game speeds, takes the node and announces it. The static queries go through the
 * registered instance and give an empty or default answer when there is none.
 */
#include "economy/tower_manager.h"

#include <algorithm>
#include <cmath>

#include "core/game_control.h"
#include "core/unit_db.h"
#include "core/zorv.h"
#include "economy/economy_hooks.h"
#include "economy/select_control.h"
#include "platform/render/camera.h"
#include "platform/physics/collider.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/physics/queries.h"
#include "units/battle_hooks.h"

namespace ZORV {

using engine::Vec3;

namespace {

engine::World* CurWorld() {
    return engine::World::Current();
}

} // namespace

// A hook added to the struct must be emptied here too, or it would outlive a Clear together with
// whatever it captured.
void TowerManagerHooks::Clear() {
    anim_processing = {};
    drop_card = {};
    on_ui_btn_pressed = {};
    on_ui_btn_released = {};
    drag_label_update = {};
    drag_label_activity = {};
    render_cam_to = {};
    scroll_camera = {};
    is_mobile = {};
    is_in_towers_mode = {};
}

void TowerManager::VisitFields(engine::FieldVisitor& v) {
    v.Field("gridSize", gridSize);
    v.Field("autoAdjustTextureToGrid", autoAdjustTextureToGrid);
    v.Field("unavailablePrefabIDList", unavailablePrefabIDList);
    v.Field("freeFormMode", freeFormMode);
    v.Field("raycastForTerrain", raycastForTerrain);
    v.Field("towerCounter", towerCounter);
    v.Field("towerCounterPrefabID", towerCounterPrefabID);
    v.Field("towerCounterList", towerCounterList);
}

void TowerManager::ResetStatics() {
    instance = {};
    platform_list.clear();
    platform_list_top.clear();
    platform_list_bottom.clear();
    sInfo.reset();
    is_need_to_process_animation = false;
    dndInstanceID = 0;
    // Far in the past, so no drag delay measured from it is still running.
    dndCooldown = -1e9;
    lastSelectID = -1;
}

// ---- creation and set-up ----

void TowerManager::Awake() {
    instance.Set(this);
    buildableList.clear();
    sampleList.clear();
    if (auto* list = Tower_DB::GetList()) {
        for (const auto& r : *list) {
            auto* t = dynamic_cast<UnitTower*>(r.get());
            // Catalogue entries that are not towers, are hidden or are listed as unavailable in
            // this scene get no card.
            if (!t || t->hideInInspector ||
                std::find(unavailablePrefabIDList.begin(), unavailablePrefabIDList.end(), t->prefabID) !=
                    unavailablePrefabIDList.end()) {
                continue;
            }
            if (int(buildableList.size()) >= kMaxBuildable) {
                engine::LogWarning("TowerManager: more than ", kMaxBuildable, " buildable towers, ",
                                   t->unitName, " is left out");
                // The loop goes on after the limit is reached, so each tower left out gets its own
                // warning.
                continue;
            }
            buildableList.push_back(UnitTower::RefOf(t));
        }
    }
    // One preview is pushed per prototype in the same order, so index i means the same tower in
    // both lists. AddBuildable relies on this when it replaces an entry.
    for (auto& r : buildableList) {
        sampleList.push_back(UnitTower::RefOf(MakePreview(r.get())));
    }
    old_scr = engine::Vec2{float(engine::Screen::width), float(engine::Screen::height)};
    // Kept squared, without a root: a 1920 x 1080 screen gives 3686400 + 1166400 = 4852800.
    // Compare it with squared lengths only.
    screen_magnitude = old_scr.x * old_scr.x + old_scr.y * old_scr.y;
}

void TowerManager::OnDestroy() {
    instance.Release(this);
}

// Makes an inactive copy of the prototype under the manager's object. The isPreview flag tells it
// from a placed tower until AddTower clears it.
UnitTower* TowerManager::MakePreview(UnitTower* prototype) {
    if (!prototype) {
        return nullptr;
    }
    engine::GameObject* copy = CurWorld()->Instantiate(prototype->gameObject(), &gameObject());
    copy->SetActive(false);
    copy->SetLayer(ZORV::GetLayerTerrain());
    auto* t = copy->GetComponent<UnitTower>();
    if (t) {
        t->isPreview = true;
    }
    return t;
}

void TowerManager::Init() {
    // Init may run before the manager's Awake, so the manager is looked up in the world and
    // registered here. Without that, the static queries would still answer with their defaults.
    if (!instance) {
        if (engine::World* w = CurWorld()) {
            if (TowerManager* m = w->FindFirst<TowerManager>()) {
                instance.Set(m);
            }
        }
    }
    if (TowerManager* m = instance.get()) {
        m->InitPlatform();
    }
}

void TowerManager::InitPlatform() {
    // The lists are rebuilt from nothing, so a repeated call leaves no duplicates or platforms of
    // an earlier level.
    platform_list.clear();
    platform_list_top.clear();
    platform_list_bottom.clear();
    for (BuildPlatform* p : CurWorld()->FindAll<BuildPlatform>()) {
        platform_list.emplace_back(p);
        // An occupied platform stays in platform_list and is formatted like the rest, but it
        // enters neither map's list.
        if (!p->is_occuped()) {
            (p->is_top_level() ? platform_list_top : platform_list_bottom).emplace_back(p);
        }
        p->Format(gridSize, autoAdjustTextureToGrid);
    }
}

float TowerManager::GetGridSize() {
    TowerManager* m = instance.get();
    return m ? m->gridSize : 1.f;
}
bool TowerManager::UseFreeFormMode() {
    TowerManager* m = instance.get();
    return m && m->freeFormMode;
}
bool TowerManager::RaycastForTerrain() {
    TowerManager* m = instance.get();
    return m && m->raycastForTerrain;
}

std::vector<UnitTower*> TowerManager::GetBuildableList() {
    TowerManager* m = instance.get();
    return m ? engine::LiveComponents(m->buildableList) : std::vector<UnitTower*>{};
}
std::vector<UnitTower*> TowerManager::GetActiveTowerList() {
    TowerManager* m = instance.get();
    return m ? engine::LiveComponents(m->activeTowerList) : std::vector<UnitTower*>{};
}
void TowerManager::GetActiveTowerList(std::vector<UnitTower*>& out) {
    if (TowerManager* m = instance.get()) {
        engine::LiveComponents(m->activeTowerList, out);
    } else {
        out.clear();
    }
}
std::vector<Unit*> TowerManager::GetActiveUnitList() {
    std::vector<Unit*> out;
    for (UnitTower* t : GetActiveTowerList()) {
        out.push_back(t);
    }
    return out;
}
std::vector<UnitTower*> TowerManager::GetSupportTowerList() {
    TowerManager* m = instance.get();
    return m ? engine::LiveComponents(m->supportTowerList) : std::vector<UnitTower*>{};
}

// ---- counters and buildables ----

bool TowerManager::CheckTowerCounterLimit(int prefabID, int limit) {
    TowerManager* m = instance.get();
    // A limit of zero or less means unlimited, and a prototype that was never counted has no
    // towers standing. With a limit of 2, one standing tower passes and two are refused.
    if (limit <= 0 || !m) {
        return true;
    }
    auto it = std::find(m->towerCounterPrefabID.begin(), m->towerCounterPrefabID.end(), prefabID);
    if (it == m->towerCounterPrefabID.end()) {
        return true;
    }
    return m->towerCounterList[size_t(it - m->towerCounterPrefabID.begin())] < limit;
}

bool TowerManager::is_unit_id_available(int unit_id) {
    if (unit_id == 0 || unit_id == 6) {
        return true;
    }
    // Unit type -> the factory prototype that makes it.
    static constexpr int kPairs[][2] = {{1, 34}, {2, 35}, {3, 33}, {4, 36},  {5, 32},
                                        {7, 13}, {8, 14}, {9, 15}, {10, 16}, {11, 17}};
    // Stays -1 for a type missing from the table, which is then refused, so a new unit type needs
    // a pair above. Type 3, for example, is available while an active factory with prefab ID 33
    // stands.
    int factory = -1;
    for (const auto& p : kPairs) {
        if (p[0] == unit_id) {
            factory = p[1];
        }
    }
    if (factory < 0) {
        return false;
    }
    // Through the hook, so that the wave generator sees the same towers with or without a manager.
    std::vector<UnitTower*> towers;
    EconomyHooks::ActiveTowers(towers);
    return std::any_of(towers.begin(), towers.end(),
                       [&](const UnitTower* t) { return t && t->is_factory() && t->prefabID == factory; });
}

void TowerManager::CountTower(int prefabID, int delta) {
    auto it = std::find(towerCounterPrefabID.begin(), towerCounterPrefabID.end(), prefabID);
    if (it == towerCounterPrefabID.end()) {
        // Only an addition opens an entry, so removing a tower that was never counted cannot leave
        // a negative count. Entries that fall to 0 stay, which keeps the two parallel lists
        // aligned.
        if (delta > 0) {
            towerCounterPrefabID.push_back(prefabID);
            towerCounterList.push_back(delta);
        }
        return;
    }
    towerCounterList[size_t(it - towerCounterPrefabID.begin())] += delta;
}

void TowerManager::AddBuildable(int prefabID, int replacePID) {
    TowerManager* m = instance.get();
    if (!m) {
        return;
    }
    auto* proto = Tower_DB::GetPrefab<UnitTower>(prefabID);
    if (!proto) {
        engine::LogWarning("Invalid prefabID?");
        return;
    }
    // A replacement keeps its slot, so the prototype, its preview and the index reported to
    // OnReplaceBuildable still belong together. A negative replacePID, or one that matches no
    // entry, falls through to the append below.
    if (replacePID >= 0) {
        for (size_t i = 0; i < m->buildableList.size(); ++i) {
            UnitTower* b = m->buildableList[i].get();
            if (b && b->prefabID == replacePID) {
                if (UnitTower* old = i < m->sampleList.size() ? m->sampleList[i].get() : nullptr) {
                    // The old preview is an object of its own in the world, so overwriting the
                    // reference alone would leave it behind.
                    CurWorld()->Destroy(&old->gameObject());
                }
                m->buildableList[i] = UnitTower::RefOf(proto);
                if (i < m->sampleList.size()) {
                    m->sampleList[i] = UnitTower::RefOf(m->MakePreview(proto));
                }
                ZORV::OnReplaceBuildable(int(i), proto);
                return;
            }
        }
    }
    // The limit concerns appending only; a replacement has already returned and does not lengthen
    // the list.
    if (int(m->buildableList.size()) >= kMaxBuildable) {
        engine::LogWarning("TowerManager: more than ", kMaxBuildable, " buildable towers, ", proto->unitName,
                           " is left out");
        return;
    }
    m->buildableList.push_back(UnitTower::RefOf(proto));
    m->sampleList.push_back(UnitTower::RefOf(m->MakePreview(proto)));
    ZORV::OnNewBuildable(proto);
}

// ---- adding and removing towers ----

void TowerManager::UpdateTimeScales() {
    const int n = std::min(int(activeTowerList.size()), kSpeedTowerCap);
    // Both old speeds are saved before they are overwritten, because the running scale is compared
    // with them to tell which speed is in use.
    const float oldSlow = GameControl::slow_time_scale;
    const float oldQuick = GameControl::quick_time_scale;
    // Ten towers give 1 - 0.025 = 0.975 and 2.1 - 0.15 = 1.95. From 60 towers on, the values stay
    // at 0.85 and 1.2.
    GameControl::slow_time_scale = 1.f + (-0.0025f) * float(n);
    GameControl::quick_time_scale = 2.1f + (-0.015f) * float(n);
    const float now = float(engine::Time::timeScale());
    // The running scale follows only when it equals one of the old speeds exactly. Any other
    // value, such as 0 during a pause, is left alone.
    if (now == oldSlow) {
        engine::Time::SetTimeScale(GameControl::slow_time_scale);
    } else if (now == oldQuick) {
        engine::Time::SetTimeScale(GameControl::quick_time_scale);
    }
}

// Registers a tower that already exists as an object. The platform may be null or the node
// negative; the tower is then listed and counted without standing on a node.
void TowerManager::AddTower(UnitTower* tower, BuildPlatform* platform, int nodeID) {
    TowerManager* m = instance.get();
    if (!m || !tower) {
        return;
    }
    tower->isPreview = false;
    // RemoveTower does not lower this counter, so it hands out IDs and does not tell how many
    // towers are standing.
    tower->instanceID = m->towerCounter++;
    m->activeTowerList.push_back(UnitTower::RefOf(tower));
    // Must follow the push above, since the speeds are computed from the list's length and have to
    // include this tower.
    m->UpdateTimeScales();
    if (tower->IsSupport()) {
        m->supportTowerList.push_back(UnitTower::RefOf(tower));
    }
    if (platform && nodeID >= 0) {
        tower->SetBuildPoint(&platform->gameObject(), nodeID);
        platform->BuildTower(nodeID, tower->gameObject().ref(), tower->IsMine());
    }
    m->CountTower(tower->prefabID, 1);
    // Announced last, when the tower is already listed, counted and on its node, so listeners can
    // query the manager about it.
    UnitTower::NewTower(tower);
    ZORV::OnNewTower(tower);
}

void TowerManager::RemoveTower(UnitTower* tower) {
    TowerManager* m = instance.get();
    if (!m || !tower) {
        return;
    }
    // Also matches references whose tower is gone, so each removal clears out dead entries as
    // well.
    auto same = [tower](const engine::Ref<UnitTower>& r) { return r.get() == tower || !r; };
    std::erase_if(m->activeTowerList, same);
    if (tower->IsSupport()) {
        std::erase_if(m->supportTowerList, same);
    }
    UnitTower::RemoveTower(tower);
    m->CountTower(tower->prefabID, -1);
    // Null reports that the set of towers changed without a new one to name, so whatever handles
    // this call has to expect it.
    ZORV::OnNewTower(nullptr);
}

void TowerManager::RemoveTowerAndFreeNode(UnitTower* tower) {
    if (!tower) {
        return;
    }
    // The tower is still read after this call for its platform and node, so it must remain a live
    // object until this method returns.
    RemoveTower(tower);
    engine::GameObject* po = tower->buildPlatform.get();
    BuildPlatform* p = po ? po->GetComponent<BuildPlatform>() : nullptr;
    if (!p) {
        return;
    }
    NodeTD* n = p->GetNode(tower->nodeID);
    // The node may hold another tower by now. Freeing it without this comparison would take that
    // other tower off the platform's record.
    if (n && n->GetTower().get() == &tower->gameObject()) {
        p->RemoveTower(tower->nodeID);
    }
}

BuildResult TowerManager::BuildTower(UnitTower* prototype, BuildPlatform* platform, int nodeID, bool useRsc) {
    BuildResult r;
    TowerManager* m = instance.get();
    if (!m || !prototype || !platform) {
        return r;
    }
    NodeTD* node = platform->GetNode(nodeID);
    // Tested before the payment, so a taken or missing node costs nothing.
    if (!node || node->IsOccupied() || node->GetTower()) {
        engine::LogWarning("TowerManager: node ", nodeID, " of ", platform->name(),
                           " is taken or missing, nothing built");
        return r;
    }
    if (useRsc) {
        const std::vector<float> cost = prototype->GetCost();
        // The prototype's side decides whose money is checked and spent.
        const bool enemy = prototype->is_enemy();
        if (!BattleHooks::HasSufficientRsc(cost, enemy) || !BattleHooks::SpendRsc(cost, enemy)) {
            return r;
        }
    }
    // Undoes the quarter turn that CreatePlatformForTower gives a platform about the same axis:
    // +90 followed by -90 degrees leaves the tower with the orientation of the platform's parent.
    const engine::Quat rot = platform->GetRot() * engine::Quat::AngleAxis(-90.f, Vec3::Right());
    engine::GameObject* obj = CurWorld()->Instantiate(prototype->gameObject(), node->pos, rot);
    auto* tower = obj->GetComponent<UnitTower>();
    if (!tower) {
        CurWorld()->Destroy(obj);
        return r;
    }
    if (m->freeFormMode) {
        // In free-form mode the platform becomes a child of its tower and moves with it, the same
        // arrangement CreatePlatformForTower makes.
        platform->gameObject().SetParent(obj);
    }
    AddTower(tower, platform, nodeID);
    r.ok = true;
    r.pos = node->pos;
    r.tower = tower;
    return r;
}

// Takes in a tower that already stands in the level, without payment. It snaps to the nearest node
// of a platform close by if that node is free and less than one grid cell away; otherwise it gets
// a platform of its own and stays where it is.
void TowerManager::PreBuildTower(UnitTower* tower) {
    TowerManager* m = instance.get();
    if (!m || !tower) {
        return;
    }
    const float grid = m->gridSize;
    for (engine::GameObject* o : engine::Physics::OverlapSphere(tower->GetPos(), grid, maskPlatform)) {
        BuildPlatform* p = o->GetComponent<BuildPlatform>();
        if (!p) {
            continue;
        }
        NodeTD* n = p->GetNearestNode(tower->GetPos(), 0);
        // A taken node keeps its tower; this one stands on a platform of its own instead.
        if (n && engine::Distance(n->pos, tower->GetPos()) < grid && !n->IsOccupied() && !n->GetTower()) {
            AddTower(tower, p, n->ID);
            tower->transform().SetPosition(n->pos);
            return;
        }
        // Only the first platform found is tried. Overlapping objects without a BuildPlatform are
        // skipped and do not end the search.
        break;
    }
    AddTower(tower, CreatePlatformForTower(tower, grid), 0);
}

// Builds a platform as a child of the tower, centred on it, so the two move together.
// PreBuildTower then registers the tower on node 0 of it.
BuildPlatform* TowerManager::CreatePlatformForTower(UnitTower* tower, float size) {
    if (!tower) {
        return nullptr;
    }
    engine::GameObject* o = CurWorld()->CreateObject("platform", &tower->gameObject());
    o->transform().SetLocalPosition(Vec3::Zero());
    o->transform().SetLocalRotation(engine::Quat::AngleAxis(90.f, Vec3::Right()));
    o->SetLayer(ZORV::GetLayerPlatform());
    // The size is the full width of the cell, so a grid of 2 gives a radius of 1.
    o->AddComponent<engine::SphereCollider>()->radius = size / 2;
    auto* p = o->AddComponent<BuildPlatform>();
    p->SingleNodePlatform();
    p->SetEnabled(false);
    return p;
}

// ---- range queries ----

std::vector<Unit*> TowerManager::GetUnitsWithinRange(const Unit* src, float range) {
    return src ? GetUnitsWithinRange(src->GetPos(), range) : std::vector<Unit*>{};
}

std::vector<Unit*> TowerManager::GetUnitsWithinRange(Vec3 pos, float range) {
    std::vector<Unit*> out;
    for (UnitTower* t : GetActiveTowerList()) {
        // The bases are recognised by object name alone, so renaming those objects would make them
        // show up in range queries.
        if (t->IsResource() || t->is_factory() || t->name() == "Enemy_Tower_Block_base" ||
            t->name() == "Tower_Block_base") {
            continue;
        }
        // Measured to the tower's edge, and the limit itself is outside: with a radius of 0.5 and
        // a range of 3, a tower at 3.4 is included and one at 3.5 is not. Towers of both sides are
        // returned, so a caller that wants one side has to filter.
        if (engine::Distance(pos, t->GetPos()) < t->unitRadius + range) {
            out.push_back(t);
        }
    }
    return out;
}

} // namespace ZORV
