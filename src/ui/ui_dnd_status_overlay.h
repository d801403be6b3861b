#pragma once
// The label above a tower dragged from a card: whether it may be dropped where it is. Refreshed by the
// tower manager whenever the dragged tower moves and after each drop, never on its own. It first shows at
// the first spot where the tower cannot go, then stays, switching between the two texts, until the first
// refresh after the drag ends.
#include <string>

#include "platform/engine/component.h"
#include "platform/engine/handle.h"
#include "platform/engine/singleton.h"

namespace engine {
class Text;
class RectTransform;
} // namespace engine

namespace ZORV {

class UIDnDStatusOverlay : public engine::Component {
    ZORV_COMPONENT(UIDnDStatusOverlay)
public:
    engine::Ref<engine::Text> dndLabel; // scene; a child named "Text" when unset
    engine::ObjectRef dndLabelObj;
    engine::Ref<engine::RectTransform> dndLabelRectT;
    std::string valid_str = "valid";
    std::string invalid_str = "invalid";

    static inline engine::Singleton<UIDnDStatusOverlay> instance;

    // Canvas units above the tower's screen point.
    static constexpr float kAbove = 90;

    void VisitFields(engine::FieldVisitor& v) override;
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    static void forced_update();
    void _Update();
    // The dragged tower itself is hidden (a touch lifted): so is the label, until the tower shows again.
    void SetDragVisible(bool visible);

    // The label is up (shown by a refresh and not hidden with the dragged tower).
    bool LabelShown() const;

private:
    void ApplyVisibility();
    bool inert_ = false;
    bool shown_ = false;
    bool dragVisible_ = true;
};

} // namespace ZORV
