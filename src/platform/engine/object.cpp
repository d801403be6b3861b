/*
 * Keeps the world placement and the effective active state of objects in step with the hierarchy.
 * Placement is lazy: setters store local values and mark the subtree dirty, and getters recompute
 * through the parents on demand. Activity is eager: a change walks down the children at once and
 * tells the world which components go live or stop. Collider updates are only queued on the world
 * here.
 */
#include "platform/engine/object.h"

#include <algorithm>

#include "platform/engine/component.h"
#include "platform/engine/log.h"
#include "platform/engine/world.h"

namespace engine {

// ---- Transform ----

void Transform::MarkDirty() {
    // Counted before the early return, so a second move with no read in between still raises the
    // version.
    ++version_;
    if (dirty_) {
        // A dirty transform's descendants are dirty already: a clean child always has a clean parent.
        return;
    }
    dirty_ = true;
    if (!owner_->colliders_.empty()) {
        owner_->world_->QueueColliderSync(owner_);
    }
    for (auto* c : owner_->children_) {
        c->transform_.MarkDirty();
    }
}

void Transform::Refresh() const {
    if (!dirty_) {
        return;
    }
    if (GameObject* p = owner_->parent_) {
        const Transform& pt = p->transform_;
        // The parent is refreshed first, up to the root, because its cached values are used next.
        // This also upholds the rule MarkDirty() relies on, that a clean child has a clean parent.
        pt.Refresh();
        // Normalized at every level so that rounding does not build up down a deep hierarchy.
        worldRot_ = (pt.worldRot_ * localRot_).Normalized();
        worldScale_ = Scale(pt.worldScale_, localScale_);
        // Scale, then rotate, then move: under an unrotated parent at x = 10 with scale 2, local x
        // = 1 lands at 12.
        worldPos_ = pt.worldPos_ + pt.worldRot_ * Scale(pt.worldScale_, localPos_);
    } else {
        worldPos_ = localPos_;
        worldRot_ = localRot_;
        worldScale_ = localScale_;
    }
    dirty_ = false;
}

void Transform::SetLocalPosition(Vec3 p) {
    localPos_ = p;
    MarkDirty();
}
void Transform::SetLocalRotation(Quat q) {
    // Inverse() and the rotation of vectors need unit length, so callers may pass an unnormalized
    // quaternion.
    localRot_ = q.Normalized();
    MarkDirty();
}
void Transform::SetLocalScale(Vec3 s) {
    localScale_ = s;
    MarkDirty();
}

Quat Transform::rotation() const {
    Refresh();
    return worldRot_;
}
Vec3 Transform::lossyScale() const {
    Refresh();
    return worldScale_;
}

// Divides per axis, giving 0 where the divisor is almost 0, so a flattened scale does not spread
// infinities or NaN into positions.
static Vec3 SafeDiv(Vec3 a, Vec3 s) {
    auto d = [](float x, float y) { return std::fabs(y) > 1e-12f ? x / y : 0.0f; };
    return {d(a.x, s.x), d(a.y, s.y), d(a.z, s.z)};
}

void Transform::SetPosition(Vec3 p) {
    if (GameObject* par = owner_->parent_) {
        localPos_ = par->transform_.InverseTransformPoint(p);
    } else {
        localPos_ = p;
    }
    MarkDirty();
}

void Transform::SetRotation(Quat q) {
    if (GameObject* par = owner_->parent_) {
        // World rotation is parent * local, so the local one is the parent's inverse times the
        // wanted world rotation, in that order.
        localRot_ = (par->transform_.rotation().Inverse() * q).Normalized();
    } else {
        localRot_ = q.Normalized();
    }
    MarkDirty();
}

Vec3 Transform::TransformPoint(Vec3 local) const {
    Refresh();
    return worldPos_ + worldRot_ * Scale(worldScale_, local);
}

// Undoes TransformPoint() in reverse: move, rotate back, divide by scale. With a position of x =
// 10 and scale 2, world 12 gives (12 - 10) / 2 = 1. On an axis of zero scale the original cannot
// be recovered and 0 is returned.
Vec3 Transform::InverseTransformPoint(Vec3 world) const {
    Refresh();
    return SafeDiv(worldRot_.Inverse() * (world - worldPos_), worldScale_);
}

void Transform::LookAt(Vec3 target, Vec3 up) {
    Vec3 d = target - position();
    // A target at the object's own position gives no direction, so the rotation stays as it is.
    if (d.SqrLength() > 1e-12f) {
        SetRotation(Quat::LookRotation(d, up));
    }
}

// ---- GameObject ----

GameObject::~GameObject() = default;

void GameObject::SetLayer(int layer) {
    if (layer < 0 || layer > 31) {
        LogWarning("object \"", name_, "\": layer ", layer, " out of 0..31, kept ", layer_);
        return;
    }
    layer_ = layer;
    if (!colliders_.empty()) {
        world_->QueueColliderSync(this);
    }
}

// Sets only the object's own flag; under an inactive parent the object stays inactive until the
// parent changes.
void GameObject::SetActive(bool active) {
    if (destroyed_ || activeSelf_ == active) {
        return;
    }
    activeSelf_ = active;
    UpdateActiveInHierarchy();
}

// Derives the effective state from the object's own flags and its parent's result. If the result
// is unchanged the walk stops, as the children depend on nothing else above them.
void GameObject::UpdateActiveInHierarchy() {
    bool now = activeSelf_ && !destroyed_ && !isTemplate_ && (!parent_ || parent_->activeInHierarchy_);
    if (now == activeInHierarchy_) {
        return;
    }
    // Stored before any component is told, so callbacks already read the new state.
    activeInHierarchy_ = now;
    if (now) {
        // While waking is suspended the object is marked active, but Wake() is not called from
        // here.
        if (world_->suspendWake_ == 0) {
            world_->Wake(this);
        }
    } else {
        for (auto& c : components_) {
            world_->SetComponentLive(c.get(), false);
        }
    }
    if (!colliders_.empty()) {
        world_->QueueColliderSync(this);
    }
    // Children copied so that callbacks reparenting objects cannot invalidate the walk.
    std::vector<GameObject*> kids = children_;
    for (auto* c : kids) {
        // A child that a callback moved elsewhere is skipped; its own SetParent() has already
        // updated it.
        if (c->parent_ == this) {
            c->UpdateActiveInHierarchy();
        }
    }
}

void GameObject::SetParent(GameObject* parent, bool worldPositionStays) {
    if (parent == parent_ || parent == this || destroyed_) {
        return;
    }
    // Walks up from the new parent; meeting this object there would close a loop and make every
    // upward walk endless.
    for (GameObject* p = parent; p; p = p->parent_) {
        if (p == this) {
            LogWarning("object \"", name_, "\": cannot become a child of its own descendant");
            return;
        }
    }
    if (parent && parent->isTemplate_ != isTemplate_) {
        LogWarning("object \"", name_, "\": cannot mix templates and scene objects in one hierarchy");
        return;
    }
    // The world placement must be read before relinking, since a dirty transform would otherwise
    // be computed from the new parent.
    Vec3 wp = transform_.position();
    Quat wr = transform_.rotation();
    Vec3 ws = transform_.lossyScale();
    // An object is listed in exactly one place: its parent's children, the world's templates or
    // the world's roots. Removal and insertion pick the list by the same rule.
    auto& oldList = parent_ ? parent_->children_ : (isTemplate_ ? world_->templates_ : world_->roots_);
    oldList.erase(std::remove(oldList.begin(), oldList.end(), this), oldList.end());
    parent_ = parent;
    (parent ? parent->children_ : (isTemplate_ ? world_->templates_ : world_->roots_)).push_back(this);
    if (worldPositionStays) {
        if (parent) {
            Transform& pt = parent->transform_;
            transform_.localPos_ = pt.InverseTransformPoint(wp);
            transform_.localRot_ = (pt.rotation().Inverse() * wr).Normalized();
            // Divided per axis: a world scale of 6 under a parent scale of 2 becomes a local 3.
            transform_.localScale_ = SafeDiv(ws, pt.lossyScale());
        } else {
            transform_.localPos_ = wp;
            transform_.localRot_ = wr;
            transform_.localScale_ = ws;
        }
    }
    // The local fields were written directly, so one call here covers them all. It is needed
    // without worldPositionStays too: the local values stay, but the world placement follows the
    // new parent.
    transform_.MarkDirty();
    UpdateActiveInHierarchy();
}

int GameObject::siblingIndex() const {
    const auto& list = parent_ ? parent_->children_ : (isTemplate_ ? world_->templates_ : world_->roots_);
    auto it = std::find(list.begin(), list.end(), this);
    return it == list.end() ? -1 : int(it - list.begin());
}

void GameObject::SetSiblingIndex(int index) {
    auto& list = parent_ ? parent_->children_ : (isTemplate_ ? world_->templates_ : world_->roots_);
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
    // Clamped after removal, so the index is the final position. Moving A to 2 in A, B, C leaves
    // B, C and inserts at the end, giving B, C, A. Oversized values therefore mean last.
    index = std::clamp(index, 0, int(list.size()));
    list.insert(list.begin() + index, this);
}

// Descends one name at a time into the first child that matches and is not destroyed. It does not
// go back to try a later sibling of the same name if the rest of the path fails.
GameObject* GameObject::Find(std::string_view path) const {
    const GameObject* cur = this;
    while (!path.empty() && cur) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        const GameObject* next = nullptr;
        for (auto* c : cur->children_) {
            if (!c->destroyed_ && c->name_ == part) {
                next = c;
                break;
            }
        }
        cur = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    // An empty path never leaves the starting object and counts as not found.
    return cur == this ? nullptr : const_cast<GameObject*>(cur);
}

// Starts with the root's own name, whereas Find() expects a path that begins below the object it
// is called on.
std::string GameObject::Path() const {
    std::string p = name_;
    for (GameObject* o = parent_; o; o = o->parent_) {
        p = o->name_ + "/" + p;
    }
    return p;
}

// Compares the exact type name, so asking for a base class does not find a derived component.
Component* GameObject::GetComponentByType(std::string_view typeName) const {
    for (auto& c : components_) {
        if (!c->destroyed_ && typeName == c->TypeName()) {
            return c.get();
        }
    }
    return nullptr;
}

Component* GameObject::Attach(std::unique_ptr<Component> c, uint32_t mask) {
    Component* raw = c.get();
    raw->owner_ = this;
    raw->callbacks_ = mask;
    raw->id_ = world_->RegisterComponent(raw);
    raw->serial_ = world_->nextSerial_++;
    // Owner, id and list entry are all in place before Awake(), which may use them. If Awake()
    // adds components the list may reallocate, but raw stays valid because the component itself
    // does not move.
    components_.push_back(std::move(c));
    if (activeInHierarchy_ && world_->suspendWake_ == 0) {
        // The flag keeps Awake() from running twice. On an inactive object, or while waking is
        // suspended, neither it nor the live state is touched here.
        if (!raw->awoken_) {
            raw->awoken_ = true;
            raw->Awake();
        }
        world_->SetComponentLive(raw, true);
    }
    return raw;
}

// ---- Component ----

Component::~Component() = default;

void Component::SetEnabled(bool e) {
    if (enabled_ == e || destroyed_) {
        return;
    }
    enabled_ = e;
    // On an inactive object only the flag changes; nothing is running that would have to stop.
    if (owner_ && owner_->activeInHierarchy_) {
        owner_->world_->SetComponentLive(this, e);
    }
}

RoutineHandle Component::StartRoutine(Routine r) {
    if (!isActiveAndEnabled()) {
        LogWarning("routine not started: component ", TypeName(), " on \"", owner_ ? owner_->name() : "",
                   "\" is inactive");
        // The empty handle tells the caller that nothing was started; the routine passed in is
        // dropped.
        return {};
    }
    return owner_->world_->StartRoutine(this, std::move(r));
}

void Component::StopRoutine(RoutineHandle h) {
    // Before Attach() there is no owner and hence no world to ask, so the call does nothing.
    if (owner_) {
        owner_->world_->StopRoutine(h);
    }
}

void Component::StopAllRoutines() {
    if (owner_) {
        owner_->world_->StopRoutinesOf(this);
    }
}

} // namespace engine
