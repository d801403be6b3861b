// The yes / no / cancel dialog: the sale question of the tower panel and the rating question. Opening it
// freezes the game; closing it resumes the game when `is_need_to_resume` is set. It opens and closes only
// inside player commands (a press), so a recording replays the same speeds.
#pragma once
#include <functional>
#include <optional>

#include "platform/engine/handle.h"
#include "platform/engine/singleton.h"
#include "ui/ui_hooks.h"
#include "ui/ui_object.h"
#include "ui/ui_screen.h"

namespace engine {
class Image;
class Text;
} // namespace engine

class confirm : public ZORV::UIScreen {
    ZORV_COMPONENT(confirm)
public:
    confirm() = default;
    // A copy keeps the scene values, not the callbacks of an open question.
    confirm(const confirm& o);

    // Scene values; found by child name when unset: "ButtonYes", "ButtonNo", "ButtonCancel", "Panel".
    engine::ObjectRef buttonYesObj;
    engine::ObjectRef buttonNoObj;
    engine::ObjectRef buttonCancelObj;
    engine::Ref<engine::Image> panel;

    ZORV::UIButton buttonYes, buttonNo, buttonCancel;
    engine::Ref<engine::Text> txt;     // the question: "Text" of the panel
    engine::Ref<engine::Text> yes_txt; // "Text" of each button
    engine::Ref<engine::Text> no_txt;
    bool is_need_to_go_to_next_lvl = false;
    bool is_rate = false; // the dialog asks the rating question
    ZORV::Callback callback_yes;
    ZORV::Callback callback_no;
    bool is_need_to_resume = true;
    bool is_open = false; // a question is asked and not yet answered

    static inline engine::Singleton<confirm> instance;
    // The pause screen's part of cancelling the rating question: its rate button back, its resume and
    // restart buttons 200 x 35. Installed by the pause screen.
    static inline std::function<void()> on_rate_cancelled;

    void VisitFields(engine::FieldVisitor& v) override;
    void Awake() override;
    void Start() override;
    void OnDisable() override;
    void OnDestroy() override;

    // Clears the message popup, freezes the game, remembers the callbacks and fades in; the caller then
    // sets the texts and `is_rate`. Nothing without a dialog in the scene.
    static void Show(ZORV::Callback yes, ZORV::Callback no);
    // Resumes the game when `is_need_to_resume`, and fades out when open.
    static void Hide();
    // The way in of the window's controls (the tower panel's sale): keeps the question and presses
    // "confirm.ask", whose action shows it with its texts and resume rule. A text may be a message name
    // of the message table or a bilingual text.
    static void Ask(const ZORV::ConfirmQuestion& q);
    // The action of "confirm.ask": Show with the kept question (none in a replay), then its texts.
    void OpenAsked();

    void OnYesButton();
    void OnNoButton();
    void OnCancelButton();

    // Shows `text` on `label` in the current language.
    static void SetText(engine::Text* label, std::string_view text);

private:
    std::optional<ZORV::ConfirmQuestion> asked_;
};
