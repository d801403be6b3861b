/*
 * Queues the command on the active PlayerCommands, or applies it before returning when there is
 * none.
 */
#include "screens/send_command.h"

#include "ui/apply_command.h"
#include "ui/command_runner.h"

namespace ZORV {

void SendCommand(PlayerCommand c) {
    if (PlayerCommands* r = PlayerCommands::Active()) {
        r->Queue(std::move(c));
    } else {
        ApplyCommand(c);
    }
}

} // namespace ZORV
