// Software-rendered frames of a busy battle, painted and rasterised at 1366 x 768: the demo scene with its
// full widget panel and 500 units and 50 towers, and the level scene with its HUD, hands and tower panel.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include "level_setup.h"
#include "platform/render/camera.h"
#include "platform/engine/engine.h"
#include "platform/engine/random.h"
#include "platform/render/render_components.h"
#include "platform/render/render_world.h"
#include "platform/sdl/sdl_backend.h"
#include "platform/render/soft_raster.h"
#include "screens/register.h"

namespace {

namespace fs = std::filesystem;

fs::path DataDir() {
    return fs::path(ZORV_SOURCE_DIR) / "data";
}

void AddBattle(engine::World& w, int units, int towers) {
    engine::Random rnd(42);
    for (int i = 0; i < towers; ++i) {
        bool blue = i % 2 == 0;
        auto* t = w.CreateObject(blue ? "Tower_blue" : "Enemy Tower_orange");
        t->transform().SetPosition({rnd.Range(-8.0f, 8.0f), 0, rnd.Range(-6.0f, 6.0f)});
        auto* m = t->AddComponent<engine::MeshRenderer>();
        m->mesh = blue ? "cylinder" : "prism";
        m->size = {0.8f, 1.2f, 0.8f};
        m->color = blue ? engine::Color{0.23f, 0.48f, 0.9f, 1} : engine::Color{0.93f, 0.54f, 0.16f, 1};
        m->detail = blue ? "ring" : "spike";
        t->AddComponent<engine::WorldBar>()->offset = {0, 1.8f, 0};
    }
    for (int i = 0; i < units; ++i) {
        bool blue = i % 2 == 0;
        auto* u = w.CreateObject(blue ? "Creep_blue" : "Creep_orange");
        u->transform().SetPosition({rnd.Range(-9.0f, 9.0f), 0, rnd.Range(-7.0f, 7.0f)});
        u->transform().SetRotation(engine::Quat::Euler(0, rnd.Range(0.0f, 360.0f), 0));
        auto* m = u->AddComponent<engine::MeshRenderer>();
        m->mesh = blue ? "cylinder" : "box";
        m->segments = 8;
        m->size = {0.4f, 0.45f, 0.4f};
        m->color = blue ? engine::Color{0.29f, 0.55f, 1, 1} : engine::Color{1, 0.55f, 0.18f, 1};
        m->detail = blue ? "ring" : "spike";
        auto* bar = u->AddComponent<engine::WorldBar>();
        bar->offset = {0, 0.8f, 0};
        bar->value = rnd.Range(0.1f, 1.0f);
    }
}

// The demo scene with the battle added, and an offscreen software target that has drawn one frame (glyphs
// and fonts load on the first). `error` says why not when something is missing.
struct DemoBattle {
    DemoBattle() : eng(Options()) {
        if (!eng.LoadScene("demo")) {
            error = "demo scene missing";
            return;
        }
        AddBattle(eng.world(), 500, 50);
        eng.Frame();
    }
    bool OpenTarget() {
        engine::BackendOptions bo;
        bo.dataDir = DataDir();
        target = engine::SdlBackend::OpenOffscreen(bo, &error);
        if (target) {
            target->Render(eng.world());
        }
        return target != nullptr;
    }
    static engine::EngineOptions Options() {
        engine::EngineOptions eo;
        eo.dataDir = DataDir();
        return eo;
    }
    engine::Engine eng;
    std::unique_ptr<engine::SdlBackend> target;
    std::string error;
};

void BM_RenderFrame_SoftwareDemo500(benchmark::State& state) {
    DemoBattle demo;
    if (!demo.error.empty() || !demo.OpenTarget()) {
        state.SkipWithError(demo.error.c_str());
        return;
    }
    for (auto _ : state) {
        demo.target->Render(demo.eng.world());
    }
    const engine::DrawList& list = demo.target->lastFrame();
    state.counters["triangles"] = double(list.triangleCount());
    state.counters["texts"] = double(list.texts().size());
}
BENCHMARK(BM_RenderFrame_SoftwareDemo500)
    ->Name("BM_RenderFrame/SoftwareDemo500")
    ->Unit(benchmark::kMillisecond);

// The share of the frame spent in the software rasteriser: the same frame painted once, submitted again.
void BM_SubmitFrame_SoftwareDemo500(benchmark::State& state) {
    DemoBattle demo;
    if (!demo.error.empty() || !demo.OpenTarget()) {
        state.SkipWithError(demo.error.c_str());
        return;
    }
    const engine::DrawList& list = demo.target->lastFrame();
    for (auto _ : state) {
        demo.target->Submit(list);
    }
    state.counters["triangles"] = double(list.triangleCount());
    state.counters["rects"] = double(list.rects().size());
}
BENCHMARK(BM_SubmitFrame_SoftwareDemo500)
    ->Name("BM_SubmitFrame/SoftwareDemo500")
    ->Unit(benchmark::kMillisecond);

// The demo frame painted into a draw list at the benchmark size, as a backend would before submitting it.
struct Painted {
    engine::WorldPainter painter;
    engine::DrawList list;
    std::vector<engine::UIDrawItem> ui;
    void Paint(DemoBattle& demo) {
        engine::CollectUIDrawList(demo.eng.world(), ui);
        engine::PaintFrame(demo.eng.world(), ui, 1366, 768, painter, list);
    }
};

// Our rasteriser alone on the same frame, into a plain buffer: no SDL surface, and no texts (their glyphs
// come from the backend).
void BM_RasteriseFrame_Demo500(benchmark::State& state) {
    DemoBattle demo;
    if (!demo.error.empty()) {
        state.SkipWithError(demo.error.c_str());
        return;
    }
    Painted frame;
    frame.Paint(demo);
    const engine::DrawList& list = frame.list;
    std::vector<uint32_t> pixels(size_t(1366) * 768);
    engine::RasterTarget target{pixels.data(), 1366, 768, 1366 * 4};
    engine::SoftRaster raster;
    for (auto _ : state) {
        raster.Draw(list, target);
        benchmark::DoNotOptimize(pixels.data());
        benchmark::ClobberMemory();
    }
    state.counters["triangles"] = double(list.triangleCount());
}
BENCHMARK(BM_RasteriseFrame_Demo500)->Name("BM_RasteriseFrame/Demo500")->Unit(benchmark::kMillisecond);

// The share of the frame spent before the rasteriser: widget layout, projection, shading and sorting.
void BM_PaintFrame_Demo500(benchmark::State& state) {
    DemoBattle demo;
    if (!demo.error.empty()) {
        state.SkipWithError(demo.error.c_str());
        return;
    }
    Painted frame;
    for (auto _ : state) {
        frame.Paint(demo);
        benchmark::DoNotOptimize(frame.list.triangleCount());
    }
    state.counters["triangles"] = double(frame.list.triangleCount());
}
BENCHMARK(BM_PaintFrame_Demo500)->Name("BM_PaintFrame/Demo500")->Unit(benchmark::kMillisecond);

// The level scene as a player sees it in a crowded battle: 500 units and 60 towers over the player's map,
// the HUD and both hands, and the tower panel open on the player's base, painted and rasterised at
// 1366 x 768 by the software target.
void BM_RenderFrame_SoftwareLevel(benchmark::State& state) {
    ZORV::ResetGameStatics();
    engine::Engine eng(bench::LevelOptions());
    std::string error = bench::StartLevel(eng, 3);
    if (error.empty()) {
        AddBattle(eng.world(), 500, 60);
        error = bench::OpenPanelOnBase(eng);
    }
    if (!error.empty()) {
        state.SkipWithError(error.c_str());
        return;
    }
    engine::BackendOptions bo;
    bo.dataDir = DataDir();
    auto target = engine::SdlBackend::OpenOffscreen(bo, &error);
    if (!target) {
        state.SkipWithError(error.c_str());
        return;
    }
    target->Render(eng.world());
    for (auto _ : state) {
        target->Render(eng.world());
    }
    const engine::DrawList& list = target->lastFrame();
    state.counters["triangles"] = double(list.triangleCount());
    state.counters["texts"] = double(list.texts().size());
    ZORV::ResetGameStatics();
}
BENCHMARK(BM_RenderFrame_SoftwareLevel)->Name("BM_RenderFrame/SoftwareLevel")->Unit(benchmark::kMillisecond);

} // namespace
