/*
 * Gives the HUD null-tolerant access to scene objects and their labels and images. HudItem::Init
 * finds the parts once and keeps handles to them, and later calls resolve a handle each time, so a
 * missing part turns the call into a no-op or an empty answer. Writes are compared with the
 * current state first.
 */
#include "screens/hud_item.h"

#include "core/text_localization.h"
#include "platform/engine/object.h"
#include "platform/ui/ui_widgets.h"

namespace ZORV {

engine::Text* ChildText(engine::GameObject* root, std::string_view path) {
    engine::GameObject* o = root ? root->Find(path) : nullptr;
    return o ? o->GetComponent<engine::Text>() : nullptr;
}

engine::Image* ChildImage(engine::GameObject* root, std::string_view path) {
    engine::GameObject* o = root ? root->Find(path) : nullptr;
    return o ? o->GetComponent<engine::Image>() : nullptr;
}

void ShowObject(engine::GameObject* o, bool active) {
    if (o && o->activeSelf() != active) {
        o->SetActive(active);
    }
}

// The language is picked before the markup is parsed, so the other language never reaches the
// output. A line break becomes one space: "Wave" and "3" on two lines give "Wave 3".
std::string PlainText(std::string_view source) {
    std::string out;
    for (const engine::TextRun& r : engine::ParseRichText(text_localization::get_locale(source), {})) {
        out += r.lineBreak ? std::string(" ") : r.text;
    }
    return out;
}

void HudItem::Init(engine::GameObject* r) {
    rootObj = r;
    lbMain = ChildText(r, "Text");
    imgMain = ChildImage(r, "Image");
    button = r ? r->GetComponent<engine::Button>() : nullptr;
}

engine::GameObject* HudItem::root() const {
    return rootObj.get();
}

// Const because it changes the label in the scene and not the handles held here.
void HudItem::SetText(const std::string& t) const {
    if (engine::Text* l = lbMain.get(); l && l->text != t) {
        l->text = t;
    }
}

std::string HudItem::text() const {
    engine::Text* l = lbMain.get();
    return l ? l->text : std::string();
}

void HudItem::SetActive(bool a) const {
    ShowObject(root(), a);
}

bool HudItem::active() const {
    engine::GameObject* r = root();
    return r && r->activeSelf();
}

} // namespace ZORV
