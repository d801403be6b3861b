#include "autoplay/board.h"

#include <algorithm>
#include <cmath>

#include "economy/tower_manager.h"
#include "map/build_platform.h"
#include "map/path.h"
#include "ui/apply_command.h"
#include "units/unit_tower.h"

namespace ZORV::autoplay {

namespace {

constexpr float kSampleStep = 0.5f;
// Towers without an aim (support, mines) still want to stand by the route.
constexpr float kMinRange = 2.0f;

float FlatDistanceSq(engine::Vec3 a, engine::Vec3 b) {
    const float dx = a.x - b.x, dz = a.z - b.z;
    return dx * dx + dz * dz;
}

float ReachOf(const UnitTower* t) {
    const float r = t->GetAttackRange();
    return r > kMinRange ? r : kMinRange;
}

struct Scored {
    Cell cell;
    float score = 0;
    float tie = 0;
};

} // namespace

bool OnEnemyMap(const BuildPlatform* platform) {
    // The two maps lie one behind the other: a platform belongs to the map whose base is nearer along z.
    // (Names do not tell: the player's yard on the enemy's map is named to stay out of the enemy's lists.)
    float own = 0, enemy = 0;
    bool haveOwn = false, haveEnemy = false;
    for (const UnitTower* t : TowerManager::GetActiveTowerList()) {
        if (t && IsBaseTower(t)) {
            (t->is_enemy() ? enemy : own) = t->GetPos().z;
            (t->is_enemy() ? haveEnemy : haveOwn) = true;
        }
    }
    if (!haveOwn || !haveEnemy) {
        const std::string& n = platform->name();
        return !n.empty() && n.back() == '_';
    }
    const float z = platform->GetPos().z;
    return std::fabs(z - enemy) < std::fabs(z - own);
}

std::vector<engine::Vec3> SampleDefendedRoutes() {
    std::vector<engine::Vec3> out;
    for (const auto& ref : Path::individualPathList) {
        const Path* p = ref.get();
        // The player's own map: the enemy's units walk its paths towards the player's base.
        if (!p || p->is_top_level()) {
            continue;
        }
        const std::vector<engine::Vec3> wp = p->GetAllWaypointList();
        for (size_t i = 0; i + 1 < wp.size(); ++i) {
            const engine::Vec3 a = wp[i], b = wp[i + 1];
            const float len = std::sqrt(FlatDistanceSq(a, b));
            const int n = std::max(1, int(len / kSampleStep));
            for (int k = 0; k < n; ++k) {
                const float t = float(k) / float(n);
                out.push_back(a + (b - a) * t);
            }
        }
        if (!wp.empty()) {
            out.push_back(wp.back());
        }
    }
    return out;
}

bool TakesCard(UnitTower* proto, BuildPlatform* platform, int node) {
    if (!NodeHasRoom(platform, node, proto->IsResource())) {
        return false;
    }
    const SelectInfo s = TowerManager::NodeAnswer(platform, node);
    return s.HasValidPoint() && s.AvailableForBuild() && s.CanBuildTower(proto->prefabID);
}

Cell BestDefenceCell(UnitTower* proto, const std::vector<engine::Vec3>& route, engine::Random& rng) {
    // How often each route point is already watched by the player's towers.
    std::vector<int> watched(route.size(), 0);
    for (const UnitTower* t : TowerManager::GetActiveTowerList()) {
        if (!t || t->is_enemy() || t->IsResource() || IsBaseTower(t)) {
            continue;
        }
        const float r = ReachOf(t), r2 = r * r;
        const engine::Vec3 at = t->GetPos();
        for (size_t i = 0; i < route.size(); ++i) {
            if (FlatDistanceSq(at, route[i]) <= r2) {
                ++watched[i];
            }
        }
    }
    const float r = ReachOf(proto), r2 = r * r;
    std::vector<Scored> cells;
    for (const auto& ref : TowerManager::platform_list) {
        BuildPlatform* p = ref.get();
        if (!p || OnEnemyMap(p)) {
            continue;
        }
        for (NodeTD& n : p->GetNodeGraph()) {
            if (n.IsOccupied() || n.IsBlockedForTower()) {
                continue;
            }
            float score = 0;
            for (size_t i = 0; i < route.size(); ++i) {
                if (FlatDistanceSq(n.pos, route[i]) <= r2) {
                    score += 1.0f / float(1 + watched[i]);
                }
            }
            if (score > 0) {
                cells.push_back({{p, n.ID}, score, rng.Value()});
            }
        }
    }
    std::sort(cells.begin(), cells.end(), [](const Scored& a, const Scored& b) {
        return a.score != b.score ? a.score > b.score : a.tie > b.tie;
    });
    // The placement check runs a route search per cell, so only the best cells are asked.
    for (const Scored& s : cells) {
        if (TakesCard(proto, s.cell.platform, s.cell.node)) {
            return s.cell;
        }
    }
    return {};
}

Cell AnyCell(UnitTower* proto, engine::Random& rng) {
    // Factories and plants stand in the enemy's yard where it has room; the player's own map is kept for
    // towers as long as that holds.
    Cell c = AnyCellOn(proto, rng, true);
    return c.platform ? c : AnyCellOn(proto, rng, false);
}

Cell AnyCellOn(UnitTower* proto, engine::Random& rng, bool enemyMap) {
    std::vector<Scored> cells;
    for (const auto& ref : TowerManager::platform_list) {
        BuildPlatform* p = ref.get();
        if (!p || OnEnemyMap(p) != enemyMap) {
            continue;
        }
        for (NodeTD& n : p->GetNodeGraph()) {
            if (!n.IsOccupied() && !n.IsBlockedForTower()) {
                cells.push_back({{p, n.ID}, 0, rng.Value()});
            }
        }
    }
    std::sort(cells.begin(), cells.end(), [](const Scored& a, const Scored& b) { return a.tie > b.tie; });
    for (const Scored& s : cells) {
        if (TakesCard(proto, s.cell.platform, s.cell.node)) {
            return s.cell;
        }
    }
    return {};
}

} // namespace ZORV::autoplay
