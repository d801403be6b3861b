#pragma once
// Object pools: every creep, projectile and effect is taken from a pool of copies of its template and
// returned there instead of being destroyed.
#include <functional>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/singleton.h"

namespace ZORV {

struct Pool {
    engine::ObjectRef prefab;
    std::vector<engine::ObjectRef> inactiveList;
    std::vector<engine::ObjectRef> activeList;
    int cap = 1000;
};

// One template the level's pools are filled with before play, and how many idle copies it gets.
struct PoolPlan {
    const engine::GameObject* prefab = nullptr;
    int count = 0;
};

class ObjectPoolManager : public engine::Component {
    ZORV_COMPONENT(ObjectPoolManager)
public:
    bool showUninitiatedPoolWarning = false;
    std::vector<Pool> poolList;

    static inline engine::Singleton<ObjectPoolManager> instance;
    // Lists the templates a level spawns (units, projectiles, effects), in the order their pools are made.
    // Set by the unit layer, which knows the catalogues; empty: pools are only made on first spawn.
    static inline std::function<void(std::vector<PoolPlan>&)> planLevelPools;

    // Copies made by a spawn because its pool had none idle (a new pool's first two included): a level
    // whose pools were filled at its start makes none while its first wave runs. Not part of the state.
    int madeOnSpawn = 0;

    void VisitFields(engine::FieldVisitor& v) override;
    void Awake() override;
    void OnDestroy() override;

    // Finds the scene's manager, or makes an object "ObjectPoolManager" carrying one.
    static void Init();
    // Init, then every planned pool filled, so the first wave takes ready copies instead of making them.
    static void InitLevel();
    static engine::GameObject* Spawn(const engine::GameObject* obj, engine::Vec3 pos, engine::Quat rot,
                                     float activeDuration = -1);
    static engine::GameObject* Spawn(const engine::GameObject* obj) {
        return Spawn(obj, {}, engine::Quat::Identity());
    }
    static engine::GameObject* Spawn(const engine::Component* c, engine::Vec3 pos, engine::Quat rot,
                                     float activeDuration = -1) {
        return Spawn(c ? &c->gameObject() : nullptr, pos, rot, activeDuration);
    }
    // Returns an instance to its pool, after `delay` game seconds when given. Returning an idle instance
    // does nothing; a delayed return is dropped when the instance has been handed out again since.
    static void Unspawn(engine::GameObject* obj, float delay = 0);
    static void Unspawn(engine::Component* c, float delay = 0) { Unspawn(c ? &c->gameObject() : nullptr, delay); }
    static void New(const engine::GameObject* obj, int count);
    static void ClearAll();
    static engine::Transform* GetOPMTransform();

    // How many times `obj` has been handed out by a pool; 0 for objects no pool made.
    static uint32_t SpawnSerial(const engine::GameObject* obj);
    int GetPoolIndex(const engine::GameObject* prefab) const;
    // Active and idle copies of `prefab` its pool holds; 0 without a pool.
    size_t CopiesOf(const engine::GameObject* prefab) const;

private:
    engine::GameObject* SpawnIn(const engine::GameObject* obj, engine::Vec3 pos, engine::Quat rot,
                                float activeDuration);
    void UnspawnNow(engine::GameObject* obj);
    void NewIn(const engine::GameObject* obj, int count);
    engine::Routine DelayedUnspawn(engine::ObjectRef obj, uint32_t serial, float delay);
};

} // namespace ZORV
