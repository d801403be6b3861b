// The level's widgets for one frame with the tower panel open on the player's base, beside the HUD: layout,
// pointer events (the pointer resting over the panel) and painting into a draw list.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "level_setup.h"
#include "platform/engine/engine.h"
#include "platform/engine/world.h"
#include "platform/render/render_list.h"
#include "platform/render/render_world.h"
#include "platform/ui/ui_events.h"
#include "platform/ui/ui_widgets.h"
#include "screens/register.h"

namespace {

void BM_UIFrame_LevelPanelOpen(benchmark::State& state) {
    ZORV::ResetGameStatics();
    engine::Engine eng(bench::LevelOptions());
    std::string error = bench::StartLevel(eng, 3);
    if (error.empty()) {
        error = bench::OpenPanelOnBase(eng);
    }
    if (!error.empty()) {
        state.SkipWithError(error.c_str());
        return;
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
