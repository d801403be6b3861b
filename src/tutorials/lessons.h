#pragma once
// The lesson sequence across the panels: the moments the spawn manager raises, the camera-arrival steps,
// the two named presses, the card hand's drag-lesson calls and the help screen's hand-over.
#include <string>

#include "platform/engine/math.h"

namespace ZORV {

struct Lessons {
    // Camera points of the lessons (world).
    static constexpr engine::Vec3 kBaseCloseUp{7, 5.08f, 3.04f};
    static constexpr engine::Vec3 kLivesCloseUp{-2.02f, -1.75f, -1.1f};
    static constexpr engine::Vec3 kTowerGrid{-1.5f, -1.73f, 2.5f};
    static constexpr engine::Vec3 kAttackScreen{3.5f, 0, -18.4f};
    static constexpr engine::Vec3 kUpgradeSpot{4.08f, 2.32f, -4.28f};
    // The zoom wait: a panel acts once the camera is back from a close-up, and 16 frames later.
    static constexpr float kZoomBack = 44;
    static constexpr int kZoomWaitFrames = 16;

    // Where the camera looks at the player's base (the close-ups of the base, its hearts and the upgrade);
    // `fallback` without a base.
    static engine::Vec3 BaseSpot(engine::Vec3 fallback);
    // A moment at the end of a wave's spawning: "tutorial_1", "tutorial2_5", "tutorial_upgrade",
    // "tutorial_again".
    static void OnMoment(const char* name);
    // Camera arrivals.
    static void on_camera_tutor1_set();
    static void on_camera_upgrade_set();
    static void tutorial_move_to_attack();
    // "tutorial.next" and "tutorial.skip": the shown panel's button; nothing when none is shown.
    static void PressNext();
    static void PressSkip();
    // The card hand's drag lessons: a panel by name with an optional message of the table.
    static void ShowLesson(const char* panel, const char* text);
    static void CameraTo(engine::Vec3 target);
    // The help screen's last page.
    static void HelpEnded(int counter);
    // Every frame: the map switch of the level-2 lesson, the end of the level-3 lesson.
    static void Tick();
    // The level's lesson will open interaction itself (level 2).
    static bool WillRun(int level);
    // Raises the step to `to` one at a time, with the step event for each (the skips' run-up).
    static void RunStepUpTo(int to);
    // The tower panel opens during the upgrade lesson: the lesson's panel gives way to the panel's own
    // hint. True when the lesson was on view.
    static bool TakeUpgradeLesson();
    // From the upgrade lesson's panel until the upgrade is made.
    static inline bool upgradeLessonOn = false;
    static inline bool upgradeHintSeen = false;
    // The drag lessons of this scene have begun: only then do the card hand's drops count for them.
    static inline bool towerLessonReached = false;
    static inline bool factoryLessonReached = false;
    // A lesson panel that wants no drag is open, or level 2's cards wait for the factory lesson.
    static bool HoldsCards();
    // A panel with a skip button is on view: "tutorial.skip" would end the lessons now.
    static bool SkippableOpen();
    // A panel that only wants its next button (the reminder, the closing panel) is on view.
    static bool OnlyNextOpen();
    // A moment that waits for the level-start popup to open interaction.
    static inline std::string pendingMoment;
    // Back to the values at process start.
    static void ResetStatics();
};

} // namespace ZORV
