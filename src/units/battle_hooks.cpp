/*
 * Answers the units' questions about the game from an installed hook when there is one, and
 * otherwise from the core classes. The hook is tested at each call, so a manager may install its
 * part late or drop it between two calls. The life and game-state fallbacks go to the game
 * control, the count to the resource catalogue and the texts to the core localiser.
 */
#include "units/battle_hooks.h"

#include "core/game_control.h"
#include "core/rsc_db.h"
#include "core/text_localization.h"

namespace ZORV {

int BattleHooks::ResourceCount() {
    if (resourceCount) {
        return resourceCount();
    }
    int n = Rsc_DB::GetCount();
    // An empty catalogue counts as one resource, so lists sized by this hold an entry; a hook's
    // own count passes unclamped.
    return n > 0 ? n : 1;
}

// Every unit asks both on every step: the game control's handle is looked up once per question.
_GameState BattleHooks::GameState() {
    if (gameState) {
        return gameState();
    }
    const GameControl* g = GameControl::instance.get();
    return g ? g->gameState : _GameState::Playing;
}

bool BattleHooks::GameStarted() {
    if (gameStarted) {
        return gameStarted();
    }
    const GameControl* g = GameControl::instance.get();
    return !g || g->gameState != _GameState::Init;
}

std::string BattleHooks::Message(const std::string& name) {
    if (message) {
        return message(name);
    }
    // An unknown name comes back as itself, not as an empty text.
    return text_localization::Has(name) ? text_localization::Text(name) : name;
}

std::string BattleHooks::Localize(const std::string& text) {
    return localize ? localize(text) : text_localization::get_locale(text);
}

void BattleHooks::PlayerLostLife(int n) {
    if (playerLostLife) {
        playerLostLife(n);
    } else {
        GameControl::LostLife(n);
    }
}

void BattleHooks::PlayerGainLife(int n) {
    if (playerGainLife) {
        playerGainLife(n);
    } else {
        GameControl::GainLife(n);
    }
}

// A hook added to the header needs its line here too, or its closure outlives the manager that
// installed it.
void BattleHooks::Clear() {
    resourceCount = {};
    gameState = {};
    gameStarted = {};
    gainRsc = {};
    hasSufficientRsc = {};
    spendRsc = {};
    sellMultiplier = {};
    playerLostLife = {};
    playerGainLife = {};
    enemyModeAvailable = {};
    enemyLostLife = {};
    creepDestroyed = {};
    subUnitSpawned = {};
    clearCleanWaveFlag = {};
    removeTower = {};
    buildTower = {};
    gridSize = {};
    addHandSlot = {};
    preBuildTower = {};
    playSound = {};
    playSoundAt = {};
    message = {};
    localize = {};
}

} // namespace ZORV
