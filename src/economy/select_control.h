#pragma once
// The one selected unit and the one selected build node of the level: the tower panel acts on the
// unit, the range ring shows round an attacking tower, and a cell marker sits on the node.
#include "platform/engine/component.h"
#include "platform/engine/singleton.h"

namespace ZORV {

class Unit;
class BuildPlatform;
class RangeIndicator;

class SelectControl : public engine::Component {
    ZORV_COMPONENT(SelectControl)
public:
    engine::Ref<RangeIndicator> rIndicator; // the scene's ring when unset
    engine::ObjectRef nIndicator;           // the node marker
    engine::Transform* nIndicatorT = nullptr;

    static inline engine::Ref<Unit> selectedUnit;
    static inline engine::Singleton<SelectControl> instance;

    void VisitFields(engine::FieldVisitor& v) override;
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    // Null is refused with a log line and the selection stays. A turret, support or AOE tower shows its
    // ring; other units are selected without one.
    static void SelectUnit(Unit* unit);
    static void ClearUnit();
    static void RefreshUnit();
    static Unit* GetSelectedUnit() { return selectedUnit.get(); }
    static void SelectNode(BuildPlatform* platform, int nodeID);
    static void ClearNode();
    static void ClearAll();
    // The ring shown and drawn once / hidden, while a tower is dragged.
    static void show_indicator();
    static void hide_indicator();

private:
    static RangeIndicator* Ring();
};

} // namespace ZORV
