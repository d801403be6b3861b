#pragma once
// Registration of the lesson panels and the marker, the hooks through which the card hand, the spawn
// manager, the HUD, the help screen, the level-start popup and the tower panel reach the lessons, and the
// lesson layer the level scene gets at start-up (data/prefabs/Lessons.json, data/prefabs/LessonMarker.json).
namespace engine {
class ComponentRegistry;
}

namespace ZORV {

// After RegisterGameComponents: some of the hooks wrap what the game's registration set.
void RegisterTutorialComponents(engine::ComponentRegistry& r);
// The lessons' run-long state (flags shown once per run, the counters kept for the run).
void ResetTutorialStatics();

} // namespace ZORV
