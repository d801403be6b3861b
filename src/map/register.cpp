#include "map/register.h"

#include "core/game_control.h"
#include "map/astar.h"
#include "map/build_platform.h"
#include "map/path.h"
#include "map/path_indicator.h"
#include "platform/engine/scene.h"

namespace ZORV {

void RegisterMapComponents(engine::ComponentRegistry& r) {
    r.Register<Path>();
    r.Register<BuildPlatform>();
    r.Register<AStar>();
    r.Register<PathIndicator>();
    // The game control builds the paths at start-up, after the tower manager has formatted the platforms.
    GameControl::hooks.initPaths = [] { Path::Init(); };
}

} // namespace ZORV
