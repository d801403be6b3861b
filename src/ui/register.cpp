#include "ui/register.h"

#include "platform/engine/scene.h"
#include "ui/click_build.h"

namespace ZORV {

void RegisterGameUiComponents(engine::ComponentRegistry& r) {
    r.Register<ClickBuild>();
}

} // namespace ZORV
