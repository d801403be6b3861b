#pragma once
// The world owns every scene object and template, drives the callbacks, runs the routines and destroys
// objects at the end of the frame. One world is current at a time; handles resolve through it.
#include <algorithm>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/engine/clock.h"
#include "platform/engine/component.h"
#include "platform/engine/object.h"
#include "platform/engine/routine.h"

namespace engine {

class PhysicsWorld;

class World {
public:
    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    static World* Current();
    void MakeCurrent();

    // A new active root object in the scene.
    GameObject* CreateObject(std::string name, GameObject* parent = nullptr);
    // A template: inactive, outside every scene search, kept across scene reloads.
    GameObject* CreateTemplate(std::string name);
    // A copy of `original` with its children and components; references inside the copied tree point to the
    // copy. Active in the scene unless `parent` is inactive.
    GameObject* Instantiate(const GameObject& original, Vec3 pos, Quat rot, GameObject* parent = nullptr);
    GameObject* Instantiate(const GameObject& original, GameObject* parent = nullptr);
    // Handles read null at once; callbacks stop at once; memory goes at the end of the frame.
    void Destroy(GameObject* obj);
    void Destroy(Component* c);
    // Destroys every scene object (not templates), as a scene change does.
    void ClearScene();
    // Gives an object and its subtree fresh handles, so references to its previous life read null. Pools
    // call it when they hand out an idle object again.
    void Renew(GameObject* obj);
    // Frees what was destroyed now instead of at the end of the frame (between scenes).
    void FlushDestroyed() { ReleaseDestroyed(); }

    GameObject* Get(Id id) const;
    Component* GetComponent(Id id) const;

    // First object in scene order with this exact name, active or not.
    GameObject* FindObject(std::string_view name) const;
    // "a/b/c": an object c under b under a, where a may be anywhere in the scene; inactive included.
    GameObject* FindPath(std::string_view path) const;
    // Every component of type T in scene order (depth first), inactive included when asked.
    template <class T> std::vector<T*> FindAll(bool includeInactive = false) const {
        std::vector<T*> out;
        for (auto* r : roots_) {
            r->GetComponentsInChildren(out, includeInactive);
        }
        return out;
    }
    template <class T> T* FindFirst(bool includeInactive = false) const {
        for (auto* r : roots_) {
            if (auto* t = r->GetComponentInChildren<T>(includeInactive)) {
                return t;
            }
        }
        return nullptr;
    }
    const std::vector<GameObject*>& roots() const { return roots_; }
    size_t AliveObjectCount() const { return aliveObjects_; }

    // One frame: physics steps, Update, routines, LateUpdate, end-of-frame destruction.
    void Frame(double realDelta);
    void RunFixedStep();
    // The rest of a frame whose `steps` physics steps were run through RunFixedStep: Update, routines,
    // LateUpdate and end-of-frame destruction, the frame lasting those steps' game time.
    void FinishFrameAfterSteps(int steps);
    Clock& clock() { return clock_; }
    const Clock& clock() const { return clock_; }
    PhysicsWorld& physics() { return *physics_; }
    // Brings collider shapes up to date with moved transforms; queries call it themselves.
    void SyncPhysics();

    // While a batch is open, objects becoming active wait; closing it wakes the batch in scene order, so
    // that every object of a loaded scene or copied template has its fields before any Awake runs.
    void BeginWakeBatch();
    void EndWakeBatch(const std::vector<GameObject*>& batchRoots);

    RoutineHandle StartRoutine(Component* owner, Routine r);
    void StopRoutine(RoutineHandle h);
    void StopRoutinesOf(const Component* owner);
    bool IsRoutineRunning(RoutineHandle h) const;
    size_t RunningRoutineCount() const;

private:
    friend class GameObject;
    friend class Component;
    friend class Transform;
    friend class Collider;
    friend struct Routine::Awaiter;

    struct ObjectSlot {
        std::unique_ptr<GameObject> obj;
        uint32_t gen = NextGeneration();
    };
    struct ComponentSlot {
        Component* c = nullptr;
        uint32_t gen = NextGeneration();
    };
    struct Entry {
        uint64_t serial;
        Component* c; // null while disabled or gone
    };
    struct RoutineSlot {
        Routine::Handle h;
        Id owner;
        Component* ownerPtr =
            nullptr; // valid while active: a component stops its routines before it is freed
        uint32_t gen = NextGeneration();
        RoutineHandle parent;
        bool running = false; // being resumed right now
        bool stop = false;
        bool active = false;
        bool armed = false; // timed wait converted to an absolute deadline
    };

    GameObject* NewObject(std::string name, GameObject* parent, bool isTemplate);
    Id RegisterComponent(Component* c);
    void OnComponentLive(Component* c, bool live);
    void SetComponentLive(Component* c, bool live);
    void Wake(GameObject* obj);
    void DestroyRecursive(GameObject* obj);
    void RunStarts();
    void RunFramePasses();
    void RunPass(std::vector<Entry>& list, void (Component::*fn)());
    void FlushPendingEntries();
    void ResumeRoutines();
    void ResumeOne(uint32_t index);
    void FinishRoutine(uint32_t index);
    bool WaitOver(RoutineSlot& s);
    void ReleaseDestroyed();
    void QueueColliderSync(GameObject* obj);

    std::vector<ObjectSlot> objects_;
    std::vector<uint32_t> freeObjects_;
    std::vector<ComponentSlot> components_;
    std::vector<uint32_t> freeComponents_;
    std::vector<GameObject*> roots_;
    std::vector<GameObject*> templates_;
    size_t aliveObjects_ = 0;
    uint64_t nextSerial_ = 1;

    std::vector<Entry> update_, fixed_, late_;
    std::vector<std::pair<std::vector<Entry>*, Entry>> pendingEntries_;
    int passDepth_ = 0;
    int suspendWake_ = 0;
    std::vector<Component*> startQueue_;
    std::vector<GameObject*> destroyQueue_;
    std::vector<Component*> destroyedComponents_;

    std::vector<RoutineSlot> routines_;
    std::vector<uint32_t> freeRoutines_;
    std::vector<uint32_t> routineOrder_;
    std::vector<uint32_t> routineScratch_;
    uint32_t currentRoutine_ = UINT32_MAX;

    std::vector<GameObject*> colliderDirty_;

    Clock clock_;
    std::unique_ptr<PhysicsWorld> physics_;
    World* previous_ = nullptr;
};

} // namespace engine
