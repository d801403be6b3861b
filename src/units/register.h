#pragma once
namespace engine {
class ComponentRegistry;
}
namespace ZORV {
// Makes the unit components known to scene and prefab files.
void RegisterUnitComponents(engine::ComponentRegistry& r);
} // namespace ZORV
