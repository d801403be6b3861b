#include "presentation/register.h"

#include "platform/engine/scene.h"
#include "presentation/object_pool.h"

namespace ZORV {
void RegisterPresentationComponents(engine::ComponentRegistry& r) { r.Register<ObjectPoolManager>(); }
} // namespace ZORV
