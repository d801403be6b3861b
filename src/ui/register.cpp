#include "ui/register.h"

#include "platform/engine/scene.h"
#include "ui/click_build.h"
#include "ui/ui_control.h"
#include "ui/ui_object.h"
#include "ui/ui_screen.h"
#include "ui/ui_tooltip.h"

namespace ZORV {

void RegisterGameUiComponents(engine::ComponentRegistry& r) {
    r.Register<ClickBuild>();
    r.Register<UIControl>();
    r.Register<UIScreen>();
    r.Register<UIItemCallback>();
    r.Register<UITooltip>();
}

} // namespace ZORV
