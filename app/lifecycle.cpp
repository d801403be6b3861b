#include "lifecycle.h"

#include "core/game_control.h"
#include "platform/audio/audio.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "screens/pause_screen.h"
#include "ui/ui_actions.h"

namespace {

// The pause menu opens the way Esc opens it, as a recorded press, so a replay of the run meets the same
// menu at the same frame. A level that is over, or a scene without the menu, has nothing to pause.
bool OpenPauseMenu() {
    if (!ZORV::UIPauseScreen::instance.get() || ZORV::UIPauseScreen::IsShown() || ZORV::GameControl::IsGameOver() ||
        !ZORV::UIActions::Has("pause.toggle")) {
        return false;
    }
    ZORV::UIActions::Press("pause.toggle");
    return true;
}

} // namespace

void HandleAppEvents(const std::vector<engine::AppEvent>& events, engine::Engine& eng, engine::SdlBackend& window) {
    // Losing focus and going to the background often come together: one press only, or the second
    // would close the menu the first opened.
    bool pressed = false;
    for (engine::AppEvent e : events) {
        switch (e) {
        case engine::AppEvent::Background:
            pressed = pressed || OpenPauseMenu();
            // The backend has paused the sound device already; the preferences and the analytics log are
            // written through at every change, so nothing stored waits in memory.
            engine::Audio().SetPaused(true);
            engine::LogInfo("app: in the background (", eng.activeSceneName(), "): ",
                            pressed || ZORV::UIPauseScreen::IsShown() ? "pause menu open" : "no pause menu",
                            engine::Audio().paused() ? ", sound stopped, " : ", sound still playing, ",
                            eng.prefs().All().size(), " preferences on disk");
            break;
        case engine::AppEvent::Foreground:
            // The player comes back to the pause menu and resumes when ready.
            engine::LogInfo("app: in the foreground, ", ZORV::UIPauseScreen::IsShown() ? "still paused" : "playing");
            break;
        case engine::AppEvent::LowMemory:
            window.DropCaches();
            engine::LogInfo("app: short of memory: glyph images and textures dropped");
            break;
        case engine::AppEvent::Terminating:
            engine::LogInfo("app: terminating; ", eng.prefs().All().size(), " preferences on disk");
            break;
        }
    }
}
