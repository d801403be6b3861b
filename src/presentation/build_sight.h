#pragma once
// What a player sees while dragging a card: the cells of the map the card builds on, free ones in the valid
// colour and taken ones in the refused colour, and a see-through ghost of the dragged tower in the colour
// of the answer under the pointer. View only: nothing of it reaches the state hash.
#include <functional>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/singleton.h"

namespace ZORV {

struct BuildCell {
    engine::Vec3 pos;
    float size = 1; // edge of the cell, world units
    bool free = true;
};

// The drag as the placement sees it; filled by the layer that owns the drag.
struct DragSight {
    const engine::GameObject* tower = nullptr; // the dragged tower; null: no drag
    int dragId = 0;                            // changes with every new drag
    bool valid = false;                        // a drop here would build
    bool shown = true;                         // the dragged tower is on view (not hidden by a touch hold)
    std::vector<BuildCell> cells;              // filled only when asked for
};

class BuildSight : public engine::Component {
    ZORV_COMPONENT(BuildSight)
public:
    // Answers the drag; `withCells` asks for the cell list too (a scan of every platform, so not every frame).
    static inline std::function<void(DragSight& out, bool withCells)> query;
    static inline engine::Singleton<BuildSight> instance;

    static constexpr engine::Color kFree{0.27f, 0.77f, 0.42f, 0.42f};  // the valid colour, see-through
    static constexpr engine::Color kTaken{0.9f, 0.28f, 0.3f, 0.35f};   // the refused colour, fainter
    static constexpr engine::Color kGhostValid{0.27f, 0.77f, 0.42f, 0.5f};
    static constexpr engine::Color kGhostInvalid{0.9f, 0.28f, 0.3f, 0.5f};
    static constexpr int kCellRefreshFrames = 20; // a build elsewhere shows within a third of a second

    // Makes the level's one BuildSight when it has none.
    static void Create();

    void Awake() override;
    void OnDestroy() override { instance.Release(this); }
    void Update() override;

    engine::GameObject* cells() const { return cells_; }
    engine::GameObject* ghost() const { return ghost_; }

private:
    void ShowCells(const std::vector<BuildCell>& cells);
    void MakeGhost(const engine::GameObject& tower);
    void Hide();

    engine::GameObject* cells_ = nullptr;
    engine::GameObject* ghost_ = nullptr;
    int dragId_ = -1;
    int framesToRefresh_ = 0;
    DragSight sight_;
};

} // namespace ZORV
