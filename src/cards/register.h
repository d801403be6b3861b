#pragma once
namespace engine {
class ComponentRegistry;
}
namespace ZORV {
// Makes the card panel known to scene files and plugs the card hand into the tower manager's animation
// step, the money manager's card refresh and the base's hand growth.
void RegisterCardComponents(engine::ComponentRegistry& r);
} // namespace ZORV
