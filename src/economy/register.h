#pragma once
namespace engine {
class ComponentRegistry;
}
namespace ZORV {
// Makes the money manager and the enemy panel known to scene files, and plugs the money logic into the
// game control's and the units' hooks.
void RegisterEconomyComponents(engine::ComponentRegistry& r);
// The hook part of the registration alone. The game control's shared hooks (the level advance, the
// card-canvas switch) keep what was installed before and run it after the economy's part.
void InstallEconomyHooks();
} // namespace ZORV
