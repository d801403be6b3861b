/*
 * Gives each enumerator an explicit number, so entries can be added or reordered without changing
 * what stored data means; renumbering one would.
 */
#pragma once
// Enumerations shared by several subsystems; the numbers are the stored values.

namespace ZORV {

enum class _GameState { Init = 0, Playing = 1, Paused = 2, Over = 3 };
enum class _UnitType { Tower = 0, Creep = 1 };
enum class _TargetMode { NearestToDestination = 0, NearestToSelf = 1, MostHP = 2, LeastHP = 3, Random = 4 };
enum class _TowerType { Turret = 0, AOE = 1, Support = 2, Resource = 3, Mine = 4, Block = 5 };
enum class _TargetGroup { All = 0, Ground = 1, Air = 2 };
enum class _ConstructState { Build = 0, Sell = 1, Upgrade = 2 };
enum class _CreepType { Default = 0, Turret = 1, AOE = 2, Support = 3, Spawner = 4 };
enum class _PathOffsetMode { None = 0, Simple = 1, AlignToPath = 2 };
// None is 4 here, not 0: a zeroed value reads as Tower, so "no source" has to be set explicitly.
enum class _SrcType { Tower = 0, Ability = 1, Creep = 2, Perk = 3, None = 4 };
enum class _EffType { Modifier = 0, Multiplier = 1 };
enum class _ShootObjectType { Projectile = 0, Beam = 1, Effect = 2, Lightning = 3 };

} // namespace ZORV
