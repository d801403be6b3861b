#pragma once
// The base of the lesson panels: a full-screen layer that fades in over the frozen game, with a text box
// ("Panel" holding "tutor_txt" and the "Next" / "Skip" buttons), a highlight "frame" (four bars) placed
// around what the lesson points at, and optionally a picture ("screen"). The buttons press the named
// actions "tutorial.next" and "tutorial.skip", so a recorded lesson replays.
#include <string>
#include <string_view>

#include "platform/engine/handle.h"
#include "platform/engine/math.h"
#include "platform/render/camera.h"
#include "ui/ui_object.h"
#include "ui/ui_screen.h"

namespace engine {
class Text;
}

namespace ZORV {

class LessonPanel : public UIScreen {
public:
    static constexpr const char* kNextAction = "tutorial.next";
    static constexpr const char* kSkipAction = "tutorial.skip";

    engine::Ref<engine::Text> tutor_txt;
    UIButton next, skip;
    engine::ObjectRef frame, screen;
    int _counter = 0; // attention animation, +1 a frame while shown
    int cc = 0;       // the nudge of the next button, every 24 frames
    int counter = 0;  // the zoom wait: frames since the camera came back

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    // The panel's own name ("tutorial_1", ...), as the lessons and the log call it.
    virtual const char* LessonName() const = 0;
    // What the frame goes round, in screen pixels (origin bottom-left), and what to call it in the log;
    // false when the panel points at nothing on screen now.
    virtual bool Highlight(engine::Rect& rect, std::string& what) const;

    // Fades in, stops camera scrolling and, once laid out, places the frame and logs where it points.
    void ShowPanel();
    // Hides at once; `enableScroll` gives camera scrolling back.
    void HidePanel(bool enableScroll);
    void SetLessonText(std::string_view bilingual);
    void ShowFrame(bool on);
    // Frame around the highlighted element, `grow` canvas units bigger on each side than it.
    void PlaceFrame(engine::Vec2 grow);
    // The attention animation of the panels with a next button: frame from frame 179, shrinking onto its
    // target until 210, then the next button nudges left and jumps back every 24 frames.
    void AttentionStep(float a, float b);
    // Rests the attention animation: counter 0, next button at its place, frame hidden.
    void ResetAttention();
    // Writes the log line the window tests read; once per showing.
    void LogHighlight();

protected:
    engine::Vec2 nextRest_;
    bool logged_ = false;
    int shownFrames_ = 0;
};

// The main camera's field of view (45 when there is no camera), the zoom wait's test.
float LessonFov();
// Freezes and resumes the game through the HUD.
void LessonFreeze();
void LessonResume();
// The standard tutorial-step event and named events without values.
void LessonStepEvent(int step);
void LessonEvent(const char* name);
// Camera scrolling by drag on or off.
void LessonScroll(bool on);
// Card dimming refreshed for `cash` (the player's money when negative).
void LessonRefreshCards(int cash = -1);
// A world point on screen in top-left window pixels; false without a main camera.
bool LessonScreenPoint(engine::Vec3 world, engine::Vec2& out);

} // namespace ZORV
