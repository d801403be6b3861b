#pragma once
// Buttons of panels and screens whose press changes the game (resume, restart, continue, answers of a
// dialog) are named actions. A press queues a "press" player command with the name; carrying the command
// out runs the action, so a recorded game replays the very presses at the same frame.
#include <functional>
#include <string>
#include <string_view>

namespace ZORV {

class UIActions {
public:
    // A panel registers its actions while it exists and removes them when it goes; a name registered
    // again replaces the earlier action.
    static void Register(std::string name, std::function<void()> action);
    static void Unregister(std::string_view name);
    static bool Has(std::string_view name);
    // A press of the window's controls: queued as a command when a command runner exists, else run now.
    static void Press(std::string_view name);
    // Carries a press out; false when no action has the name.
    static bool Run(std::string_view name);
    static void Clear();
};

} // namespace ZORV
