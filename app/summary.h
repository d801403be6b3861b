#pragma once
// The one-line JSON summary of a run: the frame and clock counts, the state hash, and for a level the
// match itself (winner, waves, lives, money, units and towers of both sides).
#include <nlohmann/json.hpp>

namespace engine {
class Engine;
}

struct RunTimes {
    double wallMs = 0;     // the whole run, start-up included
    double loopMs = 0;     // the frames alone
    double startupMs = -1; // until the first frame was done
    long long commandsRun = 0;
    long long commandsApplied = 0;
};

nlohmann::json BuildSummary(engine::Engine& eng, const RunTimes& t);
