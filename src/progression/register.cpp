/*
 * Registers the perk manager component and the perk record type, then fills three wave hooks with
 * forwards to static perk manager calls. Installing the hooks again only assigns the same
 * forwards.
 */
#include "progression/register.h"

#include "platform/engine/scene.h"
#include "progression/perk_manager.h"
#include "waves/wave_hooks.h"

namespace ZORV {

void InstallPerkWaveHooks() {
    WaveHooks::lifeGainOnWaveCleared = [](int base) { return PerkManager::GetLifeGainOnWaveCleared(base); };
    WaveHooks::perkWaveCleared = [](int wave) { PerkManager::WaveCleared(wave); };
    WaveHooks::perkRscGain = [](int amount) { PerkManager::GainRsc(amount); };
}

void RegisterProgressionComponents(engine::ComponentRegistry& r) {
    r.Register<PerkManager>();
    Perk::RegisterRecordType();
    InstallPerkWaveHooks();
}

} // namespace ZORV
