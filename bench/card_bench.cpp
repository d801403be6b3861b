// One frame of the card hands in the level scene with full hands of 4 + 4 cards: a step of the lowering
// or raising animation (both hands and the HUD move), the dimming of every card against the money, and
// the copy of the card records onto their widgets (positions, faces, dimming, labels). The rasterising of
// the widgets is the render benchmarks' part.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "cards/card_hooks.h"
#include "cards/ui_build_button.h"
#include "core/catalogue_check.h"
#include "core/game_control.h"
#include "platform/engine/engine.h"
#include "screens/register.h"

namespace {

void BM_CardHandFrame(benchmark::State& state) {
    ZORV::ResetGameStatics();
    engine::EngineOptions eo;
    eo.dataDir = std::filesystem::path(ZORV_SOURCE_DIR) / "data";
    eo.seed = 3;
    engine::Engine eng(eo);
    ZORV::RegisterGameComponents(eng.registry());
    if (ZORV::CheckRequiredCatalogues() != "") {
        state.SkipWithError("catalogues missing");
        return;
    }
    ZORV::CardHand::available_player_hand_slots = ZORV::CardHand::MAX_AVAILABLE_HAND_SLOTS;
    ZORV::GameControl::SetStartLevelOverride(10);
    if (!eng.LoadScene("Level")) {
        state.SkipWithError("no level scene");
        return;
    }
    ZORV::UIBuildButton* panel = ZORV::UIBuildButton::instance.get();
    ZORV::CardHand* hand = ZORV::UIBuildButton::Hand();
    for (int f = 0; f < 600 && hand && !(hand->is_card_inited && !hand->is_animation_running); ++f) {
        eng.Frame();
    }
    if (!hand || hand->get_hand_cards_count(ZORV::Hand::Left) + hand->get_hand_cards_count(ZORV::Hand::Right) != 8) {
        state.SkipWithError("the hands are not full");
        return;
    }
    engine::Vec2 hud;
    ZORV::CardHooks::move_hud = [&](engine::Vec2 step) { hud = hud + step; };
    int delta = -ZORV::CardHand::kDragLowering;
    int cash = 0;
    for (auto _ : state) {
        if (!hand->is_animation_running) {
            hand->animate_vertical_cards_shift(delta, {});
            delta = -delta;
        }
        hand->anim_processing();
        cash = (cash + 37) % 200;
        benchmark::DoNotOptimize(hand->dim_cards(cash));
        panel->LateUpdate();
    }
    benchmark::DoNotOptimize(hud);
    ZORV::CardHooks::Clear();
    ZORV::ResetGameStatics();
}
BENCHMARK(BM_CardHandFrame)->Unit(benchmark::kMicrosecond);

} // namespace
