#!/usr/bin/env python3
"""Writes data/scenes/Menu.json, the scene the game opens with: the level buttons, continue, language and
quit over a quiet view of the battlefield's colours."""
import json
import os

import perk_screen_ui

PANEL, TEXT, TEXT2, BLUE, GREY = "#11151cd9", "#e8ecf2", "#9aa4b2", "#2f7cf6", "#3a4457"


def obj(name, components=None, children=None, **extra):
    o = {"name": name}
    o.update(extra)
    if components:
        o["components"] = components
    if children:
        o["children"] = children
    return o


def rect(amin, amax, pivot, pos, size):
    return {"type": "RectTransform", "anchorMin": amin, "anchorMax": amax, "pivot": pivot,
            "anchoredPosition": pos, "sizeDelta": size}


def label(name, anchor, pos, size, text="", font=18, align=4, color=TEXT, bold=False):
    comps = [rect(anchor, anchor, anchor, pos, size),
             {"type": "Text", "text": text, "fontSize": font, "alignment": align, "color": color, "bold": bold}]
    if "[en]" in text:
        comps.append({"type": "text_localization"})
    return obj(name, comps)


def button(name, anchor, pos, size, text="", color=GREY, font=20):
    comps = [{"type": "Text", "text": text, "fontSize": font, "alignment": 5, "color": "#ffffff", "bold": True}]
    if "[en]" in text:
        comps.append({"type": "text_localization"})
    return obj(name, [rect(anchor, anchor, anchor, pos, size), {"type": "Image", "sprite": "rounded", "color": color},
                      {"type": "Button", "highlightedColor": "#dfe8ff", "pressedColor": "#a8b8d8"}],
               children=[obj("Text", [rect([0, 0], [1, 1], [0.5, 0.5], [0, 0], [0, 0])] + comps)])


def scene():
    left = [0, 1]
    panel = obj("Panel", [rect([0, 0], [0, 1], [0, 0.5], [40, 0], [600, -80]),
                          {"type": "Image", "color": PANEL}], children=[
        label("Title", left, [32, -28], [536, 60], "ZORV", font=40, align=0, bold=True),
        label("Subtitle", left, [32, -86], [536, 30],
              "[ru]Башни дома, заводы у врага[/ru][en]Towers at home, factories on the enemy's map[/en]",
              font=18, align=0, color=TEXT2),
        label("LevelsCaption", left, [32, -136], [536, 28], "[ru]Уровни[/ru][en]Levels[/en]", font=22, align=0,
              bold=True),
        obj("Levels", [rect([0, 1], [0, 1], [0, 1], [32, -172], [536, 260])], children=[
            button("Level", [0, 1], [0, 0], [120, 52], "1", BLUE, font=22),
        ]),
        button("Continue", [0, 0], [32, 168], [536, 56], "", BLUE, font=22),
        button("Language", [0, 0], [32, 100], [262, 52], ""),
        button("Quit", [0, 0], [306, 100], [262, 52], "[ru]Выход[/ru][en]Quit[/en]"),
        label("Tooltip", [0, 0], [32, 24], [536, 64], "", font=16, align=0, color=TEXT2),
    ])
    preview = obj("Preview", [rect([1, 0.5], [1, 0.5], [1, 0.5], [-60, 0], [360, 200]),
                              {"type": "Image", "sprite": "rounded", "color": "#1d4fa8cc"}], children=[
        label("Text", [0.5, 0.5], [0, 0], [340, 80], "", font=40, align=5, bold=True),
    ])
    canvas = obj("Canvas_Menu", [{"type": "Canvas", "sortOrder": 0},
                                 rect([0, 0], [1, 1], [0.5, 0.5], [0, 0], [0, 0]), {"type": "Demo_Menu"}],
                 children=[panel, perk_screen_ui.menu_screen(), preview])
    # The menu's perk manager sells only: its purchases change nothing in a level. The points are the
    # scene's own, since nothing carries research over from a level yet.
    perks = obj("PerkManager", [{"type": "PerkManager", "inGameScene": False, "rsc": 3}])
    ground = [
        obj("Ground", [{"type": "MeshRenderer", "mesh": "quad", "color": "#3e6b3a", "size": [60, 1, 40],
                        "sortingOrder": -10}], position=[0, 0, 0]),
        obj("Road", [{"type": "MeshRenderer", "mesh": "quad", "color": "#8c7b5e", "size": [60, 1, 2],
                      "sortingOrder": -9}], position=[0, 0.01, 0]),
    ]
    camera = obj("Main Camera", [{"type": "Camera", "isMain": True, "fieldOfView": 45,
                                  "backgroundColor": "#1c2433"}], position=[6, 14, -14], rotation=[50, 0, 0])
    return {"objects": ground + [camera, perks, canvas]}


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out = os.path.join(here, "..", "data", "scenes", "Menu.json")
    with open(out, "w", encoding="utf-8") as f:
        json.dump(scene(), f, ensure_ascii=False, indent=1)
        f.write("\n")


if __name__ == "__main__":
    main()
