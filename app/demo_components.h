#pragma once
// Small behaviours of the demo scene: units that walk a loop, a beam between two objects, bars that fill
// and empty, and a button that says it was pressed. They exist to show the drawing and the widgets.
#include <string>

#include "platform/engine/component.h"
#include "platform/engine/scene.h"

namespace demo {

// Walks a circle round `centre` at `speed` radians per second of game time, facing where it goes.
class DemoPatrol : public engine::Component {
    ZORV_COMPONENT(DemoPatrol)
public:
    engine::Vec3 centre;
    float radius = 3;
    float speed = 0.5f;
    float phase = 0; // radians at time 0
    void VisitFields(engine::FieldVisitor& v) override;
    void Update() override;
};

// Keeps the LineRenderer of its object stretched from `from` to `to` (raised by `height`), pulsing.
class DemoBeam : public engine::Component {
    ZORV_COMPONENT(DemoBeam)
public:
    engine::ObjectRef from, to;
    float height = 1;
    void VisitFields(engine::FieldVisitor& v) override;
    void LateUpdate() override;
};

// Runs the WorldBar of its object up and down over `period` seconds (construction or health).
class DemoBarCycle : public engine::Component {
    ZORV_COMPONENT(DemoBarCycle)
public:
    float period = 4;
    void VisitFields(engine::FieldVisitor& v) override;
    void Update() override;
};

// On a click of the Button on its object: the button's image takes `pressedColor` and its "Text" child
// `pressedText`, and its AudioSource (if any) plays; `clicks` counts the clicks.
class DemoToggleButton : public engine::Component {
    ZORV_COMPONENT(DemoToggleButton)
public:
    engine::Color pressedColor{0.25f, 0.7f, 0.3f, 1};
    std::string pressedText;
    int clicks = 0;
    void VisitFields(engine::FieldVisitor& v) override;
    void Start() override;
};

void RegisterDemoComponents(engine::ComponentRegistry& registry);

} // namespace demo
