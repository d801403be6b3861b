#pragma once
namespace engine {
class ComponentRegistry;
}
namespace ZORV {
// Makes the perk manager known to scene files and lets the waves tell it about cleared waves.
void RegisterProgressionComponents(engine::ComponentRegistry& r);
// The waves' perk hooks alone (tests that build waves by hand).
void InstallPerkWaveHooks();
} // namespace ZORV
