#include "map/path_indicator.h"

#include <algorithm>
#include <vector>

#include "core/zorv.h"
#include "map/path.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/render/render_components.h"

namespace ZORV {

void PathIndicator::VisitFields(engine::FieldVisitor& v) {
    v.Field("path", path);
    v.Field("rend", rend);
    v.Field("scrollSpeed", scrollSpeed);
}

void PathIndicator::Awake() {
    instance.Set(this);
    if (!rend) {
        rend = engine::Ref<engine::LineRenderer>(gameObject().GetComponent<engine::LineRenderer>());
    }
}

void PathIndicator::OnEnable() {
    onNewTower_.Set(ZORV::onNewTowerE, [this](UnitTower* t) { UpdatePath(t); });
}

void PathIndicator::OnDisable() {
    onNewTower_.Reset();
}

void PathIndicator::Start() {
    StartRoutine(Redraw());
}

void PathIndicator::Update() {
    textureOffset = engine::Vec2{-float(engine::Time::time()) * scrollSpeed, 0};
}

void PathIndicator::UpdatePath(UnitTower*) {
    StartRoutine(Redraw());
}

void PathIndicator::update_path() {
    if (PathIndicator* p = instance.get()) {
        p->UpdatePath(nullptr);
    }
}

engine::Routine PathIndicator::Redraw() {
    // Platform routes are searched again one frame after a build and the distances after that.
    co_await engine::WaitFrames(4);
    Path* p = path.get();
    if (!p) {
        engine::LogWarning("path null:", name());
        co_return;
    }
    std::vector<engine::Vec3> points = p->GetAllWaypointList();
    std::vector<Path*> seen{p};
    Path* last = p;
    while (!last->IsEnd()) {
        Path* next = last->GetNextShortestPath();
        if (!next || std::find(seen.begin(), seen.end(), next) != seen.end()) {
            break; // no way on, or a network that turns back on itself without a loop path
        }
        nextPath = engine::Ref<Path>(next);
        const std::vector<engine::Vec3> more = next->GetAllWaypointList();
        points.insert(points.end(), more.begin(), more.end());
        seen.push_back(next);
        last = next;
    }
    if (last->loop && !last->warpToStart) {
        points.push_back(last->GetFirstWP());
    }
    if (engine::LineRenderer* line = rend.get()) {
        line->SetPositions(std::move(points));
    }
}

} // namespace ZORV
