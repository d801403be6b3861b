#pragma once
// Shows the looks of an upgrade level on every mesh of its object, for scenes that display units without
// playing them (the contact sheet of all kinds).
#include "platform/engine/component.h"

namespace ZORV {

class LookLevel : public engine::Component {
    ZORV_COMPONENT(LookLevel)
public:
    int level = 0;
    void VisitFields(engine::FieldVisitor& v) override { v.Field("level", level); }
    void Awake() override;
};

} // namespace ZORV
