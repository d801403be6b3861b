// Path search on platform graphs against Boost.Graph's A* on the same graph, and the re-routing of every path
// across a platform after one build.
#include <benchmark/benchmark.h>

#include <boost/graph/adjacency_list.hpp>
#include <boost/graph/astar_search.hpp>
#include <chrono>
#include <vector>

#include "alloc_counter.h"
#include "core/zorv.h"
#include "map/astar.h"
#include "map/build_platform.h"
#include "map/path.h"
#include "platform/engine/engine.h"
#include "platform/engine/random.h"

namespace {

using engine::Vec3;
using ZORV::AStar;
using ZORV::BuildPlatform;
using ZORV::NodeTD;

// An n x n platform (cell (c, r) at (c, 0, r)) with a quarter of the cells under towers, seeded; the corners
// stay free and the seed is advanced until they are connected, so every size has a real route.
struct Field {
    engine::Engine eng;
    BuildPlatform* platform = nullptr;
    int start = 0, end = 0;

    explicit Field(int n, float occupied = 0.25f) {
        engine::GameObject* o = eng.world().CreateObject("Field");
        o->transform().SetPosition(Vec3{float(n - 1) * 0.5f, 0, float(n - 1) * 0.5f});
        o->transform().SetRotation(engine::Quat::Euler(90, 0, 0));
        o->transform().SetLocalScale(Vec3{float(n), float(n), 1});
        platform = o->AddComponent<BuildPlatform>();
        platform->Format(1, false);
        engine::GameObject* tower = eng.world().CreateObject("tower");
        start = 0;
        end = n * n - 1;
        std::vector<Vec3> route;
        for (uint64_t seed = 1;; ++seed) {
            engine::Random rng(seed);
            for (NodeTD& node : platform->GetNodeGraph()) {
                node.ClearTower();
                if (node.ID != start && node.ID != end && rng.Value() < occupied) {
                    node.SetTower(tower->ref());
                }
            }
            if (platform->searchPath(start, end, -1, false, route)) {
                break;
            }
        }
    }
};

void BM_PathSearch_Zorv(benchmark::State& state) {
    Field f(int(state.range(0)));
    std::vector<Vec3> route;
    route.reserve(size_t(state.range(0)) * 4);
    auto& graph = f.platform->GetNodeGraph();
    AStar::Search(f.start, f.end, graph, -1, false, 1, route);
    const uint64_t before = bench::AllocationCount();
    for (auto _ : state) {
        AStar::Search(f.start, f.end, graph, -1, false, 1, route);
        benchmark::DoNotOptimize(route.data());
    }
    state.counters["allocs_per_search"] =
        benchmark::Counter(double(bench::AllocationCount() - before) / double(state.iterations()));
    state.counters["route_points"] = double(route.size());
}

struct FoundGoal {};

using BoostGraph = boost::adjacency_list<boost::vecS, boost::vecS, boost::directedS, boost::no_property,
                                         boost::property<boost::edge_weight_t, float>>;
using BoostVertex = boost::graph_traits<BoostGraph>::vertex_descriptor;

// The same heuristic as ours: the straight distance to the end.
class DistanceHeuristic : public boost::astar_heuristic<BoostGraph, float> {
public:
    DistanceHeuristic(const std::vector<NodeTD>& g, Vec3 goal) : g_(&g), goal_(goal) {}
    float operator()(BoostVertex v) const { return engine::Distance((*g_)[v].pos, goal_); }

private:
    const std::vector<NodeTD>* g_;
    Vec3 goal_;
};

class GoalVisitor : public boost::default_astar_visitor {
public:
    explicit GoalVisitor(BoostVertex goal) : goal_(goal) {}
    void examine_vertex(BoostVertex u, const BoostGraph&) const {
        if (u == goal_) {
            throw FoundGoal{};
        }
    }

private:
    BoostVertex goal_;
};

void BM_PathSearch_BoostGraph(benchmark::State& state) {
    Field f(int(state.range(0)));
    const std::vector<NodeTD>& graph = f.platform->GetNodeGraph();
    // The same edges and costs: every step into a cell that is not blocked, with the squeeze penalty.
    BoostGraph bg(graph.size());
    for (const NodeTD& u : graph) {
        if (u.IsBlocked()) {
            continue;
        }
        for (int k = 0; k < u.neighbourCount; ++k) {
            const NodeTD& v = graph[size_t(u.neighbourNode[k])];
            if (v.IsBlocked()) {
                continue;
            }
            const float p = AStar::IsDiagonallyBlocked(u, v, graph, 1, true) ? 2.0f : 0.0f;
            boost::add_edge(BoostVertex(u.ID), BoostVertex(v.ID), u.neighbourCost[size_t(k)] + p, bg);
        }
    }
    std::vector<BoostVertex> pred(graph.size());
    std::vector<float> dist(graph.size()), cost(graph.size());
    std::vector<boost::default_color_type> color(graph.size());
    const BoostVertex goal = BoostVertex(f.end);
    std::vector<Vec3> route;
    route.reserve(size_t(state.range(0)) * 4);
    for (auto _ : state) {
        try {
            boost::astar_search(
                bg, BoostVertex(f.start), DistanceHeuristic(graph, graph[size_t(f.end)].pos),
                boost::predecessor_map(
                    boost::make_iterator_property_map(pred.begin(), boost::get(boost::vertex_index, bg)))
                    .distance_map(
                        boost::make_iterator_property_map(dist.begin(), boost::get(boost::vertex_index, bg)))
                    .rank_map(
                        boost::make_iterator_property_map(cost.begin(), boost::get(boost::vertex_index, bg)))
                    .color_map(
                        boost::make_iterator_property_map(color.begin(), boost::get(boost::vertex_index, bg)))
                    .visitor(GoalVisitor(goal)));
        } catch (const FoundGoal&) {
        }
        route.clear();
        for (BoostVertex v = goal;; v = pred[v]) {
            route.push_back(graph[v].pos);
            if (v == BoostVertex(f.start) || pred[v] == v) {
                break;
            }
        }
        benchmark::DoNotOptimize(route.data());
    }
    state.counters["route_points"] = double(route.size());
}

// Two paths cross a 32 x 32 platform, west to east and north to south, through a field of towers. One tower
// lands on the first path's route; the timed part is what the platform runs a frame later: every path of the
// platform re-routes, then every distance to the end is refreshed. The tower leaves again untimed.
void BM_Reroute_Platform32(benchmark::State& state) {
    Field f(32, 0.15f);
    engine::World& w = f.eng.world();
    BuildPlatform* p = f.platform;
    // Towers away from the two crossing rows keep both routes open.
    for (NodeTD& n : p->GetNodeGraph()) {
        const int c = n.ID % 32, r = n.ID / 32;
        if (std::abs(c - 16) < 2 || std::abs(r - 16) < 2) {
            n.ClearTower();
        }
    }
    auto marker = [&](const char* name, Vec3 pos) {
        engine::GameObject* o = w.CreateObject(name);
        o->transform().SetPosition(pos);
        return o->ref();
    };
    auto* we = w.CreateObject("WestEast")->AddComponent<ZORV::Path>();
    we->waypointTList = {marker("w", Vec3{-5, 0, 16}), p->gameObject().ref(), marker("e", Vec3{36, 0, 16})};
    auto* ns = w.CreateObject("NorthSouth")->AddComponent<ZORV::Path>();
    ns->waypointTList = {marker("n", Vec3{16, 0, 36}), p->gameObject().ref(), marker("s", Vec3{16, 0, -5})};
    ZORV::Path::Init();
    const std::vector<Vec3> route = we->GetWP(1, false);
    const Vec3 spot = route[route.size() / 2];
    const int node = p->GetNearestNode(spot, 1)->ID;
    engine::GameObject* tower = w.CreateObject("tower");
    tower->transform().SetPosition(p->GetNode(node)->pos);
    auto reroute = [&](engine::ObjectRef t) {
        for (auto& path : p->pathList) {
            path->UpdatePlatformPath(p, t);
        }
        ZORV::Path::UpdateDistToEndOnAllPath();
    };
    for (auto _ : state) {
        p->GetNode(node)->SetTower(tower->ref());
        const auto t0 = std::chrono::steady_clock::now();
        reroute(tower->ref());
        const auto t1 = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
        p->GetNode(node)->ClearTower();
        reroute(nullptr);
    }
    state.counters["paths"] = double(p->pathList.size());
    state.counters["route_points"] = double(we->GetWP(1, false).size());
}

} // namespace

BENCHMARK(BM_PathSearch_Zorv)->Name("BM_PathSearch/Zorv")->Arg(32)->Arg(64)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PathSearch_BoostGraph)
    ->Name("BM_PathSearch/BoostGraph")
    ->Arg(32)
    ->Arg(64)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Reroute_Platform32)
    ->Name("BM_Reroute/Platform32")
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
