#pragma once
// "How to play": ten pages of text, the first eight each with a frame around the part of the screen it
// explains. The last page hands over to the closing lesson panel.
#include <array>
#include <functional>

#include "platform/engine/handle.h"
#include "platform/engine/singleton.h"
#include "ui/ui_object.h"
#include "ui/ui_screen.h"

namespace engine {
class Text;
class Transform;
} // namespace engine

struct HelpHooks {
    // The HUD's help button slides out and in; camera scrolling is held while the help is open.
    static inline std::function<void()> button_help_activate, button_help_deactivate;
    static inline std::function<void(bool enabled)> set_screen_scroll;
    // The closing lesson panel, with its attention counter set.
    static inline std::function<void(int counter)> show_tutorial_4;
};

class help_scr : public ZORV::UIScreen {
    ZORV_COMPONENT(help_scr)
public:
    static constexpr int kPages = 10;
    static constexpr int kFrames = 8;

    ZORV::UIButton next;          // "Panel/Next"
    ZORV::UIButton buttonCancel;  // "Panel/Cancel"
    engine::ObjectRef screen;     // "Panel": stretched on the last two pages
    std::array<engine::ObjectRef, kFrames> frames; // "frame0" … "frame7"
    engine::Ref<engine::Text> txt; // "Panel/Text"
    int step = 0;

    static inline engine::Singleton<help_scr> instance;
    static inline bool is_shown = false;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    static void Show();
    static void Hide();
    void OnNext();
    void OnCancelButton();
    // The page's message name and framed part (-1: none) and the panel's vertical scale.
    static const char* PageText(int page);
    static int PageFrame(int page);
    static float PageScale(int page);

private:
    void ShowPage(int page);
};
