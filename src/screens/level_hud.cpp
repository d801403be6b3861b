/*
 * Writes a one-line victory or defeat text when the scene has no game-over screen. Update polls
 * the outcome and the language each frame and touches the label only when one of them differs from
 * the last values seen.
 */
#include "screens/level_hud.h"

#include "core/game_control.h"
#include "core/language.h"
#include "core/text_localization.h"
#include "platform/engine/fields.h"
#include "platform/engine/object.h"
#include "platform/ui/ui_widgets.h"
#include "screens/game_over_screen.h"
#include "screens/hud_item.h"

namespace ZORV {

void LevelHud::VisitFields(engine::FieldVisitor& v) {
    v.Field("statusTxt", statusTxt);
}

void LevelHud::Start() {
    if (!statusTxt) {
        statusTxt = ChildText(&gameObject(), "Status");
    }
}

std::string LevelHud::StatusText(bool over, bool won) {
    if (!over) {
        return "";
    }
    return text_localization::get_locale(
        won ? "[en]Victory! The enemy base has fallen.[/en][ru]Победа! Вражеская "
              "база пала.[/ru]"
            : "[en]Defeat. Our base has fallen.[/en][ru]Поражение. Наша база "
              "пала.[/ru]");
}

void LevelHud::Update() {
    const int language = int(CurrentLanguage());
    // The end-of-level screen says it when the scene has one.
    const bool screen = UIGameOverScreen::instance.get() != nullptr;
    // 0 is no line, 1 a defeat and 2 a victory. The remembered values start at -1, so the first
    // update always writes, clearing whatever text the scene put there. A language switch after a
    // defeat keeps status 1 but still rewrites the line.
    const int status = GameControl::IsGameOver() && !screen ? (GameControl::HasPlayerWon() ? 2 : 1) : 0;
    if (language == shown_.language && status == shown_.status) {
        return;
    }
    shown_.language = language;
    shown_.status = status;
    if (engine::Text* t = statusTxt.get()) {
        t->text = StatusText(status != 0, status == 2);
    }
}

} // namespace ZORV
