#pragma once
// The popup message near the top of the screen: it pops in, stays for the message's delay and fades out.
// Wave and enemy reports come with a watch button and the live picture of the second render camera. Also
// the full-screen flash of a lost life.
#include <string>
#include <vector>

#include "core/event.h"
#include "platform/engine/component.h"
#include "platform/engine/math.h"
#include "platform/engine/routine.h"
#include "platform/engine/singleton.h"

namespace engine {
class Text;
class CanvasGroup;
class RectTransform;
} // namespace engine

namespace ZORV {

struct UIMsgItem {
    engine::ObjectRef rootObj;
    engine::Ref<engine::RectTransform> rectT;
    engine::Ref<engine::CanvasGroup> canvasG;
    engine::Ref<engine::Text> label;
    void Init(engine::GameObject* root);
};

class UIMessage : public engine::Component {
    ZORV_COMPONENT(UIMessage)
public:
    engine::Vec3 scale{1, 1, 1};
    float scaleZoomed = 1.15f;
    engine::ObjectRef messageObj; // the item; "Message" below the component's object when unset
    std::vector<UIMsgItem> msgList;
    engine::ObjectRef btn;        // the watch button shown last

    static inline engine::Singleton<UIMessage> instance;
    static inline bool is_left = true;

    void VisitFields(engine::FieldVisitor& v) override;
    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void OnDisable() override;
    void OnDestroy() override;

    static void DisplayMessage(const std::string& msg, bool is_wave, bool is_enemy_turn);
    static void hide();

    // The text the item shows now (empty when none), and whether the item is on screen.
    std::string ShownText() const;
    bool Showing() const;

private:
    void Display(const std::string& msg);
    void ShowWatch(bool show);
    engine::Routine Pop(float delay);
    Subscription<const std::string&, bool, bool> onPopup_;
    engine::RoutineHandle running_;
};

// The lost-life flash: shown at once and faded out over 0.25 s; none at quick speed.
class dmg_scr : public engine::Component {
    ZORV_COMPONENT(dmg_scr)
public:
    static inline engine::Singleton<dmg_scr> instance;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    static void Show();
    static void Hide();

private:
    engine::Routine FadeOut();
    engine::RoutineHandle fading_;
};

} // namespace ZORV
