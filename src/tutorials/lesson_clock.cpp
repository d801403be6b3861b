#include "tutorials/lesson_clock.h"

#include "tutorials/lessons.h"

namespace ZORV {

// A new scene starts with no moment waiting.
void LessonClock::Awake() {
    Lessons::pendingMoment.clear();
    Lessons::towerLessonReached = Lessons::factoryLessonReached = false;
}

void LessonClock::Update() { Lessons::Tick(); }

} // namespace ZORV
