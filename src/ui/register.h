#pragma once
namespace engine {
class ComponentRegistry;
}
namespace ZORV {
// Makes the game's own play controls known to scene files. (The widget toolkit registers its widgets
// itself, under another name.)
void RegisterGameUiComponents(engine::ComponentRegistry& r);
} // namespace ZORV
