#pragma once
// The card hand's duties that belong to parts above it: the HUD, the tower panel, the camera rig and the
// analytics service. Set again with every registration, since tests clear the hooks in between.
namespace ZORV {

void InstallCardWiring();

} // namespace ZORV
