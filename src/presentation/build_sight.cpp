/*
 * Follows a tower drag with tinted grid cells and a shell copied from the dragged tower's meshes.
 * Update polls the query callback and compares the drag's id with dragId_: a new id rebuilds the
 * ghost and the cells, an unchanged one only refreshes the cells at intervals. When no tower is
 * reported, Hide puts dragId_ back to -1, so real drags must use other ids.
 */
#include "presentation/build_sight.h"

#include <vector>

#include "platform/engine/world.h"
#include "platform/render/render_components.h"

namespace ZORV {

void BuildSight::Create() {
    if (instance) {
        return;
    }
    if (engine::World* w = engine::World::Current()) {
        w->CreateObject("BuildSight")->AddComponent<BuildSight>();
    }
}

void BuildSight::Awake() {
    instance.Claim(this);
    gameObject().SetViewOnly(true);
    engine::World& w = gameObject().world();
    cells_ = w.CreateObject("Cells", &gameObject());
    ghost_ = w.CreateObject("Ghost", &gameObject());
    cells_->SetActive(false);
    ghost_->SetActive(false);
}

void BuildSight::Hide() {
    cells_->SetActive(false);
    ghost_->SetActive(false);
    dragId_ = -1;
}

void BuildSight::Update() {
    if (!query) {
        return;
    }
    // The count also runs down between drags. A refresh sets it to 20, so the next one falls on
    // the 20th frame after.
    const bool fresh = --framesToRefresh_ <= 0;
    // Only the tower and the cells are reset, so the query has to write the other fields in each
    // call; a tower left null reads as no drag.
    sight_.tower = nullptr;
    sight_.cells.clear();
    query(sight_, false);
    if (!sight_.tower) {
        if (dragId_ != -1) {
            Hide();
        }
        return;
    }
    if (sight_.dragId != dragId_ || fresh) {
        query(sight_, true);
        ShowCells(sight_.cells);
        framesToRefresh_ = kCellRefreshFrames;
    }
    if (sight_.dragId != dragId_) {
        // The copied parts still carry the tower's own colours until the loop below tints them in
        // the same frame.
        MakeGhost(*sight_.tower);
        dragId_ = sight_.dragId;
    }
    cells_->SetActive(true);
    ghost_->SetActive(sight_.shown);
    const engine::Transform& t = sight_.tower->transform();
    ghost_->transform().SetPosition(t.position());
    ghost_->transform().SetRotation(t.rotation());
    const engine::Color c = sight_.valid ? kGhostValid : kGhostInvalid;
    for (engine::GameObject* part : ghost_->children()) {
        if (auto* r = part->GetComponent<engine::MeshRenderer>()) {
            r->color = c;
            r->detailColor = c;
            for (auto& p : r->parts) {
                p.color = c;
            }
        }
    }
}

void BuildSight::ShowCells(const std::vector<BuildCell>& cells) {
    engine::World& w = gameObject().world();
    const auto& have = cells_->children();
    // This refers to the holder's live list, so the list grows with each object created and the
    // loop ends. Spare cells are kept but hidden: 30 made and 12 wanted leaves 18 inactive.
    while (have.size() < cells.size()) {
        engine::GameObject* o = w.CreateObject("Cell", cells_);
        auto* r = o->AddComponent<engine::MeshRenderer>();
        r->mesh = "box";
        r->unlit = true;
        // Above the platform's look, under every unit.
        r->sortingOrder = -6;
    }
    for (size_t i = 0; i < have.size(); ++i) {
        engine::GameObject* o = have[i];
        if (i >= cells.size()) {
            o->SetActive(false);
            continue;
        }
        const BuildCell& c = cells[i];
        o->SetActive(true);
        o->transform().SetPosition(c.pos + engine::Vec3{0, 0.02f, 0});
        auto* r = o->GetComponent<engine::MeshRenderer>();
        // A gap round each cell keeps the grid readable.
        r->size = engine::Vec3{c.size * 0.82f, 0.02f, c.size * 0.82f};
        r->color = c.free ? kFree : kTaken;
    }
}

void BuildSight::MakeGhost(const engine::GameObject& tower) {
    engine::World& w = gameObject().world();
    // The loop runs over a copy of the list, as destroying a part may change the holder's own.
    for (engine::GameObject* part : std::vector<engine::GameObject*>(ghost_->children())) {
        w.Destroy(part);
    }
    std::vector<engine::MeshRenderer*> renderers;
    tower.GetComponentsInChildren<engine::MeshRenderer>(renderers, false);
    const engine::Transform& root = tower.transform();
    const engine::Quat toLocal = root.rotation().Inverse();
    for (const engine::MeshRenderer* src : renderers) {
        engine::GameObject* o = w.CreateObject("Part", ghost_);
        const engine::Transform& st = src->transform();
        const engine::Vec3 s = st.lossyScale();
        // A shade larger than the tower, so the tinted shell wraps it instead of fighting it for depth.
        constexpr float kShell = 1.06f;
        // The part's place is turned into the tower's own frame, because Update gives the ghost
        // the tower's position and rotation. For an unturned tower at (10, 0, 5), a part at (10,
        // 1, 5) lands at (0, 1.06, 0). Offset and scale grow by the same factor, so the parts stay
        // joined.
        o->transform().SetLocalPosition(toLocal * (st.position() - root.position()) * kShell);
        o->transform().SetLocalRotation(toLocal * st.rotation());
        o->transform().SetLocalScale(s * kShell);
        auto* r = o->AddComponent<engine::MeshRenderer>();
        r->mesh = src->mesh;
        r->segments = src->segments;
        r->size = src->size;
        r->offset = src->offset;
        r->rotation = src->rotation;
        r->detail = src->detail;
        r->detailOffset = src->detailOffset;
        r->parts = src->parts;
        r->shownLevel = src->shownLevel;
        r->unlit = true;
    }
}

} // namespace ZORV
