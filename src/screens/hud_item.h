#pragma once
// A HUD element as the scene lays it out: a root object with an optional main label ("Text") and main
// image ("Image") among its children. Counters, buttons and message items are all of this shape.
#include <string>
#include <string_view>

#include "platform/engine/handle.h"

namespace engine {
class GameObject;
class Text;
class Image;
class Button;
} // namespace engine

namespace ZORV {

struct HudItem {
    engine::ObjectRef rootObj;
    engine::Ref<engine::Text> lbMain;
    engine::Ref<engine::Image> imgMain;
    engine::Ref<engine::Button> button;

    // Takes the root and looks up its parts; a null root leaves the item empty.
    void Init(engine::GameObject* root);
    engine::GameObject* root() const;
    // Writes the label only when the text differs, so its layout is kept between frames.
    void SetText(const std::string& text) const;
    std::string text() const;
    void SetActive(bool active) const;
    bool active() const;
};

// The label on the child at `path` below `root`, or null.
engine::Text* ChildText(engine::GameObject* root, std::string_view path);
// The same for an image.
engine::Image* ChildImage(engine::GameObject* root, std::string_view path);
// Shows or hides an object that may be missing.
void ShowObject(engine::GameObject* o, bool active);
// `source` in the player's language with its rich-text markup dropped, for log lines.
std::string PlainText(std::string_view source);

} // namespace ZORV
