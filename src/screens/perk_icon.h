#pragma once
// A perk's picture, drawn from the widget toolkit's shapes so that no image file is needed: a disc in the
// colour of what the perk touches (towers, frost, lives, money, upgrades) with a mark of its kind on it.
namespace engine {
class GameObject;
}

namespace ZORV {

enum class _PerkType;

// `icon` holds the children "Back", "A", "B", "C" (images) and "Glyph" (a label) that the recipe sets.
void DrawPerkIcon(engine::GameObject& icon, _PerkType type);

} // namespace ZORV
