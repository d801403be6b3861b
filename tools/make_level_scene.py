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

import perk_screen_ui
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


# ---------------------------------------------------------------------------------------------- the HUD
# Sizes in canvas units of the 1366-wide reference; the canvas follows the width, so one row of the top
# strip fits every screen from 800x600 to phone shapes. Labels are sized for the Russian text.
HUD_PANEL = "#11151cd9"
HUD_BORDER = "#2a3140"
HUD_TEXT = "#e8ecf2"
HUD_DIM = "#9aa4b2"
GOLD = "#f2c94c"
VIOLET = "#9b6bf2"
LIFE_RED = "#e5484d"
HUD_BLUE = "#2f7cf6"
HUD_ORANGE = "#f28c28"


def _rt(amin, amax, pivot, pos, size):
    return {"type": "RectTransform", "anchorMin": list(amin), "anchorMax": list(amax), "pivot": list(pivot),
            "anchoredPosition": list(pos), "sizeDelta": list(size)}


def _at(pos, size, anchor=(0.5, 0.5), pivot=None):
    return _rt(anchor, anchor, pivot or anchor, pos, size)


def _fill():
    return _rt((0, 0), (1, 1), (0.5, 0.5), (0, 0), (0, 0))


def _image(name, rect, color, sprite="", children=None, raycast=False, **extra):
    img = {"type": "Image", "color": color, "raycastTarget": raycast}
    if sprite:
        img["sprite"] = sprite
    img.update(extra)
    return obj(name, components=[rect, img], children=children)


def _text(name, rect, text, size=18, align=5, color=HUD_TEXT, bold=False, localized=False):
    comps = [rect, {"type": "Text", "text": text, "fontSize": size, "alignment": align, "color": color,
                    "bold": bold, "wordWrap": False}]
    if localized:
        comps.append({"type": "text_localization"})
    return obj(name, components=comps)


def _panel(name, rect, children, button=False, active=True, sprite="rounded"):
    """A HUD box: dark rounded panel with a 1 px border, optionally a button."""
    comps = [rect, {"type": "Image", "sprite": sprite, "color": HUD_PANEL, "raycastTarget": True}]
    if button:
        comps.append({"type": "Button", "highlightedColor": "#c8d8ff", "pressedColor": "#8fa3c8"})
    border = _image("Border", _rt((0, 0), (1, 1), (0.5, 0.5), (0, 0), (2, 2)), HUD_BORDER, sprite)
    return obj(name, components=comps, children=[border] + children, active=active)


def _heart(name, size, color, **extra):
    """A heart from a diamond body and two round lobes."""
    lobe = size * 0.56
    return _image(name, _at((0, 0), (size, size)), color, "diamond", children=[
        _image("LobeL", _at((-size * 0.22, size * 0.2), (lobe, lobe)), color, "circle"),
        _image("LobeR", _at((size * 0.22, size * 0.2), (lobe, lobe)), color, "circle"),
    ], **extra)


def _coin(name, size, color):
    return _image(name, _at((0, 0), (size, size)), color, "circle", children=[
        _image("Inner", _at((0, 0), (size * 0.55, size * 0.55)), "#00000040", "circle")])


def _flask(name, size):
    return _image(name, _at((0, -size * 0.12), (size * 0.8, size * 0.8)), VIOLET, "circle", children=[
        _image("Neck", _at((0, size * 0.42), (size * 0.3, size * 0.4)), VIOLET)])


def _left_icon(icon, x=26):
    """Puts an icon at the left of its box, as a direct child so it is found by name."""
    size = icon["components"][0]["sizeDelta"]
    icon["components"][0] = _at((x, 0), size, (0, 0.5), (0.5, 0.5))
    return icon


def _counter(name, width, icon, text_name="Text", caption=None):
    """A counter box: an icon at the left, the number in big type, optionally a small caption on top."""
    kids = []
    if icon is not None:
        kids.append(_left_icon(icon))
    left = 48 if icon is not None else 10
    if caption:
        kids.append(_text("Caption", _rt((0, 1), (1, 1), (0, 1), (left, -2), (-left - 8, 18)), caption, size=14,
                          align=4, color=HUD_DIM, localized=True))
        kids.append(_text(text_name, _rt((0, 0), (1, 0), (0, 0), (left, 2), (-left - 8, 28)), "", size=22,
                          align=4, bold=True))
    else:
        kids.append(_text(text_name, _rt((0, 0), (1, 1), (0, 0.5), (left, 0), (-left - 8, 0)), "", size=26,
                          align=4, bold=True))
    return _panel(name, _at((0, 0), (width, 48), (0, 1)), kids)


def _spacer(name, active=True):
    return obj(name, components=[_at((0, 0), (8, 48), (0, 1))], active=active)


def hud_counters():
    """The player's counters along the top left; hidden items and spacers fold up."""
    wave = _panel("ItemWave", _at((0, 0), (196, 48), (0, 1)), [
        _text("Caption", _rt((0, 0), (0, 1), (0, 0.5), (12, 0), (78, 0)), "[ru]Волна[/ru][en]Wave[/en]",
              size=18, align=4, color=HUD_DIM, localized=True),
        _text("Text", _rt((0, 0), (1, 1), (0, 0.5), (92, 0), (-100, 0)), "", size=26, align=4, bold=True),
    ])
    life = _panel("ItemLife", _at((0, 0), (132, 48), (0, 1)), [
        _left_icon(_heart("image_life", 26, LIFE_RED, fillMethod=2, fillAmount=1, fillOrigin=2)),
        _text("Text", _rt((0, 0), (1, 1), (0, 0.5), (48, 0), (-56, 0)), "", size=26, align=4, bold=True),
    ])
    rsc = _counter("ItemRsc", 132, _coin("Image", 26, GOLD))
    ability = _panel("ItemAbility", _at((0, 0), (132, 48), (0, 1)), [], active=True)
    perk = _counter("ItemPerk", 112, _flask("Image", 26))
    items = [wave, _spacer("SpaceWave"), life, _spacer("SpaceLife"), rsc, _spacer("SpaceRsc"), ability,
             _spacer("SpaceAbility"), perk]
    return obj("HudCounters", components=[
        _rt((0, 1), (0, 1), (0, 1), (8, -8), (720, 48)),
        {"type": "HorizontalLayoutGroup", "childAlignment": 0},
        {"type": "UIHUD"}], children=items)


def _glyph_pause():
    return obj("pause", components=[_fill()], children=[
        _image("BarL", _at((-6, 0), (7, 22)), HUD_TEXT), _image("BarR", _at((6, 0), (7, 22)), HUD_TEXT)])


def _glyph_play():
    # The right half of a diamond is a triangle pointing right.
    return obj("play", components=[_fill()], children=[
        _image("Tri", _at((-9, 0), (36, 26)), "#45c46a", "diamond", fillMethod=1, fillAmount=0.5,
               fillOrigin=1)], active=False)


def _glyph_menu():
    return obj("Glyph", components=[_fill()], children=[
        _image("Bar" + str(i), _at((0, y), (24, 4)), HUD_TEXT) for i, y in enumerate((8, 0, -8))])


def hud_buttons():
    """The button bar: next wave, speed, pause and menu in the top row, the map switch with its caption
    and the sliding help button down the right edge."""
    top = lambda x, w: _at((x, -8), (w, 48), (0, 1))
    spawn = _panel("ButtonSpawn", top(620, 176), [
        _text("Text", _fill(), "", size=18, bold=True)], button=True)
    ff = _panel("ButtonFF", top(804, 56), [_text("Text", _fill(), "1x", size=22, bold=True)], button=True)
    pause = _panel("ButtonPause", top(868, 56), [_glyph_pause(), _glyph_play()], button=True)
    menu = _panel("ButtonMenu", top(932, 56), [_glyph_menu()], button=True)
    perk = _panel("ButtonPerk", _at((8, -64), (56, 48), (0, 1)), [_flask("Image", 28)], button=True)
    mode = _panel("ButtonMode", _at((-8, -72), (73, 73), (1, 1)), [
        _heart("Image", 30, HUD_BLUE),
        _image("ImageAttack", _at((0, 0), (36, 36)), HUD_ORANGE, "diamond"),
        _text("screen_name", _rt((0, 0.5), (0, 0.5), (1, 0.5), (-10, 0), (300, 30)), "", size=18, align=6,
              bold=True),
    ], button=True, active=False)
    helpb = _panel("ButtonHelp", _at((163, -153), (204, 48), (1, 1)), [
        _text("Text", _fill(), "", size=18, bold=True)], button=True, active=False)
    return obj("HudButtons", components=[_fill(), {"type": "UIHUDButton"}],
               children=[spawn, ff, pause, menu, perk, mode, helpb])


def hud_enemy_items():
    """The enemy panel's counters at the top right, each with its caption: the panel writes the numbers."""
    def item(name, pos, caption, icon, active):
        kids = [_left_icon(icon, 24),
                _text("Caption", _rt((0, 1), (1, 1), (0, 1), (46, -3), (-52, 16)), caption, size=14, align=4,
                      color=HUD_DIM, localized=True),
                _text("Text", _rt((0, 0), (1, 0), (0, 0), (46, 3), (-52, 28)), "", size=22, align=4,
                      bold=True)]
        return _panel(name, _at(pos, (150, 48), (1, 1)), kids, active=active)
    return [
        item("money", (-166, -8), "[ru]Деньги врага[/ru][en]Enemy money[/en]", _coin("Coin", 24, HUD_ORANGE),
             False),
        item("ItemLife", (-8, -8), "[ru]База врага[/ru][en]Enemy base[/en]", _heart("Image", 22, HUD_ORANGE),
             False),
        item("ItemWave", (-8, -8), "[ru]Волны[/ru][en]Waves[/en]", _image("Mark", _at((0, 0), (20, 20)),
                                                                          HUD_DIM, "diamond"), True),
    ]


def hud_overlays():
    """Bars and floating texts over the world, under the HUD strip."""
    # Two widgets a bar (four with a shield): 200 units stay cheap to lay out and draw.
    hp_item = obj("Item", components=[_at((0, 0), (36, 5), (0, 0), (0.5, 0)),
                                      {"type": "Image", "color": "#000000b0", "raycastTarget": False},
                                      {"type": "Slider", "value": 1}], children=[
        _image("Fill", _fill(), "#45c46a"),
        obj("Shield", components=[_at((0, 4), (36, 3), (0.5, 0.5)), {"type": "Slider", "value": 1}],
            children=[_image("Fill", _fill(), "#5aa9ff")]),
    ])
    text_item = obj("Item", components=[_at((0, 0), (120, 24), (0, 0), (0.5, 0))], children=[
        _text("Text", _fill(), "", size=16, bold=True, color="#ffe08a")])
    build_item = obj("Item", components=[_at((0, 0), (56, 7), (0, 0), (0.5, 1)),
                                         {"type": "Slider", "value": 0}], children=[
        _image("Back", _fill(), "#000000c0"),
        _image("Fill", _fill(), "#f5a524"),
    ])
    return [
        obj("OverlayConstruct", components=[_fill(), {"type": "UIOverlayConstruct"}], children=[build_item]),
        obj("OverlayHP", components=[_fill(), {"type": "UIOverlayHP"}], children=[hp_item]),
        obj("OverlayText", components=[_fill(), {"type": "UIOverlayText"}], children=[text_item]),
    ]


def hud_message():
    """The popup under the HUD strip, with the watch button and the enemy map's live picture."""
    message = obj("Message", components=[_fill(), {"type": "Image", "sprite": "rounded", "color": HUD_PANEL,
                                                    "raycastTarget": False}], children=[
        _text("Text", _rt((0, 0), (1, 1), (0.5, 0.5), (0, 0), (-24, -8)), "", size=22, bold=True),
        _panel("Button", _at((-8, 0), (48, 48), (1, 0.5)), [
            _image("Eye", _at((0, 0), (30, 18)), HUD_TEXT, "circle", children=[
                _image("Pupil", _at((0, 0), (10, 10)), HUD_PANEL, "circle")])], button=True, active=False),
        obj("RawImage", components=[_rt((0.5, 0), (0.5, 0), (0.5, 1), (0, -8), (240, 135)),
                                    {"type": "RawImage", "texture": "camera:RenderCam2",
                                     "raycastTarget": False}], active=False),
    ])
    ui_message = obj("UIMessage", components=[_at((-140, 55), (640, 64), (0.5, 0.5), (0.5, 1)),
                                              {"type": "UIMessage"}], children=[message])
    return obj("MessageArea", components=[_at((140, -190), (0, 0), (0.5, 1), (0.5, 1))],
               children=[ui_message])


def hud_damage_flash():
    return obj("dmg_scr", components=[_fill(), {"type": "Image", "color": "#e5484d55", "raycastTarget": False},
                                      {"type": "CanvasGroup", "blocksRaycasts": False},
                                      {"type": "dmg_scr"}])


def hud_player():
    """Everything of the player's HUD on the screen canvas, in drawing order."""
    return [hud_damage_flash()] + hud_overlays() + [
        obj("LayoutControl_player", components=[_fill(), {"type": "player_panel"}], children=[hud_counters()]),
        hud_buttons(),
        hud_message(),
    ]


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

    enemy = obj("LayoutControl_enemy", components=[
        rect([0, 0], [1, 1], [0.5, 0.5], [0, 0], [0, 0]), {"type": "enemy_panel"}], children=hud_enemy_items())
    hud = obj("Canvas_HUD", components=[{"type": "Canvas", "sortOrder": 0},
                                        rect([0, 0], [1, 1], [0.5, 0.5], [0, 0], [0, 0])],
              children=[enemy] + hud_player())
    cards = card_panel(rect)
    return obj("ZORV", children=[obj("UI", children=[
        obj("UICamera_Screen", children=[hud]),
        obj("UICamera", children=[cards]),
        obj("UICamera_Panel", children=tower_panel()),
        screens_ui(),
    ])])


PANEL = "#11151CD9"     # near-black at 85 %
BORDER = "#2A3140"
TEXT = "#E8ECF2"


def dialogs():
    """Dialogs above the HUD. The canvas follows width and height half each, so a dialog stays readable on
    an 800x600 screen and does not shrink to a strip on a wide one; every size is for the Russian texts."""
    def rect(amin, amax, pivot, pos, size):
        return {"type": "RectTransform", "anchorMin": amin, "anchorMax": amax, "pivot": pivot,
                "anchoredPosition": pos, "sizeDelta": size}

    def centred(pos, size):
        return rect([0.5, 0.5], [0.5, 0.5], [0.5, 0.5], pos, size)

    def label(size, font, align=5, text=""):
        return obj("Text", components=[rect([0, 0], [1, 1], [0.5, 0.5], [0, 0], size),
                                       {"type": "Text", "text": text, "fontSize": font, "alignment": align,
                                        "color": TEXT, "bold": True, "wordWrap": True}])

    def button(name, pos, size, color, text="", font=24):
        return obj(name, components=[centred(pos, size), {"type": "Image", "color": color},
                                     {"type": "Button"}],
                   children=[label([-16, -8], font, text=text)])

    confirm = obj("Confirm", components=[
        rect([0, 0], [1, 1], [0.5, 0.5], [0, 0], [0, 0]),
        # The dim backdrop takes every press while the game stands still under the question.
        {"type": "Image", "color": "#00000066"},
        {"type": "CanvasGroup"},
        {"type": "confirm"},
    ], children=[
        # The panel's own colour is its 1 px border; the fill sits inside it.
        obj("Panel", components=[centred([0, 0], [642, 322]), {"type": "Image", "color": BORDER}], children=[
            obj("Fill", components=[rect([0, 0], [1, 1], [0.5, 0.5], [0, 0], [-2, -2]),
                                    {"type": "Image", "color": PANEL, "raycastTarget": False}]),
            obj("Text", components=[rect([0, 1], [1, 1], [0.5, 1], [0, -24], [-96, 170]),
                                    {"type": "Text", "text": "", "fontSize": 28, "alignment": 4 + 1,
                                     "color": TEXT, "bold": True, "wordWrap": True}]),
        ]),
        button("ButtonYes", [-140, -90], [240, 72], "#1D4FA8"),
        button("ButtonNo", [140, -90], [240, 72], "#3A4252"),
        button("ButtonCancel", [280, 120], [56, 56], "#3A4252", text="X", font=26),
    ])
    return obj("Canvas_Dialogs", components=[{"type": "Canvas", "sortOrder": 10, "matchWidthOrHeight": 0.5},
                                             rect([0, 0], [1, 1], [0.5, 0.5], [0, 0], [0, 0])],
               children=[confirm])


def tower_panel():
    """The selected tower's panel at the right edge, under the enemy's counters, and the drag label.

    The panel stacks its parts itself (UITowerSelect::Arrange) and fits its height round them, so the
    positions here are only where each part starts before the first show.
    """
    panel_bg, border, text, secondary, gold = "#11151cd9", "#2a3140", "#e8ecf2", "#9aa4b2", "#f2c94c"

    def rect(amin, amax, pivot, pos, size):
        return {"type": "RectTransform", "anchorMin": amin, "anchorMax": amax, "pivot": pivot,
                "anchoredPosition": pos, "sizeDelta": size}

    def top_left(pos, size):
        return rect([0, 1], [0, 1], [0, 1], pos, size)

    def fill(inset=0):
        return {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "pivot": [0.5, 0.5],
                "anchoredPosition": [0, 0], "sizeDelta": [-2 * inset, -2 * inset]}

    def label(name, size=16, color=text, bold=False, align=0, r=None, active=True):
        return obj(name, active=active, components=[r or top_left([12, -12], [276, 24]),
                                                    {"type": "Text", "text": "", "fontSize": size,
                                                     "color": color, "bold": bold, "alignment": align,
                                                     "wordWrap": True}])

    def button(name, color, kids, r=None):
        return obj(name, components=[r or top_left([12, -200], [276, 48]),
                                     {"type": "Image", "sprite": "rounded", "color": color},
                                     {"type": "Button", "highlightedColor": "#dfe8ff",
                                      "pressedColor": "#a8b8d8"}], children=kids)

    # Upgrade button 0 (the panel clones two more): the new tower's icon for a type change, else the
    # gold level-up arrow; the price below.
    upgrade = button("BuildButton", "#1d4fa8", [
        obj("Image", active=False, components=[rect([0.5, 1], [0.5, 1], [0.5, 1], [0, -4], [28, 28]),
                                               {"type": "Image", "sprite": "diamond", "color": "#2f7cf6"}]),
        obj("ImageAlt", components=[rect([0.5, 1], [0.5, 1], [0.5, 1], [0, -4], [28, 28]),
                                    {"type": "Image", "sprite": "diamond", "color": gold}], children=[
            label("Arrow", 16, "#11151c", True, 5, fill()),
        ]),
        label("Text", 16, gold, True, 9, rect([0, 0], [1, 0], [0.5, 0], [0, 2], [0, 22])),
    ])
    upgrade["children"][1]["children"][0]["components"][1]["text"] = "▲"
    target = obj("TargetMode", components=[top_left([12, -260], [276, 48])], children=[
        button("ButtonTargetMode", "#2a3140", [label("Text", 16, text, True, 5, fill(4))],
               r=top_left([96, 0], [180, 48])),
    ])
    sell = button("ButtonSell", "#a85a12", [
        label("Caption", 18, text, True, 4, fill(10)),
        label("Text", 18, gold, True, 6, fill(10)),
    ])
    # The body's own image is the 1 px border; "Back" fills it inset by one unit.
    # Below the map switch and its caption, which stand at the right edge under the enemy's counters.
    body = obj("Panel", components=[rect([1, 1], [1, 1], [1, 1], [-8, -150], [300, 420]),
                                    {"type": "Image", "color": border}],
               children=[
                   obj("Back", components=[fill(1), {"type": "Image", "color": panel_bg,
                                                     "raycastTarget": False}]),
                   label("TextTowerName", 22, text, True),
                   label("TextTowerDesp"),
                   obj("Line", active=False, components=[top_left([162, -48], [2, 60]),
                                                         {"type": "Image", "color": border}]),
                   label("TextTowerDesp2", active=False),
                   label("Hint", 14, secondary),
                   label("hint_upgrade", 14, "#f5a524", active=False),
                   label("TextTgtPriority", 16, secondary, False, 4),
                   upgrade,
                   target,
                   sell,
               ])
    panel = obj("UITowerSelect", components=[fill(), {"type": "CanvasGroup"},
                                             {"type": "UITowerSelect", "allowTargetModeSwitch": True}],
                children=[
                    body,
                    label("Hint2", 14, secondary, r=top_left([295, -80], [300, 24]), active=False),
                    label("tutor_txt", 18, text, r=rect([0.5, 0.5], [0.5, 0.5], [0.5, 0.5], [0, 0],
                                                        [420, 80]), active=False),
                    obj("hider", active=False, components=[fill(), {"type": "Image", "color": "#00000080"}]),
                ])
    drag = obj("UIDnDStatusOverlay", components=[fill(), {"type": "UIDnDStatusOverlay"}], children=[
        obj("Text", active=False, components=[rect([0, 0], [0, 0], [0.5, 0], [0, 0], [320, 120]),
                                              {"type": "Text", "text": "", "fontSize": 20, "bold": True,
                                               "color": text, "alignment": 9, "wordWrap": True,
                                               "raycastTarget": False}]),
    ])
    # Half width, half height: the panel keeps readable text at 800x600 and room on wide phones. The
    # drag label follows screen points scaled by the width alone, so its canvas matches the width. Both
    # draw above the HUD and below the dialogs (sort order 10).
    return [obj("Canvas_TowerSelect", components=[{"type": "Canvas", "sortOrder": 3,
                                                   "matchWidthOrHeight": 0.5}, fill()], children=[panel]),
            obj("Canvas_DnDStatus", components=[{"type": "Canvas", "sortOrder": 4}, fill()],
                children=[drag])]


def screens_ui():
    """The pause menu, the end-of-level screen, the level-start popup and the ad overlay: full-screen
    panels over everything else, each hidden until it is needed."""
    PANEL, BORDER, TEXT, TEXT2 = "#11151cd9", "#2a3140", "#e8ecf2", "#9aa4b2"

    def rect(amin, amax, pivot, pos, size):
        return {"type": "RectTransform", "anchorMin": amin, "anchorMax": amax, "pivot": pivot,
                "anchoredPosition": pos, "sizeDelta": size}

    def label(name, pos, size, text="", font=18, align=5, color=TEXT, anchor=(0.5, 1)):
        # Authored bilingual texts show through their own localiser; texts the code writes are written
        # in the player's language already.
        extra = [{"type": "text_localization"}] if "[en]" in text else []
        pivot = [0.5, 1] if anchor[1] == 1 else [0.5, 0.5]
        return obj(name, components=[rect(list(anchor), list(anchor), pivot, pos, size),
                                     {"type": "Text", "text": text, "fontSize": font, "alignment": align,
                                      "color": color, "bold": font >= 22}] + extra)

    def button(name, pos, text, color="#2f7cf6", size=(240, 50)):
        return obj(name, components=[rect([0.5, 1], [0.5, 1], [0.5, 1], pos, list(size)),
                                     {"type": "Image", "sprite": "rounded", "color": color},
                                     {"type": "Button", "highlightedColor": "#dfe8ff",
                                      "pressedColor": "#a8b8d8"}],
                   children=[obj("Text", components=[rect([0, 0], [1, 1], [0.5, 0.5], [0, 0], [0, 0]),
                                                     {"type": "Text", "text": text, "fontSize": 18,
                                                      "alignment": 5, "color": "#ffffff", "bold": True},
                                                     {"type": "text_localization"}])])

    def screen(name, component, panel_size, children, dim="#000000a0"):
        panel = obj("Panel", components=[rect([0.5, 0.5], [0.5, 0.5], [0.5, 0.5], [0, 0], panel_size),
                                         {"type": "Image", "color": PANEL}],
                    children=children)
        return obj(name, components=[rect([0, 0], [1, 1], [0.5, 0.5], [0, 0], [0, 0]),
                                     {"type": "Image", "color": dim},
                                     {"type": "CanvasGroup"}, component], children=[panel])

    gap = 58
    pause = screen("PauseScreen", {"type": "UIPauseScreen"}, [360, 470 + gap], [
        label("lvl_name", [0, -20], [320, 44], font=30),
        button("Resume", [0, -80], "[ru]Продолжить[/ru][en]Resume[/en]", "#2f7cf6"),
        button("Restart", [0, -80 - gap], "[ru]Заново[/ru][en]Restart[/en]", "#3a4457"),
        button("Rate", [0, -80 - 2 * gap], "[ru]Оценить[/ru][en]Rate[/en]", "#3a4457"),
        button("Sound", [0, -80 - 3 * gap], "", "#3a4457"),
        button("Language", [0, -80 - 4 * gap], "", "#3a4457"),
        button("Colours", [0, -80 - 5 * gap], "", "#3a4457"),
        button("Menu", [0, -80 - 6 * gap], "[ru]В меню[/ru][en]Main menu[/en]", "#3a4457"),
    ])
    game_over = screen("GameOverScreen", {"type": "UIGameOverScreen"}, [560, 440], [
        label("Title", [0, -20], [520, 44], font=30),
        # Placed by the code around the panel's centre (a little lower without a research line).
        label("Message", [0, -10], [520, 100], font=20, anchor=(0.5, 0.5)),
        label("hint", [0, -274], [520, 32], font=14, color=TEXT2,
              text="[ru]Дальше уровни станут сложнее: улучшайте башни.[/ru]"
                   "[en]Levels get harder from here: upgrade your towers.[/en]"),
        button("Continue", [0, -312], "[ru]Дальше[/ru][en]Continue[/en]", "#2f7cf6", (200, 56)),
        button("Restart", [0, -312], "[ru]Заново[/ru][en]Restart[/en]", "#3a4457", (200, 56)),
        button("Rate", [0, -376], "[ru]Оценить игру[/ru][en]Rate the game[/en]", "#3a4457", (200, 48)),
    ])
    popup = obj("LevelStartPopup", components=[
        rect([0.5, 0.5], [0.5, 0.5], [0.5, 0.5], [0, 60], [360, 130]),
        {"type": "Image", "color": PANEL}, {"type": "CanvasGroup"},
        {"type": "lvl_scr"}], children=[
        label("Text", [0, -14], [340, 56], font=40),
        label("Countdown", [0, -76], [340, 40], font=30, color="#f2c94c"),
    ])
    ad = screen("AdInterstitial", {"type": "AdInterstitial"}, [460, 200], [
        label("Text", [0, -24], [420, 100], font=20,
              text="[ru]Реклама\n(локальная заглушка: ничего не загружается)[/ru]"
                   "[en]Advertisement\n(local stand-in: nothing is downloaded)[/en]"),
        button("Skip", [0, -130], "[ru]Пропустить[/ru][en]Skip[/en]", "#3a4457", (200, 48)),
    ], dim="#000000d0")
    star_w = 64
    rating = screen("Rate", {"type": "rate"}, [460, 300], [
        label("Title", [0, -18], [420, 36], font=22,
              text="[ru]Оцените игру[/ru][en]Rate the game[/en]"),
    ] + [button("Button%d" % k, [(k - 3) * (star_w + 8), -70], "☆", "#3a4457", (star_w, star_w))
         for k in range(1, 6)] + [
        obj("Input", components=[rect([0.5, 1], [0.5, 1], [0.5, 1], [0, -150], [400, 48]),
                                 {"type": "Image", "sprite": "rounded", "color": "#1b2130"},
                                 {"type": "InputField", "characterLimit": 200, "textComponent": "Input/Text"}],
            children=[obj("Text", components=[rect([0, 0], [1, 1], [0.5, 0.5], [0, 0], [-16, 0]),
                                              {"type": "Text", "text": "", "fontSize": 16, "alignment": 4,
                                               "color": TEXT}])]),
        button("ButtonPost", [0, -220], "", "#2f7cf6", (240, 56)),
    ])
    def frame(name, anchor, pos, size, thick=3, color="#f5a524"):
        # A highlight: four bars around the part of the screen a help page explains.
        w, h = size
        bars = [("Top", [0, 1], [0, 1], [0, 0], [w, thick]), ("Bottom", [0, 0], [0, 0], [0, 0], [w, thick]),
                ("Left", [0, 0], [0, 0], [0, 0], [thick, h]), ("Right", [1, 0], [1, 0], [0, 0], [thick, h])]
        return obj(name, components=[rect(anchor, anchor, anchor, pos, [w, h])],
                   children=[obj(n, components=[rect(a, a, p, q, sz), {"type": "Image", "color": color}])
                             for n, a, p, q, sz in bars])

    # Pages 0-7 each frame what they explain: lives, money and cards, the enemy's panel, the factory
    # cards, the tower cards, the map switch, the next wave, and speed and pause.
    frames = [
        frame("frame0", [0, 1], [8, -8], [300, 60]),
        frame("frame1", [1, 0], [-8, 8], [420, 200]),
        frame("frame2", [1, 1], [-8, -8], [300, 96]),
        frame("frame3", [0, 0], [8, 8], [420, 200]),
        frame("frame4", [1, 0], [-8, 8], [420, 200]),
        frame("frame5", [0.5, 1], [0, -8], [180, 64]),
        frame("frame6", [0, 1], [8, -76], [220, 64]),
        frame("frame7", [1, 1], [-8, -112], [220, 64]),
    ]
    help_panel = obj("Panel", components=[rect([0.5, 0.5], [0.5, 0.5], [0.5, 0.5], [0, 0], [600, 180]),
                                          {"type": "Image", "color": PANEL}], children=[
        label("Title", [0, -12], [560, 30], font=22, text="[ru]Как играть[/ru][en]How to play[/en]"),
        obj("Text", components=[rect([0, 0], [1, 1], [0.5, 0.5], [0, -8], [-40, -96]),
                                {"type": "Text", "text": "", "fontSize": 15, "alignment": 0, "color": TEXT,
                                 "wordWrap": True}]),
        obj("Next", components=[rect([1, 0], [1, 0], [1, 0], [-16, 12], [160, 48]),
                                {"type": "Image", "sprite": "rounded", "color": "#2f7cf6"},
                                {"type": "Button", "highlightedColor": "#dfe8ff", "pressedColor": "#a8b8d8"}],
            children=[obj("Text", components=[rect([0, 0], [1, 1], [0.5, 0.5], [0, 0], [0, 0]),
                                              {"type": "Text", "text": "[ru]Далее[/ru][en]Next[/en]",
                                               "fontSize": 18, "alignment": 5, "color": "#ffffff",
                                               "bold": True}, {"type": "text_localization"}])]),
        obj("Cancel", components=[rect([0, 0], [0, 0], [0, 0], [16, 12], [160, 48]),
                                  {"type": "Image", "sprite": "rounded", "color": "#3a4457"},
                                  {"type": "Button", "highlightedColor": "#dfe8ff", "pressedColor": "#a8b8d8"}],
            children=[obj("Text", components=[rect([0, 0], [1, 1], [0.5, 0.5], [0, 0], [0, 0]),
                                              {"type": "Text", "text": "[ru]Закрыть[/ru][en]Close[/en]",
                                               "fontSize": 18, "alignment": 5, "color": "#ffffff",
                                               "bold": True}, {"type": "text_localization"}])]),
    ])
    help_screen = obj("Help", components=[rect([0, 0], [1, 1], [0.5, 0.5], [0, 0], [0, 0]),
                                          {"type": "CanvasGroup"}, {"type": "help_scr"}],
                      children=frames + [help_panel])
    canvas = obj("Canvas_Screens", components=[{"type": "Canvas", "sortOrder": 10},
                                               rect([0, 0], [1, 1], [0.5, 0.5], [0, 0], [0, 0])],
                 children=[popup, help_screen, pause, game_over, rating, ad])
    # The research dialog scales between the width and the height, as the tower panel does, so that its
    # texts stay readable in small windows; the pause menu and the end of a level draw over it.
    perks = obj("Canvas_Perks", components=[{"type": "Canvas", "sortOrder": 9, "matchWidthOrHeight": 0.5},
                                            rect([0, 0], [1, 1], [0.5, 0.5], [0, 0], [0, 0])],
                children=[perk_screen_ui.level_screen()])
    return obj("UICamera_Dialogs", children=[canvas, perks])


RIG_PITCH = 57
CAMERA_DISTANCE = 21.46


def camera_rig():
    """The rig is the pivot on the ground the view turns about, pitched down; the main camera stands back
    from it along the view. The rig backs the camera off further on narrow screens."""
    main = obj("Main Camera", [0, 0, -CAMERA_DISTANCE], [
        {"type": "Camera", "isMain": True, "fieldOfView": 45, "backgroundColor": "#1c2433"},
        {"type": "CameraShake", "Strength": 0.12, "Duration": 0.4}], children=[
        # Zooms with the main camera; our renderer draws the world overlays with the main camera, so it
        # stays inactive and draws nothing of its own.
        obj("OverlayCamera", [0, 0, 0], [{"type": "Camera", "fieldOfView": 45, "depth": 2}], active=False),
    ])
    # The attack screen lies at z -17.4 to -19.5, and at -20 the player's factory yard on the enemy map is
    # in view whole.
    return obj("CameraRig", [0, 0, 0], [{"type": "CameraControl", "minPosX": -10, "maxPosX": 10,
                                         "minPosZ": -20, "maxPosZ": 10}],
               children=[main], rotation=[RIG_PITCH, 0, 0])


def render_cam(name, aim, slot):
    """A picture-in-picture camera looking down at `aim` from 6 units; the rig sizes and places its
    viewport from the screen shape."""
    import math
    pitch, yaw, dist = 50.0, 0.0, 6.0
    p, y = math.radians(pitch), math.radians(yaw)
    fwd = [math.cos(p) * math.sin(y), -math.sin(p), math.cos(p) * math.cos(y)]
    pos = [round(aim[i] - fwd[i] * dist, 4) for i in range(3)]
    x = 0.5 - 0.004 - 0.2 * 768 * 4 / 3 / 1366 if slot == 0 else 0.5 + 0.004
    return obj(name, pos, [{"type": "Camera", "fieldOfView": 45, "depth": 1, "rectX": round(x, 4),
                            "rectY": round(1 - 8 / 768 - 0.2, 4), "rectWidth": round(0.2 * 768 * 4 / 3 / 1366, 4),
                            "rectHeight": 0.2, "backgroundColor": "#10141c"}], rotation=[pitch, yaw, 0])


def scene():
    objects = [
        # The money manager comes first: the game control's creation writes the starting money.
        obj("RscManager", components=[{"type": "RscManager", "rscList": [100], "regenerateRsc": True,
                                       "regenModList": [2], "regenMulList": [1],
                                       "sellValueMultiplier": 1}]),
        # Lives are capped and may regenerate, so that the life perks have something to change.
        obj("GameControl", components=[{"type": "GameControl", "levelID": 1, "life": 20, "lifeCap": 20,
                                        "capLife": True, "regenLife": True, "mainMenuName": "Menu"}]),
        obj("TowerManager", components=[{"type": "TowerManager", "gridSize": GRID,
                                         "unavailablePrefabIDList": [11, 12]}]),
        # Research points come with cleared waves; a few perks per level.
        obj("PerkManager", components=[{"type": "PerkManager", "inGameScene": True, "rsc": 2}]),
        obj("SpawnManager", components=[{
            "type": "SpawnManager", "endlessMode": True, "spawnCDType": 0, "skippable": True,
            "genWaveOnStart": False, "autoStart": True,
            "generator": {
                "attSubWaveCount": {"startValue": 1, "incrementRate": 0},
                "attTotalUnitCount": {"startValue": 6, "incrementRate": 0.5, "limitMax": 14},
                "attLifeGainOnCleared": {"startValue": 0, "incrementRate": 0},
                "attRscGainOnCleared": [{"startValue": 20, "incrementRate": 2, "limitMax": 60}],
                "attPerkRscGainOnCleared": {"startValue": 1, "incrementRate": 0},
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
        # Map presses select towers; the level builds by dragging cards.
        obj("UIControl", components=[{"type": "UIControl", "isGameScene": True, "buildMode": 1,
                                      "targetMode": 0, "showTextOverlay": True,
                                      "scaleReferenceWidth": 1366}]),
        camera_rig(),
        render_cam("RenderCam", [11, 0.3, 0], 0),
        render_cam("RenderCam2", [-11, 0.15, ENEMY_Z], 1),
        obj("Sun", components=[{"type": "DirectionalLight", "intensity": 0.6, "ambient": 0.42}],
            rotation=[55, -35, 0]),
        obj("Terrain", [0, -0.1, -9], [{"type": "BoxCollider", "size": [40, 0.1, 60]}], layer=31),
        obj("PlayerMap", children=map_objects("PlayerMap", +1)),
        obj("EnemyMap", children=map_objects("EnemyMap", -1)),
        obj("Tower_Block_base", [11, 0, 0], prefab="Tower_Block_base"),
        obj("Enemy_Tower_Block_base", [-11, 0, ENEMY_Z], prefab="Enemy_Tower_Block_base"),
    ]
    # Event sounds and the level's music; the clips are made by the game's own synthesiser.
    objects.append(obj("AudioManager", components=[{
        "type": "AudioManager", "playerWon": "player_won", "playerLost": "player_lost",
        "lostLife": "lost_life", "newWave": "new_wave", "waveCleared": "wave_cleared",
        "buildStart": "build_start", "buildComplete": "build_complete", "upgradeStart": "upgrade_start",
        "upgradeComplete": "upgrade_complete", "towerSold": "tower_sold", "perkPurchased": "perk_purchased",
        "invalidAction": "invalid_action", "uiClick": "click", "music": "music"}]))
    objects += base_variants("my", (11, 0), BLUE, "#1d3f86")
    objects += base_variants("enemy", (-11, ENEMY_Z), ORANGE, "#8a4510")
    objects.append(ui())
    objects.append(dialogs())
    return {"objects": objects}


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out = os.path.join(here, "..", "data", "scenes", "Level.json")
    with open(out, "w", encoding="utf-8") as f:
        json.dump(scene(), f, ensure_ascii=False, indent=1)
        f.write("\n")


if __name__ == "__main__":
    main()
