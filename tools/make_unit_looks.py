#!/usr/bin/env python3
"""Writes the looks of every unit prefab (the MeshRenderer recipe of towers, factories, plants, bases and
creeps) and the contact-sheet scene data/scenes/units_sheet.json that shows them all.

Each kind has its own silhouette; both sides share it, in their own colour and with their own shape mark
(player: a white ring round the body, enemy: a white spike on top), so sides differ without colour.
Upgrade levels 1 and 2 add parts and small pips. Run from anywhere; it edits the files in place.
"""
import json
import os

HERE = os.path.dirname(os.path.abspath(__file__))
DATA = os.path.join(HERE, "..", "data")

BLUE, BLUE_DARK = [0.184, 0.486, 0.965, 1], [0.114, 0.31, 0.659, 1]
ORANGE, ORANGE_DARK = [0.949, 0.549, 0.157, 1], [0.659, 0.353, 0.071, 1]
METAL = [0.56, 0.6, 0.66, 1]
WHITE = [0.96, 0.96, 0.96, 1]
GLOW_BLUE, GLOW_ORANGE = [0.62, 0.85, 1.0, 1], [1.0, 0.85, 0.55, 1]


def part(mesh, size, offset, role="body", rotation=None, level=0, segments=None):
    return {"mesh": mesh, "size": size, "offset": offset, "rotation": rotation or [0, 0, 0],
            "role": role, "minLevel": level, "segments": segments}


def pips(top, front):
    """Level pips on the front edge of the body's top."""
    return [part("box", [0.07, 0.05, 0.07], [-0.09, top, front], "white", level=1),
            part("box", [0.07, 0.05, 0.07], [0.09, top, front], "white", level=2)]


def barrel(length, width, y, z0=0.0, x=0.0, role="metal", level=0):
    # A cylinder lying along +z (forward), its base at z0.
    return part("cylinder", [width, length, width], [x, y, z0], role, rotation=[90, 0, 0], level=level,
                segments=10)


# Each recipe: the body (mesh, size) and the parts on it. Kinds are keyed by prefab name without side.
TOWERS = {
    # A tall thin barrel on a small turret; a second barrel and an ammo drum with the levels.
    "tower_machine_gun": (("box", [0.55, 0.25, 0.55]), [
        part("box", [0.32, 0.28, 0.32], [0, 0.25, 0], "dark"),
        barrel(0.55, 0.07, 0.42, 0.05, -0.05),
        barrel(0.55, 0.07, 0.42, 0.05, 0.06, level=1),
        part("cylinder", [0.14, 0.12, 0.14], [0.22, 0.3, -0.05], "metal", rotation=[0, 0, 90], level=2),
    ] + pips(0.25, 0.2)),
    # A squat wide barrel on a dome; a muzzle brake and armour skirts with the levels.
    "tower_cannon": (("cylinder", [0.72, 0.22, 0.72]), [
        part("cylinder", [0.5, 0.22, 0.5], [0, 0.22, 0], "dark", segments=14),
        barrel(0.32, 0.24, 0.34, 0.12),
        part("cylinder", [0.3, 0.08, 0.3], [0, 0.34, 0.42], "metal", rotation=[90, 0, 0], level=1),
        part("box", [0.78, 0.1, 0.2], [0, 0.06, -0.3], "dark", level=2),
    ] + pips(0.22, 0.22)),
    # The cannon's heavy refit: a wide square hull with two long barrels side by side; a rangefinder and
    # side armour with the levels.
    "tower_heavy_cannon": (("box", [0.82, 0.24, 0.82]), [
        part("box", [0.56, 0.24, 0.5], [0, 0.24, -0.04], "dark"),
        barrel(0.62, 0.13, 0.36, 0.1, -0.12),
        barrel(0.62, 0.13, 0.36, 0.1, 0.12),
        part("cylinder", [0.1, 0.16, 0.1], [0.2, 0.5, -0.2], "metal", level=1),
        part("box", [0.1, 0.2, 0.7], [0.44, 0.14, 0], "dark", level=2),
        part("box", [0.1, 0.2, 0.7], [-0.44, 0.14, 0], "dark", level=2),
    ] + pips(0.24, 0.24)),
    # A tall crystal on a hexagonal foot; side crystals with the levels.
    "tower_laser": (("cylinder", [0.5, 0.22, 0.5]), [
        part("diamond", [0.26, 0.7, 0.26], [0, 0.22, 0], "glow"),
        part("diamond", [0.12, 0.35, 0.12], [-0.17, 0.22, 0.05], "glow", level=1),
        part("diamond", [0.12, 0.35, 0.12], [0.17, 0.22, 0.05], "glow", level=2),
    ] + pips(0.22, 0.17)),
    # A dish on a short post.
    "tower_slow_common": (("box", [0.55, 0.18, 0.55]), [
        part("cylinder", [0.1, 0.3, 0.1], [0, 0.18, 0], "metal"),
        part("cone", [0.62, 0.2, 0.62], [0, 0.68, 0], "body", rotation=[180, 0, 0], segments=14),
        part("cylinder", [0.7, 0.04, 0.7], [0, 0.66, 0], "white", level=1, segments=14),
        part("diamond", [0.12, 0.16, 0.12], [0, 0.68, 0], "glow", level=2),
    ] + pips(0.18, 0.2)),
    # Two stacked dishes round a crystal core: the rarer slowdown.
    "tower_slow_rare": (("pyramid", [0.6, 0.22, 0.6]), [
        part("cylinder", [0.1, 0.45, 0.1], [0, 0.15, 0], "metal"),
        part("cone", [0.7, 0.2, 0.7], [0, 0.8, 0], "body", rotation=[180, 0, 0], segments=14),
        part("cone", [0.45, 0.16, 0.45], [0, 0.56, 0], "dark", rotation=[180, 0, 0], segments=12),
        part("diamond", [0.16, 0.26, 0.16], [0, 0.8, 0], "glow"),
        part("cylinder", [0.8, 0.04, 0.8], [0, 0.78, 0], "white", level=1, segments=14),
        part("diamond", [0.1, 0.2, 0.1], [0, 1.04, 0], "glow", level=2),
    ] + pips(0.12, 0.22)),
    # A mast with a cross-arm; more arms with the levels.
    "tower_support_common": (("box", [0.5, 0.2, 0.5]), [
        part("cylinder", [0.08, 0.9, 0.08], [0, 0.2, 0], "metal", segments=8),
        part("box", [0.45, 0.06, 0.06], [0, 0.95, 0], "body"),
        part("box", [0.35, 0.06, 0.06], [0, 0.78, 0], "body", level=1),
        part("box", [0.06, 0.06, 0.4], [0, 0.62, 0], "body", level=2),
    ] + pips(0.2, 0.18)),
    # A thicker mast crowned by three emitters: the rarer support.
    "tower_support_rare": (("cylinder", [0.55, 0.2, 0.55]), [
        part("cylinder", [0.12, 0.85, 0.12], [0, 0.2, 0], "metal", segments=8),
        part("diamond", [0.14, 0.24, 0.14], [0, 1.02, 0], "glow"),
        part("diamond", [0.1, 0.18, 0.1], [-0.18, 0.7, 0], "glow"),
        part("diamond", [0.1, 0.18, 0.1], [0.18, 0.7, 0], "glow"),
        part("box", [0.42, 0.05, 0.05], [0, 0.76, 0], "dark"),
        part("cylinder", [0.3, 0.05, 0.3], [0, 0.5, 0], "white", level=1),
        part("diamond", [0.1, 0.18, 0.1], [0, 0.7, -0.18], "glow", level=2),
    ] + pips(0.2, 0.2)),
    # A walled keep with four corner turrets.
    "Tower_Block_base": (("box", [1.2, 0.35, 1.2]), [
        part("box", [0.6, 0.45, 0.6], [0, 0.35, 0], "dark"),
        part("cylinder", [0.22, 0.7, 0.22], [-0.5, 0, -0.5], "body", segments=8),
        part("cylinder", [0.22, 0.7, 0.22], [0.5, 0, -0.5], "body", segments=8),
        part("cylinder", [0.22, 0.7, 0.22], [-0.5, 0, 0.5], "body", segments=8),
        part("cylinder", [0.22, 0.7, 0.22], [0.5, 0, 0.5], "body", segments=8),
        part("pyramid", [0.5, 0.3, 0.5], [0, 0.8, 0], "body"),
        part("box", [0.9, 0.06, 0.9], [0, 0.35, 0], "metal", level=1),
        part("cone", [0.24, 0.3, 0.24], [0, 1.1, 0], "white", level=2),
    ]),
}


def hall(product):
    """A boxy hall with a chimney; the unit it makes stands on the roof."""
    return (("box", [0.8, 0.38, 0.6]), [
        part("cylinder", [0.12, 0.5, 0.12], [0.3, 0.38, -0.2], "metal", segments=8),
        part("box", [0.24, 0.2, 0.04], [0, 0.0, 0.3], "dark"),
        part("box", [0.3, 0.06, 0.3], [-0.12, 0.38, 0.05], "metal"),
    ] + product + [
        part("cylinder", [0.16, 0.3, 0.16], [0.3, 0.88, -0.2], "metal", level=1, segments=8),
        part("box", [0.25, 0.25, 0.25], [-0.45, 0, -0.15], "dark", level=2),
    ] + pips(0.38, 0.25))


def roof(parts_):
    # The product model stands on the roof plate, a little smaller than the unit itself.
    out = []
    for p in parts_:
        q = dict(p)
        q["size"] = [v * 0.7 for v in p["size"]]
        q["offset"] = [p["offset"][0] * 0.7 - 0.1, p["offset"][1] * 0.7 + 0.44, p["offset"][2] * 0.7 + 0.02]
        out.append(q)
    return out


# Creeps face +z; bodies sit on the ground.
CREEPS = {
    # Small and fast: a low dart.
    "scout": (("pyramid", [0.28, 0.22, 0.42]), [
        part("prism", [0.1, 0.08, 0.34], [0, 0.0, -0.04], "dark"),
    ]),
    # A light car: a body and a cabin.
    "light": (("box", [0.32, 0.18, 0.46]), [
        part("box", [0.26, 0.14, 0.2], [0, 0.18, -0.06], "dark"),
        part("box", [0.06, 0.06, 0.06], [0.1, 0.18, 0.18], "white"),
    ]),
    # Wheeled: four wheels beside a low body with a roll bar.
    "buggy": (("box", [0.28, 0.16, 0.46]), [
        part("cylinder", [0.16, 0.06, 0.16], [-0.17, 0.0, 0.14], "metal", rotation=[0, 0, 90], segments=8),
        part("cylinder", [0.16, 0.06, 0.16], [0.17, 0.0, 0.14], "metal", rotation=[0, 0, 90], segments=8),
        part("cylinder", [0.16, 0.06, 0.16], [-0.17, 0.0, -0.14], "metal", rotation=[0, 0, 90], segments=8),
        part("cylinder", [0.16, 0.06, 0.16], [0.17, 0.0, -0.14], "metal", rotation=[0, 0, 90], segments=8),
        part("box", [0.24, 0.12, 0.04], [0, 0.16, -0.08], "dark"),
    ]),
    # Pointed: a body lying along the way it goes, a nose cone forward and fins.
    "rocket": (("cylinder", [0.22, 0.4, 0.22], [0, 0.11, -0.2], [90, 0, 0]), [
        part("cone", [0.22, 0.2, 0.22], [0, 0.11, 0.2], "white", rotation=[90, 0, 0], segments=10),
        part("box", [0.4, 0.04, 0.1], [0, 0.1, -0.16], "dark"),
        part("box", [0.04, 0.18, 0.1], [0, 0.1, -0.16], "dark"),
    ]),
    # Wide and heavy: a broad hull with side armour.
    "heavy": (("box", [0.5, 0.26, 0.56]), [
        part("box", [0.12, 0.2, 0.5], [-0.3, 0.0, 0], "dark"),
        part("box", [0.12, 0.2, 0.5], [0.3, 0.0, 0], "dark"),
        part("box", [0.3, 0.12, 0.26], [0, 0.26, -0.08], "body"),
    ]),
    # Turreted: tracks, a hull, a turret and a gun forward.
    "tank": (("box", [0.44, 0.2, 0.62]), [
        part("box", [0.1, 0.14, 0.66], [-0.26, 0.0, 0], "metal"),
        part("box", [0.1, 0.14, 0.66], [0.26, 0.0, 0], "metal"),
        part("cylinder", [0.3, 0.14, 0.3], [0, 0.2, -0.04], "dark", segments=12),
        barrel(0.36, 0.06, 0.27, 0.06),
    ]),
}

FACTORIES = {
    "factory_scout": hall(roof(CREEPS["scout"][1] + [part(*CREEPS["scout"][0], [0, 0, 0])])),
    "factory_buggy": hall(roof(CREEPS["buggy"][1] + [part(*CREEPS["buggy"][0], [0, 0, 0])])),
    "factory_rocket": hall(roof(CREEPS["rocket"][1] + [part("cylinder", [0.22, 0.4, 0.22], [0, 0.11, -0.2], "body",
                                                            rotation=[90, 0, 0])])),
    "factory_heavy": hall(roof(CREEPS["heavy"][1] + [part(*CREEPS["heavy"][0], [0, 0, 0])])),
    "factory_tank": hall(roof(CREEPS["tank"][1] + [part(*CREEPS["tank"][0], [0, 0, 0])])),
    # A round silo with a crystal on top: rare resources.
    "rare_resource_factory": (("cylinder", [0.66, 0.45, 0.66]), [
        part("cylinder", [0.5, 0.06, 0.5], [0, 0.45, 0], "metal", segments=14),
        part("diamond", [0.22, 0.36, 0.22], [0, 0.5, 0], "glow"),
        part("cylinder", [0.18, 0.3, 0.18], [0.36, 0, 0.2], "dark", level=1, segments=8),
        part("diamond", [0.12, 0.2, 0.12], [-0.2, 0.5, 0], "glow", level=2),
    ] + pips(0.45, 0.26)),
    # A coil: stacked rings on a core.
    "factory_power_plant": (("box", [0.62, 0.18, 0.62]), [
        part("cylinder", [0.16, 0.7, 0.16], [0, 0.18, 0], "metal", segments=8),
        part("cylinder", [0.46, 0.07, 0.46], [0, 0.32, 0], "body", segments=14),
        part("cylinder", [0.46, 0.07, 0.46], [0, 0.48, 0], "body", segments=14),
        part("cylinder", [0.46, 0.07, 0.46], [0, 0.64, 0], "body", segments=14),
        part("cylinder", [0.46, 0.07, 0.46], [0, 0.8, 0], "body", level=1, segments=14),
        part("diamond", [0.12, 0.2, 0.12], [0, 0.88, 0], "glow", level=2),
    ] + pips(0.18, 0.22)),
    # Two pylons with a floating crystal between them: the teleport plant.
    "teleport_power_plant": (("box", [0.7, 0.15, 0.45]), [
        part("box", [0.12, 0.75, 0.12], [-0.26, 0.15, 0], "metal"),
        part("box", [0.12, 0.75, 0.12], [0.26, 0.15, 0], "metal"),
        part("diamond", [0.22, 0.34, 0.22], [0, 0.42, 0], "glow"),
        part("box", [0.64, 0.06, 0.1], [0, 0.9, 0], "body", level=1),
        part("diamond", [0.1, 0.16, 0.1], [0, 0.96, 0], "glow", level=2),
    ] + pips(0.15, 0.16)),
    # An antenna: a lattice mast with a tilted dish and a tip.
    "guidance_system": (("box", [0.5, 0.16, 0.5]), [
        part("pyramid", [0.3, 0.9, 0.3], [0, 0.16, 0], "metal"),
        part("cone", [0.4, 0.14, 0.4], [0, 0.7, 0.05], "body", rotation=[150, 0, 0], segments=12),
        part("cylinder", [0.03, 0.3, 0.03], [0, 1.0, 0], "white", segments=6),
        part("cone", [0.3, 0.1, 0.3], [0, 0.45, -0.05], "dark", rotation=[210, 0, 0], level=1, segments=12),
        part("diamond", [0.08, 0.12, 0.08], [0, 1.28, 0], "glow", level=2),
    ] + pips(0.16, 0.18)),
}

# Prefab file for each kind and side: (kind, blue file, orange file); missing files are skipped.
BUILDINGS = [
    ("tower_machine_gun", "tower_machine_gun", "enemy_tower_machine_gun"),
    ("tower_cannon", "tower_cannon", "enemy_tower_cannon"),
    ("tower_heavy_cannon", "tower_heavy_cannon", None),
    ("tower_laser", "tower_laser", "enemy_tower_laser"),
    ("tower_slow_common", "tower_slow_common", "enemy_tower_slow"),
    ("tower_slow_rare", "tower_slow_rare", None),
    ("tower_support_common", "tower_support_common", "enemy_tower_support"),
    ("tower_support_rare", "tower_support_rare", None),
    ("Tower_Block_base", "Tower_Block_base", "Enemy_Tower_Block_base"),
    ("factory_scout", "factory_scout", "enemy_factory_scout"),
    ("factory_buggy", "factory_buggy", "enemy_factory_buggy"),
    ("factory_rocket", "factory_rocket", "enemy_factory_rocket"),
    ("factory_heavy", "factory_heavy", "enemy_factory_heavy"),
    ("factory_tank", "factory_tank", "enemy_factory_tank"),
    ("rare_resource_factory", "rare_resource_factory", "enemy_rare_resource_factory"),
    ("factory_power_plant", "factory_power_plant", "enemy_factory_power_plant"),
    ("teleport_power_plant", "teleport_power_plant", "enemy_teleport_power_plant"),
    ("guidance_system", "guidance_system", "enemy_guidance_system"),
]
RECIPES = dict(TOWERS, **FACTORIES)


# `raise_ring` lifts the player's ring (buildings: to the body's top edge; creeps: none). Creeps, whose
# parts sit in the middle, carry the enemy's spike raised above them at the back centre, buildings at the
# back left.
def renderer(recipe, blue, raise_ring=0.55):
    body, parts_ = recipe
    mesh, size = body[0], body[1]
    body_offset = body[2] if len(body) > 2 else None
    body_rotation = body[3] if len(body) > 3 else None
    side, dark, glow = (BLUE, BLUE_DARK, GLOW_BLUE) if blue else (ORANGE, ORANGE_DARK, GLOW_ORANGE)
    colours = {"dark": dark, "metal": METAL, "white": WHITE, "glow": glow}
    out = []
    for p in parts_:
        r = {"mesh": p["mesh"], "size": p["size"], "offset": p["offset"]}
        if p["segments"]:
            r["segments"] = p["segments"]
        if any(p["rotation"]):
            r["rotation"] = p["rotation"]
        if p["role"] == "body":
            r["tinted"] = True
        else:
            r["color"] = colours[p["role"]]
        if p["minLevel"]:
            r["minLevel"] = p["minLevel"]
        out.append(r)
    c = {"type": "MeshRenderer", "mesh": mesh, "size": size, "color": side, "parts": out,
         "detailColor": WHITE}
    if body_offset:
        c["offset"] = body_offset
    if body_rotation:
        c["rotation"] = body_rotation
    if blue:
        # Raised to the body's top edge, where it shows from above as a white collar.
        c["detail"] = "ring"
        if raise_ring:
            c["detailOffset"] = [0, size[1] * raise_ring, 0]
    else:
        # On the body's top at the back (and to the left on buildings), clear of the parts in the middle.
        c["detail"] = "spike"
        building = raise_ring > 0.5
        c["detailOffset"] = [-size[0] * 0.3 if building else 0, 0 if building else size[1] * 0.6,
                             -size[2] * 0.3]
    return c


def rewrite(name, recipe, blue, raise_ring=0.55):
    path = os.path.join(DATA, "prefabs", name + ".json")
    if not os.path.exists(path):
        return None
    with open(path, encoding="utf-8") as f:
        d = json.load(f)
    comps = d["components"]
    for i, c in enumerate(comps):
        if c["type"] == "MeshRenderer":
            keep = {k: c[k] for k in ("sortingOrder", "unlit") if k in c}
            comps[i] = dict(renderer(recipe, blue, raise_ring), **keep)
            break
    with open(path, "w", encoding="utf-8") as f:
        f.write(json.dumps(d, indent=2, ensure_ascii=False) + "\n")
    return comps[i]


SIDE_RGB = {"blue": [0.184, 0.486, 0.965, 1], "orange": [0.949, 0.549, 0.157, 1]}


def write_prefab(d):
    with open(os.path.join(DATA, "prefabs", d["name"] + ".json"), "w", encoding="utf-8") as f:
        f.write(json.dumps(d, indent=2, ensure_ascii=False) + "\n")


def side_effects():
    """A death bursts in the dying unit's side colour; an arrival at a base spreads a wide flat ring of the
    arriving side's colour, so a lost life shows where it came in."""
    for side, rgb in SIDE_RGB.items():
        write_prefab({"name": "effect_burst_" + side, "components": [
            {"type": "MeshRenderer", "mesh": "diamond", "size": [0.45, 0.45, 0.45], "color": rgb, "unlit": True},
            {"type": "EffectPulse", "duration": 0.35, "startScale": 0.5, "endScale": 2.2}]})
        write_prefab({"name": "effect_arrival_" + side, "components": [
            {"type": "MeshRenderer", "mesh": "cylinder", "size": [1.2, 0.04, 1.2], "color": rgb, "unlit": True,
             "segments": 24},
            {"type": "EffectPulse", "duration": 0.4, "startScale": 0.3, "endScale": 2.0, "flat": True}]})


def shot_trails():
    """Every shot drags a short fading ribbon of its own colour, so its flight reads even where it is small."""
    for name, width in (("shoot_bullet", 0.08), ("shoot_shell", 0.12), ("shoot_frost", 0.1),
                        ("shoot_laser", 0.08)):
        path = os.path.join(DATA, "prefabs", name + ".json")
        with open(path, encoding="utf-8") as f:
            d = json.load(f)
        comps = [c for c in d["components"] if c["type"] != "TrailRenderer"]
        rgb = next(c["color"] for c in comps if c["type"] == "MeshRenderer")
        # A dark shell shows a pale smoke trail; bright shots a trail of their own colour.
        trail = [0.85, 0.85, 0.8] if sum(rgb[:3]) < 1.5 else rgb[:3]
        comps.append({"type": "TrailRenderer", "time": 0.15, "startWidth": width, "endWidth": 0,
                      "startColor": trail + [0.8], "endColor": trail + [0], "minVertexDistance": 0.1})
        d["components"] = comps
        write_prefab(d)


def set_creep_effects(name, side):
    path = os.path.join(DATA, "prefabs", name + ".json")
    with open(path, encoding="utf-8") as f:
        d = json.load(f)
    for c in d["components"]:
        if c["type"] == "UnitCreep":
            c["effectDestroyed"] = "prefab:effect_burst_" + side
            c["effectDestination"] = "prefab:effect_arrival_" + side
    with open(path, "w", encoding="utf-8") as f:
        f.write(json.dumps(d, indent=2, ensure_ascii=False) + "\n")


def sheet(buildings, creeps):
    """Buildings three kinds to a line, each as player levels 0-2 then enemy levels 0-2; then one line of
    creeps, player and enemy of each kind side by side (shown larger: they are small on the map)."""
    objects = [
        {"name": "Main Camera", "position": [0, 17.5, -9.0], "rotation": [64, 0, 0],
         "components": [{"type": "Camera", "isMain": True, "fieldOfView": 40, "backgroundColor": "#1c2433"}]},
        {"name": "Sun", "rotation": [55, -35, 0],
         "components": [{"type": "DirectionalLight", "intensity": 0.6, "ambient": 0.45}]},
        {"name": "Ground", "position": [0, -0.02, 0],
         "components": [{"type": "MeshRenderer", "mesh": "quad", "size": [60, 1, 40], "color": "#3e6b3a",
                         "sortingOrder": -8}]},
    ]
    dx, dz, gap = 1.25, 1.45, 0.6
    lines = (len(buildings) + 2) // 3 + 1

    def place(name, comp, x, line, level, scale=1.0):
        z = ((lines - 1) / 2 - line) * dz
        objects.append({"name": name, "position": [x, 0, z], "rotation": [0, 200, 0],
                        "scale": [scale, scale, scale],
                        "components": [dict(comp), {"type": "LookLevel", "level": level}]})

    width = 18 * dx + 2 * gap
    for i, (kind, comps) in enumerate(buildings):
        line, third = divmod(i, 3)
        for side, comp in enumerate(comps):
            if comp is None:
                continue
            for level in range(3):
                col = third * 6 + side * 3 + level
                x = -width / 2 + dx / 2 + col * dx + third * gap
                place(f"{kind}_{'blue' if side == 0 else 'orange'}_{level}", comp, x, line, level)
    for k, (kind, comps) in enumerate(creeps):
        for side, comp in enumerate(comps):
            x = (k * 2 + side - 5.5) * width * 0.68 / 11
            place(f"{kind}_{'blue' if side == 0 else 'orange'}", comp, x, lines - 1, 0, 1.8)
    return {"objects": objects}


def main():
    rows, creeps = [], []
    for kind, blue, orange in BUILDINGS:
        rows.append((kind, [rewrite(blue, RECIPES[kind], True),
                            rewrite(orange, RECIPES[kind], False) if orange else None]))
    for kind, recipe in CREEPS.items():
        # On a creep the ring is a band round the middle of the body.
        creeps.append(("creep_" + kind, [rewrite("creep_blue_" + kind, recipe, True, 0.0),
                                       rewrite("creep_orange_" + kind, recipe, False, 0.0)]))
    side_effects()
    shot_trails()
    for kind in CREEPS:
        for side in ("blue", "orange"):
            set_creep_effects("creep_" + side + "_" + kind, side)
    # One object to a line: the sheet repeats every recipe many times over.
    objects = sheet(rows, creeps)["objects"]
    with open(os.path.join(DATA, "scenes", "units_sheet.json"), "w", encoding="utf-8") as f:
        f.write('{"objects": [\n')
        f.write(",\n".join(json.dumps(o, ensure_ascii=False, separators=(",", ":")) for o in objects))
        f.write("\n]}\n")


if __name__ == "__main__":
    main()
