// The engine's own step cost: callbacks over many objects, with no heap traffic once warm.
#include <benchmark/benchmark.h>

#include "alloc_counter.h"
#include "platform/engine/engine.h"

namespace {

class Spinner : public engine::Component {
    ZORV_COMPONENT(Spinner)
public:
    float angle = 0;
    void FixedUpdate() override { angle += 1.0f; }
};

void BM_FixedStep_Objects(benchmark::State& state) {
    engine::Engine eng;
    engine::World& w = eng.world();
    for (int i = 0; i < 10000; ++i) {
        w.CreateObject("o")->AddComponent<Spinner>();
    }
    w.RunFixedStep(); // first step runs every Start
    uint64_t before = bench::AllocationCount();
    for (auto _ : state) {
        w.RunFixedStep();
    }
    state.counters["allocs_per_step"] =
        benchmark::Counter(double(bench::AllocationCount() - before) / double(state.iterations()));
    state.counters["objects"] = 10000;
}
BENCHMARK(BM_FixedStep_Objects)->Name("BM_FixedStep/Objects");

} // namespace
