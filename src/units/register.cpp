#include "units/register.h"

#include "core/unit_db.h"
#include "platform/engine/scene.h"
#include "presentation/audio_manager.h"
#include "units/battle_hooks.h"
#include "units/effect_catalogue.h"
#include "units/shoot_object.h"
#include "units/unit.h"
#include "units/unit_creep.h"
#include "units/unit_ranges.h"
#include "units/unit_tower.h"

namespace ZORV {

void RegisterUnitComponents(engine::ComponentRegistry& r) {
    r.Register<Unit>();
    r.Register<UnitTower>();
    r.Register<UnitCreep>();
    r.Register<ShootObject>();
    Tower_DB::SetEntryCheck(
        [](const engine::Component* c) { return dynamic_cast<const UnitTower*>(c) != nullptr; });
    Creep_DB::SetEntryCheck(
        [](const engine::Component* c) { return dynamic_cast<const UnitCreep*>(c) != nullptr; });
    EffectCatalogue::RegisterRecordType();
    // Cue names go to the manager's event sounds, anything else is a clip heard where it happens.
    BattleHooks::playSound = [](const std::string& name) {
        if (!AudioManager::PlayCue(name)) {
            AudioManager::PlaySound(name, {});
        }
    };
    BattleHooks::playSoundAt = [](const std::string& clip, engine::Vec3 pos) { AudioManager::PlaySound(clip, pos); };
    RegisterUnitFieldRanges();
}

} // namespace ZORV
