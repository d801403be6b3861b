#pragma once
// Marks that tell at a glance what is happening to units: frost under a slowed creep, stars circling a
// stunned one, and scaffolding round a tower while it is built, upgraded or sold. View only: the marks are
// remade from the units every frame and never reach the state hash.
#include <functional>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/singleton.h"

namespace ZORV {

struct CreepMark {
    engine::Vec3 pos;
    float radius = 0.25f;
    bool slowed = false;
    bool stunned = false;
};

enum class ScaffoldKind { Build = 0, Sell = 1, Upgrade = 2 };

struct ScaffoldMark {
    engine::Vec3 pos;
    float radius = 0.5f;
    float progress = 0; // 0 at the start of the work, 1 when done
    ScaffoldKind kind = ScaffoldKind::Build;
};

struct BattleSight {
    std::vector<CreepMark> creeps;       // only those slowed or stunned
    std::vector<ScaffoldMark> scaffolds; // towers at work
};

class BattleMarks : public engine::Component {
    ZORV_COMPONENT(BattleMarks)
public:
    static inline std::function<void(BattleSight& out)> query; // filled by the unit layer
    static inline engine::Singleton<BattleMarks> instance;

    static constexpr engine::Color kFrost{0.62f, 0.88f, 1.f, 0.75f};
    static constexpr engine::Color kStar{1.f, 0.86f, 0.25f, 1.f};
    static constexpr engine::Color kScaffoldBuild{0.85f, 0.68f, 0.3f, 1.f};
    static constexpr engine::Color kScaffoldUpgrade{0.55f, 0.75f, 0.95f, 1.f};
    static constexpr engine::Color kScaffoldSell{0.9f, 0.35f, 0.32f, 1.f};
    static constexpr int kStarsPerCreep = 3;
    static constexpr int kBarsPerScaffold = 6; // four poles, the rising beam, the top frame

    static void Create();

    void Awake() override;
    void OnDestroy() override { instance.Release(this); }
    void LateUpdate() override;

    engine::GameObject* frost() const { return frost_; }
    engine::GameObject* stars() const { return stars_; }
    engine::GameObject* scaffolds() const { return scaffolds_; }

private:
    // The first `n` children of `holder` active (made as needed), the rest hidden.
    void Use(engine::GameObject* holder, size_t n, const char* mesh, engine::Color color);

    engine::GameObject* frost_ = nullptr;
    engine::GameObject* stars_ = nullptr;
    engine::GameObject* scaffolds_ = nullptr;
    BattleSight sight_;
};

} // namespace ZORV
