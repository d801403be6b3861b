#pragma once
// Registration of the game's components with the scene loader: this folder's own, and those of every
// subsystem a level scene uses, in the order their hooks expect.
namespace engine {
class ComponentRegistry;
}

namespace ZORV {

void RegisterScreenComponents(engine::ComponentRegistry& r);
// Everything a level scene names: pools, game control, units, economy, map, waves, HUD and the controls.
void RegisterGameComponents(engine::ComponentRegistry& r);

} // namespace ZORV
