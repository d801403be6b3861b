#include "units/register.h"

#include "core/unit_db.h"
#include "platform/engine/scene.h"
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
    RegisterUnitFieldRanges();
}

} // namespace ZORV
