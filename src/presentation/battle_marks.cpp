/*
 * Asks a callback in each frame which creeps and towers need marks, then places simple meshes at
 * them. LateUpdate works in two passes: the first counts and has Use bring each holder to the
 * right number of active children, the second walks the same lists and hands those children out in
 * order. Both passes must apply the same conditions, or the running indices would no longer match
 * the active children. Awake makes the holders that both passes rely on.
 */
#include "presentation/battle_marks.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/engine.h"
#include "platform/render/render_components.h"

namespace ZORV {

void BattleMarks::Create() {
    if (instance) {
        return;
    }
    if (engine::World* w = engine::World::Current()) {
        w->CreateObject("BattleMarks")->AddComponent<BattleMarks>();
    }
}

void BattleMarks::Awake() {
    instance.Claim(this);
    gameObject().SetViewOnly(true);
    engine::World& w = gameObject().world();
    frost_ = w.CreateObject("Frost", &gameObject());
    stars_ = w.CreateObject("Stars", &gameObject());
    scaffolds_ = w.CreateObject("Scaffolds", &gameObject());
}

// Children are added but not removed: with 5 made and n at 2, the last 3 are hidden and wait for
// reuse. Mesh and colour are set only on creation, so a holder must keep to one mesh, and
// LateUpdate has to repaint what varies.
void BattleMarks::Use(engine::GameObject* holder, size_t n, const char* mesh, engine::Color color) {
    engine::World& w = gameObject().world();
    while (holder->children().size() < n) {
        engine::GameObject* o = w.CreateObject("Mark", holder);
        auto* r = o->AddComponent<engine::MeshRenderer>();
        r->mesh = mesh;
        r->unlit = true;
        r->color = color;
    }
    const auto& list = holder->children();
    for (size_t i = 0; i < list.size(); ++i) {
        if (list[i]->activeSelf() != (i < n)) {
            list[i]->SetActive(i < n);
        }
    }
}

// Inputs: the units' states from the query, game time. Places every mark after the units have moved this
// frame, reusing the holders' children; nothing is destroyed, so a busy battle allocates nothing here.
void BattleMarks::LateUpdate() {
    sight_.creeps.clear();
    sight_.scaffolds.clear();
    if (query) {
        query(sight_);
    }
    // The flags add as 0 or 1. One creep slowed, one stunned and one both give 2 discs and 2 * 3 =
    // 6 stars.
    size_t slowed = 0, stunned = 0;
    for (const CreepMark& c : sight_.creeps) {
        slowed += c.slowed;
        stunned += c.stunned;
    }
    Use(frost_, slowed, "cylinder", kFrost);
    Use(stars_, stunned * kStarsPerCreep, "diamond", kStar);
    Use(scaffolds_, sight_.scaffolds.size() * kBarsPerScaffold, "box", kScaffoldBuild);

    const float t = float(engine::Time::time());
    size_t f = 0, s = 0;
    for (const CreepMark& c : sight_.creeps) {
        if (c.slowed) {
            // A pale disc of frost under the creep, a little wider than it.
            engine::GameObject* o = frost_->children()[f++];
            o->transform().SetPosition(engine::Vec3{c.pos.x, c.pos.y + 0.03f, c.pos.z});
            o->GetComponent<engine::MeshRenderer>()->size = engine::Vec3{c.radius * 3.2f, 0.03f, c.radius * 3.2f};
        }
        if (c.stunned) {
            // Stars circling above the head, a full turn a second.
            for (int k = 0; k < kStarsPerCreep; ++k) {
                engine::GameObject* o = stars_->children()[s++];
                // The stars stand a third of a turn apart. At radius 0.25 they circle 0.4 out and
                // 1.1 above the creep's position.
                const float a = t * 6.2831853f + float(k) * 6.2831853f / kStarsPerCreep;
                const float r = c.radius * 1.6f;
                o->transform().SetPosition(c.pos + engine::Vec3{std::cos(a) * r, c.radius * 3.f + 0.35f,
                                                                 std::sin(a) * r});
                o->GetComponent<engine::MeshRenderer>()->size = engine::Vec3{0.14f, 0.14f, 0.14f};
            }
        }
    }
    size_t b = 0;
    for (const ScaffoldMark& m : sight_.scaffolds) {
        const engine::Color col = m.kind == ScaffoldKind::Sell      ? kScaffoldSell
                                  : m.kind == ScaffoldKind::Upgrade ? kScaffoldUpgrade
                                                                    : kScaffoldBuild;
        // The minimum height takes over for small towers: radius 0.2 would give 0.44 and gets 0.6,
        // while 0.5 gives 1.1.
        const float r = m.radius * 0.9f, h = std::max(0.6f, m.radius * 2.2f);
        // A sale takes the scaffold down: its beam falls as the work goes on; building raises it.
        const float p = std::clamp(m.progress, 0.f, 1.f);
        // With h at 1.1 and a quarter of the work done, the beams sit at 0.275 for a build and at
        // 0.825 for a sale.
        const float beam = m.kind == ScaffoldKind::Sell ? 1 - p : p;
        struct Bar {
            engine::Vec3 at, size;
        };
        const Bar bars[kBarsPerScaffold] = {
            {{-r, 0, -r}, {0.05f, h, 0.05f}},
            {{r, 0, -r}, {0.05f, h, 0.05f}},
            {{-r, 0, r}, {0.05f, h, 0.05f}},
            {{r, 0, r}, {0.05f, h, 0.05f}},
            {{0, h * beam, -r}, {2 * r, 0.06f, 0.06f}},
            {{0, h * beam, r}, {2 * r, 0.06f, 0.06f}},
        };
        for (const Bar& bar : bars) {
            engine::GameObject* o = scaffolds_->children()[b++];
            o->transform().SetPosition(m.pos + bar.at);
            auto* rend = o->GetComponent<engine::MeshRenderer>();
            rend->size = bar.size;
            // Set in each frame, since the bar may have served a scaffold of another kind in the
            // frame before.
            rend->color = col;
        }
    }
}

} // namespace ZORV
