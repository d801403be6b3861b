#pragma once
// The tower tooltip: name, description and one cost row per resource, placed at a corner of a world point.
// Its creation also carries the level scene's start-up duties: the normal game speed, the first frame
// rate, the device language and the two start-up analytics events.
#include <vector>

#include "platform/engine/handle.h"
#include "platform/engine/math.h"
#include "platform/engine/singleton.h"
#include "ui/ui_object.h"
#include "ui/ui_screen.h"

namespace engine {
class RectTransform;
class Text;
} // namespace engine

namespace ZORV {

class UnitTower;

class UITooltip : public UIScreen {
    ZORV_COMPONENT(UITooltip)
public:
    UITooltip() = default;
    UITooltip(const UITooltip& o);

    static constexpr float kTowerMinHeight = 120;
    static constexpr float kLabelGap = 43; // between the name and the description
    static constexpr int kStartFrameRate = 15;

    engine::Ref<engine::Text> labelName;
    engine::Ref<engine::Text> labelDesp;
    engine::Ref<engine::RectTransform> rectName; // found at start
    engine::Ref<engine::RectTransform> rectDesp;
    float minHeight = 0; // 0: none
    // One cost row per resource ("Image" + "Text"); the scene gives the first, the rest are its clones.
    engine::ObjectRef firstRscItem;
    std::vector<UIObject> rscItemList;
    static inline engine::Singleton<UITooltip> instance;
    bool flag = false; // start-up duties done by this instance
    float saved_time_scale = 1;

    void VisitFields(engine::FieldVisitor& v) override;
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    // At local position (10, 10, 0), pivot corner 0, no offset.
    static void Show(UnitTower* tower);
    // At world point pos + offset; pivot corner 0 bottom-left, 1 top-left, 2 top-right, 3 bottom-right
    // (any other value keeps the pivot).
    static void Show(UnitTower* tower, engine::Vec3 pos, int pivotCorner, engine::Vec3 offset);
    static void Hide();
    // The application was hidden (false) or shown again (true): the game stands still meanwhile.
    void OnHideUnity(bool isGameShown);

    // Panel height for the label heights: name + gap + description, at least `minHeight` when set.
    static float HeightFor(float nameHeight, float despHeight, float minHeight);

private:
    void ShowTower(UnitTower* tower, engine::Vec3 pos, int pivotCorner, engine::Vec3 offset);
};

} // namespace ZORV
