#pragma once
// Draws one path's whole route, continued through its following paths to the end, as a line whose texture
// scrolls along it; redrawn at level start and after every tower placement or removal.
#include <vector>

#include "core/event.h"
#include "platform/engine/component.h"
#include "platform/engine/singleton.h"

namespace engine {
class LineRenderer;
}

namespace ZORV {

class Path;
class UnitTower;

class PathIndicator : public engine::Component {
    ZORV_COMPONENT(PathIndicator)
public:
    engine::Ref<Path> path;
    engine::Ref<engine::LineRenderer> rend; // own line renderer when not set
    float scrollSpeed = 0.5f;               // texture widths per second
    engine::Ref<Path> nextPath;             // the path being appended while the route is built
    engine::Vec2 textureOffset;             // of the line's texture: (-game time x scrollSpeed, 0)
    // The line carries arrow marks one texture width apart that ride the offset, so the player sees
    // which way the columns walk; world units, and at most `maxMarks` of them.
    float markSpacing = 1.6f;
    int maxMarks = 120;

    static inline engine::Singleton<PathIndicator> instance; // the last one created

    void VisitFields(engine::FieldVisitor& v) override;
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override { instance.Release(this); }

    // The tower is not looked at: any change may move the route.
    void UpdatePath(UnitTower* tower);
    static void update_path();

    // The marks' holder: view only, so the moving marks never reach the state hash.
    engine::GameObject* marks() const { return marks_; }
    // Where the mark `i` stands now along the drawn line, in world units from its start.
    float MarkDistance(int i) const;

private:
    engine::Routine Redraw();
    void LayMarks();
    void PlaceMarks();
    Subscription<UnitTower*> onNewTower_;
    engine::GameObject* marks_ = nullptr;
    std::vector<float> along_; // distance from the line's start at each point
    int shown_ = 0;            // marks in use on the current line
};

} // namespace ZORV
