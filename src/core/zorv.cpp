/*
 * Sets the popup delay and raises the popup event, whose first flag marks long announcements and
 * second flag enemy reports; also multiplies local scales up the parent chain.
 */
#include "core/zorv.h"

#include "core/game_control.h"
#include "platform/engine/object.h"

namespace ZORV {

float UIMessageDelay::msg_delay = 0.5f;

void ZORV::PopupMessage(const std::string& msg) {
    // Set before raising, so a listener that reads the delay during the event gets this value, not
    // 600 left by a long message.
    UIMessageDelay::msg_delay = 0.5f;
    onPopupMessageE.Raise(msg, false, false);
}

void ZORV::PopupMessageLong(const std::string& msg) {
    if (GameControl::is_in_tutorial_mode) {
        return;
    }
    UIMessageDelay::msg_delay = 600.0f;
    onPopupMessageE.Raise(msg, true, false);
}

void ZORV::PopupMessageLongEnemyActions(const std::string& msg) {
    if (GameControl::is_in_tutorial_mode) {
        return;
    }
    UIMessageDelay::msg_delay = 600.0f;
    onPopupMessageE.Raise(msg, false, true);
}

engine::Vec3 ZORV::GetWorldScale(const engine::Transform& t) {
    engine::Vec3 s = t.localScale();
    for (const engine::GameObject* p = t.gameObject().parent(); p; p = p->parent()) {
        s = engine::Scale(s, p->transform().localScale());
    }
    return s;
}

} // namespace ZORV
