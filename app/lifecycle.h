#pragma once
// What the game does when the system moves it to the background, brings it back, runs short of memory or
// ends it.
#include <vector>

#include "platform/sdl/sdl_backend.h"

namespace engine {
class Engine;
}

void HandleAppEvents(const std::vector<engine::AppEvent>& events, engine::Engine& eng, engine::SdlBackend& window);
