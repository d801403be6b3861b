#pragma once
// The drag lessons' target marker on the map: hidden when the scene starts, shown where the card should
// be dropped, turning while the lesson waits.
#include "platform/engine/component.h"
#include "platform/engine/math.h"
#include "platform/engine/singleton.h"

namespace ZORV {

class select2 : public engine::Component {
    ZORV_COMPONENT(select2)
public:
    static inline engine::Singleton<select2> instance;
    // The factory spot of the enemy's map: a cell in the middle row of the player's yard there.
    static constexpr engine::Vec3 kEnemyMapSpot{-0.5f, 0.051f, -26};

    engine::Vec3 homePos; // where the scene put it: the tower lesson's cell

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    static void show();
    static void hide();
    static void rotate();
    static void enemy_map();
    // The marker's world position; the origin without a marker.
    static engine::Vec3 Position();
};

} // namespace ZORV
