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
#include "core/unit_db.h"
#include "screens/register.h"
#include "ui/ui_tower_select.h"
#include "units/shoot_object.h"
#include "units/unit_creep.h"
#include "units/unit_tower.h"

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

// The looks of a template (every solid of its tree, where it stands on it) on a new object at `pos`: the
// battle is drawn, not played, so the copies carry no game logic.
engine::GameObject* CopyLooks(engine::World& w, const engine::GameObject& tmpl, engine::Vec3 pos, float yaw,
                              float scale = 1) {
    engine::GameObject* o = w.CreateObject(tmpl.name());
    o->transform().SetPosition(pos);
    o->transform().SetRotation(engine::Quat::Euler(0, yaw, 0));
    std::vector<engine::MeshRenderer*> renderers;
    tmpl.GetComponentsInChildren<engine::MeshRenderer>(renderers, true);
    const engine::Transform& root = tmpl.transform();
    const engine::Quat toLocal = root.rotation().Inverse();
    for (const engine::MeshRenderer* src : renderers) {
        engine::GameObject* part = w.CreateObject("part", o);
        const engine::Transform& st = src->transform();
        part->transform().SetLocalPosition(toLocal * (st.position() - root.position()) * scale);
        part->transform().SetLocalRotation(toLocal * st.rotation());
        part->transform().SetLocalScale(st.lossyScale() * scale);
        auto* r = part->AddComponent<engine::MeshRenderer>();
        r->mesh = src->mesh;
        r->segments = src->segments;
        r->color = src->color;
        r->size = src->size;
        r->offset = src->offset;
        r->rotation = src->rotation;
        r->detail = src->detail;
        r->detailColor = src->detailColor;
        r->detailOffset = src->detailOffset;
        r->parts = src->parts;
        r->unlit = src->unlit;
    }
    return o;
}

template <class T, class Db> std::vector<T*> Entries() {
    std::vector<T*> out;
    if (auto* list = Db::GetList()) {
        for (const auto& r : *list) {
            if (auto* t = dynamic_cast<T*>(r.get())) {
                out.push_back(t);
            }
        }
    }
    return out;
}

// A level mid-battle as a player sees it: the level scene with its HUD and both hands, 500 units of every
// creep kind with their bars, 80 towers of every kind, and 300 shots and effects (shells, bolts, frost,
// bursts and splash rings) in flight over the player's map, painted and rasterised at 1366 x 768 by the
// software target. The looks are the game's own templates.
void BM_RenderFrame_SoftwareBattle(benchmark::State& state) {
    ZORV::ResetGameStatics();
    engine::Engine eng(DemoBattle::Options());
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
    for (int i = 0; i < 200; ++i) {
        eng.Frame();
    }
    const auto creeps = Entries<ZORV::UnitCreep, ZORV::Creep_DB>();
    const auto towers = Entries<ZORV::UnitTower, ZORV::Tower_DB>();
    std::vector<const engine::GameObject*> shots, effects;
    for (const ZORV::UnitTower* t : towers) {
        if (const engine::GameObject* s = t->shootObject.get()) {
            shots.push_back(s);
            if (auto* so = s->GetComponent<ZORV::ShootObject>()) {
                for (const engine::ObjectRef* e : {&so->effectShoot, &so->effectHit}) {
                    if (e->get()) {
                        effects.push_back(e->get());
                    }
                }
            }
        }
    }
    for (const ZORV::UnitCreep* c : creeps) {
        if (c->effectDestroyed.get()) {
            effects.push_back(c->effectDestroyed.get());
        }
    }
    if (creeps.empty() || towers.empty() || shots.empty() || effects.empty()) {
        state.SkipWithError("catalogues without creeps, towers, shots or effects");
        return;
    }
    engine::World& w = eng.world();
    engine::Random rnd(7);
    for (int i = 0; i < 80; ++i) {
        // Towers stand on the player's field, a cell apart.
        const engine::Vec3 at{-8.f + float(i % 16), 0, -3.f + 1.5f * float(i / 16)};
        CopyLooks(w, towers[size_t(i) % towers.size()]->gameObject(), at, rnd.Range(0.f, 360.f));
    }
    for (int i = 0; i < 500; ++i) {
        const engine::Vec3 at{rnd.Range(-10.f, 10.f), 0, rnd.Range(-5.f, 5.f)};
        engine::GameObject* u = CopyLooks(w, creeps[size_t(i) % creeps.size()]->gameObject(), at,
                                          rnd.Range(0.f, 360.f));
        auto* bar = u->AddComponent<engine::WorldBar>();
        bar->offset = {0, 0.8f, 0};
        bar->value = rnd.Range(0.1f, 1.0f);
    }
    for (int i = 0; i < 300; ++i) {
        const bool shot = i % 2 == 0;
        const auto& pick = shot ? shots : effects;
        const engine::Vec3 at{rnd.Range(-10.f, 10.f), shot ? rnd.Range(0.3f, 2.5f) : 0.2f, rnd.Range(-5.f, 5.f)};
        CopyLooks(w, *pick[size_t(i) % pick.size()], at, rnd.Range(0.f, 360.f), shot ? 1.f : rnd.Range(0.5f, 2.f));
    }
    eng.Frame();
    engine::BackendOptions bo;
    bo.dataDir = DataDir();
    std::string error;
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
BENCHMARK(BM_RenderFrame_SoftwareBattle)->Name("BM_RenderFrame/SoftwareBattle")->Unit(benchmark::kMillisecond);

} // namespace
