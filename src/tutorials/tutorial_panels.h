#pragma once
// The eight lesson panels of levels 1, 2, 3 and 5. Each is a scene singleton with a class-wide
// `instance` and `is_shown`; Show and Hide do nothing without the panel but still keep the flag.
#include <string_view>

#include "cards/card_menu.h"
#include "platform/engine/object.h"
#include "platform/engine/singleton.h"
#include "tutorials/dnd_demo.h"
#include "tutorials/lesson_panel.h"

namespace ZORV {

template <class T> class LessonPanelOf : public LessonPanel {
public:
    static inline engine::Singleton<T> instance;
    static inline bool is_shown = false;

    void Awake() override {
        LessonPanel::Awake();
        instance.Set(static_cast<T*>(this));
        // A new scene starts with the panel hidden, whatever the last one left.
        is_shown = false;
    }
    void OnDestroy() override {
        instance.Release(static_cast<T*>(this));
        LessonPanel::OnDestroy();
    }
    const char* LessonName() const override { return T::StaticTypeName(); }
    static void set_text(std::string_view bilingual) {
        if (T* p = instance.get()) {
            p->SetLessonText(bilingual);
        }
    }
};

// Level 1, steps 0 and 1: the base and its lives (two pages), with the base's picture on the first.
class tutorial_1 : public LessonPanelOf<tutorial_1> {
    ZORV_COMPONENT(tutorial_1)
public:
    bool is_ready_for_next_step = false;
    void Update() override;
    static void Show();
    static void Hide();
    static void OnNext();
    static void OnSkip();
    static void on_camera_tutor2_set();
    static void on_camera_tutor3_set();
};

// The two drag lessons share the demonstration, the breathing card and the marker.
template <class T> class DragLesson : public LessonPanelOf<T> {
public:
    DndDemo demo;
    void Awake() override {
        LessonPanelOf<T>::Awake();
        if (engine::GameObject* box = this->gameObject().Find("Panel")) {
            demo.Find(*box);
        }
    }
    void dnd_step_show(int st) { demo.dnd_step_show(st); }
    bool Highlight(engine::Rect& rect, std::string& what) const override;
    void Update() override;
    // The card the lesson pulses: right hand code 2, or left hand code 3 for the factory lesson.
    static int LessonCard();
};

// Level 1, step 2: drag a tower card onto the grid.
class tutorial_2 : public DragLesson<tutorial_2> {
    ZORV_COMPONENT(tutorial_2)
public:
    static inline PulseLesson pulse{false, 0, false, {}};
    static void Show();
    static void Hide();
    static void OnSkip();
};

// Level 2, step 3: drag a factory card onto the enemy's yard.
class tutorial_3 : public DragLesson<tutorial_3> {
    ZORV_COMPONENT(tutorial_3)
public:
    static inline PulseLesson pulse{true, 0, false, {}};
    static void Show();
    static void Hide();
    static void OnSkip();
};

// Level 1, step 3: money and the cards; its next ends the tutorial.
class tutorial2_2 : public LessonPanelOf<tutorial2_2> {
    ZORV_COMPONENT(tutorial2_2)
public:
    void Update() override;
    static void Show();
    static void Hide();
    static void OnNext();
};

// Level 2, step 3: the HUD's map switch.
class tutorial2_5 : public LessonPanelOf<tutorial2_5> {
    ZORV_COMPONENT(tutorial2_5)
public:
    static inline int _counter = 30; // the switch's highlight, kept for the run
    bool Highlight(engine::Rect& rect, std::string& what) const override;
    void Update() override;
    static void Show();
    static void Hide();
    static void OnSkip();
};

// Level 2's closing panel, and the help screen's last page.
class tutorial_4 : public LessonPanelOf<tutorial_4> {
    ZORV_COMPONENT(tutorial_4)
public:
    void Update() override;
    static void Show();
    static void Hide();
    static void OnNext();
};

// Level 3: upgrade a tower; the tower panel carries the lesson on.
class tutorial_upgrade : public LessonPanelOf<tutorial_upgrade> {
    ZORV_COMPONENT(tutorial_upgrade)
public:
    static inline bool is_never_shown = true;
    bool Highlight(engine::Rect& rect, std::string& what) const override;
    void Update() override;
    static void Show();
    static void Hide();
};

// Level 5: the reminder.
class tutorial_again : public LessonPanelOf<tutorial_again> {
    ZORV_COMPONENT(tutorial_again)
public:
    static inline bool is_never_shown = true;
    void Update() override;
    static void Show();
    static void Hide();
    static void OnNext();
};

} // namespace ZORV
