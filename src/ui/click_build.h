#pragma once
// Window play outside the cards: a click on a tower selects it (its range ring shows), a click on open
// ground or a free cell clears the selection (building is the cards' part); keys call the next wave (N), switch normal and fast play (F), pause
// and resume (P or Space), and sell (S) or upgrade (U) the selected tower. Every action goes out as a
// player command, so that a recording holds it.
#include "platform/engine/component.h"
#include "platform/engine/math.h"
#include "platform/engine/singleton.h"
#include "ui/player_command.h"

namespace engine {
class World;
}

namespace ZORV {

class UnitTower;

class ClickBuild : public engine::Component {
    ZORV_COMPONENT(ClickBuild)
public:
    // Pixels the pointer may move between press and release for the two to make a click.
    float clickSlop = 8;

    static inline engine::Singleton<ClickBuild> instance;

    void VisitFields(engine::FieldVisitor& v) override;
    void Awake() override;
    void OnDestroy() override;
    void Update() override;

    // The command of a click at a screen point: select a tower, or clear the selection elsewhere; false
    // when the click does nothing.
    static bool CommandForClick(engine::Vec2 screen, PlayerCommand& out);
    // The command for the selected tower (sell or upgrade); false when no own tower is selected.
    static bool CommandForSelected(CommandAction action, PlayerCommand& out);

private:
    void Send(PlayerCommand c);
    bool pressed_ = false;
    engine::Vec2 pressPos_;
};

} // namespace ZORV
