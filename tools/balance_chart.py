#!/usr/bin/env python3
"""Draws the balance chart (win rate and match length per level) as a PNG with nothing but zlib and
struct: a pixel buffer, rectangles, lines and a 3x5 pixel font."""
import struct
import zlib

W, H = 960, 440
BG = (24, 28, 36)
AXIS = (150, 156, 170)
GRID = (48, 54, 66)
BOT = (59, 123, 232)
CHEAP = (150, 150, 150)
NONE = (224, 122, 31)
TEXT = (230, 232, 238)
BAND = (40, 70, 50)

FONT = {
    "0": "111101101101111", "1": "010110010010111", "2": "111001111100111", "3": "111001111001111",
    "4": "101101111001001", "5": "111100111001111", "6": "111100111101111", "7": "111001001001001",
    "8": "111101111101111", "9": "111101111001111", "%": "101001010100101", " ": "000000000000000",
    "A": "010101111101101", "B": "110101110101110", "C": "111100100100111", "D": "110101101101110",
    "E": "111100110100111", "G": "111100101101111", "H": "101101111101101", "I": "111010010010111",
    "L": "100100100100111", "M": "101111111101101", "N": "110101101101101", "O": "111101101101111",
    "P": "111101111100100", "R": "110101110101101", "S": "111100111001111", "T": "111010010010010",
    "U": "101101101101111", "V": "101101101101010", "W": "101101111111101", "Y": "101101010010010",
    "(": "010100100100010", ")": "010001001001010", "-": "000000111000000", ".": "000000000000010",
    "/": "001001010100100", ":": "000010000010000", "F": "111100110100100", "K": "101101110101101",
}


class Canvas:
    def __init__(self, w, h, bg):
        self.w, self.h = w, h
        self.px = bytearray(bytes(bg) * (w * h))

    def put(self, x, y, c):
        if 0 <= x < self.w and 0 <= y < self.h:
            i = 3 * (y * self.w + x)
            self.px[i:i + 3] = bytes(c)

    def rect(self, x0, y0, x1, y1, c):
        for y in range(max(0, int(y0)), min(self.h, int(y1))):
            for x in range(max(0, int(x0)), min(self.w, int(x1))):
                self.put(x, y, c)

    def line(self, x0, y0, x1, y1, c, t=1):
        n = int(max(abs(x1 - x0), abs(y1 - y0))) + 1
        for k in range(n + 1):
            x = x0 + (x1 - x0) * k / n
            y = y0 + (y1 - y0) * k / n
            self.rect(x - t // 2, y - t // 2, x - t // 2 + t, y - t // 2 + t, c)

    def text(self, x, y, s, c, scale=2):
        for ch in s.upper():
            glyph = FONT.get(ch, FONT[" "])
            for k, bit in enumerate(glyph):
                if bit == "1":
                    gx, gy = k % 3, k // 3
                    self.rect(x + gx * scale, y + gy * scale, x + (gx + 1) * scale, y + (gy + 1) * scale, c)
            x += 4 * scale

    def png(self):
        raw = b"".join(b"\x00" + bytes(self.px[3 * y * self.w:3 * (y + 1) * self.w]) for y in range(self.h))

        def chunk(tag, data):
            return struct.pack(">I", len(data)) + tag + data + struct.pack(">I", zlib.crc32(tag + data))

        return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", self.w, self.h, 8, 2, 0, 0, 0)) +
                chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def panel(cv, x0, y0, x1, y1, levels, title, ymax, yticks, fmt):
    cv.text(x0, y0 - 26, title, TEXT)
    for v in yticks:
        y = y1 - (y1 - y0) * v / ymax
        cv.line(x0, y, x1, y, GRID)
        cv.text(x0 - 44, y - 5, fmt(v), AXIS)
    cv.line(x0, y0, x0, y1, AXIS)
    cv.line(x0, y1, x1, y1, AXIS)
    step = (x1 - x0) / len(levels)
    for i, lv in enumerate(levels):
        label = str(lv)
        cv.text(x0 + step * (i + 0.5) - 4 * len(label), y1 + 8, label, AXIS)
    cv.text((x0 + x1) // 2 - 20, y1 + 26, "LEVEL", AXIS)
    return step


def write_chart(path, rows):
    cv = Canvas(W, H, BG)
    levels = [r["level"] for r in rows]
    # Win rate: the bot's bars (and the cheap bot's beside them), the do-nothing player's as a dot.
    x0, y0, x1, y1 = 70, 60, 450, 370
    # The band the levels are tuned into.
    cv.rect(x0 + 1, y1 - (y1 - y0) * 0.95, x1, y1 - (y1 - y0) * 0.30, BAND)
    step = panel(cv, x0, y0, x1, y1, levels, "WIN RATE", 1.0, [0, 0.25, 0.5, 0.75, 1.0],
                 lambda v: f"{int(v * 100)}%")
    cheap = any("cheap" in r for r in rows)
    for i, r in enumerate(rows):
        cx = x0 + step * i
        bw = step * (0.38 if cheap else 0.6)
        left = cx + step * 0.5 - (bw if cheap else bw / 2)
        h = (y1 - y0) * r["bot"]["win_rate"]
        cv.rect(left, y1 - h, left + bw, y1, BOT)
        if cheap:
            h = (y1 - y0) * r["cheap"]["win_rate"]
            cv.rect(left + bw, y1 - h, left + 2 * bw, y1, CHEAP)
        ny = y1 - (y1 - y0) * r["none"]["win_rate"]
        cv.rect(cx + step * 0.5 - 4, ny - 4, cx + step * 0.5 + 4, ny + 4, NONE)
    # Match length: mean with its spread, the bot's games.
    mx = max(12.0, max(r["bot"]["minutes_mean"] + r["bot"]["minutes_sd"] for r in rows))
    mx = float(int(mx / 3 + 1) * 3)
    X0, X1 = 560, 930
    cv.rect(X0 + 1, y1 - (y1 - y0) * 12 / mx, X1, y1 - (y1 - y0) * 3 / mx, BAND)
    step = panel(cv, X0, y0, X1, y1, levels, "MINUTES PER MATCH", mx, [v for v in range(0, int(mx) + 1, 3)],
                 lambda v: f"{int(v)}")
    prev = None
    for i, r in enumerate(rows):
        cx = X0 + step * (i + 0.5)
        m, sd = r["bot"]["minutes_mean"], r["bot"]["minutes_sd"]
        y = y1 - (y1 - y0) * m / mx
        cv.line(cx, y1 - (y1 - y0) * max(0.0, m - sd) / mx, cx, y1 - (y1 - y0) * min(mx, m + sd) / mx, AXIS)
        if prev:
            cv.line(prev[0], prev[1], cx, y, BOT, 2)
        cv.rect(cx - 4, y - 4, cx + 4, y + 4, BOT)
        prev = (cx, y)
    # Legend.
    lx, ly = 70, 412
    for colour, name in [(BOT, "BOT"), (CHEAP, "CHEAPEST CARD BOT") if cheap else (None, None),
                         (NONE, "DOING NOTHING"), (BAND, "TARGET")]:
        if not colour:
            continue
        cv.rect(lx, ly, lx + 14, ly + 14, colour)
        cv.text(lx + 20, ly + 2, name, TEXT)
        lx += 40 + 8 * len(name)
    with open(path, "wb") as f:
        f.write(cv.png())
