#pragma once
// The computer opponent's side: its money and lives (class-wide, so they outlive the panel) and the
// enemy corner of the HUD that shows them with a heart that shrinks and pops back on every lost life.
// Whether a scene has an enemy side at all is decided here too: the enemy corner's money item is shown.
#include <string>

#include "platform/engine/component.h"
#include "platform/engine/handle.h"
#include "platform/engine/singleton.h"

namespace engine {
class Image;
class Text;
} // namespace engine

namespace ZORV {
class UnitTower;
struct EnemyStrength;
} // namespace ZORV

class enemy_panel : public engine::Component {
    ZORV_COMPONENT(enemy_panel)
public:
    // Scene values; each is looked up by its child path under the panel when unset.
    engine::Ref<engine::Text> money_txt; // "money/Text"
    engine::Ref<engine::Text> life_txt;  // "ItemLife/Text"
    engine::Ref<engine::Text> wave_txt;  // "ItemWave/Text", shown in scenes without an enemy side
    engine::Ref<engine::Image> life_img; // "ItemLife/Image", drawn with a fill amount
    bool is_life_animation_needed = false;
    engine::Ref<ZORV::UnitTower> enemy_base; // found on first need

    // Kept across scene reloads.
    static inline engine::Singleton<enemy_panel> instance;
    static inline int current_money = 0;
    static inline int current_life = 10;
    static inline float kf_money = 0.5f; // enemy starting money as a share of the player's
    static inline float kf_life = 0.5f;  // enemy lives as a share of the nominal full life

    // The heart loses this much fill per frame while it animates, and stops below kHeartStop.
    static constexpr float kHeartStep = 0.025f;
    static constexpr float kHeartStop = 0.03f;
    static constexpr float kHeartGrowth = 0.6f;
    // The life text before its first update; no heart animation replaces it.
    static constexpr const char* kLifePlaceholder = "Life";
    static constexpr const char* kMoneyPath = "money/Text";
    static constexpr const char* kFullMoneyPath =
        "ZORV/UI/UICamera_Screen/Canvas_HUD/LayoutControl_enemy/money/Text";
    static constexpr const char* kFullLifePath =
        "ZORV/UI/UICamera_Screen/Canvas_HUD/LayoutControl_enemy/ItemLife/Text";

    void VisitFields(engine::FieldVisitor& v) override;
    void Awake() override;
    // With an enemy side: finds the texts, shares the player's money and sets the lives. A panel whose
    // life or money text is authored in the scene skips all of it.
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    // The scene has an enemy side: an active object at "money/Text".
    static bool is_enemy_mode_avaiable();
    static void update_money(int delta);
    // A blue unit reached the enemy base: the enemy loses lives; the last one ends the level.
    static void substract_life(int delta);
    // Lives from the factor: the integer part of kf_life x the nominal full life.
    static void set_life_value();
    static void set_wave(int cur, int max);
    // Takes a level's factors and recomputes the lives (the level advance of the game control).
    static void apply_strength(const ZORV::EnemyStrength& s);

    void update_counters();
    void update_life();

    // Process-start values of the class-wide fields (tests, a new game).
    static void ResetStatics();

private:
    void AnimateHeart();
    ZORV::UnitTower* FindEnemyBase();
    engine::Text* FindText(const char* path) const;
};
