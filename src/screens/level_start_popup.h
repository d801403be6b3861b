#pragma once
// The level-start popup: the level number with a 2.5 s countdown. It owns the run-wide flag that says
// whether the player may act; the flag opens when the countdown ends, except where a lesson opens it.
#include <functional>
#include <string>

#include "platform/engine/handle.h"
#include "platform/engine/singleton.h"
#include "ui/ui_screen.h"

namespace engine {
class Text;
}

namespace ZORV {

struct LevelStartHooks {
    // Whether the level's lesson will run and open interaction itself (levels 2 and 3). Empty: no lesson.
    static inline std::function<bool(int level)> lessonWillRun;
};

class lvl_scr : public UIScreen {
    ZORV_COMPONENT(lvl_scr)
public:
    engine::Ref<engine::Text> lbMain;  // title; "Text" when unset
    engine::Ref<engine::Text> lbMain2; // countdown; "Countdown" when unset
    bool is_shown = false;

    static inline engine::Singleton<lvl_scr> instance;
    static inline bool is_interact_available = false;
    static constexpr int kTicks = 24; // "2.4" … "0.2", then "0.1"

    void VisitFields(engine::FieldVisitor& v) override;
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    static void Show();
    static void Hide();
    // The title for a level in a language.
    static std::string Title(int level, bool russian);
    // The countdown text at tick `i` (0-based): "2.4" at 0 … "0.2" at 22, "0.1" at 23.
    static std::string CountdownText(int i);
    // Whether the end of the popup opens interaction on `level`.
    static bool OpensInteraction(int level);

private:
    engine::Routine Countdown();
};

} // namespace ZORV
