#pragma once
namespace engine {
class ComponentRegistry;
}
namespace ZORV {
// Makes the map components known to scene and prefab files, and hands the game control its start-up duty
// for the paths.
void RegisterMapComponents(engine::ComponentRegistry& r);
} // namespace ZORV
