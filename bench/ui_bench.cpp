// The level's widgets for one frame with the tower panel open on the player's base, beside the HUD: layout,
// pointer events (the pointer resting over the panel) and painting into a draw list.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/catalogue_check.h"
#include "core/game_control.h"
#include "economy/tower_manager.h"
#include "platform/engine/engine.h"
#include "platform/engine/world.h"
#include "platform/render/render_list.h"
#include "platform/render/render_world.h"
#include "platform/ui/ui_events.h"
#include "platform/ui/ui_widgets.h"
#include "screens/register.h"
#include "ui/apply_command.h"
#include "ui/ui_tower_select.h"
#include "units/unit_tower.h"

namespace {

namespace fs = std::filesystem;

engine::EngineOptions Options() {
    engine::EngineOptions o;
    o.dataDir = fs::path(__FILE__).parent_path().parent_path() / "data";
    return o;
}

void BM_UIFrame_LevelPanelOpen(benchmark::State& state) {
    ZORV::ResetGameStatics();
    engine::Engine eng(Options());
    ZORV::RegisterGameComponents(eng.registry());
    if (std::string missing = ZORV::CheckRequiredCatalogues(); !missing.empty()) {
        state.SkipWithError(missing.c_str());
        return;
    }
    ZORV::GameControl::SetStartLevelOverride(3);
    if (!eng.LoadScene("Level")) {
        state.SkipWithError("Level scene missing");
        return;
    }
    // Past the level-start countdown, when the player may build.
    for (int i = 0; i < 200; ++i) {
        eng.Frame();
    }
    // The panel open with its buttons on the player's base (building needs a card of the hand, which the
    // seed decides).
    ZORV::UnitTower* base = nullptr;
    if (engine::GameObject* o = eng.world().FindObject("Tower_Block_base")) {
        base = o->GetComponent<ZORV::UnitTower>();
    }
    if (!base) {
        state.SkipWithError("no player base");
        return;
    }
    ZORV::UITowerSelect::Show(base, true);
    if (!ZORV::UITowerSelect::IsShowing()) {
        state.SkipWithError("the panel did not open");
        return;
    }
    for (int i = 0; i < 30; ++i) {
        eng.Frame(); // past the fade-in
    }
    engine::InputEvent move;
    move.type = engine::InputEventType::PointerMove;
    move.pos = {1200, 500}; // over the panel
    eng.QueueInput(move);
    eng.Frame();

    engine::UIEventSystem* events = engine::UIEventSystem::Current();
    std::vector<engine::UIDrawItem> items;
    engine::DrawList list;
    for (auto _ : state) {
        engine::UpdateUILayout(eng.world());
        if (events) {
            events->Update(eng.world(), eng.input());
        }
        engine::CollectUIDrawList(eng.world(), items);
        list.Clear();
        engine::PaintAllUIItems(items, list);
        benchmark::DoNotOptimize(list.texts().size());
    }
    state.counters["widgets"] = double(items.size());
    state.counters["texts"] = double(list.texts().size());
    ZORV::ResetGameStatics();
}
BENCHMARK(BM_UIFrame_LevelPanelOpen)->Name("BM_UIFrame/LevelPanelOpen")->Unit(benchmark::kMicrosecond);

} // namespace
