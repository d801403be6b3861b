/*
 * Gives typed access to the effect catalogue in Effect_DB, whose slot builds its records through a
 * replaceable maker function. Lookups first make sure that this maker creates Effect records, then
 * cast what the slot returns. A revision number goes up when the content is replaced, so a caller
 * holding something derived from the catalogue can tell that it is out of date.
 */
#include "units/effect_catalogue.h"

#include <algorithm>

#include "core/item_db.h"
#include "platform/engine/engine.h"

namespace ZORV {

namespace {
std::unique_ptr<db::TDItem> MakeEffect() {
    return std::make_unique<Effect>();
}
} // namespace

void EffectCatalogue::RegisterRecordType() {
    // Runs its body once per change of maker. Records built by another maker are dropped, since
    // the casts in the lookups would give null for any that are not effects.
    if (Effect_DB::slot.make != &MakeEffect) {
        Effect_DB::slot.make = &MakeEffect;
        Effect_DB::slot.Reset();
        ++revision_;
    }
}

const Effect* EffectCatalogue::GetPrefab(int prefabID) {
    RegisterRecordType();
    return dynamic_cast<const Effect*>(Effect_DB::GetPrefab(prefabID));
}

int EffectCatalogue::GetPrefabIndex(int prefabID) {
    RegisterRecordType();
    return Effect_DB::GetPrefabIndex(prefabID);
}

const Effect* EffectCatalogue::GetItem(int index) {
    RegisterRecordType();
    return dynamic_cast<const Effect*>(Effect_DB::GetItem(index));
}

// Grows the texts and lists of `e` to the largest size found in the catalogue, so that copying an
// entry into it later need not allocate for them. Contents stay as they are.
void EffectCatalogue::MakeRoom(Effect& e) {
    const int n = GetCount();
    for (int i = 0; i < n; ++i) {
        const Effect* t = GetItem(i);
        if (!t) {
            continue;
        }
        auto grow = [](auto& into, const auto& like) {
            // Taking the larger value keeps the request from falling below the present capacity:
            // with room for 15, names of 10 and 40 characters ask for 15, then 40.
            into.reserve(std::max(into.capacity(), like.size()));
        };
        grow(e.icon, t->icon);
        grow(e.name, t->name);
        grow(e.desp, t->desp);
        grow(e.stats.cost, t->stats.cost);
        grow(e.stats.sellValue, t->stats.sellValue);
        grow(e.stats.effectOnHitIDList, t->stats.effectOnHitIDList);
        grow(e.stats.rscGain, t->stats.rscGain);
    }
}

int EffectCatalogue::GetCount() {
    RegisterRecordType();
    auto* list = Effect_DB::GetList();
    return list ? int(list->size()) : 0;
}

void EffectCatalogue::Set(const std::vector<Effect>& list) {
    // Must come before the list is installed; otherwise the next lookup would register the maker
    // and reset the slot, losing the list.
    RegisterRecordType();
    auto db = std::make_unique<ItemCatalogue>(EffectDBTag::kAsset, EffectDBTag::kListKey);
    for (const Effect& e : list) {
        db->items.push_back(std::make_unique<Effect>(e));
    }
    db->UpdateLabel();
    engine::Engine* eng = engine::Engine::Current();
    Effect_DB::slot.instance = std::move(db);
    // Records the current engine's data directory as the list's origin, or "data" when no engine
    // runs.
    Effect_DB::slot.loadedDir = eng ? eng->loader().dataDir().string() : std::string("data");
    Effect_DB::slot.failed = false;
    ++revision_;
}

void EffectCatalogue::Unload() {
    Effect_DB::Reset();
    ++revision_;
}

// Compare results for inequality only: after Set the count rises there and again here when the new
// instance is first seen, so one change can add two.
uint64_t EffectCatalogue::Revision() {
    // A load on first use (or for another engine's data) replaces the instance without passing here.
    if (const void* now = Effect_DB::slot.instance.get(); now != seen_) {
        seen_ = now;
        ++revision_;
    }
    return revision_;
}

} // namespace ZORV
