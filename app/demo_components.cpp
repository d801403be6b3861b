/*
 * Animates the demo scene from game time: patrols, beams and bars work out their state anew at
 * each update, so nothing builds up between frames. The button differs: it changes only when the
 * click handler added in Start runs. VisitFields hands a visitor the settings by name.
 */
#include "demo_components.h"

#include <cmath>

#include "platform/audio/audio.h"
#include "platform/engine/engine.h"
#include "platform/render/render_components.h"
#include "platform/ui/ui_widgets.h"

namespace demo {

using namespace engine;

void DemoPatrol::VisitFields(FieldVisitor& v) {
    v.Field("centre", centre);
    v.Field("radius", radius);
    v.Field("speed", speed);
    v.Field("phase", phase);
}

void DemoPatrol::Update() {
    float a = phase + speed * float(Time::time());
    // With the defaults the offset from the centre is (3, 0, 0) at time 0 and about (0, 0, 3)
    // after 3.14 seconds, a quarter turn.
    Vec3 p = centre + Vec3{std::cos(a), 0, std::sin(a)} * radius;
    // The derivative of the position on the circle, turned round for a negative speed; a speed of
    // 0 still gives a direction to look in.
    Vec3 heading = Vec3{-std::sin(a), 0, std::cos(a)} * (speed >= 0 ? 1.0f : -1.0f);
    transform().SetPosition(p);
    transform().SetRotation(Quat::LookRotation(heading));
}

void DemoBeam::VisitFields(FieldVisitor& v) {
    v.Field("from", from);
    v.Field("to", to);
    v.Field("height", height);
}

void DemoBeam::LateUpdate() {
    auto* line = gameObject().GetComponent<LineRenderer>();
    GameObject* a = from.get();
    GameObject* b = to.get();
    if (!line || !a || !b) {
        return;
    }
    line->useWorldSpace = true;
    line->SetPositions(
        {a->transform().position() + Vec3{0, height, 0}, b->transform().position() + Vec3{0, 0.3f, 0}});
    float w = 0.08f + 0.04f * std::sin(float(Time::time()) * 12);
    line->startWidth = w;
    line->endWidth = w * 0.6f;
}

void DemoBarCycle::VisitFields(FieldVisitor& v) {
    v.Field("period", period);
}

void DemoBarCycle::Update() {
    if (auto* bar = gameObject().GetComponent<WorldBar>(); bar && period > 0) {
        float t = std::fmod(float(Time::time()), period) / period;
        // A triangle wave: with period 4 the value is 0.5 at 1 s, 1 at 2 s and 0.5 again at 3 s.
        bar->value = t < 0.5f ? t * 2 : 2 - t * 2;
    }
}

void DemoToggleButton::VisitFields(FieldVisitor& v) {
    v.Field("pressedColor", pressedColor);
    v.Field("pressedText", pressedText);
    v.Field("clicks", clicks);
}

void DemoToggleButton::Start() {
    auto* button = gameObject().GetComponent<Button>();
    if (!button) {
        return;
    }
    // The handler holds a Ref instead of a bare this, so a click after the component is gone finds
    // null and does nothing.
    Ref<DemoToggleButton> self(this);
    button->onClick.Add([self] {
        DemoToggleButton* me = self.get();
        if (!me) {
            return;
        }
        ++me->clicks;
        if (auto* sound = me->gameObject().GetComponent<AudioSource>()) {
            sound->Play();
        }
        if (auto* img = me->gameObject().GetComponent<Image>()) {
            img->color = me->pressedColor;
        }
        if (GameObject* label = me->gameObject().Find("Text")) {
            if (auto* t = label->GetComponent<Text>(); t && !me->pressedText.empty()) {
                t->text = me->pressedText;
            }
        }
    });
}

void RegisterDemoComponents(ComponentRegistry& r) {
    r.Register<DemoPatrol>();
    r.Register<DemoBeam>();
    r.Register<DemoBarCycle>();
    r.Register<DemoToggleButton>();
}

} // namespace demo
