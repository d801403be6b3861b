#pragma once
// The line at the end of the level, until the game-over screen exists. It is rewritten only when the
// outcome or the language changes.
#include <string>

#include "platform/engine/component.h"
#include "platform/engine/handle.h"

namespace engine {
class Text;
}

namespace ZORV {

class LevelHud : public engine::Component {
    ZORV_COMPONENT(LevelHud)
public:
    engine::Ref<engine::Text> statusTxt; // "Status" below the component's object when unset

    void VisitFields(engine::FieldVisitor& v) override;
    void Start() override;
    void Update() override;

    // The text for an outcome, in the current language.
    static std::string StatusText(bool over, bool won);

private:
    struct Shown {
        int status = -1;
        int language = -1;
    } shown_;
};

} // namespace ZORV
