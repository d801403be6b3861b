/*
 * Finds labels and buttons by child path, ties buttons to named actions, writes localized text and
 * sends analytics events. A missing child, label or engine is tolerated: the helper returns null
 * or an empty button, or does nothing.
 */
#include "screens/screen_parts.h"

#include "core/game_control.h"
#include "core/text_localization.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/object.h"
#include "platform/ui/ui_widgets.h"
#include "ui/ui_actions.h"

namespace ZORV {

engine::Text* FindLabel(engine::GameObject& root, std::string_view path) {
    engine::GameObject* o = root.Find(path);
    return o ? o->GetComponent<engine::Text>() : nullptr;
}

UIButton BindButton(engine::GameObject& root, std::string_view path, const std::string& action) {
    engine::GameObject* o = root.Find(path);
    if (!o) {
        engine::LogWarning(root.name(), ": no button \"", path, "\"");
        return UIButton();
    }
    UIButton b(o);
    // A click (press and release on the button) acts, so sliding off a button cancels it.
    if (engine::Button* widget = b.button.get()) {
        // Clearing first makes a second BindButton on the same widget replace the old action;
        // otherwise one click would press both. The lambda keeps its own copy of the action name,
        // since the parameter is a reference that may be gone by the time of the click.
        widget->onClick.Clear();
        widget->onClick.Add([action] { UIActions::Press(action); });
    } else {
        engine::LogWarning(root.name(), ": \"", path, "\" has no button widget");
    }
    return b;
}

void SetText(engine::Text* label, std::string_view bilingual) {
    if (label) {
        label->text = text_localization::get_locale(bilingual);
    }
}

void SetText(const engine::Ref<engine::Text>& label, std::string_view bilingual) { SetText(label.get(), bilingual); }

void SendEvent(const std::string& name, bool withLevel) {
    engine::Engine* eng = engine::Engine::Current();
    if (!eng) {
        return;
    }
    engine::AnalyticsParams params;
    if (withLevel) {
        params.emplace_back("current_lvl", GameControl::current_lvl);
    }
    eng->analytics().CustomEvent(name, std::move(params));
}

} // namespace ZORV
