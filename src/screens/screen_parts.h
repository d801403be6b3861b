#pragma once
// Small helpers the screens share: labels and buttons found by child name, bilingual text written in the
// player's language, and the ad shown before a level is left.
#include <functional>
#include <string>
#include <string_view>

#include "platform/engine/handle.h"
#include "ui/ui_object.h"

namespace engine {
class GameObject;
class Text;
} // namespace engine

namespace ZORV {

// The label of the direct or deeper child at `path` under `root`; null when missing.
engine::Text* FindLabel(engine::GameObject& root, std::string_view path);
// Wraps the child at `path` as a button and routes its press to the named action (a player command).
UIButton BindButton(engine::GameObject& root, std::string_view path, const std::string& action);
// Writes a bilingual text in the player's language (markup kept for the label to render).
void SetText(engine::Text* label, std::string_view bilingual);
void SetText(const engine::Ref<engine::Text>& label, std::string_view bilingual);
// Sends an analytics event with "current_lvl", or with no values.
void SendEvent(const std::string& name, bool withLevel);

} // namespace ZORV
