#include "map/path_indicator.h"

#include <algorithm>
#include <cmath>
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
    if (engine::World* w = engine::World::Current()) {
        marks_ = w->CreateObject("Marks", &gameObject());
        marks_->SetViewOnly(true);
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
    PlaceMarks();
}

float PathIndicator::MarkDistance(int i) const {
    // The texture's offset runs backwards, so the marks move forwards along the route. They are counted
    // back from the route's end: routes that join share their marks on the common stretch, one arrow
    // instead of two side by side.
    const float phase = -textureOffset.x - std::floor(-textureOffset.x);
    const float total = along_.empty() ? 0.f : along_.back();
    return total - (float(i) + 1 - phase) * markSpacing;
}

void PathIndicator::LayMarks() {
    engine::LineRenderer* line = rend.get();
    engine::World* w = engine::World::Current();
    along_.clear();
    shown_ = 0;
    if (!line || !marks_ || !w || markSpacing <= 0) {
        return;
    }
    float total = 0;
    for (int i = 0; i < line->positionCount(); ++i) {
        if (i > 0) {
            total += (line->WorldPoint(i) - line->WorldPoint(i - 1)).Length();
        }
        along_.push_back(total);
    }
    // One mark more than fits whole, as the phase slides each one on by up to a spacing.
    shown_ = line->positionCount() >= 2 ? std::min(maxMarks, int(total / markSpacing) + 1) : 0;
    const engine::Color c = line->startColor;
    const engine::Color bright{c.r + (1 - c.r) * 0.45f, c.g + (1 - c.g) * 0.45f, c.b + (1 - c.b) * 0.45f, 1};
    while (int(marks_->children().size()) < shown_) {
        engine::GameObject* m = w->CreateObject("Mark", marks_);
        auto* r = m->AddComponent<engine::MeshRenderer>();
        // A flat arrowhead: the ridge laid on the ground with its apex pointing the way the route runs.
        r->mesh = "prism";
        r->rotation = engine::Vec3{90, 0, 0};
        r->size = engine::Vec3{0.28f, 0.32f, 0.05f};
        r->unlit = true;
    }
    for (size_t i = 0; i < marks_->children().size(); ++i) {
        engine::GameObject* m = marks_->children()[i];
        if (auto* r = m->GetComponent<engine::MeshRenderer>()) {
            r->color = bright;
        }
        m->SetActive(int(i) < shown_);
    }
    PlaceMarks();
}

void PathIndicator::PlaceMarks() {
    engine::LineRenderer* line = rend.get();
    if (!line || !marks_ || shown_ == 0 || int(along_.size()) != line->positionCount()) {
        return;
    }
    for (int i = 0; i < shown_; ++i) {
        engine::GameObject* m = marks_->children()[size_t(i)];
        const float d = MarkDistance(i);
        if (d < 0 || d > along_.back()) {
            m->SetActive(false);
            continue;
        }
        m->SetActive(true);
        const size_t seg = std::clamp<size_t>(
            size_t(std::upper_bound(along_.begin(), along_.end(), d) - along_.begin()), 1, along_.size() - 1);
        const engine::Vec3 a = line->WorldPoint(int(seg) - 1), b = line->WorldPoint(int(seg));
        const float len = along_[seg] - along_[seg - 1];
        const float t = len > 0 ? (d - along_[seg - 1]) / len : 0;
        const engine::Vec3 dir = b - a;
        const float yaw = std::atan2(dir.x, dir.z) * 57.2957795f;
        m->transform().SetPosition(a + dir * t + engine::Vec3{0, 0.04f, 0});
        m->transform().SetRotation(engine::Quat::Euler(0, yaw, 0));
    }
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
    LayMarks();
}

} // namespace ZORV
