#pragma once
// Keys of the level's screens: Esc opens and closes the pause menu (a player command, like its buttons).
#include "platform/engine/component.h"

namespace ZORV {

class ScreenKeys : public engine::Component {
    ZORV_COMPONENT(ScreenKeys)
public:
    void Update() override;
};

} // namespace ZORV
