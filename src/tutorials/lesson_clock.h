#pragma once
// On the lesson layer's root, which stays active: the lessons' checks that run every frame whatever panel
// is open.
#include "platform/engine/component.h"

namespace ZORV {

class LessonClock : public engine::Component {
    ZORV_COMPONENT(LessonClock)
public:
    void Awake() override;
    void Update() override;
};

} // namespace ZORV
