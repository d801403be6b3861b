// Towers: kinds by name, throttled updates, construction, sale and upgrade timing and refunds, type-change
// upgrades, support buffs, resource towers, mines and AOE towers.
#include "unit_fixture.h"

using namespace unit_test;
using ZORV::_TowerType;
using ZORV::BattleHooks;
using ZORV::UnitTower;

namespace {
// Drives towers through the fixture's world one fixed step at a time and reads their fields, while
// lambdas put into BattleHooks stand in for the battle and record what the towers ask of it. Step
// counts carry the timing: a step is 0.02 s, and a tower that is neither laser nor slowdown works
// in only part of the steps, so its times stretch. The hooks are static and capture test locals by
// reference; the fixture's destructor clears them before its engine goes. Tests that loop over
// cases with units in reach of each other destroy them and flush before the next pass.
auto NoSetup = [](UnitTower&) {};

// Counts the attacks of a tower by watching its cooldown restart.
int CountAttacks(UnitTest& f, UnitTower* t, int steps) {
    // Between attacks the cooldown only falls or stands still, so a rise from one step to the next
    // marks a restart. The tower is sampled after every single step; sampling less often could
    // miss a restart.
    int n = 0;
    float last = t->cooldown;
    for (int i = 0; i < steps; ++i) {
        f.Steps(1);
        if (t->cooldown > last) {
            ++n;
        }
        last = t->cooldown;
    }
    return n;
}
} // namespace

TEST_F(UnitTest, TowerKindsAreRecognisedByNameAndType) {
    // The name can outweigh the type: a Turret named as a power plant counts as resource and
    // special, and "Factory Power Plant" is no factory although the word is there. A Resource type
    // alone makes neither a factory nor a special tower, as the teleport plant and the two
    // factories show.
    struct Case {
        const char* name;
        _TowerType type;
        bool enemy, base, special, resource, factory;
    } cases[] = {
        {"Enemy Factory Power Plant", _TowerType::Turret, true, false, true, true, false},
        {"Enemy Rare Resource Factory", _TowerType::Resource, true, false, false, true, true},
        {"Tank Factory", _TowerType::Resource, false, false, false, true, true},
        {"Player Base", _TowerType::Block, false, true, false, false, false},
        {"Enemy Base", _TowerType::Block, true, true, false, false, false},
        {"Teleport Power Plant", _TowerType::Resource, false, false, true, true, false},
        {"Guidance System", _TowerType::Block, false, false, true, false, false},
        {"Laser Tower", _TowerType::Turret, false, false, false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto* t = Tower(c.name, c.type, NoSetup);
        EXPECT_EQ(t->is_enemy(), c.enemy);
        EXPECT_EQ(t->is_base(), c.base);
        EXPECT_EQ(t->is_special(), c.special);
        EXPECT_EQ(t->IsResource(), c.resource);
        EXPECT_EQ(t->is_factory(), c.factory);
    }
    // Both flags already hold when Tower returns, before any step has run; the throttle tests
    // below rely on this when they pick a tower's speed by its name alone.
    EXPECT_TRUE(Tower("Common Laser Tower", _TowerType::Turret, NoSetup)->is_laser);
    EXPECT_TRUE(Tower("Slowdown Tower", _TowerType::AOE, NoSetup)->is_slowdown);
}

TEST_F(UnitTest, ThrottledTurretsFireOnceInSevenSecondsLaserAndSlowdownEverySecond) {
    // A cooldown of 1 s needs 50 updates. With one update in 7 steps that is 350 steps, so 1000
    // steps hold attacks near steps 1, 351 and 701, which makes 3. A laser or slowdown tower
    // updates in every step and attacks every 50 steps, which makes 20.
    struct Case {
        const char* name;
        int want;
    } cases[] = {{"Gun Tower", 3}, {"Laser Tower", 20}, {"Slowdown Gun", 20}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto* t = Tower(c.name, _TowerType::Turret, [](UnitTower& u) { u.statsList[0].attackRange = 3; });
        // The huge hit points keep the target alive for the whole count; a dead target would end
        // the attacks early and lower the number.
        auto* target = Creep("target", [](ZORV::UnitCreep& k) { k.statsList[0].hp = 1e6f; }, {1, 0, 0});
        EXPECT_EQ(CountAttacks(*this, t, 1000), c.want); // 20 s of game time
        // Destroy only marks the objects, and the flush removes them. Without both, the next
        // case's tower would find two targets at the same spot, and the old tower would go on
        // firing.
        eng.world().Destroy(&t->gameObject());
        eng.world().Destroy(&target->gameObject());
        eng.world().FlushDestroyed();
    }
}

TEST_F(UnitTest, ConstructionRunsInFiveOfSevenStepsAndCompletesOnce) {
    // One second of building is 50 counted steps. The gun counts 5 of every 7, so it needs 50 * 7
    // / 5 = 70 steps, while the laser counts them all and needs one more to finish. A duration of
    // 0 still takes a step or two instead of completing inside Build.
    struct Case {
        const char* name;
        float duration;
        int stepsToFinish;
    } cases[] = {{"Gun Tower", 1, 70}, {"Laser Tower", 1, 51}, {"Gun Tower", 0, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.name << " " << c.duration);
        auto* t = Tower(c.name, _TowerType::Turret, [&](UnitTower& u) {
            // Three levels leave room above level 1, so a completion that ran twice would show as
            // level 2 in the last check.
            u.statsList.resize(3);
            u.statsList[1].buildDuration = c.duration;
        });
        t->Build(true);
        EXPECT_TRUE(t->is_upgrade_in_progress);
        int steps = 0;
        // The bound of 200 steps lets a build that never completes fail the level check below
        // instead of hanging the test.
        while (t->level == 0 && steps < 200) {
            Steps(1);
            ++steps;
        }
        EXPECT_EQ(t->level, 1);
        EXPECT_NEAR(steps, c.stepsToFinish, 2); // float step sums may need one more step
        EXPECT_FALSE(t->is_upgrade_in_progress);
        EXPECT_FLOAT_EQ(t->GetConstructionStatus(), c.duration > 0 ? 1.f : 1.f);
        Steps(50);
        EXPECT_EQ(t->level, 1) << "completion runs once";
    }
}

TEST_F(UnitTest, SaleRefundsTheLevelsSellValueToTheOwnerAfterItsDuration) {
    struct Case {
        const char* name;
        bool toEnemy;
    } cases[] = {{"Gun Tower", false}, {"Enemy Gun Tower", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::pair<std::vector<float>, bool>> paid;
        // The hook is set anew in each pass because it refers to that pass's own list, and it has
        // to be in place before the sale runs out.
        BattleHooks::gainRsc = [&](const std::vector<float>& g, ZORV::_GainType, bool e) {
            paid.emplace_back(g, e);
        };
        BattleHooks::sellMultiplier = [] { return 0.5f; };
        auto* t = Tower(c.name, _TowerType::Turret, [](UnitTower& u) {
            u.statsList.resize(2);
            // The two levels have different values so that the refund tells which one was read:
            // level 1 gives 40 * 0.5 = 20, whereas level 0 would give 5.
            u.statsList[0].sellValue = {10};
            u.statsList[1].sellValue = {40};
            u.statsList[1].sellDuration = 0.2f;
            u.level = 1;
        });
        // The sale destroys the object, after which the tower pointer must not be used. This
        // reference turns false instead, so it is what the checks after the steps look at.
        engine::ObjectRef obj(&t->gameObject());
        t->Sell();
        EXPECT_FLOAT_EQ(t->GetConstructionStatus(), 1);
        Steps(10);
        EXPECT_TRUE(paid.empty()) << "only 0.14 s of sale counted down in 10 throttled steps";
        EXPECT_TRUE(obj);
        // Twenty steps count roughly 14 * 0.02 = 0.28 s in all, which is past the sale's 0.2 s.
        Steps(10);
        ASSERT_EQ(paid.size(), 1u);
        EXPECT_EQ(paid[0].first, (std::vector<float>{20}));
        EXPECT_EQ(paid[0].second, c.toEnemy);
        EXPECT_FALSE(obj) << "a sold tower is destroyed";
    }
}

TEST_F(UnitTest, BasesCannotBeSoldOrDestroyed) {
    int refunds = 0;
    // Counts calls, not amounts, so even a refund of nothing would show.
    BattleHooks::gainRsc = [&](const std::vector<float>&, ZORV::_GainType, bool) { ++refunds; };
    auto* base =
        Tower("Player Base", _TowerType::Block, [](UnitTower& u) { u.statsList[0].sellValue = {50}; });
    base->Sell();
    Steps(200);
    EXPECT_EQ(refunds, 0);
    EXPECT_FALSE(base->is_selling);
    base->ApplyAttack(ZORV::AttackInfo(1000));
    // Whole frames run routines as well as physics steps, so a destruction put off to a routine or
    // to the end of a frame would have happened by the checks below.
    Frames(2);
    EXPECT_TRUE(base->gameObject().activeInHierarchy());
    EXPECT_FALSE(base->gameObject().destroyed());
}

TEST_F(UnitTest, LevelUpgradeSpendsFirstAndAPlayerBaseGrowsTheHands) {
    int slots = 0;
    bool canPay = false;
    std::vector<std::vector<float>> spent;
    BattleHooks::addHandSlot = [&] { ++slots; };
    // Stands in for the store: it records a cost only when it accepts it, and its answer decides
    // whether the upgrade may start.
    BattleHooks::spendRsc = [&](const std::vector<float>& c, bool) {
        if (canPay) {
            spent.push_back(c);
        }
        return canPay;
    };
    auto twoLevels = [](UnitTower& u) {
        u.statsList.resize(2);
        u.statsList[1].cost = {30};
        u.statsList[1].buildDuration = 0.1f;
    };
    auto* base = Tower("Player Base", _TowerType::Block, twoLevels);
    auto* gun = Tower("Gun Tower", _TowerType::Turret, twoLevels);
    EXPECT_FALSE(base->Upgrade(0, true)) << "a refused spend upgrades nothing";
    EXPECT_FALSE(base->InConstruction());
    canPay = true;
    EXPECT_TRUE(base->Upgrade(0, true));
    // The gun is upgraded without spending. That is why the list below holds a single cost of 30,
    // and the single hand slot shows that only the base grows the hands.
    EXPECT_TRUE(gun->Upgrade(0, false));
    Steps(30);
    EXPECT_EQ(base->level, 1);
    EXPECT_EQ(gun->level, 1);
    EXPECT_EQ(slots, 1);
    EXPECT_EQ(spent, (std::vector<std::vector<float>>{{30}}));
    // Level 1 is the last of two and no template is listed, so no kind of upgrade remains.
    EXPECT_EQ(base->GetUpgradeType(), -1);
    EXPECT_FALSE(base->Upgrade(0, true)) << "no level and no template left";
}

TEST_F(UnitTest, TypeChangeUpgradeValidatesChecksThePriceAndLetsTheOwnerPay) {
    auto* proto =
        Tower("Enemy Heavy Gun", _TowerType::Turret, [](UnitTower& u) { u.statsList[0].cost = {80}; });
    bool affordable = false;
    int removed = 0;
    std::vector<bool> builtWithRsc;
    // The question carries the template's price, not the price of the tower being replaced, and
    // the side of the tower that asks.
    BattleHooks::hasSufficientRsc = [&](const std::vector<float>& c, bool enemy) {
        EXPECT_TRUE(enemy) << "the owner's store is asked";
        EXPECT_EQ(c, (std::vector<float>{80}));
        return affordable;
    };
    BattleHooks::removeTower = [&](UnitTower*) { ++removed; };
    // The hook gets the template itself and returns it without building anything, so the test sees
    // only what is passed on. The flag tells the builder whether it still has to collect the
    // price.
    BattleHooks::buildTower = [&](UnitTower* p, UnitTower*, bool useRsc) {
        EXPECT_EQ(p, proto);
        builtWithRsc.push_back(useRsc);
        return p;
    };
    auto make = [&] {
        return Tower("Enemy Gun", _TowerType::Turret,
                     [&](UnitTower& u) { u.upgradeTowerList.push_back(UnitTower::RefOf(proto)); });
    };
    auto* t = make();
    // The tower has a single level, so its upgrade can only be a change to the listed template,
    // which is answered as 1.
    EXPECT_EQ(t->GetUpgradeType(), 1);
    EXPECT_FALSE(t->Upgrade(3, true)) << "index out of range";
    EXPECT_FALSE(t->Upgrade(-1, true));
    EXPECT_FALSE(t->Upgrade(0, true)) << "unaffordable: refused before anything is removed";
    EXPECT_EQ(removed, 0);
    EXPECT_FALSE(t->gameObject().destroyed());

    affordable = true;
    EXPECT_TRUE(t->Upgrade(0, true));
    auto* t2 = make();
    EXPECT_TRUE(t2->Upgrade(0, false)) << "a caller that already paid";
    EXPECT_EQ(removed, 2);
    EXPECT_EQ(builtWithRsc, (std::vector<bool>{true, false}));
    // A destroyed object stays readable until the world flushes, and no step has run since the
    // upgrades. This line and the next depend on that.
    EXPECT_TRUE(t->gameObject().destroyed());
    EXPECT_EQ(t2->GetUpgradeCost(0), (std::vector<float>{80}));
}

TEST_F(UnitTest, ResourceTowersPayOnTheirCycleOnlyWhenNamedRare) {
    // The cycle from the stats is kept only if the name is exactly "Rare Resource Factory" once a
    // leading "Enemy" or the language tags are set aside. A trailing " 2" is enough to lose it,
    // and the cooldown becomes 3600 s.
    struct Case {
        const char* name;
        float cooldown;
    } cases[] = {{"Rare Resource Factory", 2},
                 {"Enemy Rare Resource Factory", 2},
                 {"[en]Rare Resource Factory[/en][ru]Фабрика[/ru]", 2},
                 {"Rare Resource Factory 2", 3600},
                 {"Tank Factory", 3600}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto* t = Tower(c.name, _TowerType::Resource, [](UnitTower& u) { u.statsList[0].cooldown = 2; });
        t->Init();
        EXPECT_FLOAT_EQ(t->cooldown, c.cooldown);
    }
    std::vector<std::pair<std::vector<float>, bool>> paid;
    BattleHooks::gainRsc = [&](const std::vector<float>& g, ZORV::_GainType k, bool e) {
        EXPECT_EQ(k, ZORV::_GainType::RscTower);
        paid.emplace_back(g, e);
    };
    auto* rare = Tower("Enemy Rare Resource Factory", _TowerType::Resource, [](UnitTower& u) {
        u.statsList[0].cooldown = 1;
        u.statsList[0].rscGain = {5};
    });
    rare->Init();
    // 351 steps hold 50 or 51 updates, about 1 s, and a second payment would need some 700 steps.
    // The towers of the loop above are still in the world, but their shortest cooldown is 2 s, so
    // none of them pays into this list.
    Steps(7 * 50 + 1); // one update in 7 steps: its 1 s cooldown runs out once
    ASSERT_EQ(paid.size(), 1u);
    EXPECT_EQ(paid[0].first, (std::vector<float>{5}));
    EXPECT_TRUE(paid[0].second);
}

TEST_F(UnitTest, AoeTowersHitEveryCreepOfTheirGroupInRangeAndMinesTrigger) {
    auto* aoe = Tower("Flame", _TowerType::AOE, [](UnitTower& u) {
        u.statsList[0].attackRange = 2;
        u.statsList[0].damageMin = u.statsList[0].damageMax = 1;
    });
    auto hpOf = [](float hp) { return [hp](ZORV::UnitCreep& c) { c.statsList[0].hp = hp; }; };
    // With a range of 2, the creeps at distances 1 and 1.5 are both hit by the same attack, and
    // the one at 5 is not.
    auto* a = Creep("a", hpOf(10), {1, 0, 0});
    auto* b = Creep("b", hpOf(10), {0, 0, -1.5f});
    auto* far = Creep("far", hpOf(10), {5, 0, 0});
    Steps(1);
    EXPECT_FLOAT_EQ(a->hp, 9);
    EXPECT_FLOAT_EQ(b->hp, 9);
    EXPECT_FLOAT_EQ(far->hp, 10);
    (void)aoe;

    // A mine that stays hits three times within the 60 steps, or 1.2 s: 10 - 3 * 3 = 1. One that
    // goes with its first trigger hits once: 10 - 3 = 7. The next trigger would come at 1.5 s.
    struct Case {
        bool destroyOnTrigger;
        float wantHP;
    } cases[] = {{true, 7}, {false, 1}}; // triggers at 0, 0.5 and 1 s
    for (const auto& c : cases) {
        SCOPED_TRACE(c.destroyOnTrigger);
        // Twenty units away from the flame tower, which is still burning, so only the mine can
        // hurt the victim.
        auto* victim = Creep("victim", hpOf(10), {20, 0, 0.1f});
        auto* mine = Tower("Mine", _TowerType::Mine,
                           [&](UnitTower& u) {
                               u.is_laser = true;
                               u.destroyOnTrigger = c.destroyOnTrigger;
                               u.statsList[0].cooldown = 0.5f;
                               u.statsList[0].damageMin = u.statsList[0].damageMax = 3;
                           },
                           {20, 0, 0});
        mine->is_laser = true; // every step, to keep the timing plain
        engine::ObjectRef obj(&mine->gameObject());
        Steps(60);
        EXPECT_FLOAT_EQ(victim->hp, c.wantHP);
        EXPECT_EQ(bool(obj), !c.destroyOnTrigger);
        eng.world().Destroy(&victim->gameObject());
        // A mine that destroyed itself is already gone, so only a surviving one is removed here.
        if (obj) {
            eng.world().Destroy(obj.get());
        }
        eng.world().FlushDestroyed();
    }
}

// Gives support tests a catalogue of two stackable effects and towers that hand both out. The base
// constructor leaves the catalogue empty; SetUp runs after it and fills the effects before passing
// them on, since the catalogue gets copies.
struct SupportBuff : UnitTest {
    ZORV::Effect dmgUp = MakeEffect(30, ZORV::_EffType::Modifier);
    ZORV::Effect rangeUp = MakeEffect(31, ZORV::_EffType::Multiplier);
    void SetUp() override {
        // Stackable, so both effects of one source are active at once (one source stamp would otherwise
        // only refresh its first effect).
        dmgUp.stats.dodge = 0.1f;
        dmgUp.stackable = true;
        rangeUp.stats.attackRange = 1.5f;
        rangeUp.stackable = true;
        ZORV::EffectCatalogue::Set({dmgUp, rangeUp});
    }
    UnitTower* Support(const char* name, int lvl, engine::Vec3 pos) {
        return Tower(
            name, _TowerType::Support,
            [&](UnitTower& u) {
                // Every support tower made here shares this number, so two of them differ in their
                // stamp only by level.
                u.prefabID = 40;
                u.statsList.resize(2);
                for (auto& s : u.statsList) {
                    s.attackRange = 3;
                    // Both ids must be in the catalogue before the tower wakes, because waking
                    // drops unknown effect ids from the list.
                    s.effectOnHitIDList = {30, 31};
                }
                u.level = lvl;
            },
            pos);
    }
};

TEST_F(SupportBuff, SupportTowersBuffOnlyTowersOfTheirOwnSide) {
    auto* own = Tower("Gun", _TowerType::Turret, NoSetup, {1, 0, 0});
    auto* enemy = Tower("Enemy Gun", _TowerType::Turret, NoSetup, {0, 0, 1});
    auto* far = Tower("Far Gun", _TowerType::Turret, NoSetup, {5, 0, 0});
    auto* s = Support("Booster", 0, {});
    // Waking alone hands out no buffs; this call does, at once and without a step.
    UnitTower::NewTower(s);
    EXPECT_EQ(own->allEffectList.size(), 2u) << "every on-hit effect of the support tower";
    EXPECT_TRUE(enemy->allEffectList.empty());
    EXPECT_TRUE(far->allEffectList.empty());
    EXPECT_TRUE(s->allEffectList.empty());
    Steps(500);
    EXPECT_EQ(own->allEffectList.size(), 2u) << "a buff does not run out";
    // The default range of 2 times the multiplier of 1.5 gives 3.
    EXPECT_FLOAT_EQ(own->GetAttackRange(), 3);

    auto* later = Tower("Gun 2", _TowerType::Turret, NoSetup, {-1, 0, 0});
    // It works the other way round too: a tower that arrives later collects the buffs of the
    // support towers already standing.
    UnitTower::NewTower(later);
    EXPECT_EQ(later->allEffectList.size(), 2u);
}

TEST_F(SupportBuff, UnbuffKeepsASameStampBuffAndEndsEveryEffectOfItsOwnStamp) {
    // Each source gives the gun two effects. At equal levels both sources share a stamp, so
    // removing the first leaves all 4 in place. At different levels only the first source's pair
    // ends, and 2 remain.
    struct Case {
        int secondLevel;
        size_t effectsLeft;
    } cases[] = {{0, 4}, {1, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.secondLevel);
        auto* gun = Tower("Gun", _TowerType::Turret, NoSetup, {1, 0, 0});
        auto* s1 = Support("Booster", 0, {});
        auto* s2 = Support("Booster", c.secondLevel, {2, 0, 0});
        UnitTower::NewTower(s1);
        UnitTower::NewTower(s2);
        EXPECT_EQ(gun->allEffectList.size(), 4u);
        UnitTower::RemoveTower(s1);
        Steps(1);
        EXPECT_EQ(gun->allEffectList.size(), c.effectsLeft);
        for (const auto& e : gun->allEffectList) {
            EXPECT_EQ(e.ID, c.secondLevel) << "what is left is the remaining source's";
        }
        UnitTower::RemoveTower(s2);
        // Seven steps are a whole round of the gun's throttle, so its upkeep has surely run and
        // dropped the ended effects before they are counted.
        Steps(7);
        EXPECT_TRUE(gun->allEffectList.empty());
        for (auto* t : {gun, s1, s2}) {
            eng.world().Destroy(&t->gameObject());
        }
        eng.world().FlushDestroyed();
    }
}
