/*
 * Reads and writes one integer preference through Store and mirrors it into a static flag of the
 * side palette.
 */
#include "presentation/palette_setting.h"

#include "platform/engine/engine.h"
#include "platform/render/render_components.h"

namespace ZORV {

namespace {
engine::Prefs* Store() {
    engine::Engine* e = engine::Engine::Current();
    return e ? &e->prefs() : nullptr;
}
} // namespace

bool PaletteSetting::IsColorBlind() {
    engine::Prefs* p = Store();
    return p && p->GetInt(kColorBlindKey, 0) != 0;
}

void PaletteSetting::SetColorBlind(bool on) {
    if (engine::Prefs* p = Store()) {
        p->SetInt(kColorBlindKey, on ? 1 : 0);
    }
    // Set even when there is no current engine: the choice then holds in memory without being
    // stored.
    engine::SidePalette::colorBlind = on;
}

void PaletteSetting::Apply() { engine::SidePalette::colorBlind = IsColorBlind(); }

} // namespace ZORV
