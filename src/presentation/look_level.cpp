/*
 * Copies the level into the renderers once, in Awake, so changing the field later does not reach
 * them.
 */
#include "presentation/look_level.h"

#include <vector>

#include "platform/render/render_components.h"

namespace ZORV {

void LookLevel::Awake() {
    std::vector<engine::MeshRenderer*> renderers;
    gameObject().GetComponentsInChildren<engine::MeshRenderer>(renderers, true);
    for (engine::MeshRenderer* r : renderers) {
        r->shownLevel = level;
    }
}

} // namespace ZORV
