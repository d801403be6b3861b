#pragma once
// The battle side's view of the effect catalogue: typed lookups of the effect templates that units apply
// on hit. The entries belong to the core catalogue ("DB/EffectDB"); they are shared templates that users
// copy before changing them.
#include <cstdint>
#include <vector>

#include "units/effect.h"

namespace ZORV {

class EffectCatalogue {
public:
    EffectCatalogue() = delete;
    // Makes the core catalogue load its entries as effects (done once, before the first lookup).
    static void RegisterRecordType();
    // The template with this id, or null.
    static const Effect* GetPrefab(int prefabID);
    static int GetPrefabIndex(int prefabID);
    static const Effect* GetItem(int index);
    static int GetCount();
    // Gives `e`'s texts and lists the capacity of the largest among the templates, so that a copy of any
    // template assigned to it reuses that storage.
    static void MakeRoom(Effect& e);
    // Installs these templates as the catalogue of the running engine (tests, tools).
    static void Set(const std::vector<Effect>& list);
    // Forgets the catalogue so that the next lookup loads the asset again.
    static void Unload();
    // Changes whenever the templates may have changed (installed, unloaded, loaded again), so that copies
    // made from them can tell they are stale.
    static uint64_t Revision();

private:
    static inline uint64_t revision_ = 1;
    static inline const void* seen_ = nullptr;
};

} // namespace ZORV
