"""The research screen's widgets, shared by the level scene (a dialog over the game) and the menu scene
(a page that is always shown). The component lays the items out itself in the "Items" area: as many
columns and rows as fit, and pages when the perks are more."""

PANEL, CARD, BORDER, TEXT, TEXT2 = "#141a24", "#1f2736", "#2a3140", "#e8ecf2", "#9aa4b2"
BLUE, GREY, GOLD, VIOLET, RED = "#2f7cf6", "#3a4457", "#f2c94c", "#9b6bf2", "#ff8a80"

ITEM_W, ITEM_H = 300, 72


def _obj(name, components=None, children=None, active=True):
    o = {"name": name}
    if not active:
        o["active"] = False
    if components:
        o["components"] = components
    if children:
        o["children"] = children
    return o


def _rect(amin, amax, pivot, pos, size):
    return {"type": "RectTransform", "anchorMin": list(amin), "anchorMax": list(amax), "pivot": list(pivot),
            "anchoredPosition": list(pos), "sizeDelta": list(size)}


def _tl(pos, size):
    """Placed from the panel's top left corner."""
    return _rect((0, 1), (0, 1), (0, 1), pos, size)


def _bl(pos, size):
    return _rect((0, 0), (0, 0), (0, 0), pos, size)


def _label(name, rect, text="", font=18, align=0, color=TEXT, bold=False, wrap=False):
    comps = [rect, {"type": "Text", "text": text, "fontSize": font, "alignment": align, "color": color,
                    "bold": bold, "wordWrap": wrap}]
    if "[en]" in text:
        comps.append({"type": "text_localization"})
    return _obj(name, comps)


def _image(name, rect, color, sprite="", raycast=False):
    img = {"type": "Image", "color": color, "raycastTarget": raycast}
    if sprite:
        img["sprite"] = sprite
    return _obj(name, [rect, img])


def _button(name, rect, text, color=GREY, font=18, active=True):
    return _obj(name, [rect, {"type": "Image", "sprite": "rounded", "color": color},
                       {"type": "Button", "highlightedColor": "#dfe8ff", "pressedColor": "#a8b8d8",
                        "disabledColor": "#c8c8c880"}],
                children=[_label("Text", _rect((0, 0), (1, 1), (0.5, 0.5), (0, 0), (0, 0)), text, font, 5,
                                 "#ffffff", True)], active=active)


def _icon(size):
    centre = _rect((0, 0.5), (0, 0.5), (0.5, 0.5), (10 + size / 2, 0), (size, size))
    part = lambda n: _image(n, _rect((0.5, 0.5), (0.5, 0.5), (0.5, 0.5), (0, 0), (16, 16)), "#ffffff")
    glyph = _label("Glyph", _rect((1, 0), (1, 0), (1, 0), (4, -4), (20, 20)), "", 14, 5, "#ffffff", True)
    return _obj("Icon", [centre], children=[
        _image("Back", _rect((0, 0), (1, 1), (0.5, 0.5), (0, 0), (0, 0)), "#5a6578", "circle"),
        part("A"), part("B"), part("C"), glyph])


def _item(name_font, sub_font):
    """One perk: its picture, its name and a line with the price, "researched" or why it is locked. The
    green "Highlight" marks a bought perk."""
    left = 66
    return _obj("Item", [_rect((0, 1), (0, 1), (0, 1), (0, 0), (ITEM_W, ITEM_H)),
                         {"type": "Image", "sprite": "rounded", "color": CARD, "raycastTarget": True},
                         {"type": "Button", "highlightedColor": "#c8d8ff", "pressedColor": "#8fa3c8",
                          "disabledColor": "#9098a8c0"}, {"type": "CanvasGroup"}], children=[
        _image("Highlight", _rect((0, 0), (1, 1), (0.5, 0.5), (0, 0), (0, 0)), "#2f6b44", "rounded"),
        _icon(48),
        _label("Text", _rect((0, 1), (1, 1), (0, 1), (left, -6), (-left - 8, 26)), "", name_font, 4, TEXT, True),
        _label("Sub", _rect((0, 0), (1, 1), (0, 1), (left, -32), (-left - 8, -36)), "", sub_font, 0, TEXT2,
               wrap=True),
    ])


def _items_area(pos, cols, rows, name_font, sub_font):
    size = (cols * ITEM_W + (cols - 1) * 8, rows * ITEM_H + (rows - 1) * 8)
    select = _image("Select", _tl((0, 0), (ITEM_W + 8, ITEM_H + 8)), GOLD, "rounded")
    return _obj("Items", [_tl(pos, size)], children=[select, _item(name_font, sub_font)]), size


def _cost(rect):
    flask = _image("Image", _rect((0, 0.5), (0, 0.5), (0.5, 0.5), (16, -3), (22, 22)), VIOLET, "circle")
    flask["children"] = [_image("Neck", _rect((0.5, 0.5), (0.5, 0.5), (0.5, 0.5), (0, 12), (8, 10)), VIOLET)]
    return _obj("Cost", [rect], children=[
        flask, _label("Text", _rect((0, 0), (1, 1), (0, 0.5), (36, 0), (-36, 0)), "", 24, 4, GOLD, True)])


def level_screen():
    """The dialog over a level: the perks on the left, the selected one on the right."""
    w, h = 1040, 640
    items, (iw, ih) = _items_area((24, -96), 2, 6, 16, 14)
    dx = 24 + iw + 24
    dw = w - dx - 24
    panel = _obj("Panel", [_rect((0.5, 0.5), (0.5, 0.5), (0.5, 0.5), (0, 0), (w, h)),
                           {"type": "Image", "color": PANEL, "raycastTarget": True}],
                 children=[
        _label("Title", _tl((24, -16), (500, 40)), "[ru]Исследования[/ru][en]Research[/en]", 28, 4, TEXT, True),
        _label("Points", _tl((dx, -18), (dw, 30)), "", 20, 4, GOLD, True),
        _label("Count", _tl((24, -60), (500, 26)), "", 16, 4, TEXT2),
        items,
        _button("Prev", _bl((24, 20), (120, 48)), "<", GREY, 24),
        _label("Page", _bl((152, 20), (iw - 256, 48)), "", 18, 4, TEXT2),
        _button("Next", _bl((24 + iw - 120, 20), (120, 48)), ">", GREY, 24),
        _label("Name", _tl((dx, -100), (dw, 34)), "", 22, 4, TEXT, True),
        _label("Desp", _tl((dx, -144), (dw, 160)), "", 17, 0, TEXT, wrap=True),
        _label("Unavailable", _tl((dx, -312), (dw, 80)), "", 16, 0, RED, wrap=True),
        _cost(_tl((dx, -400), (dw, 40))),
        _button("Purchase", _bl((dx, 84), (dw, 56)), "[ru]Изучить[/ru][en]Research[/en]", BLUE, 22),
        _button("Close", _bl((dx, 20), (dw, 52)), "[ru]Закрыть[/ru][en]Close[/en]", GREY, 20),
    ])
    return _obj("PerkScreen", [_rect((0, 0), (1, 1), (0.5, 0.5), (0, 0), (0, 0)),
                               {"type": "Image", "color": "#000000a0", "raycastTarget": True},
                               {"type": "CanvasGroup"}, {"type": "UIPerkScreen"}], children=[panel])


def menu_screen():
    """The menu's research page at the right of the level list; the selected perk under the grid."""
    w, h = 640, 688
    items, (iw, ih) = _items_area((16, -92), 2, 4, 16, 14)
    y = -92 - ih - 8
    panel = _obj("Panel", [_rect((0, 0), (1, 1), (0.5, 0.5), (0, 0), (0, 0)),
                           {"type": "Image", "color": PANEL, "raycastTarget": True}],
                 children=[
        _label("Title", _tl((16, -12), (300, 40)), "[ru]Исследования[/ru][en]Research[/en]", 28, 4, TEXT, True),
        _label("Points", _tl((324, -16), (300, 30)), "", 19, 4, GOLD, True),
        _label("Count", _tl((16, -54), (400, 26)), "", 16, 4, TEXT2),
        items,
        _button("Prev", _tl((16, y), (96, 48)), "<", GREY, 24),
        _label("Page", _tl((120, y), (iw - 208, 48)), "", 18, 4, TEXT2),
        _button("Next", _tl((16 + iw - 96, y), (96, 48)), ">", GREY, 24),
        _label("Name", _tl((16, y - 60), (w - 32, 32)), "", 22, 4, TEXT, True),
        _label("Desp", _tl((16, y - 96), (w - 220, 110)), "", 17, 0, TEXT, wrap=True),
        _label("Unavailable", _tl((16, y - 208), (w - 220, 48)), "", 16, 0, RED, wrap=True),
        _cost(_tl((w - 196, y - 96), (180, 40))),
        _button("Purchase", _tl((w - 196, y - 144), (180, 56)), "[ru]Изучить[/ru][en]Research[/en]", BLUE, 22),
        _button("Close", _tl((w - 196, y - 208), (180, 48)), "[ru]Закрыть[/ru][en]Close[/en]", GREY, 20),
    ])
    return _obj("PerkScreen", [_rect((1, 0.5), (1, 0.5), (1, 0.5), (-40, 0), (w, h)),
                               {"type": "CanvasGroup"}, {"type": "UIPerkScreen"}], children=[panel])
