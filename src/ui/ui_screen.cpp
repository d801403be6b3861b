/*
 * Fades a panel in and out through the CanvasGroup that Awake finds or adds. Awake has to run
 * before any show or hide, because both return without effect while no group is held.
 */
#include "ui/ui_screen.h"

#include "platform/ui/ui_widgets.h"
#include "ui/ui.h"

namespace ZORV {

void UIScreen::Awake() {
    thisObj = &gameObject();
    rectT = gameObject().GetComponent<engine::RectTransform>();
    engine::CanvasGroup* g = gameObject().GetComponent<engine::CanvasGroup>();
    if (!g) {
        g = gameObject().AddComponent<engine::CanvasGroup>();
    }
    canvasGroup = g;
    g->alpha = 0;
    if (engine::RectTransform* r = rectT.get()) {
        r->anchoredPosition = {0, 0};
    }
}

void UIScreen::_Show(bool instant, float duration) {
    engine::CanvasGroup* g = canvasGroup.get();
    if (!g) {
        return;
    }
    // Input is switched on before the fade begins, so the panel can take clicks while it is still
    // partly transparent.
    g->interactable = true;
    g->blocksRaycasts = true;
    if (instant) {
        g->alpha = 1;
        // An instant show also overrules a fade still running on the panel.
        UI::Fade(g, 0, 1, 1);
        gameObject().SetActive(true);
    } else {
        UI::FadeIn(g, duration, &gameObject());
    }
}

void UIScreen::_Hide(bool instant, float duration) {
    engine::CanvasGroup* g = canvasGroup.get();
    if (!g) {
        return;
    }
    if (instant) {
        UI::Fade(g, 0, 0, 0);
        gameObject().SetActive(false);
    } else {
        UI::FadeOut(g, duration, &gameObject());
    }
}

} // namespace ZORV
