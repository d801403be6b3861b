#include "ui/register.h"

#include "cards/card_hooks.h"
#include "cards/ui_build_button.h"
#include "economy/tower_manager.h"
#include "map/build_platform.h"
#include "platform/engine/scene.h"
#include "ui/apply_command.h"
#include "ui/click_build.h"
#include "ui/command_runner.h"

namespace ZORV {

namespace {

void Send(PlayerCommand c) {
    if (PlayerCommands* r = PlayerCommands::Active()) {
        r->Queue(std::move(c));
    } else {
        ApplyCommand(c);
    }
}

// The card drag in the window starts and ends in card commands (taken up; built, refused or called off),
// so a recording replays the pause, the money check, the hands and the build.
void InstallCardDragCommands() {
    CardHooks::take_card = [](int card) {
        PlayerCommand c;
        c.action = CommandAction::Card;
        c.card = card;
        c.rightHand = CardHand::is_hand_card(Hand::Right, card);
        c.take = true;
        Send(std::move(c));
    };
    TowerManagerHooks::drop_card = [](const std::optional<SelectInfo>& spot, bool cancel) {
        CardHand* hand = UIBuildButton::Hand();
        if (!hand || !hand->is_dnd_in_progress || hand->last_dnd_card < 0) {
            return;
        }
        PlayerCommand c;
        c.action = CommandAction::Card;
        c.card = hand->last_dnd_card;
        c.rightHand = CardHand::is_hand_card(Hand::Right, c.card);
        c.cancel = cancel;
        BuildPlatform* p = spot ? spot->platform.get() : nullptr;
        if (!cancel && p) {
            if (FindPlatform(p->name()) == p) {
                c.platform = p->name();
                c.node = spot->nodeID;
            } else {
                c.point = spot->GetPos();
            }
        }
        Send(std::move(c));
    };
}

} // namespace

void RegisterGameUiComponents(engine::ComponentRegistry& r) {
    r.Register<ClickBuild>();
    InstallCardDragCommands();
}

} // namespace ZORV
