/*
 * Keeps the marker reachable through static calls that look up the singleton first, so a scene
 * without a marker simply ignores them.
 */
#include "tutorials/select2.h"

#include "platform/engine/object.h"

namespace ZORV {

void select2::Awake() {
    instance.Set(this);
    homePos = transform().position();
}

// Awake has already set instance, so show() can still find the marker after it goes inactive here.
void select2::Start() { gameObject().SetActive(false); }

void select2::OnDestroy() { instance.Release(this); }

void select2::show() {
    if (select2* s = instance.get()) {
        s->gameObject().SetActive(true);
    }
}

void select2::hide() {
    if (select2* s = instance.get()) {
        s->gameObject().SetActive(false);
    }
}

void select2::rotate() {
    if (select2* s = instance.get()) {
        engine::Transform& t = s->transform();
        // A fixed step per call, not scaled by frame time.
        t.SetRotation(t.rotation() * engine::Quat::Euler(0, 9, 0));
    }
}

void select2::enemy_map() {
    if (select2* s = instance.get()) {
        s->transform().SetPosition(kEnemyMapSpot);
    }
}

engine::Vec3 select2::Position() {
    select2* s = instance.get();
    return s ? s->transform().position() : engine::Vec3{};
}

} // namespace ZORV
