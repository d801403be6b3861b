#include "tutorials/lesson_clock.h"

#include "tutorials/lessons.h"

namespace ZORV {

void LessonClock::Update() { Lessons::Tick(); }

} // namespace ZORV
