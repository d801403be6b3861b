/*
 * Keeps copies of prefabs and hands them out again instead of creating and destroying one for each
 * use. The static calls work on a single manager, which Init finds or makes, and Spawn and New
 * pass on to its SpawnIn and NewIn. A copy moves from its pool's inactive list to the active one
 * when spawned and back when returned. Each spawn also raises a serial for the object, and a
 * delayed return acts only if that serial is still the one it was started with.
 */
#include "presentation/object_pool.h"

#include <algorithm>
#include <unordered_map>

#include "platform/engine/log.h"
#include "platform/engine/world.h"

namespace ZORV {

using engine::GameObject;
using engine::ObjectRef;

namespace {
// Spawn serials by object slot; an object keeps its slot for life, and pools never destroy what they hold.
std::unordered_map<uint32_t, uint32_t> g_serials;

// Erasing invalidates the iterator, which is harmless here because the function returns right
// after the first match.
bool Contains(std::vector<ObjectRef>& list, const GameObject* obj, bool erase) {
    for (auto it = list.begin(); it != list.end(); ++it) {
        if (it->get() == obj) {
            if (erase) {
                list.erase(it);
            }
            return true;
        }
    }
    return false;
}
} // namespace

void ObjectPoolManager::VisitFields(engine::FieldVisitor& v) {
    v.Field("showUninitiatedPoolWarning", showUninitiatedPoolWarning);
}

void ObjectPoolManager::Awake() { instance.Claim(this); }

void ObjectPoolManager::OnDestroy() { instance.Release(this); }

void ObjectPoolManager::Init() {
    if (instance) {
        return;
    }
    engine::World* w = engine::World::Current();
    if (!w) {
        return;
    }
    if (auto* found = w->FindFirst<ObjectPoolManager>(true)) {
        instance.Set(found);
        return;
    }
    // Nothing is assigned here: the new component claims the instance in its own Awake, and
    // callers test the instance again after Init.
    w->CreateObject("ObjectPoolManager")->AddComponent<ObjectPoolManager>();
}

void ObjectPoolManager::InitLevel() {
    Init();
    if (!instance || !planLevelPools) {
        return;
    }
    std::vector<PoolPlan> plan;
    planLevelPools(plan);
    for (const PoolPlan& p : plan) {
        if (p.prefab && p.count > 0) {
            instance->NewIn(p.prefab, p.count);
        }
    }
    size_t copies = 0;
    for (const Pool& p : instance->poolList) {
        // Counts all pools, including any made before this plan was applied.
        copies += p.inactiveList.size() + p.activeList.size();
    }
    engine::LogInfo("ObjectPoolManager: ", instance->poolList.size(), " pools of ", copies,
                    " copies ready at level start");
}

int ObjectPoolManager::GetPoolIndex(const GameObject* prefab) const {
    for (size_t i = 0; i < poolList.size(); ++i) {
        if (poolList[i].prefab.get() == prefab) {
            return int(i);
        }
    }
    return -1;
}

GameObject* ObjectPoolManager::Spawn(const GameObject* obj, engine::Vec3 pos, engine::Quat rot,
                                     float activeDuration) {
    if (!obj) {
        engine::LogWarning("NullReferenceException: obj unspecified");
        return nullptr;
    }
    Init();
    if (!instance) {
        return nullptr;
    }
    return instance->SpawnIn(obj, pos, rot, activeDuration);
}

GameObject* ObjectPoolManager::SpawnIn(const GameObject* obj, engine::Vec3 pos, engine::Quat rot,
                                       float activeDuration) {
    int idx = GetPoolIndex(obj);
    if (idx < 0) {
        if (showUninitiatedPoolWarning) {
            engine::LogWarning("ObjectPoolManager: trying to spawn uninitiated object (", obj->name(),
                               "), creating new pool");
        }
        const size_t before = CopiesOf(obj);
        NewIn(obj, 2);
        // Counted as a difference because NewIn may add fewer than asked: a new pool going from 0
        // to 2 copies adds 2, one whose cap is below 2 adds none.
        madeOnSpawn += int(CopiesOf(obj) - before);
        idx = GetPoolIndex(obj);
    }
    // Taken only after NewIn, whose push_back can move the pools in memory.
    Pool& pool = poolList[size_t(idx)];
    GameObject* inst = nullptr;
    // Takes the copy that has been idle longest, and drops entries whose object no longer exists
    // on the way. If none is left, inst stays null and a new copy is made below.
    while (!pool.inactiveList.empty() && !inst) {
        inst = pool.inactiveList.front().get();
        pool.inactiveList.erase(pool.inactiveList.begin());
    }
    engine::World& w = gameObject().world();
    if (inst) {
        // A fresh life: references to the previous one must read null.
        w.Renew(inst);
        inst->SetParent(nullptr, false);
        inst->transform().SetLocalPosition(pos);
        inst->transform().SetLocalRotation(rot);
        // Activated only once it is placed, so components that react to being enabled find the new
        // position and not the one from the previous life.
        inst->SetActive(true);
    } else {
        inst = w.Instantiate(*obj, pos, rot);
        inst->SetActive(true);
        ++madeOnSpawn;
    }
    // Fresh and reused copies both count. If a return was scheduled under serial 2 and the copy
    // has since been spawned again as 3, that return does nothing.
    uint32_t serial = ++g_serials[inst->id().index];
    // The reference has to be taken after Renew, since one from before it would read null.
    pool.activeList.push_back(inst->ref());
    if (activeDuration > 0) {
        StartRoutine(DelayedUnspawn(inst->ref(), serial, activeDuration));
    }
    return inst;
}

void ObjectPoolManager::Unspawn(GameObject* obj, float delay) {
    if (!obj || obj->destroyed()) {
        return;
    }
    // Without a manager there is no pool to go back to, so the object is destroyed at once,
    // whatever the delay.
    if (!instance) {
        engine::World::Current()->Destroy(obj);
        return;
    }
    if (delay > 0) {
        // The serial is read now, not when the delay ends, which ties the return to the present
        // life.
        instance->StartRoutine(instance->DelayedUnspawn(obj->ref(), SpawnSerial(obj), delay));
        return;
    }
    instance->UnspawnNow(obj);
}

// Holds a reference rather than a pointer, because the object may be gone when the wait ends.
engine::Routine ObjectPoolManager::DelayedUnspawn(ObjectRef obj, uint32_t serial, float delay) {
    co_await engine::WaitSeconds(delay);
    GameObject* o = obj.get();
    // Handed out again since (or renewed): this return belonged to an earlier life.
    if (!o || SpawnSerial(o) != serial) {
        co_return;
    }
    UnspawnNow(o);
}

// An active copy goes idle, an idle one is left alone, and an object that belongs to no pool is
// destroyed. The idle check must come before the destroy, or a second return of the same copy
// would destroy it while its pool still lists it.
void ObjectPoolManager::UnspawnNow(GameObject* obj) {
    for (auto& pool : poolList) {
        if (Contains(pool.activeList, obj, true)) {
            obj->SetActive(false);
            obj->SetParent(&gameObject(), false);
            pool.inactiveList.push_back(obj->ref());
            return;
        }
    }
    for (auto& pool : poolList) {
        if (Contains(pool.inactiveList, obj, false)) {
            engine::LogDebug("ObjectPoolManager: \"", obj->name(), "\" is already idle; nothing to return");
            return;
        }
    }
    gameObject().world().Destroy(obj);
}

size_t ObjectPoolManager::CopiesOf(const GameObject* prefab) const {
    const int idx = GetPoolIndex(prefab);
    return idx < 0 ? 0 : poolList[size_t(idx)].activeList.size() + poolList[size_t(idx)].inactiveList.size();
}

void ObjectPoolManager::New(const GameObject* obj, int count) {
    if (!obj) {
        engine::LogWarning("NullReferenceException: obj unspecified");
        return;
    }
    Init();
    if (instance) {
        instance->NewIn(obj, count);
    }
}

// The count is a total for the pool, not a number to add: asking for 5 when 1 copy is active and 2
// are idle makes 2 more. A count above the pool's cap makes none.
void ObjectPoolManager::NewIn(const GameObject* obj, int count) {
    int idx = GetPoolIndex(obj);
    if (idx < 0) {
        poolList.push_back({});
        poolList.back().prefab = ObjectRef(obj);
        idx = int(poolList.size()) - 1;
    }
    engine::World& w = gameObject().world();
    while (true) {
        Pool& pool = poolList[size_t(idx)];
        if (int(pool.activeList.size() + pool.inactiveList.size()) >= count || count > pool.cap) {
            break;
        }
        GameObject* inst = w.Instantiate(*obj, &gameObject());
        inst->SetActive(false);
        pool.inactiveList.push_back(inst->ref());
    }
}

// Destroys copies still in play as well as idle ones. The serials are kept, so numbering goes on
// from where it was.
void ObjectPoolManager::ClearAll() {
    if (!instance) {
        return;
    }
    engine::World& w = instance->gameObject().world();
    for (auto& pool : instance->poolList) {
        for (auto* list : {&pool.activeList, &pool.inactiveList}) {
            for (auto& r : *list) {
                if (GameObject* o = r.get()) {
                    w.Destroy(o);
                }
            }
        }
    }
    instance->poolList.clear();
}

engine::Transform* ObjectPoolManager::GetOPMTransform() { return instance ? &instance->transform() : nullptr; }

// Gives 0 for null or for an object never spawned here; the first spawn in a slot gets 1.
uint32_t ObjectPoolManager::SpawnSerial(const GameObject* obj) {
    if (!obj) {
        return 0;
    }
    auto it = g_serials.find(obj->id().index);
    return it == g_serials.end() ? 0 : it->second;
}

} // namespace ZORV
