/*
 * Keeps one program-wide table from names to functions. Press hands the name to the active command
 * queue, or straight to Run when there is none. Run looks the name up at that moment, so a queued
 * press runs whatever is registered when the command is carried out, not what was registered at
 * the press.
 */
#include "ui/ui_actions.h"

#include <map>

#include "platform/engine/log.h"
#include "ui/command_runner.h"
#include "ui/player_command.h"

namespace ZORV {

namespace {

// Built on first use, so Register works even during static initialisation. std::less<> lets find
// take a string_view without building a string.
std::map<std::string, std::function<void()>, std::less<>>& Actions() {
    static std::map<std::string, std::function<void()>, std::less<>> actions;
    return actions;
}

} // namespace

void UIActions::Register(std::string name, std::function<void()> action) {
    Actions()[std::move(name)] = std::move(action);
}

void UIActions::Unregister(std::string_view name) {
    if (auto it = Actions().find(name); it != Actions().end()) {
        Actions().erase(it);
    }
}

bool UIActions::Has(std::string_view name) { return Actions().find(name) != Actions().end(); }

void UIActions::Press(std::string_view name) {
    if (PlayerCommands* runner = PlayerCommands::Active()) {
        PlayerCommand c;
        c.action = CommandAction::Press;
        c.button = std::string(name);
        runner->Queue(std::move(c));
        return;
    }
    Run(name);
}

bool UIActions::Run(std::string_view name) {
    auto it = Actions().find(name);
    if (it == Actions().end()) {
        engine::LogInfo("press: no button \"", name, "\" in this scene");
        return false;
    }
    // A copy: the action may remove itself (a screen that hides and unregisters).
    const std::function<void()> action = it->second;
    action();
    return true;
}

void UIActions::Clear() { Actions().clear(); }

} // namespace ZORV
