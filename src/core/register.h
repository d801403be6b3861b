#pragma once
namespace engine {
class ComponentRegistry;
}
namespace ZORV {
// Makes the core components (game control, label localiser) known to scene and prefab files.
void RegisterCoreComponents(engine::ComponentRegistry& r);
} // namespace ZORV
