#include "ui/register.h"

#include "platform/engine/scene.h"
#include "ui/click_build.h"
#include "ui/ui_dnd_status_overlay.h"
#include "ui/ui_tower_select.h"

namespace ZORV {

void RegisterGameUiComponents(engine::ComponentRegistry& r) {
    r.Register<ClickBuild>();
    r.Register<UIDnDStatusOverlay>();
    r.Register<UITowerSelect>();
}

} // namespace ZORV
