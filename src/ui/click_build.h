#pragma once
// The mouse and keys of window play beside the card hands, which alone build: a click on a tower selects
// it (its range ring shows), a click on open ground or a free cell clears the selection; keys call the
// next wave (N), switch normal and fast play (F), pause and resume (P or Space) unless the HUD's buttons
// take those keys, and sell (S, after a yes in the confirm dialog when the scene has one) or upgrade (U)
// the selected tower. Every action goes out as a player command, so that a recording holds it.
// In a scene with the input-mode controller, that controller's presses select and clear, and only the
// keys are left here.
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
    // Set while the HUD's buttons take the next-wave, speed and pause keys, so that none fires twice.
    static inline bool hudOwnsGameKeys = false;

    void VisitFields(engine::FieldVisitor& v) override;
    void Awake() override;
    void OnDestroy() override;
    void Update() override;

    // The command of a click at a screen point: select a tower, or clear the selection elsewhere; false
    // when the click does nothing (nothing to clear, or the input-mode controller answers presses).
    static bool CommandForClick(engine::Vec2 screen, PlayerCommand& out);
    // The command for the selected tower (sell or upgrade); false when no own tower is selected.
    static bool CommandForSelected(CommandAction action, PlayerCommand& out);

private:
    bool pressed_ = false;
    engine::Vec2 pressPos_;
};

} // namespace ZORV
