#!/usr/bin/env python3
"""Writes data/DB/PerkDB.json, the research tree of the game.

Every perk is written out whole: the stat record of a perk's effect is folded into unit and effect stats,
so each field must hold its kind's neutral value (0 for a modifier, 1 for a multiplier) unless the perk
means to change it. Run it after changing the tree; the catalogue is committed.
"""
import json
import os

MODIFIER, MULTIPLIER = 0, 1
RESOURCES = 1  # data/DB/RscDB.json

# Perk types.
NEW_TOWER, MODIFY_TOWER, MODIFY_EFFECT = 0, 2, 4
GAIN_LIFE, LIFE_CAP, LIFE_REGEN, LIFE_GAIN_WAVE = 6, 7, 8, 9
RSC_REGEN, RSC_GAIN, RSC_GAIN_KILL, RSC_GAIN_WAVE, RSC_GAIN_TOWER = 11, 12, 13, 14, 15
UNLOCK_UPGRADE = 19

# Tower catalogue ids (data/prefabs): the player's turrets and factories.
MACHINE_GUN, CANNON, LASER, SLOW_COMMON, SLOW_RARE, SUPPORT_COMMON, SUPPORT_RARE = 0, 1, 2, 3, 4, 5, 6
HEAVY_CANNON = 37
PLAYER_TURRETS = [MACHINE_GUN, CANNON, LASER, SLOW_COMMON, SLOW_RARE, HEAVY_CANNON]
PLAYER_BUILDINGS = [0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 13, 14, 15, 16, 17, HEAVY_CANNON]
# Effect catalogue ids (data/DB/EffectDB.json).
SLOW_I, SLOW_II, DOT_I = 0, 1, 4

STAT_FIELDS = ["buildDuration", "sellDuration", "hp", "sh", "shRegen", "shStagger", "hpRate", "shRate",
               "speed", "dodge", "dmgReduc", "critReduc", "hit", "damageMin", "damageMax", "attackRange",
               "aoeRange", "cooldown", "critChance", "critMultiplier", "effectOnHitChance"]


def stats(eff_type, **changes):
    n = 1.0 if eff_type == MULTIPLIER else 0.0
    s = {f: n for f in STAT_FIELDS}
    s.update({"expToNextUpgrade": 0, "cost": [n] * RESOURCES, "sellValue": [n] * RESOURCES,
              "rscGain": [n] * RESOURCES, "armorType": 0, "damageType": 0, "effectOnHitID": -1,
              "overrideExistingEffect": False, "effectOnHitIDList": []})
    s.update(changes)
    return s


def effect(name, eff_type, duration=None, stun=False, **changes):
    n = 1.0 if eff_type == MULTIPLIER else 0.0
    return {"prefabID": -1, "instanceID": -1, "icon": "", "name": name, "desp": "", "ID": -1, "srcType": 3,
            "srcPrefabID": -1, "stackable": False, "duration": n if duration is None else duration,
            "durationRemain": n, "effType": eff_type, "stun": stun, "stats": stats(eff_type, **changes)}


def perk(pid, en, ru, desp_en, desp_ru, ptype, cost, eff_type=MULTIPLIER, prereq=(), **f):
    p = {
        "prefabID": pid, "instanceID": -1, "icon": "icon_perk_%d" % pid,
        "name": "[en]%s[/en][ru]%s[/ru]" % (en, ru),
        "desp": "[en]%s[/en][ru]%s[/ru]" % (desp_en, desp_ru),
        "type": ptype, "groupID": 0, "hideInInspector": False, "autoUnlockOnLevel": -1,
        "autoUnlockOnWave": f.pop("autoUnlockOnWave", -1), "cost": cost,
        # Where a scene prices perks in money instead of research points.
        "costRsc": [float(cost * 40)] + [0.0] * (RESOURCES - 1),
        "minLevel": f.pop("minLevel", 0), "minWave": f.pop("minWave", 0),
        "minPerkCount": f.pop("minPerkCount", 0), "prereq": list(prereq), "repeatable": False,
        "effType": eff_type, "newTowerPID": f.pop("newTowerPID", -1), "newAbilityPID": -1,
        "replaceTowerPID": f.pop("replaceTowerPID", -1), "replaceAbilityPID": -1,
        "applyToAll": f.pop("applyToAll", False), "towerPIDList": f.pop("towerPIDList", []),
        "abilityPIDList": [], "perkPIDList": [], "effectPIDList": f.pop("effectPIDList", []),
        "effect": f.pop("effect", effect(en, eff_type)), "costMul": 1.0, "gain": float(f.pop("gain", 0)),
        "gainList": f.pop("gainList", []), "unlockAllUpgrade": False,
        "towerUpgradeList": f.pop("towerUpgradeList", []), "purchasedCount": 0,
    }
    assert not f, f
    return p


def tree():
    M, X = MODIFIER, MULTIPLIER
    return [
        # Base: lives.
        perk(0, "Thicker Walls", "Толстые стены", "The base can take 2 more hits",
             "База выдерживает на 2 удара больше", LIFE_CAP, 1, M, gain=2),
        perk(3, "Field Repairs", "Полевой ремонт", "Mends 3 lives of the base at once",
             "Сразу восстанавливает базе 3 жизни", GAIN_LIFE, 1, M, gain=3),
        perk(4, "Repair Crews", "Ремонтные бригады", "The base mends one life every 25 seconds",
             "База восстанавливает одну жизнь каждые 25 секунд", LIFE_REGEN, 2, M, prereq=[3], gain=0.04),
        perk(5, "Veteran Garrison", "Опытный гарнизон", "Every cleared wave mends one more life",
             "Каждая отбитая волна восстанавливает ещё одну жизнь", LIFE_GAIN_WAVE, 2, M, prereq=[4],
             gain=1),
        # Economy.
        perk(1, "Better Supply", "Снабжение", "Money comes in 10% faster",
             "Деньги поступают на 10% быстрее", RSC_REGEN, 2, X, gainList=[0.1]),
        perk(9, "Bounty Hunters", "Охотники за головами", "Every destroyed unit pays 1 more",
             "Каждый уничтоженный юнит приносит на 1 больше", RSC_GAIN_KILL, 2, M, prereq=[1], gain=1),
        perk(10, "War Chest", "Военная казна", "Cleared waves pay 20% more",
             "Отбитые волны приносят на 20% больше", RSC_GAIN_WAVE, 2, X, prereq=[9], gain=1.2),
        perk(11, "Deep Drills", "Глубокое бурение", "Resource factories yield 25% more",
             "Ресурсные заводы добывают на 25% больше", RSC_GAIN_TOWER, 2, X, prereq=[1], gain=1.25),
        perk(12, "Trade Network", "Торговая сеть", "Every income is 5% larger",
             "Любой доход на 5% больше", RSC_GAIN, 3, X, prereq=[10, 11], minWave=3, gain=1.05),
        perk(8, "Cheap Materials", "Дешёвые материалы", "Every building costs 10% less",
             "Все постройки на 10% дешевле", MODIFY_TOWER, 2, X, prereq=[1], towerPIDList=PLAYER_BUILDINGS,
             effect=effect("Cheap Materials", X, cost=[0.9] * RESOURCES)),
        # Towers.
        # Tower damage and fire rate are the records' own; perks reach them through effects. A tower's
        # on-hit effects share its source, so an added one goes to towers that have none of their own.
        perk(2, "Incendiary Shells", "Зажигательные снаряды", "Cannon hits also set a fire",
             "Попадания пушек вдобавок вызывают пожар", MODIFY_TOWER, 2, M, towerPIDList=[CANNON, HEAVY_CANNON],
             effect=effect("Incendiary Shells", M, effectOnHitIDList=[DOT_I])),
        perk(6, "Long Barrels", "Длинные стволы", "Turrets reach 15% further",
             "Башни бьют на 15% дальше", MODIFY_TOWER, 2, X, prereq=[2], towerPIDList=PLAYER_TURRETS,
             effect=effect("Long Barrels", X, attackRange=1.15)),
        perk(7, "Quick Assembly", "Быстрая сборка", "Buildings go up 30% faster",
             "Постройки возводятся на 30% быстрее", MODIFY_TOWER, 3, X, prereq=[6],
             towerPIDList=PLAYER_BUILDINGS, effect=effect("Quick Assembly", X, buildDuration=0.7)),
        perk(17, "Reinforced Frames", "Усиленные каркасы", "Every building gets 5 more hit points",
             "Все постройки получают 5 очков прочности", MODIFY_TOWER, 2, M, autoUnlockOnWave=6,
             towerPIDList=PLAYER_BUILDINGS, effect=effect("Reinforced Frames", M, hp=5)),
        perk(15, "Heavy Cannon", "Тяжёлая пушка", "The cannon card becomes the heavy cannon",
             "Карта пушки становится тяжёлой пушкой", NEW_TOWER, 3, X, prereq=[6], minWave=2,
             newTowerPID=HEAVY_CANNON, replaceTowerPID=CANNON),
        perk(16, "Cannon Refit", "Перевооружение пушек", "Fully upgraded cannons can be refitted as heavy cannons",
             "Полностью улучшенные пушки можно перевооружить в тяжёлые", UNLOCK_UPGRADE, 2, X,
             prereq=[15], towerPIDList=[CANNON], towerUpgradeList=[0]),
        # Effects.
        perk(13, "Frost Core", "Ледяное ядро", "Slowdowns last one second longer",
             "Замедление длится на секунду дольше", MODIFY_EFFECT, 2, M, effectPIDList=[SLOW_I, SLOW_II],
             effect=effect("Frost Core", M, duration=1.0)),
        perk(14, "Chilled Rounds", "Ледяные пули", "Machine gun bullets slow their targets",
             "Пули пулемёта замедляют цели", MODIFY_TOWER, 3, M, prereq=[13], towerPIDList=[MACHINE_GUN],
             effect=effect("Chilled Rounds", M, effectOnHitIDList=[SLOW_I])),
        perk(18, "Deep Freeze", "Глубокая заморозка", "The rare slowdown freezes its targets solid",
             "Редкое замедление намертво замораживает цели", MODIFY_EFFECT, 4, M, prereq=[13],
             minPerkCount=4, effectPIDList=[SLOW_II], effect=effect("Deep Freeze", M, duration=0.0, stun=True)),
    ]


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out = os.path.join(here, "..", "data", "DB", "PerkDB.json")
    perks = sorted(tree(), key=lambda p: p["prefabID"])
    ids = [p["prefabID"] for p in perks]
    assert len(ids) == len(set(ids))
    for p in perks:
        assert all(q in ids for q in p["prereq"]), p["prefabID"]
    with open(out, "w", encoding="utf-8") as f:
        json.dump({"perkList": perks, "rscIcon": "icon_perk_rsc", "copiedFromOldDB": False}, f,
                  ensure_ascii=False, indent=2)
        f.write("\n")


if __name__ == "__main__":
    main()
