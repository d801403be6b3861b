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
// The class-wide state that outlives scene reloads (level, tutorial flags, money and lives of both sides,
// the tower manager's lists, the enemy's purchases) back to its process-start values, and no start-level
// override: a new game in the same process (tests, benchmarks).
void ResetGameStatics();

} // namespace ZORV
