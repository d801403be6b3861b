#!/usr/bin/env python3
"""Writes data/scenes/Level.json, the one scene every level number plays in.

The level is authored here rather than by hand because both maps mirror each other: the player's map near
z = 0 (orange units walk it west to east towards the player's base), the enemy's map around z = -18 (blue
units walk it east to west). Run it after changing the layout; the scene file is committed.

Naming carries behaviour: objects of the enemy's map end in "_"; platforms ending in "B" are left out of
the computer opponent's building lists (the player's own defence platforms and the player's factory yard);
the enemy builds its factories on the top-list platform "Yard" of the player's map and its towers on the
"_" platforms of its own map.
"""
import json
import os

GRID = 1.0
ENEMY_Z = -18.0

# Buildable prototype IDs of the player's cards (see data/DB/TowerDB.json).
PLAYER_DEFENCE = [0, 1, 2, 3, 4, 5, 6]
PLAYER_ATTACK = [7, 8, 9, 10, 13, 14, 15, 16, 17]
PLAYER_ALL = PLAYER_DEFENCE + PLAYER_ATTACK

BLUE = "#3b7be8"
ORANGE = "#e07a1f"


def obj(name, pos=None, components=None, children=None, **extra):
    o = {"name": name}
    if pos is not None:
        o["position"] = pos
    o.update(extra)
    if components:
        o["components"] = components
    if children:
        o["children"] = children
    return o


def quad(name, pos, size, color, order=-8):
    return obj(name, pos, [{"type": "MeshRenderer", "mesh": "quad", "color": color,
                            "size": [size[0], 1, size[1]], "sortingOrder": order}])


def road(name, a, b, color="#8a7a55", width=1.1):
    """A flat strip from a to b (visual only: paths have no colliders over platform cells)."""
    dx, dz = b[0] - a[0], b[2] - a[2]
    length = (dx * dx + dz * dz) ** 0.5
    import math
    yaw = math.degrees(math.atan2(dx, dz))
    mid = [(a[0] + b[0]) / 2, 0.005, (a[2] + b[2]) / 2]
    return obj(name, mid, [{"type": "MeshRenderer", "mesh": "quad", "color": color,
                            "size": [width, 1, length + width * 0.5], "sortingOrder": -9}],
               rotation=[0, yaw, 0])


def platform(name, centre, cols, rows, unavailable, color):
    """A build platform on layer 29 with its thin collider, and its look as a sibling quad (the platform's
    own transform is turned flat and scaled to its cells, so a child would inherit that)."""
    p = obj(name, [centre[0], 0.0, centre[1]],
            [{"type": "BoxCollider", "size": [1, 1, 0.05]},
             {"type": "BuildPlatform", "unavailablePrefabIDList": unavailable}],
            layer=29, rotation=[90, 0, 0], scale=[cols * GRID, rows * GRID, 1])
    look = quad(name + "_look" if not name.endswith("_") else name[:-1] + "_look_",
                [centre[0], 0.01, centre[1]], (cols * GRID, rows * GRID), color, order=-7)
    return [p, look]


def path(name, waypoints, next_paths=None, level=0, offset=0.3):
    return obj(name, components=[{"type": "Path", "waypointTList": waypoints,
                                  "nextPath": next_paths or [], "level": level,
                                  "dynamicOffset": offset}])


def indicator(name, path_ref, color):
    return obj(name, components=[
        {"type": "LineRenderer", "startWidth": 0.12, "endWidth": 0.12,
         "startColor": color, "endColor": color},
        {"type": "PathIndicator", "path": path_ref, "rend": name, "scrollSpeed": 0.5}])


def map_objects(root, side):
    """One map. side = +1 for the player's map (west to east), -1 for the enemy's (east to west)."""
    enemy = side < 0
    s = "_" if enemy else ""
    z0 = ENEMY_Z if enemy else 0.0

    def p(x, z):
        return [x * side, 0.0, z0 + z * side]

    def ref(n):
        return f"{root}/{n}{s}"

    marks = {
        "SpawnN": p(-14, 3), "SpawnS": p(-14, -3), "SplitS": p(-13, -3), "LaneSa": p(-12, -4.5),
        "LaneSb": p(-11.5, -1.5), "GateW": p(-9.5, 0), "GateE": p(7.5, 0), "BaseP": p(10, 0),
    }
    children = [obj(n + s, v) for n, v in marks.items()]
    # The battlefield: one walkable field the columns cross, which the defending side builds on. Towers
    # need a free ring of cells around them and must leave the columns a way through, so the field is
    # wide enough for both and towers on it stand within reach of the passing units.
    field = "Field_" if enemy else "FieldB"
    c = p(-1, 0)
    children += platform(field, (c[0], c[2]), 15, 9, PLAYER_ALL if enemy else PLAYER_ATTACK,
                         "#5b4f46" if enemy else "#4f5b46")
    # The other side's factory yard on this map.
    yard = "Yard_B" if enemy else "Yard"
    c = p(0, 8)
    children += platform(yard, (c[0], c[2]), 20, 5, PLAYER_DEFENCE if enemy else PLAYER_ALL,
                         "#2d3f63" if enemy else "#63402d")
    children += [
        # The southern lane forks and joins again before the field. Forks come before the paths meet, so
        # each start path heads its own routes: the generator's path list then reads (north, south, south)
        # and a guidance system really chooses between the two starts.
        path("PathN" + s, [ref("SpawnN"), ref("GateW")], [ref("PathField")]),
        path("PathS" + s, [ref("SpawnS"), ref("SplitS")], [ref("PathSa"), ref("PathSb")]),
        path("PathSa" + s, [ref("SplitS"), ref("LaneSa"), ref("GateW")], [ref("PathField")]),
        path("PathSb" + s, [ref("SplitS"), ref("LaneSb"), ref("GateW")], [ref("PathField")]),
        path("PathField" + s, [ref("GateW"), f"{root}/{field}", ref("GateE")], [ref("PathHome")]),
        path("PathHome" + s, [ref("GateE"), ref("BaseP")]),
        road("RoadN" + s, marks["SpawnN"], marks["GateW"]),
        road("RoadS" + s, marks["SpawnS"], marks["SplitS"]),
        road("RoadSa1" + s, marks["SplitS"], marks["LaneSa"]),
        road("RoadSa2" + s, marks["LaneSa"], marks["GateW"]),
        road("RoadSb1" + s, marks["SplitS"], marks["LaneSb"]),
        road("RoadSb2" + s, marks["LaneSb"], marks["GateW"]),
        road("RoadHome" + s, marks["GateE"], marks["BaseP"]),
        indicator("IndicatorN" + s, ref("PathN"), "#ffffff55"),
        indicator("IndicatorS" + s, ref("PathS"), "#ffffff55"),
        quad("Ground" + s, [0, 0, z0 + 3 * side], (31, 17), "#3d6b3a" if not enemy else "#5a4a36", -10),
    ]
    return children


def base_variants(prefix, centre, side_color, dark):
    """Four looks of one base; start-up shows the one of the level's variant."""
    x, z = centre
    shapes = [
        ("box", [0.5, 0.5, 3.2], "crest"),
        ("cylinder", [0.6, 1.2, 0.6], "ring"),
        ("prism", [0.7, 0.9, 0.7], "spike"),
        ("cone", [0.8, 1.4, 0.8], "ring"),
    ]
    out = []
    for i, (mesh, size, detail) in enumerate(shapes, start=1):
        parts = []
        for k, (dx, dz) in enumerate(((0, 1.6), (0, -1.6), (0.9 * (1 if x > 0 else -1), 0))):
            parts.append(obj(f"Part{k}", [x + dx, 0, z + dz], [
                {"type": "MeshRenderer", "mesh": mesh, "size": size, "color": dark if k % 2 else side_color,
                 "detail": detail, "detailColor": "#ffffff"}]))
        out.append(obj(f"lvl{i}_{prefix}_base", children=parts, active=False))
    return out


def gen_items():
    creeps = ["creep_orange_light", "creep_orange_rocket", "creep_orange_heavy", "creep_orange_buggy",
              "creep_orange_tank", "creep_orange_scout", "creep_blue_light", "creep_blue_scout",
              "creep_blue_buggy", "creep_blue_rocket", "creep_blue_heavy", "creep_blue_tank"]
    items = []
    for uid, name in enumerate(creeps):
        items.append({
            "unitPrefabID": uid, "prefab": "prefab:" + name, "enabled": True, "minWave": 0, "maxWave": -1,
            "attOdds": {"startValue": 1, "incrementRate": 0},
            "attInterval": {"startValue": 1, "incrementRate": 0},
            # Hit points come from the side's factories; shield and speed stay the unit's own.
            "enableHPOverride": False, "enableSHOverride": False, "enableSpeedOverride": False,
            "enableRscOverride": True,
            "attHP": {"startValue": 10, "incrementRate": 0},
            "attSH": {"startValue": 0, "incrementRate": 0},
            "attSpeed": {"startValue": 1, "incrementRate": 0},
            "attRscGain": [{"startValue": 3, "incrementRate": 0.25, "limitMax": 12}],
        })
    return items


def card_panel(rect):
    """The card hands' canvas with card 0, the template the panel clones for every other card. A card is
    anchored at the canvas's top-left corner; the panel sets its place, faces and dimming."""
    def part(name, amin, amax, pos, size, comp, active=True):
        return obj(name, components=[rect(amin, amax, [0.5, 0.5], pos, size), comp], active=active)

    card = obj("Button0", components=[rect([0, 1], [0, 1], [0.5, 0.5], [-200, -200], [70, 144]),
                                      {"type": "Image", "sprite": "rounded", "color": "#11151cd9"}],
               children=[
        part("border_white", [0, 0], [1, 1], [0, 0], [0, 0],
             {"type": "Image", "sprite": "rounded", "color": "#e8ecf2ff", "raycastTarget": False}),
        part("border_black", [0, 0], [1, 1], [0, 0], [0, 0],
             {"type": "Image", "sprite": "rounded", "color": "#2a3140ff", "raycastTarget": False},
             active=False),
        part("face", [0, 0], [1, 1], [0, 0], [-4, -4],
             {"type": "Image", "sprite": "rounded", "color": "#1b2230ff", "raycastTarget": False}),
        part("imgMain", [0.5, 1], [0.5, 1], [0, -44], [60, 60],
             {"type": "Image", "sprite": "circle", "color": "#2a3140ff", "raycastTarget": False}),
        part("lbMain", [0.5, 0], [0.5, 0], [0, 24], [66, 26],
             {"type": "Text", "text": "", "fontSize": 20, "alignment": 5, "color": "#f2c94cff",
              "bold": True}),
        part("imgAlt", [0, 0], [1, 1], [0, 0], [-4, -4],
             {"type": "Image", "sprite": "rounded", "color": "#1d4fa8ff", "raycastTarget": False}),
        part("cannot_buy", [0, 0], [1, 1], [0, 0], [0, 0],
             {"type": "Image", "sprite": "rounded", "color": "#00000000", "raycastTarget": False}),
        part("imgHighlight", [0, 0], [1, 1], [0, 0], [6, 6],
             {"type": "Image", "sprite": "rounded", "color": "#f2c94c80", "raycastTarget": False},
             active=False),
        part("name", [0.5, 1], [0.5, 1], [0, 22], [180, 40],
             {"type": "Text", "text": "", "fontSize": 14, "alignment": 9, "color": "#e8ecf200",
              "bold": True}),
    ])
    return obj("Canvas_BuildButtons", components=[{"type": "Canvas", "sortOrder": 1},
                                                  rect([0, 0], [1, 1], [0.5, 0.5], [0, 0], [0, 0]),
                                                  {"type": "UIBuildButton", "parent_y": 150}],
               children=[card])


def ui():
    def rect(amin, amax, pivot, pos, size):
        return {"type": "RectTransform", "anchorMin": amin, "anchorMax": amax, "pivot": pivot,
                "anchoredPosition": pos, "sizeDelta": size}

    def label(name, pos, text, align=0, size=18, color="#e8eefc", anchor=(0, 1), width=260):
        return obj(name, components=[rect(list(anchor), list(anchor), list(anchor), pos, [width, 26]),
                                     {"type": "Text", "text": text, "fontSize": size, "alignment": align,
                                      "color": color, "bold": True}])

    def item(name, pos, text, active=True, with_image=False, color="#ffd9b0"):
        kids = [obj("Text", components=[rect([0, 0], [1, 1], [0.5, 0.5], [0, 0], [0, 0]),
                                        {"type": "Text", "text": text, "fontSize": 18, "alignment": 2,
                                         "color": color, "bold": True}])]
        if with_image:
            kids.append(obj("Image", components=[rect([0, 0.5], [0, 0.5], [0, 0.5], [-28, 0], [22, 22]),
                                                 {"type": "Image", "color": ORANGE, "fillMethod": 0,
                                                  "fillAmount": 1}]))
        return obj(name, components=[rect([1, 1], [1, 1], [1, 1], pos, [220, 26])], children=kids,
                   active=active)

    enemy = obj("LayoutControl_enemy", components=[
        rect([0, 0], [1, 1], [0.5, 0.5], [0, 0], [0, 0]), {"type": "enemy_panel"}], children=[
        item("money", [-16, -12], "0", active=False),
        item("ItemLife", [-16, -40], "Life", active=False, with_image=True),
        item("ItemWave", [-16, -12], "", active=True),
    ])
    player = obj("LayoutControl_player", components=[rect([0, 0], [1, 1], [0.5, 0.5], [0, 0], [0, 0]),
                                                     {"type": "LevelHud"}], children=[
        label("PlayerMoney", [16, -12], ""),
        label("PlayerLife", [16, -40], ""),
        label("PlayerWave", [16, -68], ""),
        label("Status", [0, 40], "", align=7, size=22, anchor=(0.5, 0), width=700),
    ])
    hud = obj("Canvas_HUD", components=[{"type": "Canvas", "sortOrder": 0},
                                        rect([0, 0], [1, 1], [0.5, 0.5], [0, 0], [0, 0])],
              children=[enemy, player])
    cards = card_panel(rect)
    return obj("ZORV", children=[obj("UI", children=[
        obj("UICamera_Screen", children=[hud]),
        obj("UICamera", children=[cards]),
    ])])


def scene():
    objects = [
        # The money manager comes first: the game control's creation writes the starting money.
        obj("RscManager", components=[{"type": "RscManager", "rscList": [100], "regenerateRsc": True,
                                       "regenModList": [2], "regenMulList": [1],
                                       "sellValueMultiplier": 1}]),
        obj("GameControl", components=[{"type": "GameControl", "levelID": 1, "life": 20, "lifeCap": 20}]),
        obj("TowerManager", components=[{"type": "TowerManager", "gridSize": GRID,
                                         "unavailablePrefabIDList": [11, 12]}]),
        obj("SpawnManager", components=[{
            "type": "SpawnManager", "endlessMode": True, "spawnCDType": 0, "skippable": True,
            "genWaveOnStart": False, "autoStart": True,
            "generator": {
                "attSubWaveCount": {"startValue": 1, "incrementRate": 0},
                "attTotalUnitCount": {"startValue": 2, "incrementRate": 0.5, "limitMax": 14},
                "attLifeGainOnCleared": {"startValue": 0, "incrementRate": 0},
                "attRscGainOnCleared": [{"startValue": 20, "incrementRate": 2, "limitMax": 60}],
                "attPerkRscGainOnCleared": {"startValue": 0, "incrementRate": 0},
                "attAbilityRscGainOnCleared": {"startValue": 0, "incrementRate": 0},
                "limitSubWaveCountToPath": True, "similarSubWave": False,
                "genItemList": gen_items(),
            }}]),
        obj("AStar", components=[{"type": "AStar", "flyingBypass": True, "diagonalNeighbour": True,
                                  "pSmoothing": 0}]),
        obj("SelectControl", components=[{"type": "SelectControl", "rIndicator": "RangeIndicator",
                                          "nIndicator": "NodeMarker"}]),
        obj("RangeIndicator", components=[
            {"type": "LineRenderer", "startColor": "#9fd0ffaa", "endColor": "#9fd0ffaa"},
            {"type": "RangeIndicator", "line": "RangeIndicator"}]),
        obj("NodeMarker", components=[{"type": "MeshRenderer", "mesh": "quad", "color": "#ffffff40",
                                       "size": [1, 1, 1], "sortingOrder": -6}]),
        # Window play until the card hand exists: a click on a cell builds the first tower card there.
        obj("ClickBuild", components=[{"type": "ClickBuild"}]),
        obj("CameraRig", [0, 0, 0], children=[
            obj("Main Camera", [0, 18, -9.5], [{"type": "Camera", "isMain": True, "fieldOfView": 45,
                                               "backgroundColor": "#1c2433"}], rotation=[57, 0, 0]),
        ]),
        obj("RenderCam2", [0, 23, -35], [{"type": "Camera", "fieldOfView": 45, "depth": 1, "rectX": 0.72,
                                          "rectY": 0.02, "rectWidth": 0.27, "rectHeight": 0.3,
                                          "backgroundColor": "#10141c"}], rotation=[56, 0, 0]),
        obj("Sun", components=[{"type": "DirectionalLight", "intensity": 0.6, "ambient": 0.42}],
            rotation=[55, -35, 0]),
        obj("Terrain", [0, -0.1, -9], [{"type": "BoxCollider", "size": [40, 0.1, 60]}], layer=31),
        obj("PlayerMap", children=map_objects("PlayerMap", +1)),
        obj("EnemyMap", children=map_objects("EnemyMap", -1)),
        obj("Tower_Block_base", [11, 0, 0], prefab="Tower_Block_base"),
        obj("Enemy_Tower_Block_base", [-11, 0, ENEMY_Z], prefab="Enemy_Tower_Block_base"),
    ]
    objects += base_variants("my", (11, 0), BLUE, "#1d3f86")
    objects += base_variants("enemy", (-11, ENEMY_Z), ORANGE, "#8a4510")
    objects.append(ui())
    return {"objects": objects}


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out = os.path.join(here, "..", "data", "scenes", "Level.json")
    with open(out, "w", encoding="utf-8") as f:
        json.dump(scene(), f, ensure_ascii=False, indent=1)
        f.write("\n")


if __name__ == "__main__":
    main()
