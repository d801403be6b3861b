// The tower manager's placement query under the pointer, its drag-and-drop placement and the
// point-and-build previews.
#include "economy/tower_manager.h"

#include <algorithm>

#include "core/game_control.h"
#include "core/text_localization.h"
#include "core/zorv.h"
#include "economy/economy_hooks.h"
#include "economy/rsc_manager.h"
#include "economy/select_control.h"
#include "platform/render/camera.h"
#include "platform/engine/engine.h"
#include "platform/physics/queries.h"

namespace ZORV {

using engine::Vec3;

namespace {

engine::World* CurWorld() {
    return engine::World::Current();
}

// Real time rather than game time, so the drag delays and touch timeouts below keep running
// whatever the speed of the game.
double RealNow() {
    return engine::Time::realtimeSinceStartup();
}

// Null when there is no current engine, so the result has to be tested before use.
engine::Input* CurInput() {
    engine::Engine* e = engine::Engine::Current();
    return e ? &e->input() : nullptr;
}

bool ShowsRing(const UnitTower* t) {
    return t && (t->IsTurret() || t->IsSupport() || t->IsAOE());
}

std::string Localized(std::string_view msg) {
    return text_localization::get_locale(msg);
}

// Does `obj` belong to the tower (its object or below it)?
bool PartOf(const engine::GameObject* obj, const UnitTower* tower) {
    // Climbs from the object through its parents, since a hit collider may sit on a child of the
    // tower.
    for (const engine::GameObject* o = obj; o; o = o->parent()) {
        if (o == &tower->gameObject()) {
            return true;
        }
    }
    return false;
}

void LabelUpdate() {
    if (TowerManagerHooks::drag_label_update) {
        TowerManagerHooks::drag_label_update();
    }
}

// Success is true only when Drop has paid and is about to build. A drag that ends through the
// drop_card hook does not come through here.
void Released(bool success) {
    if (TowerManagerHooks::on_ui_btn_released) {
        TowerManagerHooks::on_ui_btn_released(success);
    }
}

} // namespace

// ---- the placement query ----

SelectInfo TowerManager::NodeAnswer(BuildPlatform* platform, int nodeID) {
    // Starts from ForNode and, for a node that can be built on, fills in the towers on offer in
    // three passes: scene limit, platform exclusions, blocked path. The platform must not be null,
    // as its exclusion list is read.
    TowerManager* m = instance.get();
    SelectInfo s = SelectInfo::ForNode(platform, nodeID, m && m->freeFormMode);
    if (!m || !s.AvailableForBuild()) {
        return s;
    }
    for (const auto& r : m->buildableList) {
        UnitTower* t = r.get();
        if (t && CheckTowerCounterLimit(t->prefabID, t->limitInScene)) {
            s.buildableList.push_back(r);
        }
    }
    for (int id : platform->unavailablePrefabIDList) {
        auto it = std::find_if(s.buildableList.begin(), s.buildableList.end(),
                               [id](const engine::Ref<UnitTower>& r) { return r && r->prefabID == id; });
        if (it != s.buildableList.end()) {
            s.buildableList.erase(it);
        }
    }
    // With the path blocked, only towers that report IsMine stay on offer, so a node can be
    // available and still refuse the tower being dragged.
    if (s.PathBlocked()) {
        std::erase_if(s.buildableList, [](const engine::Ref<UnitTower>& r) { return !r || !r->IsMine(); });
    }
    return s;
}

// Tests the space around a dragged tower first, then casts a ray for the platform, then takes the
// node's answer from NodeAnswer. Only x and y of the pointer are used, as screen coordinates. A
// positive ID names one drag and lets a repeated question about the same node return sInfo; zero
// or less skips that cache. The overlap test uses towerSize as its radius.
SelectInfo TowerManager::GetSelectInfo(Vec3 pointer, int ID, float towerSize) {
    TowerManager* m = instance.get();
    engine::Camera* cam = engine::Camera::main();
    if (!m || !cam) {
        return SelectInfo::Invalid(kNoPlatform);
    }
    UnitTower* dragged = m->dndTower.get();
    const engine::Ray ray = cam->ScreenPointToRay(engine::Vec2{pointer.x, pointer.y});
    constexpr float kFar = 1e6f;
    engine::Hit hit;

    if (dragged) {
        if (engine::Physics::Raycast(ray.origin, ray.direction, kFar, maskTerrain, &hit)) {
            std::vector<engine::GameObject*> around;
            // The terrain is masked out because the sphere is centred on the ground and would
            // otherwise find it too.
            engine::Physics::OverlapSphere(hit.point, towerSize, ~maskTerrain, around);
            size_t count = around.size();
            if (count == 1 && PartOf(around[0], dragged)) {
                count = 0;
            }
            if (count > 2) {
                SelectControl::hide_indicator();
                return SelectInfo::Invalid(kInvalidBuildPoint, hit.point);
            }
            if (ShowsRing(dragged)) {
                SelectControl::show_indicator();
            }
        }
    }

    const uint32_t rayMask = m->raycastForTerrain ? mask : maskPlatform;
    if (!engine::Physics::Raycast(ray.origin, ray.direction, kFar, rayMask, &hit) || !hit.object) {
        SelectControl::hide_indicator();
        return SelectInfo::Invalid(kNoPlatform);
    }
    if (hit.object->layer() == ZORV::GetLayerPlatform()) {
        BuildPlatform* p = hit.object->GetComponent<BuildPlatform>();
        if (!p) {
            SelectControl::hide_indicator();
            return SelectInfo::Invalid(kNoPlatform);
        }
        const Vec3 tile = p->GetTilePos(hit.point, m->gridSize);
        NodeTD* node = p->GetNearestNode(tile, 0);
        if (!node) {
            SelectControl::hide_indicator();
            return SelectInfo::Invalid(kNoPlatform, hit.point);
        }
        if (ID > 0) {
            // A new drag raises dndInstanceID, so it does not get the answer made for the previous
            // tower. Changes on the node during one drag go unseen here, which is why Drop asks
            // NodeAnswer again.
            if (ID == lastSelectID && sInfo && sInfo->platform == p && sInfo->nodeID == node->ID) {
                return *sInfo;
            }
            lastSelectID = ID;
        }
        if (dragged) {
            auto fullRing = [](const NodeTD* n) {
                return n && n->HasNeighbourArrays() && n->neighbourCount == NodeTD::kMaxNeighbours;
            };
            // A complete set of neighbours keeps the dragged tower off the outermost cells; a
            // resource tower needs the same of its neighbours and so stays two cells in. On a
            // fully walkable 6 by 6 grid linked diagonally, the middle 4 by 4 nodes remain for
            // other towers and the middle 2 by 2 for resource towers.
            bool ok = fullRing(node);
            if (ok && dragged->IsResource()) {
                for (int k = 0; k < NodeTD::kMaxNeighbours && ok; ++k) {
                    ok = fullRing(p->GetNode(node->neighbourNode[size_t(k)]));
                }
            }
            if (!ok) {
                SelectControl::hide_indicator();
                return SelectInfo::Invalid(kNoPlatform, hit.point);
            }
            if (dragged->IsTurret()) {
                SelectControl::show_indicator();
            }
        }
        return NodeAnswer(p, node->ID);
    }
    SelectControl::hide_indicator();
    // With raycastForTerrain on, the point that was hit is still handed back although no platform
    // is there.
    if (m->raycastForTerrain) {
        return SelectInfo::Invalid(kNoPlatform, hit.point);
    }
    return SelectInfo::Invalid(kNoPlatform);
}

// ---- drag and drop ----

UnitTower* TowerManager::CreateDragNDropTower(UnitTower* prototype) {
    // Replaces a drag still in progress, so there is one dragged object at a time. A copy without
    // a UnitTower is destroyed again and null is returned.
    TowerManager* m = instance.get();
    if (!m || !prototype) {
        return nullptr;
    }
    if (UnitTower* old = m->dndTower.get()) {
        CurWorld()->Destroy(&old->gameObject());
    }
    // The copy waits at height 999 because DragStep does not move it until kDragDelay has passed.
    engine::GameObject* obj =
        CurWorld()->Instantiate(prototype->gameObject(), Vec3{0, 999, 0}, engine::Quat::Identity());
    auto* t = obj->GetComponent<UnitTower>();
    if (!t) {
        CurWorld()->Destroy(obj);
        m->dndTower = nullptr;
        return nullptr;
    }
    t->isPreview = true;
    m->dndTower = UnitTower::RefOf(t);
    SelectControl::SelectUnit(t);
    // Starts the delay in which DragStep ignores the buttons, so the release of the click that
    // began the drag does not drop the tower at once.
    dndCooldown = RealNow();
    ++dndInstanceID;
    if (engine::GameObject* pivot = t->turretPivot.get()) {
        pivot->transform().SetRotation(engine::Quat::Euler(0, 75, 0));
    }
    return t;
}

// Abandons the drag by destroying the dragged object, so it must not run once that object has
// become a built tower.
void TowerManager::ExitDragNDropPhase() {
    TowerManager* m = instance.get();
    if (!m) {
        return;
    }
    if (UnitTower* t = m->dndTower.get()) {
        CurWorld()->Destroy(&t->gameObject());
        SelectControl::ClearUnit();
    }
    m->dndTower = nullptr;
}

bool TowerManager::InDragNDropPhase() {
    TowerManager* m = instance.get();
    if (!m) {
        return false;
    }
    // Stays true for kDragDelay after dndCooldown was set, even with no tower left, so a build or
    // a card drop still counts as dragging for a moment.
    return m->dndTower || RealNow() - dndCooldown < kDragDelay;
}

UnitTower* TowerManager::GetDragNDropTower() {
    TowerManager* m = instance.get();
    return m ? m->dndTower.get() : nullptr;
}

bool TowerManager::DnDHasValidPos() {
    UnitTower* t = GetDragNDropTower();
    // Reads the last answer of DragStep instead of asking again, so it can be as old as the last
    // pointer movement.
    return sInfo && sInfo->HasValidPoint() && t && sInfo->CanBuildTower(t->prefabID);
}

void TowerManager::SetDragNDropOffset(float x, float y) {
    if (TowerManager* m = instance.get()) {
        m->dndOffset = Vec3{x, y, 0};
    }
}

void TowerManager::save_coord() {
    TowerManager* m = instance.get();
    engine::Input* in = CurInput();
    if (!m || !in) {
        return;
    }
    // Holds the last pointer position, not a sum. TouchStep renews the position and time while
    // inited_delta is set but does not set it first, so its touch rules stay off until this method
    // has been called.
    m->last_coord_sum = in->mousePosition();
    m->inited_delta = true;
    m->inited_delta_time = RealNow();
}

void TowerManager::reset_coord() {
    if (TowerManager* m = instance.get()) {
        m->dndOffset = Vec3{};
        m->inited_delta = false;
    }
}

// The label and the indicator are switched even when no tower is being dragged.
void TowerManager::set_dnd_tower_activity(bool active) {
    if (UnitTower* t = GetDragNDropTower()) {
        t->gameObject().SetActive(active);
    }
    if (TowerManagerHooks::drag_label_activity) {
        TowerManagerHooks::drag_label_activity(active);
    }
    if (active) {
        SelectControl::show_indicator();
    } else {
        SelectControl::hide_indicator();
    }
}

void TowerManager::Update() {
    // The drag stands still as well while this flag is set: nothing moves or drops.
    if (is_need_to_process_animation) {
        if (TowerManagerHooks::anim_processing) {
            TowerManagerHooks::anim_processing();
        }
        return;
    }
    engine::Input* in = CurInput();
    const bool mobile = TowerManagerHooks::is_mobile && TowerManagerHooks::is_mobile();
    if (in && !mobile && in->GetMouseButtonDown(0) && TowerManagerHooks::on_ui_btn_pressed) {
        TowerManagerHooks::on_ui_btn_pressed();
    }
    DragStep();
}

// Inputs: the pointer and buttons of this frame, real time. Moves the dragged tower to the answer of the
// placement query, drops or cancels it, and runs the touch-drag rules.
void TowerManager::DragStep() {
    UnitTower* t = dndTower.get();
    engine::Input* in = CurInput();
    if (!t || !in) {
        return;
    }
    if (RealNow() - dndCooldown > kDragDelay) {
        // The first finger drags like the mouse, and lifting it drops.
        engine::Vec2 mp = in->mousePosition();
        bool released = in->GetMouseButtonUp(0);
        if (in->touchCount() > 0) {
            const engine::Touch& finger = in->GetTouch(0);
            mp = finger.position;
            released = released || finger.phase == engine::TouchPhase::Ended;
        }
        // The query and the tower both use the shifted point, so the tower is placed where it is
        // shown and not under the finger.
        const Vec3 p = Vec3{mp.x, mp.y, 0} + dndOffset;
        // A still pointer skips the physics queries and leaves sInfo as it was.
        if (p != lastDnDCursorPos) {
            lastDnDCursorPos = p;
            sInfo = GetSelectInfo(p, dndInstanceID, t->radius);
            if (sInfo->HasWorldPoint()) {
                t->transform().SetPosition(sInfo->GetPos());
            } else if (engine::Camera* cam = engine::Camera::main()) {
                // Without a world point the tower floats under the pointer at a depth of 15 from
                // the camera.
                t->transform().SetPosition(cam->ScreenToWorldPoint(p + Vec3{0, 0, 15}));
            }
            LabelUpdate();
        }
        if (released) {
            Drop();
        } else if (in->GetMouseButtonDown(1)) {
            // A cancel ends the card drag as a failure, like a refused drop without its message.
            if (TowerManagerHooks::drop_card) {
                // The second argument tells a cancel (true) from a drop (false), since a drop on
                // an invalid spot also passes no spot.
                TowerManagerHooks::drop_card(std::nullopt, true);
            } else {
                Released(false);
            }
            ExitDragNDropPhase();
            LabelUpdate();
        }
    }
    // Read again because the drop or cancel above may have ended the drag, and the old pointer
    // would then refer to a tower that is destroyed or already built.
    t = dndTower.get();
    if (sInfo && t && TowerManagerHooks::render_cam_to) {
        TowerManagerHooks::render_cam_to(sInfo->GetPos() + Vec3{0, 0.3f, 0});
    }
    // Hides the tower once the last saved touch is older than kDragDelay. TouchStep must come
    // after this: it shows the tower again while a finger is down, so hiding lasts only between
    // touches.
    if (inited_delta && RealNow() - inited_delta_time > kDragDelay) {
        set_dnd_tower_activity(false);
    }
    TouchStep();
}

void TowerManager::TouchStep() {
    engine::Input* in = CurInput();
    if (!in || in->touchCount() < 1 || !dndTower) {
        return;
    }
    set_dnd_tower_activity(true);
    const engine::Vec2 ptr = in->mousePosition();
    const engine::Vec2 diff{last_coord_sum.x - ptr.x, last_coord_sum.y - ptr.y};
    const float d = diff.x * diff.x + diff.y * diff.y;
    const int W = engine::Screen::width;
    const int H = engine::Screen::height;
    // A saved position of (0, 0) counts as none. A finger that returns more than a second after
    // the last save, or jumps too far from it, ends the drag through Drop; otherwise the position
    // is saved for the next frame.
    if (!(last_coord_sum == engine::Vec2{0, 0}) && inited_delta) {
        if (RealNow() - inited_delta_time > 1.0 || (screen_magnitude > 0 && d / screen_magnitude > 0.1f)) {
            dndOffset = Vec3{};
            Drop();
            reset_coord();
            LabelUpdate();
            return;
        }
        save_coord();
        const bool own = !TowerManagerHooks::is_in_towers_mode || TowerManagerHooks::is_in_towers_mode();
        // Integer division: a height of 1080 gives 77, so the tower is shifted by (-77, 77) pixels
        // from the finger, or by (77, 77) when is_in_towers_mode returns false.
        const float h14 = float(H / 14);
        dndOffset = Vec3{own ? -h14 : h14, h14, 0};
    }
    const float x = ptr.x, y = ptr.y;
    // Scrolling grows with the distance from the screen centre. On 1920 by 1080, a finger at
    // (1900, 540) lies in the outer band and gives 940 / 3000, about 0.31; at (1700, 540) it lies
    // in the inner band and gives 740 / 6000, about 0.12. Nearer the middle the hook is not
    // called.
    const Vec3 v{x - float(W) / 2, 0, y - float(H) / 2};
    Vec3 delta;
    if (x > 0.93f * float(W) || x < 0.07f * float(W) || y > 0.77f * float(H) || y < 0.03f * float(H)) {
        delta = v / 3000.f;
    } else if (x > 0.85f * float(W) || x < 0.15f * float(W) || y > 0.73f * float(H) || y < 0.07f * float(H)) {
        delta = v / 6000.f;
    } else {
        return;
    }
    if (TowerManagerHooks::scroll_camera) {
        TowerManagerHooks::scroll_camera(delta);
    }
}

// Builds the dragged tower where it was released when the spot is valid and the player pays, else
// refuses with a message. The answer is made again for the node first: a cached answer could be stale.
void TowerManager::Drop() {
    UnitTower* t = dndTower.get();
    if (!t) {
        return;
    }
    if (sInfo && sInfo->HasValidPoint() && !sInfo->freeFormMode && sInfo->platform) {
        sInfo = NodeAnswer(sInfo->platform.get(), sInfo->nodeID);
    }
    // With this hook set, nothing is paid or built here: the hook gets the spot, or none when it
    // is invalid, and the dragged object is destroyed.
    if (TowerManagerHooks::drop_card) {
        std::optional<SelectInfo> spot;
        if (sInfo && sInfo->HasValidPoint() && sInfo->platform) {
            spot = sInfo;
        }
        TowerManagerHooks::drop_card(spot, false);
        ExitDragNDropPhase();
        dndCooldown = RealNow();
        LabelUpdate();
        return;
    }
    const bool valid =
        sInfo && sInfo->HasValidPoint() && sInfo->AvailableForBuild() && sInfo->CanBuildTower(t->prefabID);
    if (!valid) {
        Released(false);
        GameControl::InvalidAction(Localized(text_localization::invalid_pb));
        ExitDragNDropPhase();
        LabelUpdate();
        return;
    }
    const std::vector<float> cost = t->GetCost();
    // SpendRsc has a result of its own, so both must succeed before anything is built; the short
    // circuit keeps it from running when resources are lacking.
    if (!RscManager::HasSufficientRsc(cost) || !RscManager::SpendRsc(cost)) {
        Released(false);
        if (EconomyHooks::IsInteractAvailable()) {
            GameControl::InvalidAction(Localized(text_localization::insuffiecent_res));
        }
        ExitDragNDropPhase();
        LabelUpdate();
        return;
    }
    Released(true);
    SelectControl::ClearUnit();
    if (freeFormMode) {
        AddTower(t, CreatePlatformForTower(t, gridSize), 0);
    } else {
        AddTower(t, sInfo->platform.get(), sInfo->nodeID);
    }
    t->Build(false);
    // The dragged object is now the tower itself, so the reference is cleared without destroying
    // anything; ExitDragNDropPhase here would remove the new building.
    dndTower = nullptr;
    dndCooldown = RealNow();
    LabelUpdate();
}

// ---- previews ----

UnitTower* TowerManager::CreateSampleTower(UnitTower* prototype) {
    // The copy is not added to sampleList here. ShowSampleTower pairs that list with buildableList
    // by index, so a sample has to sit at the index of its prototype.
    TowerManager* m = instance.get();
    if (!m || !prototype) {
        return nullptr;
    }
    engine::GameObject* obj =
        CurWorld()->Instantiate(prototype->gameObject(), Vec3::Zero(), engine::Quat::Identity());
    auto* t = obj->GetComponent<UnitTower>();
    if (t) {
        t->isPreview = true;
    }
    return t;
}

void TowerManager::ShowSampleTower(int prefabID, const SelectInfo& info) {
    TowerManager* m = instance.get();
    if (!m) {
        return;
    }
    // Hiding first keeps at most one sample on show; a prefabID that is not found then leaves none
    // visible and no unit selected.
    HideSampleTower();
    for (size_t i = 0; i < m->buildableList.size() && i < m->sampleList.size(); ++i) {
        UnitTower* b = m->buildableList[i].get();
        UnitTower* s = m->sampleList[i].get();
        if (b && s && b->prefabID == prefabID) {
            s->transform().SetPosition(info.GetPos());
            s->transform().SetRotation(info.GetRot());
            s->gameObject().SetActive(true);
            m->activeSampleTowerIdx = int(i);
            SelectControl::SelectUnit(s);
            return;
        }
    }
}

void TowerManager::HideSampleTower() {
    TowerManager* m = instance.get();
    if (!m) {
        return;
    }
    SelectControl::ClearUnit();
    // An index of -1 means that no sample is showing; one beyond the list is ignored.
    const int i = m->activeSampleTowerIdx;
    if (i >= 0 && size_t(i) < m->sampleList.size()) {
        if (UnitTower* s = m->sampleList[size_t(i)].get()) {
            s->gameObject().SetActive(false);
        }
    }
    m->activeSampleTowerIdx = -1;
}

} // namespace ZORV
