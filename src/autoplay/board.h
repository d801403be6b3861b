#pragma once
// What the computer player reads of the level to choose where to build: the stretches of route the
// enemy's units walk towards the player's base, and the free cells a card may be dropped on, ranked by how
// much of those routes a tower there would watch.
#include <vector>

#include "platform/engine/math.h"
#include "platform/engine/random.h"

namespace ZORV {

class BuildPlatform;
class UnitTower;

namespace autoplay {

struct Cell {
    BuildPlatform* platform = nullptr;
    int node = -1;
};

// Points every half cell along the routes of the player's own map.
std::vector<engine::Vec3> SampleDefendedRoutes();

// The free cell where a tower of `proto` would cover the most route not yet covered by the player's
// towers; none when no cell takes it. `rng` breaks ties among equally good cells.
Cell BestDefenceCell(UnitTower* proto, const std::vector<engine::Vec3>& route, engine::Random& rng);

// Any free cell that takes `proto` (a factory or plant: its place does not change what it makes), picked
// at random so that the yard fills evenly.
Cell AnyCell(UnitTower* proto, engine::Random& rng);
Cell AnyCellOn(UnitTower* proto, engine::Random& rng, bool enemyMap);

// Whether a card of `proto` may be dropped on the cell, as the drop itself decides.
bool TakesCard(UnitTower* proto, BuildPlatform* platform, int node);

// The map a platform lies on.
bool OnEnemyMap(const BuildPlatform* platform);

} // namespace autoplay
} // namespace ZORV
