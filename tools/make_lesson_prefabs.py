#!/usr/bin/env python3
"""Writes data/prefabs/Lessons.json (the lesson panels of levels 1, 2, 3 and 5) and
data/prefabs/LessonMarker.json (the drag lessons' target marker). The game adds both to the level scene at
start-up; run this after changing a panel and commit the prefabs.

Every panel is a full-screen layer (its CanvasGroup fades it) holding a text box "Panel" near the top
centre, under the HUD's top row, with "tutor_txt" and the buttons "Next" / "Skip", and a highlight
"frame" of four bars that the code places round what the lesson points at. The pictures are drawn from
the UI's own shapes.
"""
import json
import os

PANEL = "#11151CD9"
BORDER = "#2A3140"
TEXT = "#E8ECF2"
TEXT2 = "#9AA4B2"
BLUE = "#2F7CF6"
BLUE_DARK = "#1D4FA8"
GOLD = "#F2C94C"
VALID = "#45C46A"
WARN = "#F5A524"
LIFE = "#E5484D"
SKIN = "#E8B48A"


def obj(name, components=None, children=None, active=True, pos=None):
    o = {"name": name}
    if pos is not None:
        o["position"] = pos
    if not active:
        o["active"] = False
    if components:
        o["components"] = components
    if children:
        o["children"] = children
    return o


def rect(amin, amax, pivot, pos, size):
    return {"type": "RectTransform", "anchorMin": list(amin), "anchorMax": list(amax), "pivot": list(pivot),
            "anchoredPosition": list(pos), "sizeDelta": list(size)}


def at(pos, size, anchor=(0.5, 0.5)):
    return rect(anchor, anchor, anchor, pos, size)


def fill(inset=0):
    return rect((0, 0), (1, 1), (0.5, 0.5), (0, 0), (-inset, -inset))


def image(name, r, color, sprite="", children=None, active=True):
    img = {"type": "Image", "color": color, "raycastTarget": False}
    if sprite:
        img["sprite"] = sprite
    return obj(name, [r, img], children, active)


def label(name, r, text, size=18, align=4, color=TEXT, bold=False, wrap=True, active=True):
    return obj(name, [r, {"type": "Text", "text": text, "fontSize": size, "alignment": align, "color": color,
                          "bold": bold, "wordWrap": wrap}, {"type": "text_localization"}], active=active)


def button(name, r, text, color):
    return obj(name, [r, {"type": "Image", "sprite": "rounded", "color": color},
                      {"type": "Button", "highlightedColor": "#dfe8ff", "pressedColor": "#a8b8d8"}],
               [label("Text", fill(), text, size=18, align=5, color="#ffffff", bold=True, wrap=False)])


def frame(thick=4, color=WARN):
    """Four bars round the rectangle of the frame, which the code sizes and places."""
    bars = [("Top", (0, 1), (1, 1), (0.5, 1), (0, 0), (0, thick)),
            ("Bottom", (0, 0), (1, 0), (0.5, 0), (0, 0), (0, thick)),
            ("Left", (0, 0), (0, 1), (0, 0.5), (0, 0), (thick, 0)),
            ("Right", (1, 0), (1, 1), (1, 0.5), (0, 0), (thick, 0))]
    return obj("frame", [at((0, 0), (100, 100), (0, 0))],
               [image(n, rect(a, b, p, q, s), color) for n, a, b, p, q, s in bars], active=False)


def heart(name, pos, size, color=LIFE):
    lobe = size * 0.56
    return image(name, at(pos, (size, size)), color, "diamond", [
        image("LobeL", at((-size * 0.22, size * 0.2), (lobe, lobe)), color, "circle"),
        image("LobeR", at((size * 0.22, size * 0.2), (lobe, lobe)), color, "circle")])


def base_picture(name="screen"):
    """The player's base: a blue block with a mast and its ring mark, and three hearts under it."""
    return image(name, at((-250, -10), (130, 150), (0.5, 0.5)), "#1b2130", "rounded", [
        image("Ground", at((0, -12), (110, 16)), "#3E6B3A", "rounded"),
        image("Block", at((0, 18), (62, 44)), BLUE, "rounded"),
        image("Mast", at((0, 50), (10, 28)), BLUE_DARK),
        image("Ring", at((0, 68), (22, 22)), "#ffffff", "circle",
              [image("Hole", at((0, 0), (12, 12)), "#1b2130", "circle")]),
        heart("Heart1", (-30, -46), 22), heart("Heart2", (0, -46), 22), heart("Heart3", (30, -46), 22),
    ])


def card_shape(name, pos, color, glyph_color, size=(26, 40)):
    w, h = size
    return image(name, at(pos, size), color, "rounded", [
        image("Glyph", at((0, 3), (w * 0.5, w * 0.5)), glyph_color, "circle"),
        image("Cost", at((0, -h * 0.36), (w * 0.7, 6)), GOLD)])


def demo_parts(factory):
    """The drag demonstration: a phone with the map and the hand's cards, the hand taking one card over
    to the map (the marker), and the step captions; the still picture shows card, arrow and result."""
    side = (-1 if factory else 1)
    card_x = 26 * side
    parts = [
        image("phone", at((-250, -2), (96, 140)), "#3a4457", "rounded", [
            image("screen_bg", at((0, 0), (84, 120)), "#3E6B3A", "rounded"),
            image("road", at((0, 10), (84, 12)), "#8C7B5E"),
        ]),
        image("hands_bg", at((-250, -56), (84, 44)), "#11151Cc0"),
        card_shape("card", (-250 + card_x, -56), "#24304a", BLUE),
        image("hider", at((-250, 40), (84, 36)), "#00000040"),
        image("hider_rt", at((-214, -56), (12, 44)), "#11151C"),
        image("hider_lt", at((-286, -56), (12, 44)), "#11151C"),
        image("highlight", at((-250 + card_x, -56), (32, 46)), "#F5A52480"),
        image("tower", at((-250, 12), (22, 22)), BLUE, "rounded",
              [image("Barrel", at((0, 12), (6, 14)), BLUE_DARK)]),
        image("left_hand", at((-250 + card_x + 12, -80), (26, 26)), SKIN, "circle",
              [image("Finger", at((-8, 14), (8, 22)), SKIN, "rounded")]),
        label("step", at((-250, 80), (150, 20)), "[ru]Как строить[/ru][en]How to build[/en]", size=14,
              align=4, color=TEXT2, bold=True),
    ]
    captions = [
        "[ru]1. Нажмите на карточку[/ru][en]1. Press a card[/en]",
        "[ru]2. Держите её[/ru][en]2. Hold it[/en]",
        "[ru]3. Тяните на поле[/ru][en]3. Drag it onto the grid[/en]",
        "[ru]4. Отпустите: готово[/ru][en]4. Let go: it is built[/en]",
    ]
    for i, c in enumerate(captions):
        parts.append(label("s%d" % (i + 1), at((-250, -92), (170, 20)), c, size=13, align=4, color=GOLD,
                           bold=True, active=False))
    parts.append(image("picture", at((-250, -6), (140, 150)), "#1b2130", "rounded", [
        card_shape("Card", (-38, -20), "#24304a", BLUE, (34, 52)),
        image("Arrow", at((0, 0), (30, 6)), VALID),
        image("Head", at((16, 0), (14, 14)), VALID, "diamond"),
        image("Marker", at((40, -8), (34, 34)), VALID + "a0", "diamond"),
        image("Built", at((40, 10), (24, 24)), BLUE, "rounded"),
    ], active=False))
    return parts


def panel(kind, text, buttons, picture=None, box_h=220, extra=None):
    box_w = 680
    text_left = 170 if picture else 24
    kids = []
    if picture:
        kids += picture
    kids.append(label("tutor_txt", rect((0, 0), (1, 1), (0, 1), (text_left - 340 + 0, -16),
                                        (-text_left - 24, -88)), text, size=18))
    # Text box: from its left edge (after the picture) to the right, above the buttons.
    kids[-1]["components"][0] = rect((0, 0), (1, 1), (0.5, 0.5), ((text_left - 24) / 2, 22),
                                     (-(text_left + 24), -76))
    x = -16
    for name, caption, color in buttons:
        if name == "Skip":
            kids.append(button(name, rect((0, 0), (0, 0), (0, 0), (16 + (text_left - 24 if picture else 0), 14),
                                          (236, 48)), caption, color))
        else:
            kids.append(button(name, rect((1, 0), (1, 0), (1, 0), (x, 14), (200, 48)), caption, color))
    box = obj("Panel", [rect((0.5, 1), (0.5, 1), (0.5, 1), (0, -72), (box_w, box_h)),
                        {"type": "Image", "sprite": "rounded", "color": BORDER, "raycastTarget": True}],
              [image("Fill", fill(2), PANEL, "rounded")] + kids)
    # The layer takes no presses itself: the frozen game stays visible round the box.
    layer = obj(kind, [fill(), {"type": "CanvasGroup", "alpha": 0, "interactable": False,
                                "blocksRaycasts": False}, {"type": kind}], [box, frame()] + (extra or []))
    return layer


NEXT = ("Next", "[ru]Далее[/ru][en]Next[/en]", BLUE)
GOT_IT = ("Next", "[ru]Понятно[/ru][en]Got it[/en]", BLUE)
SKIP = ("Skip", "[ru]Пропустить обучение[/ru][en]Skip the tutorial[/en]", "#3a4457")


def lessons():
    panels = [
        panel("tutorial_1",
              "[ru]Это наша база. Враг посылает к ней свои машины по дорогам; каждая дошедшая до базы "
              "отнимает у неё сердца. Защитим её![/ru]"
              "[en]This is our base. The enemy sends its units along the roads to it; each one that gets "
              "there takes hearts from it. Let's defend it![/en]",
              [NEXT, SKIP], [base_picture()]),
        panel("tutorial_2",
              "[ru]Башни строятся карточками из правой руки внизу справа. <color=#00ff00ff>ПЕРЕТАЩИТЕ</color> "
              "мигающую карточку на поле рядом с дорогой.[/ru]"
              "[en]Towers are built from the cards of the right hand, bottom right. "
              "<color=#00ff00ff>DRAG</color> the breathing card onto the grid beside the road.[/en]",
              [SKIP], demo_parts(False)),
        panel("tutorial2_2",
              "[ru]Постройка стоит денег: они прибывают каждую секунду и за каждого уничтоженного врага. "
              "Карточки, на которые денег не хватает, затемнены; сыгранная уходит в сброс, а в руку "
              "приходит новая.[/ru]"
              "[en]Building costs money: it comes in every second and for every enemy destroyed. Cards you "
              "cannot afford yet are dimmed; a played card goes to the discard pile and a new one is "
              "dealt.[/en]",
              [GOT_IT]),
        panel("tutorial2_5",
              "[ru]Враг тоже строит, а его база на другой карте. Нажмите кнопку переключения экрана справа "
              "вверху, чтобы перейти туда.[/ru]"
              "[en]The enemy builds too, and its base is on the other map. Press the screen-switch button "
              "at the top right to go there.[/en]",
              [SKIP]),
        panel("tutorial_3",
              "[ru]Здесь строятся наши заводы: их машины идут на базу врага. <color=#00ff00ff>ПЕРЕТАЩИТЕ</color> "
              "карточку завода из левой руки на зелёный маркер.[/ru]"
              "[en]Our factories are built here: their units march on the enemy's base. "
              "<color=#00ff00ff>DRAG</color> a factory card from the left hand onto the green marker.[/en]",
              [SKIP], demo_parts(True)),
        panel("tutorial_4",
              "[ru]Отлично! Теперь вы знаете всё, чтобы победить. Кнопка помощи снова покажет, как "
              "играть.[/ru]"
              "[en]Well done! You know all you need to win. The help button shows how to play again.[/en]",
              [GOT_IT]),
        panel("tutorial_upgrade",
              "[ru]Базу и башни можно улучшать. Нажмите на свою базу, затем коротко коснитесь кнопки "
              "улучшения: у улучшенной базы в каждой руке больше карточек.[/ru]"
              "[en]Your base and towers can be upgraded. Tap your base, then give its upgrade button a short "
              "tap: an upgraded base holds more cards in each hand.[/en]",
              [], box_h=150),
        panel("tutorial_again",
              "[ru]Напоминание: башни стройте вдоль дорог на своей карте, заводы — на карте врага, и "
              "улучшайте базу.[/ru]"
              "[en]A reminder: build towers along the roads of your map, factories on the enemy's map, and "
              "upgrade your base.[/en]",
              [GOT_IT], [base_picture()]),
    ]
    return obj("Lessons", [{"type": "Canvas", "sortOrder": 20, "matchWidthOrHeight": 0.5}, fill(),
                           {"type": "LessonClock"}], panels)


def marker():
    """A green turning diamond on the cell the tower lesson drops its card on."""
    return obj("LessonMarker", [
        {"type": "MeshRenderer", "mesh": "quad", "color": VALID + "c0", "size": [0.9, 1, 0.9],
         "sortingOrder": -5},
        {"type": "select2"}], pos=[-1, 0.06, 2])


def main():
    root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "data", "prefabs")
    for name, o in (("Lessons", lessons()), ("LessonMarker", marker())):
        with open(os.path.join(root, name + ".json"), "w", encoding="utf-8") as f:
            json.dump(o, f, ensure_ascii=False, indent=1)
            f.write("\n")


if __name__ == "__main__":
    main()
