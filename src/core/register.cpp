/*
 * Registers two component types with the engine's registry, then the core field ranges, which need
 * no registry argument.
 */
#include "core/register.h"

#include "core/catalogue_ranges.h"
#include "core/game_control.h"
#include "core/text_localization.h"
#include "platform/engine/scene.h"

namespace ZORV {

void RegisterCoreComponents(engine::ComponentRegistry& r) {
    r.Register<GameControl>();
    r.Register<text_localization>();
    RegisterCoreFieldRanges();
}

} // namespace ZORV
