// The interface's share of one frame in the level scene: the layout pass the event system runs, the HUD's
// buttons and heart, 200 unit bars following their units, floating texts and construction bars, a popup
// message, then the draw list the backend paints from (with its own layout pass). The world's own step
// and the painting itself are left out.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/catalogue_check.h"
#include "core/game_control.h"
#include "core/zorv.h"
#include "platform/engine/engine.h"
#include "platform/engine/random.h"
#include "platform/engine/world.h"
#include "platform/ui/ui_widgets.h"
#include "screens/player_panel.h"
#include "screens/register.h"
#include "screens/ui_hud_button.h"
#include "screens/ui_message.h"
#include "screens/ui_overlay.h"
#include "units/unit.h"

namespace {

namespace fs = std::filesystem;

void BM_UIFrame_LevelHud(benchmark::State& state) {
    ZORV::ResetGameStatics();
    engine::EngineOptions eo;
    eo.dataDir = fs::path(ZORV_SOURCE_DIR) / "data";
    engine::Engine eng(eo);
    ZORV::RegisterGameComponents(eng.registry());
    if (std::string missing = ZORV::CheckRequiredCatalogues(); !missing.empty()) {
        state.SkipWithError(missing.c_str());
        return;
    }
    ZORV::GameControl::SetStartLevelOverride(2);
    if (!eng.LoadScene("Level")) {
        state.SkipWithError("level scene missing");
        return;
    }
    eng.Frame();
    engine::World& w = eng.world();
    engine::Random rnd(7);
    std::vector<ZORV::Unit*> units;
    for (int i = 0; i < 200; ++i) {
        engine::GameObject* o = w.CreateObject(i % 2 ? "Creep_blue" : "Creep_orange");
        o->transform().SetPosition({rnd.Range(-9.0f, 9.0f), 0, rnd.Range(-6.0f, 6.0f)});
        auto* u = o->AddComponent<ZORV::Unit>();
        u->hp = u->GetFullHP() * rnd.Range(0.2f, 0.9f); // hurt: every bar shows
        units.push_back(u);
        ZORV::ZORV::OnNewUnit(u);
    }
    eng.Frame();
    auto* hp = ZORV::UIOverlayHP::instance.get();
    auto* texts = ZORV::UIOverlayText::instance.get();
    auto* builds = ZORV::UIOverlayConstruct::instance.get();
    auto* buttons = ZORV::UIHUDButton::instance.get();
    auto* heart = ZORV::player_panel::instance.get();
    if (!hp || !texts || !builds || !buttons || !heart || !ZORV::UIMessage::instance) {
        state.SkipWithError("the level scene has no HUD");
        return;
    }
    std::vector<engine::UIDrawItem> items;
    int frame = 0;
    for (auto _ : state) {
        if (frame % 30 == 0) {
            for (int k = 0; k < 10; ++k) {
                ZORV::ZORV::TextOverlay("12", units[size_t(k * 17 % 200)]->GetPos());
            }
        }
        if (frame % 120 == 0) {
            ZORV::ZORV::PopupMessageLongEnemyActions("[ru]Враг строит завод[/ru][en]The enemy builds a factory[/en]");
        }
        // Units move between frames, so every bar is placed again.
        for (ZORV::Unit* u : units) {
            u->transform().Translate({0.01f, 0, 0});
        }
        // The event system lays the widgets out before the frame's updates; drawing lays them out again.
        engine::UpdateUILayout(w);
        buttons->Update();
        heart->Update();
        hp->LateUpdate();
        texts->LateUpdate();
        builds->LateUpdate();
        engine::CollectUIDrawList(w, items);
        benchmark::DoNotOptimize(items.data());
        ++frame;
    }
    state.counters["draw_items"] = double(items.size());
    state.counters["bars"] = double(hp->pool.overlayItemList.size());
    ZORV::ResetGameStatics();
}
BENCHMARK(BM_UIFrame_LevelHud)->Name("BM_UIFrame/LevelHud")->Unit(benchmark::kMillisecond);

} // namespace
