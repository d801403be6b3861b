#include "presentation/register.h"

#include "platform/engine/scene.h"
#include "presentation/camera_control.h"
#include "presentation/camera_shake.h"
#include "presentation/object_pool.h"

namespace ZORV {
void RegisterPresentationComponents(engine::ComponentRegistry& r) {
    r.Register<ObjectPoolManager>();
    r.Register<CameraControl>();
    r.Register<CameraShake>();
}
} // namespace ZORV
