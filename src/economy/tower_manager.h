#pragma once
// The level's registry and builder of towers: the buildable prototypes (one card each), every placed tower
// of both sides with per-prototype counts, the build platforms sorted into the two maps' lists, the
// placement query under the pointer, and the drag-and-drop placement the card hand starts. Every tower
// added here slows the game slightly. The enemy's purchases build through the same operations.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "economy/select_info.h"
#include "platform/engine/component.h"
#include "platform/engine/singleton.h"

namespace ZORV {

class Unit;

// What the placement needs from parts of the game that sit above it (the card hand, the drag status
// label, the camera rig, the input-mode controller). An empty hook gives the answer noted beside it.
struct TowerManagerHooks {
    TowerManagerHooks() = delete;
    static inline std::function<void()> anim_processing;                // card animation step; nothing
    static inline std::function<void()> on_ui_btn_pressed;              // desktop press; nothing
    static inline std::function<void(bool success)> on_ui_btn_released; // drag ended; nothing
    // Takes over the end of a drag: the spot the tower was let go on (none off every platform), or a
    // cancel. The drag tower is then removed and nothing is built here: the card play builds. Empty: the
    // drop builds and pays here.
    static inline std::function<void(const std::optional<SelectInfo>& spot, bool cancel)> drop_card;
    static inline std::function<void()> drag_label_update;              // drag status label; nothing
    static inline std::function<void(bool show)> drag_label_activity;   // shows/hides it; nothing
    static inline std::function<void(engine::Vec3 pos)> render_cam_to;  // render camera follows; nothing
    // Moves the camera rig by `delta` and clamps it to its limits; nothing.
    static inline std::function<void(engine::Vec3 delta)> scroll_camera;
    static inline std::function<bool()> is_mobile;         // empty: false
    static inline std::function<bool()> is_in_towers_mode; // the player's own map is on view; empty: true
    static void Clear();
};

// The outcome of building on a node: whether a tower was placed, and where.
struct BuildResult {
    bool ok = false;
    engine::Vec3 pos;
    UnitTower* tower = nullptr;
};

class TowerManager : public engine::Component {
    ZORV_COMPONENT(TowerManager)
public:
    // Scene values.
    float gridSize = 1;
    bool autoAdjustTextureToGrid = true;
    std::vector<int> unavailablePrefabIDList;
    bool freeFormMode = false;
    bool raycastForTerrain = true;

    // Running state.
    std::vector<engine::Ref<UnitTower>> buildableList; // catalogue order, at most kMaxBuildable
    std::vector<engine::Ref<UnitTower>> sampleList;    // one hidden preview per buildable prototype
    std::vector<engine::Ref<UnitTower>> activeTowerList;
    std::vector<engine::Ref<UnitTower>> supportTowerList;
    int towerCounter = 0;
    std::vector<int> towerCounterPrefabID; // parallel lists: prototype ID -> active towers of it
    std::vector<int> towerCounterList;
    engine::Ref<UnitTower> dndTower;
    engine::Ref<UnitTower> samapleTower;
    engine::Vec3 lastDnDCursorPos{-1e9f, -1e9f, 0};
    engine::Vec3 dndOffset;
    engine::Vec2 last_coord_sum;
    float screen_magnitude = 0; // squared screen diagonal in pixels
    engine::Vec2 old_scr;
    bool inited_delta = false;
    double inited_delta_time = 0; // real time
    int activeSampleTowerIdx = -1;

    // Class-wide.
    static inline engine::Singleton<TowerManager> instance;
    static inline std::vector<engine::Ref<BuildPlatform>> platform_list;
    static inline std::vector<engine::Ref<BuildPlatform>> platform_list_top;
    static inline std::vector<engine::Ref<BuildPlatform>> platform_list_bottom;
    static inline std::optional<SelectInfo> sInfo;
    static inline bool is_need_to_process_animation = false;
    static inline int dndInstanceID = 0;
    // Real time of the last drag start or build; drag delays count in real time so pauses and fast play
    // neither skip nor stretch them.
    static inline double dndCooldown = -1e9;
    static inline int lastSelectID = -1;
    static constexpr uint32_t maskPlatform = 1u << 29;
    static constexpr uint32_t maskTerrain = 1u << 31;
    static constexpr uint32_t mask = maskPlatform | maskTerrain;

    static constexpr int kMaxBuildable = 30; // the card model holds 30 cards
    static constexpr double kDragDelay = 0.15;
    // Towers counted by the speed formula at most, so both speeds keep a sane floor (0.85 and 1.2).
    static constexpr int kSpeedTowerCap = 60;
    static constexpr const char* kInvalidBuildPoint = "Invalid build-point!";
    static constexpr const char* kNoPlatform = "No platform has been found";

    void VisitFields(engine::FieldVisitor& v) override;
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

    // Start-up duty of the game control: finds the manager and sets up the platforms.
    static void Init();
    void InitPlatform();

    static TowerManager* GetInstance() { return instance.get(); }
    static float GetGridSize();
    static bool UseFreeFormMode();
    static bool RaycastForTerrain();
    static std::vector<UnitTower*> GetBuildableList();
    static std::vector<UnitTower*> GetActiveTowerList();
    // The same list written into `out`, whose storage is reused.
    static void GetActiveTowerList(std::vector<UnitTower*>& out);
    static std::vector<Unit*> GetActiveUnitList();
    static std::vector<UnitTower*> GetSupportTowerList();

    static bool CheckTowerCounterLimit(int prefabID, int limit);
    // Units 0 and 6 always; any other unit while an active factory of its paired prototype stands.
    static bool is_unit_id_available(int unit_id);
    static void AddBuildable(int prefabID, int replacePID);

    // Places a new tower of `prototype` on a free node; with `useRsc` its owner pays first. Nothing is built
    // (and nothing paid) on a missing or occupied node or when the payment is refused.
    static BuildResult BuildTower(UnitTower* prototype, BuildPlatform* platform, int nodeID, bool useRsc);
    static void PreBuildTower(UnitTower* tower);
    static void AddTower(UnitTower* tower, BuildPlatform* platform, int nodeID);
    static void RemoveTower(UnitTower* tower);
    // RemoveTower, and the tower's node is freed when the tower still stands on it.
    static void RemoveTowerAndFreeNode(UnitTower* tower);
    static BuildPlatform* CreatePlatformForTower(UnitTower* tower, float size);

    // Drag and drop.
    static UnitTower* CreateDragNDropTower(UnitTower* prototype);
    static void ExitDragNDropPhase();
    static bool InDragNDropPhase();
    static UnitTower* GetDragNDropTower();
    static bool DnDHasValidPos();
    static void SetDragNDropOffset(float x, float y);
    static void save_coord();
    static void reset_coord();
    static void set_dnd_tower_activity(bool active);

    // The placement query for a screen point (x, y in pixels). `ID` > 0 lets a repeated query on the same
    // node return the current answer.
    static SelectInfo GetSelectInfo(engine::Vec3 pointer, int ID, float towerSize);
    // The valid answer for a platform node, with its buildable list.
    static SelectInfo NodeAnswer(BuildPlatform* platform, int nodeID);

    // Previews for the point-and-build menu.
    static UnitTower* CreateSampleTower(UnitTower* prototype);
    static void ShowSampleTower(int prefabID, const SelectInfo& info);
    static void HideSampleTower();

    // Active towers closer than their radius + `range`, without resource towers, factories and the bases.
    static std::vector<Unit*> GetUnitsWithinRange(const Unit* src, float range);
    static std::vector<Unit*> GetUnitsWithinRange(engine::Vec3 pos, float range);

    // Process-start values of the class-wide fields (tests, a new game).
    static void ResetStatics();

private:
    void DragStep();
    void TouchStep();
    void Drop();
    void UpdateTimeScales();
    UnitTower* MakePreview(UnitTower* prototype);
    void CountTower(int prefabID, int delta);
};

} // namespace ZORV
