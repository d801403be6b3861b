/*
 * Connects the view components to the engine and the game core. The one function registers each
 * component type, then installs callbacks for button clicks, level pools and game sounds. Control
 * comes back through these hooks: the core asks for pools or names a GameSound, and the lambdas
 * forward to static methods.
 */
#include "presentation/register.h"

#include "platform/engine/scene.h"
#include "presentation/camera_control.h"
#include "presentation/camera_shake.h"
#include "platform/ui/ui_widgets.h"
#include "core/game_control.h"
#include "presentation/audio_manager.h"
#include "presentation/battle_marks.h"
#include "presentation/build_sight.h"
#include "presentation/effect_pulse.h"
#include "presentation/look_level.h"
#include "presentation/object_pool.h"
#include "presentation/palette_setting.h"

namespace ZORV {
void RegisterPresentationComponents(engine::ComponentRegistry& r) {
    r.Register<ObjectPoolManager>();
    r.Register<CameraControl>();
    r.Register<CameraShake>();
    r.Register<AudioManager>();
    r.Register<LookLevel>();
    r.Register<EffectPulse>();
    r.Register<BuildSight>();
    r.Register<BattleMarks>();
    // The callbacks capture nothing, so they stay valid when a scene and its components are
    // destroyed.
    engine::Button::anyClick = [] { AudioManager::OnUIClick(); };
    // The level's view-only sights come up with its pools: both belong to the level, not the scene file.
    GameControl::hooks.initObjectPools = [] {
        ObjectPoolManager::InitLevel();
        BuildSight::Create();
        BattleMarks::Create();
        PaletteSetting::Apply();
    };
    GameControl::hooks.playSound = [](GameSound s) {
        // There is no default case: a GameSound value without a branch plays nothing.
        switch (s) {
        case GameSound::PlayerWon:
            AudioManager::OnPlayerWon();
            break;
        case GameSound::PlayerLost:
            AudioManager::OnPlayerLost();
            break;
        case GameSound::LostLife:
            AudioManager::OnLostLife();
            break;
        case GameSound::InvalidAction:
            AudioManager::OnInvalidAction();
            break;
        }
    };
}
} // namespace ZORV
