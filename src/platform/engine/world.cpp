/*
 * Keeps objects and components in generation-checked slots, drives component callbacks and frees
 * destroyed items late. A component that goes live enters the serial-sorted pass lists and the
 * start queue; RunStarts then starts it, and RunPass calls those that are both started and live.
 * Frame runs the fixed steps first, then Update, routines, LateUpdate and ReleaseDestroyed.
 * Destroy marks and queues, so raw pointers held by the lists stay valid until ReleaseDestroyed
 * retires the slots. Handles resolve through g_current, so the right world must be current
 * whenever callbacks run.
 */
#include "platform/engine/world.h"

#include <algorithm>

#include "platform/physics/collider.h"
#include "platform/engine/log.h"
#include "platform/physics/physics.h"

namespace engine {

namespace {
World* g_current = nullptr;
}

// One counter serves object, component and routine slots, so a slot's new generation differs from
// its old one until the 32-bit counter has gone all the way round.
uint32_t NextGeneration() {
    // Main thread only, like the rest of the world. 0 is never handed out: it marks an empty handle.
    static uint32_t counter = 0;
    // After 4294967295 the increment wraps to 0, and the second increment moves on to 1.
    if (++counter == 0) {
        ++counter;
    }
    return counter;
}

World* World::Current() {
    return g_current;
}
void World::MakeCurrent() {
    g_current = this;
}

// Gives null for an empty id and also when no world is current, so handles can be read outside the
// life of a world.
GameObject* ResolveObject(Id id) {
    return g_current && id ? g_current->Get(id) : nullptr;
}
Component* ResolveComponent(Id id) {
    return g_current && id ? g_current->GetComponent(id) : nullptr;
}

// A new world becomes current at once and remembers the one before it, which the destructor puts
// back if this world is still current by then.
World::World() : physics_(std::make_unique<PhysicsWorld>()) {
    previous_ = g_current;
    g_current = this;
    objects_.reserve(1024);
    components_.reserve(2048);
}

World::~World() {
    // Routines first: their frames may hold references into components.
    for (auto& r : routines_) {
        if (r.active && r.h) {
            r.h.destroy();
        }
        r.active = false;
    }
    for (auto* t : std::vector<GameObject*>(templates_)) {
        DestroyRecursive(t);
    }
    ClearScene();
    ReleaseDestroyed();
    if (g_current == this) {
        g_current = previous_;
    }
}

// Reuses the most recently freed slot or appends one. The slot keeps the generation it was given
// on release, so handles to the previous occupant do not match the new object. An object with a
// parent is listed in that parent alone, not in roots_ or templates_.
GameObject* World::NewObject(std::string name, GameObject* parent, bool isTemplate) {
    uint32_t index;
    if (!freeObjects_.empty()) {
        index = freeObjects_.back();
        freeObjects_.pop_back();
    } else {
        index = uint32_t(objects_.size());
        objects_.push_back({});
    }
    auto& slot = objects_[index];
    slot.obj.reset(new GameObject());
    GameObject* o = slot.obj.get();
    o->world_ = this;
    o->id_ = {index, slot.gen};
    o->name_ = std::move(name);
    o->isTemplate_ = isTemplate;
    o->transform_.owner_ = o;
    ++aliveObjects_;
    if (parent) {
        o->parent_ = parent;
        parent->children_.push_back(o);
    } else {
        (isTemplate ? templates_ : roots_).push_back(o);
    }
    // Must come after the parent is linked, since the state in the hierarchy depends on the
    // ancestors.
    o->UpdateActiveInHierarchy();
    return o;
}

// A child made under a template becomes part of the template too, which keeps it out of roots_ and
// so out of scene searches.
GameObject* World::CreateObject(std::string name, GameObject* parent) {
    return NewObject(std::move(name), parent, parent ? parent->isTemplate_ : false);
}

GameObject* World::CreateTemplate(std::string name) {
    return NewObject(std::move(name), nullptr, true);
}

// The generation test rejects handles to an earlier occupant: a handle {5, 40} fails once slot 5
// has moved on to generation 97. The destroyed_ test makes handles read null in the time between
// Destroy and the actual release.
GameObject* World::Get(Id id) const {
    if (id.index >= objects_.size()) {
        return nullptr;
    }
    const auto& s = objects_[id.index];
    if (s.gen != id.gen || !s.obj || s.obj->destroyed_) {
        return nullptr;
    }
    return s.obj.get();
}

Component* World::GetComponent(Id id) const {
    if (id.index >= components_.size()) {
        return nullptr;
    }
    const auto& s = components_[id.index];
    if (s.gen != id.gen || !s.c || s.c->destroyed_) {
        return nullptr;
    }
    return s.c;
}

// The slot holds a plain pointer; the component itself is owned by its object's components_ list.
Id World::RegisterComponent(Component* c) {
    uint32_t index;
    if (!freeComponents_.empty()) {
        index = freeComponents_.back();
        freeComponents_.pop_back();
    } else {
        index = uint32_t(components_.size());
        components_.push_back({});
    }
    components_[index].c = c;
    return {index, components_[index].gen};
}

// ---- searches ----

namespace {
// Depth first, an object before its children. A destroyed object hides its whole subtree.
GameObject* FindIn(GameObject* o, std::string_view name) {
    if (o->destroyed()) {
        return nullptr;
    }
    if (o->name() == name) {
        return o;
    }
    for (auto* c : o->children()) {
        if (GameObject* f = FindIn(c, name)) {
            return f;
        }
    }
    return nullptr;
}

// Does `o` sit at the end of `parts`, each part naming the next parent up?
bool MatchesUp(const GameObject* o, const std::vector<std::string_view>& parts) {
    // Walks from the last part to the first while climbing parents. For "Map/Path_1" the object
    // must be named Path_1 and its parent Map; whatever lies above Map is not looked at. Running
    // out of parents before parts is a mismatch.
    for (size_t i = parts.size(); i-- > 0;) {
        if (!o || o->name() != parts[i]) {
            return false;
        }
        o = o->parent();
    }
    return true;
}

GameObject* FindPathIn(GameObject* o, const std::vector<std::string_view>& parts) {
    if (o->destroyed()) {
        return nullptr;
    }
    if (o->name() == parts.back() && MatchesUp(o, parts)) {
        return o;
    }
    for (auto* c : o->children()) {
        if (GameObject* f = FindPathIn(c, parts)) {
            return f;
        }
    }
    return nullptr;
}
} // namespace

GameObject* World::FindObject(std::string_view name) const {
    for (auto* r : roots_) {
        if (GameObject* f = FindIn(r, name)) {
            return f;
        }
    }
    return nullptr;
}

GameObject* World::FindPath(std::string_view path) const {
    std::vector<std::string_view> parts;
    while (!path.empty()) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        // Empty parts are dropped, so "/Map//Path_1" searches the same as "Map/Path_1". A path of
        // slashes alone leaves no parts and finds nothing, which also keeps parts.back() in
        // FindPathIn valid.
        if (!part.empty()) {
            parts.push_back(part);
        }
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    if (parts.empty()) {
        return nullptr;
    }
    for (auto* r : roots_) {
        if (GameObject* f = FindPathIn(r, parts)) {
            return f;
        }
    }
    return nullptr;
}

// ---- lifecycle ----

void World::Wake(GameObject* obj) {
    // Copy: Awake may add components to this object.
    for (size_t i = 0; i < obj->components_.size(); ++i) {
        // The size is read again on each turn, so components added by an Awake are reached by this
        // same loop. The pointer stays good when the list grows, because the list holds owning
        // pointers and not the components themselves.
        Component* c = obj->components_[i].get();
        if (c->destroyed_ || !obj->activeInHierarchy_) {
            continue;
        }
        if (!c->awoken_) {
            // Set before the call, so waking the object again from inside Awake does not run it
            // twice.
            c->awoken_ = true;
            c->Awake();
        }
        // Awake may have deactivated its own object, in which case OnEnable must wait for the next
        // activation.
        if (obj->activeInHierarchy_) {
            SetComponentLive(c, c->enabled_);
        }
    }
}

// Going live needs an awoken, enabled component on an active object, and a request that falls
// short is ignored. Going off has no such conditions. Asking for the current state does nothing,
// so OnEnable and OnDisable alternate.
void World::SetComponentLive(Component* c, bool live) {
    if (live && (c->destroyed_ || !c->awoken_ || !c->enabled_ || !c->owner_->activeInHierarchy_)) {
        return;
    }
    if (c->live_ == live) {
        return;
    }
    // Changed before the callbacks, so a nested request for the same state returns early.
    c->live_ = live;
    OnComponentLive(c, live);
    if (live) {
        c->OnEnable();
    } else {
        StopRoutinesOf(c);
        c->OnDisable();
    }
}

void World::OnComponentLive(Component* c, bool live) {
    auto apply = [&](std::vector<Entry>& list) {
        // Lists are sorted by serial: with 3, 7 and 12 present, serial 9 goes in before 12.
        // Disabling keeps the entry and nulls its pointer, which shifts nothing and is therefore
        // allowed in the middle of a pass; enabling again fills the same entry.
        Entry e{c->serial_, live ? c : nullptr};
        if (passDepth_ > 0 && live) {
            // Joining a list mid-pass would shift the walk; it joins after the pass.
            pendingEntries_.push_back({&list, e});
            return;
        }
        auto it = std::lower_bound(list.begin(), list.end(), c->serial_,
                                   [](const Entry& a, uint64_t s) { return a.serial < s; });
        if (it != list.end() && it->serial == c->serial_) {
            it->c = e.c;
        } else if (live) {
            list.insert(it, e);
        }
    };
    if (c->callbacks_ & kHasUpdate) {
        apply(update_);
    }
    if (c->callbacks_ & kHasFixedUpdate) {
        apply(fixed_);
    }
    if (c->callbacks_ & kHasLateUpdate) {
        apply(late_);
    }
    if (live && !c->started_ && !c->queuedStart_) {
        c->queuedStart_ = true;
        startQueue_.push_back(c);
    }
}

void World::FlushPendingEntries() {
    for (auto& [list, e] : pendingEntries_) {
        // The component may have been disabled again after it was queued during the pass.
        if (!e.c->live_) {
            continue;
        }
        auto it = std::lower_bound(list->begin(), list->end(), e.serial,
                                   [](const Entry& a, uint64_t s) { return a.serial < s; });
        if (it != list->end() && it->serial == e.serial) {
            it->c = e.c;
        } else {
            list->insert(it, e);
        }
    }
    pendingEntries_.clear();
}

void World::RunStarts() {
    // Start may create components that need starting too; the loop takes them in the same drain.
    for (size_t i = 0; i < startQueue_.size(); ++i) {
        Component* c = startQueue_[i];
        // ReleaseDestroyed nulls the entries of components it frees.
        if (!c) {
            continue;
        }
        if (c->destroyed_ || c->started_) {
            c->queuedStart_ = false;
            continue;
        }
        if (!c->live_) {
            // Disabled before its first frame: it starts when it is next enabled.
            c->queuedStart_ = false;
            continue;
        }
        // Both flags change before Start, so disabling and enabling from inside it cannot queue
        // the component a second time.
        c->started_ = true;
        c->queuedStart_ = false;
        c->Start();
    }
    startQueue_.clear();
}

void World::RunPass(std::vector<Entry>& list, void (Component::*fn)()) {
    ++passDepth_;
    const size_t n = list.size();
    // Components lie all over the heap; asking for the next ones early hides most of the wait for them.
    constexpr size_t kAhead = 4;
    for (size_t i = 0; i < n; ++i) {
        if (i + kAhead < n) {
            __builtin_prefetch(list[i + kAhead].c);
        }
        Component* c = list[i].c;
        // A null entry is disabled or gone. A component that is live but not yet started waits for
        // the next RunStarts, so no pass reaches it before its Start.
        if (c && c->started_ && c->live_) {
            (c->*fn)();
        }
    }
    --passDepth_;
    if (passDepth_ == 0) {
        FlushPendingEntries();
    }
}

// Colliders are brought up to date by the first query that needs them, not here: most steps make none.
void World::RunFixedStep() {
    RunStarts();
    clock_.BeginFixedStep();
    RunPass(fixed_, &Component::FixedUpdate);
    clock_.EndFixedStep();
}

void World::Frame(double realDelta) {
    MakeCurrent();
    int steps = clock_.BeginFrame(realDelta);
    // With 2 steps, starts and FixedUpdate run twice before the single Update; with 0 steps the
    // starts still happen in RunFramePasses.
    for (int i = 0; i < steps; ++i) {
        RunFixedStep();
    }
    RunFramePasses();
}

void World::FinishFrameAfterSteps(int steps) {
    MakeCurrent();
    clock_.BeginFrameAfterSteps(steps);
    RunFramePasses();
}

void World::RunFramePasses() {
    RunStarts();
    RunPass(update_, &Component::Update);
    ResumeRoutines();
    // Components enabled by Update or by a routine start here, so they get LateUpdate in this
    // frame and their first Update in the next one.
    RunStarts();
    RunPass(late_, &Component::LateUpdate);
    ReleaseDestroyed();
}

void World::BeginWakeBatch() {
    ++suspendWake_;
}

void World::EndWakeBatch(const std::vector<GameObject*>& batchRoots) {
    // Batches nest. An inner close neither wakes nor remembers its batchRoots; the close that
    // brings the count to 0 wakes the roots it is given.
    if (--suspendWake_ > 0) {
        return;
    }
    std::vector<ObjectRef> order;
    // Lists parents before children, and the whole order is fixed before the first Awake runs.
    auto collect = [&](auto&& self, GameObject* o) -> void {
        order.push_back(o->ref());
        for (auto* c : o->children_) {
            self(self, c);
        }
    };
    for (auto* r : batchRoots) {
        collect(collect, r);
    }
    // Awake of one object may destroy or deactivate another of the batch; handles notice.
    for (auto& ref : order) {
        if (GameObject* o = ref.get(); o && o->activeInHierarchy_) {
            Wake(o);
        }
    }
}

// The object and its components stay in their slots and only the generations change, in the slot
// and in the stored id together; if the two differed, new handles would not resolve either.
void World::Renew(GameObject* obj) {
    if (!obj || obj->destroyed_) {
        return;
    }
    auto bump = [](uint32_t& g) { g = NextGeneration(); };
    auto& slot = objects_[obj->id_.index];
    bump(slot.gen);
    obj->id_.gen = slot.gen;
    for (auto& c : obj->components_) {
        // Routines name their owner by id; an inactive pooled object has none, but be sure.
        StopRoutinesOf(c.get());
        auto& cs = components_[c->id_.index];
        bump(cs.gen);
        c->id_.gen = cs.gen;
    }
    if (!obj->colliders_.empty()) {
        QueueColliderSync(obj);
    }
    for (auto* ch : obj->children_) {
        Renew(ch);
    }
}

// ---- destruction ----

void World::Destroy(GameObject* obj) {
    if (!obj || obj->destroyed_) {
        return;
    }
    // Unlinking comes first, so searches and child walks no longer meet the object. The list of an
    // already destroyed parent is left alone.
    if (obj->parent_ && !obj->parent_->destroyed_) {
        auto& l = obj->parent_->children_;
        l.erase(std::remove(l.begin(), l.end(), obj), l.end());
    } else if (!obj->parent_) {
        auto& l = obj->isTemplate_ ? templates_ : roots_;
        l.erase(std::remove(l.begin(), l.end(), obj), l.end());
    }
    obj->parent_ = nullptr;
    DestroyRecursive(obj);
}

void World::DestroyRecursive(GameObject* obj) {
    // Children go before their parent. The copy keeps the walk valid if an OnDisable changes the
    // child list.
    for (auto* ch : std::vector<GameObject*>(obj->children_)) {
        if (!ch->destroyed_) {
            DestroyRecursive(ch);
        }
    }
    // Components are switched off before anything on this object is marked destroyed, so in
    // OnDisable handles to the object and its components still resolve.
    for (auto& c : obj->components_) {
        SetComponentLive(c.get(), false);
    }
    obj->destroyed_ = true;
    obj->activeInHierarchy_ = false;
    for (auto& c : obj->components_) {
        // A component destroyed on its own earlier is already queued; queuing it twice would
        // release its slot twice.
        if (!c->destroyed_) {
            c->destroyed_ = true;
            destroyedComponents_.push_back(c.get());
        }
    }
    if (!obj->colliders_.empty()) {
        QueueColliderSync(obj);
    }
    destroyQueue_.push_back(obj);
}

void World::Destroy(Component* c) {
    if (!c || c->destroyed_) {
        return;
    }
    SetComponentLive(c, false);
    c->destroyed_ = true;
    destroyedComponents_.push_back(c);
}

void World::ClearScene() {
    // Destroy removes each root from roots_, so the loop needs a copy. Pointers in it stay
    // readable because Destroy does not free memory.
    for (auto* r : std::vector<GameObject*>(roots_)) {
        Destroy(r);
    }
}

void World::ReleaseDestroyed() {
    if (destroyedComponents_.empty() && destroyQueue_.empty()) {
        return;
    }
    // Empties colliderDirty_, which holds plain pointers to objects that are about to be freed.
    SyncPhysics();
    // OnDestroy may destroy more; keep draining.
    while (!destroyedComponents_.empty() || !destroyQueue_.empty()) {
        auto comps = std::move(destroyedComponents_);
        destroyedComponents_.clear();
        for (Component* c : comps) {
            // A component that never had Awake gets no OnDestroy.
            if (c->awoken_) {
                c->OnDestroy();
            }
        }
        for (Component* c : comps) {
            StopRoutinesOf(c);
            auto& slot = components_[c->id_.index];
            slot.c = nullptr;
            slot.gen = NextGeneration();
            freeComponents_.push_back(c->id_.index);
            for (auto* list : {&update_, &fixed_, &late_}) {
                auto it = std::lower_bound(list->begin(), list->end(), c->serial_,
                                           [](const Entry& a, uint64_t s) { return a.serial < s; });
                if (it != list->end() && it->serial == c->serial_) {
                    list->erase(it);
                }
            }
            // Nulled and not erased, so the positions RunStarts walks by index do not shift.
            for (auto& sc : startQueue_) {
                if (sc == c) {
                    sc = nullptr;
                }
            }
            GameObject* o = c->owner_;
            // A component destroyed alone is freed by this erase. When the whole object is going,
            // its components are freed together with it.
            if (!o->destroyed_) {
                auto& v = o->components_;
                auto it = std::find_if(v.begin(), v.end(), [c](auto& p) { return p.get() == c; });
                if (it != v.end()) {
                    v.erase(it);
                }
            }
        }
        auto objs = std::move(destroyQueue_);
        destroyQueue_.clear();
        for (GameObject* o : objs) {
            auto& slot = objects_[o->id_.index];
            slot.gen = NextGeneration();
            freeObjects_.push_back(o->id_.index);
            --aliveObjects_;
            // The sync above cleared this flag, but an OnDestroy may have queued the object again.
            if (o->colliderQueued_) {
                colliderDirty_.erase(std::remove(colliderDirty_.begin(), colliderDirty_.end(), o),
                                     colliderDirty_.end());
            }
            slot.obj.reset();
        }
    }
}

} // namespace engine
