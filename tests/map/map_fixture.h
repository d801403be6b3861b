#pragma once
// Small map scenes for tests: platforms, markers, paths, obstacles and a creep stand-in, made through the
// same components and calls the level scene uses.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/zorv.h"
#include "map/astar.h"
#include "map/build_platform.h"
#include "map/path.h"
#include "map/path_walker.h"
#include "map/register.h"
#include "platform/physics/collider.h"
#include "platform/engine/engine.h"

namespace map_test {

using engine::Vec3;

// Stands in for a creep: the test puts it in a section and at a point; it records what the path asked.
class FakeCreep : public engine::Component, public ZORV::PathWalker {
    ZORV_COMPONENT(FakeCreep)
public:
    int wpIdx = 0;
    Vec3 target, lastTarget;
    int forced = 0, reversed = 0;
    int GetWPIdx() const override { return wpIdx; }
    Vec3 GetTargetPos() const override { return target; }
    Vec3 GetLastTargetPos() const override { return lastTarget; }
    Vec3 GetWalkerPosition() const override { return transform().position(); }
    void ForceAltPath() override { ++forced; }
    void Reverse() override { ++reversed; }
};

class MapTest : public ::testing::Test {
protected:
    MapTest() {
        ClearStatics();
        ZORV::RegisterMapComponents(eng.registry());
    }
    ~MapTest() override { ClearStatics(); }

    // Handles of an earlier test's world could name objects of this one, so class-wide state starts empty.
    static void ClearStatics() {
        ZORV::AStar::instance = {};
        ZORV::Path::individualPathList.clear();
        ZORV::Path::completePathList.clear();
    }

    engine::World& world() { return eng.world(); }

    // A platform of cols x rows cells centred at `pos`, formatted like the tower manager does.
    ZORV::BuildPlatform* Platform(const std::string& name, Vec3 pos, int cols, int rows, float grid = 1,
                                  float yaw = 0) {
        engine::GameObject* o = world().CreateObject(name);
        o->SetLayer(ZORV::ZORV::GetLayerPlatform());
        o->transform().SetPosition(pos);
        o->transform().SetRotation(engine::Quat::Euler(90, yaw, 0));
        o->transform().SetLocalScale(Vec3{float(cols) * grid, float(rows) * grid, 1});
        auto* p = o->AddComponent<ZORV::BuildPlatform>();
        p->Format(grid, false);
        return p;
    }

    engine::GameObject* Marker(const std::string& name, Vec3 pos) {
        engine::GameObject* o = world().CreateObject(name);
        o->transform().SetPosition(pos);
        return o;
    }

    // A collider over a cell, on the given layer.
    engine::GameObject* Blocker(Vec3 pos, int layer, float radius = 0.3f) {
        engine::GameObject* o = world().CreateObject("blocker");
        o->SetLayer(layer);
        o->transform().SetPosition(pos);
        o->AddComponent<engine::SphereCollider>()->radius = radius;
        return o;
    }

    ZORV::Path* MakePath(const std::string& name, const std::vector<engine::GameObject*>& markers,
                         const std::vector<ZORV::Path*>& next = {}, int level = 0) {
        engine::GameObject* o = world().CreateObject(name);
        auto* p = o->AddComponent<ZORV::Path>();
        for (auto* m : markers) {
            p->waypointTList.push_back(m->ref());
        }
        for (auto* n : next) {
            p->nextPath.push_back(engine::Ref<ZORV::Path>(n));
        }
        p->level = level;
        return p;
    }

    FakeCreep* Creep(ZORV::Path* path, int wp, Vec3 at) {
        engine::GameObject* o = world().CreateObject("creep");
        o->transform().SetPosition(at);
        auto* c = o->AddComponent<FakeCreep>();
        c->wpIdx = wp;
        c->target = at;
        c->lastTarget = at;
        path->OnCreepEnter(c);
        return c;
    }

    engine::GameObject* Tower(Vec3 pos) {
        engine::GameObject* o = world().CreateObject("tower");
        o->SetLayer(ZORV::ZORV::GetLayerTower());
        o->transform().SetPosition(pos);
        return o;
    }

    // A tower put exactly on the node, as the tower manager places it.
    bool PlaceTower(ZORV::BuildPlatform* p, int id) {
        return p->BuildTower(id, Tower(p->GetNode(id)->pos)->ref());
    }

    // Node ID of the cell at column c, row r.
    static int Id(const ZORV::BuildPlatform* p, int c, int r) { return r * int(p->size.x) + c; }

    engine::Engine eng;
};

inline void ExpectNear(Vec3 got, Vec3 want, float eps = 1e-5f) {
    EXPECT_NEAR(got.x, want.x, eps);
    EXPECT_NEAR(got.y, want.y, eps);
    EXPECT_NEAR(got.z, want.z, eps);
}

inline float Length(const std::vector<Vec3>& pts) {
    float d = 0;
    for (size_t i = 1; i < pts.size(); ++i) {
        d += engine::Distance(pts[i - 1], pts[i]);
    }
    return d;
}

} // namespace map_test
