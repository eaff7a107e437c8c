#!/usr/bin/env python3
"""Draws the program's bitmaps and icons and writes them as resource scripts.

The pictures are pixel art built from a few primitives (rectangles, lines,
discs, glyphs of a tiny font) on character grids; each character names a
colour of the shared palette. The output is committed:

    resources/pictures.cxr   palette PIX, icons I1-I9, IA, IB, II, TM, bitmaps B1-B8
    setup/pictures.cxr       the installer's LOGO bitmap and its program icon

usage: tools/art/draw.py [REPOSITORY_ROOT]
Render them with the resource-sheet tool to look at them.
"""
import os
import sys

PALETTE = [
    (".", None), ("k", 0x202830), ("w", 0xFFFFFF), ("g", 0xDCDFE4), ("G", 0xA4AAB4),
    ("d", 0x5A6270), ("b", 0x3372D6), ("B", 0x1E4A9A), ("l", 0xB4D0F4), ("r", 0xD8362E),
    ("R", 0x8E1E1A), ("n", 0x2E9E4E), ("N", 0x1C6634), ("o", 0xF0C86A), ("O", 0xC2943A),
    ("y", 0xFFE45C), ("c", 0xC99A62), ("C", 0x94683A), ("p", 0xFDF6E3), ("s", 0x8A94A4),
]


class Canvas:
    def __init__(self, w, h, bg="."):
        self.w, self.h = w, h
        self.px = [[bg] * w for _ in range(h)]

    def set(self, x, y, c):
        if 0 <= x < self.w and 0 <= y < self.h:
            self.px[y][x] = c

    def rect(self, x0, y0, x1, y1, fill=None, edge=None):
        for y in range(y0, y1 + 1):
            for x in range(x0, x1 + 1):
                on_edge = x in (x0, x1) or y in (y0, y1)
                if on_edge and edge:
                    self.set(x, y, edge)
                elif fill:
                    self.set(x, y, fill)

    def hline(self, x0, x1, y, c):
        for x in range(x0, x1 + 1):
            self.set(x, y, c)

    def vline(self, x, y0, y1, c):
        for y in range(y0, y1 + 1):
            self.set(x, y, c)

    def line(self, x0, y0, x1, y1, c):
        dx, dy = abs(x1 - x0), -abs(y1 - y0)
        sx, sy = (1 if x0 < x1 else -1), (1 if y0 < y1 else -1)
        err = dx + dy
        while True:
            self.set(x0, y0, c)
            if x0 == x1 and y0 == y1:
                return
            e2 = 2 * err
            if e2 >= dy:
                err += dy
                x0 += sx
            if e2 <= dx:
                err += dx
                y0 += sy

    def disc(self, cx, cy, r, fill, edge=None):
        """A disc of radius r around the centre (cx, cy), which may be a half pixel."""
        for y in range(self.h):
            for x in range(self.w):
                d2 = (x - cx) ** 2 + (y - cy) ** 2
                if d2 <= (r + 0.5) ** 2:
                    if edge and d2 > (r - 0.5) ** 2:
                        self.set(x, y, edge)
                    else:
                        self.set(x, y, fill)

    def fill_where(self, x0, y0, x1, y1, old, new):
        for y in range(y0, y1 + 1):
            for x in range(x0, x1 + 1):
                if 0 <= x < self.w and 0 <= y < self.h and self.px[y][x] == old:
                    self.px[y][x] = new

    def glyphs(self, x, y, text, font, c, scale=1, spacing=1):
        for ch in text:
            rows = font[ch]
            for gy, row in enumerate(rows):
                for gx, bit in enumerate(row):
                    if bit == "#":
                        for sy in range(scale):
                            for sx in range(scale):
                                self.set(x + gx * scale + sx, y + gy * scale + sy, c)
            x += int((len(rows[0]) + spacing) * scale)
        return x

    def rows(self):
        return ["".join(r) for r in self.px]


# A 5x7 font for the logo and a 3x5 font for small labels.
FONT5 = {
    "C": [".###.", "#...#", "#....", "#....", "#....", "#...#", ".###."],
    "a": [".....", ".....", ".###.", "....#", ".####", "#...#", ".####"],
    "r": [".....", ".....", "#.##.", "##..#", "#....", "#....", "#...."],
    "d": ["....#", "....#", ".##.#", "#..##", "#...#", "#...#", ".####"],
    "i": ["..#..", ".....", ".##..", "..#..", "..#..", "..#..", ".###."],
    "n": [".....", ".....", "#.##.", "##..#", "#...#", "#...#", "#...#"],
    "e": [".....", ".....", ".###.", "#...#", "#####", "#....", ".###."],
    "x": [".....", ".....", "#...#", ".#.#.", "..#..", ".#.#.", "#...#"],
}
FONT3 = {
    "T": ["###", ".#.", ".#.", ".#.", ".#."], "I": ["###", ".#.", ".#.", ".#.", "###"],
    "M": ["#.#", "###", "###", "#.#", "#.#"], "E": ["###", "#..", "##.", "#..", "###"],
    "A": [".#.", "#.#", "###", "#.#", "#.#"], "N": ["#.#", "###", "###", "###", "#.#"],
    "D": ["##.", "#.#", "#.#", "#.#", "##."], "B": ["##.", "#.#", "##.", "#.#", "##."],
    "L": ["#..", "#..", "#..", "#..", "###"], "G": [".##", "#..", "#.#", "#.#", ".##"],
    " ": ["...", "...", "...", "...", "..."],
    "S": [".##", "#..", ".#.", "..#", "##."],
}


# ---- Shared pieces -------------------------------------------------------

def sheet(c, x0, y0, x1, y1, fold=4, lines=True, paper="w"):
    """A sheet of paper with a folded top-right corner and ruled lines."""
    c.rect(x0, y0, x1, y1, paper, "k")
    for i in range(fold):
        c.hline(x1 - fold + 1 + i, x1, y0 + i, ".")
    for i in range(fold + 1):
        c.set(x1 - fold + i, y0 + i, "k")
    c.vline(x1 - fold, y0, y0 + fold, "k")
    c.hline(x1 - fold, x1, y0 + fold, "k")
    c.rect(x1 - fold + 1, y0 + 1, x1 - 1, y0 + fold - 1, "g")
    if lines:
        step = 3 if y1 - y0 > 14 else 2
        for y in range(y0 + fold + 3, y1 - 2, step):
            c.hline(x0 + 3, x1 - 3 if y > y0 + fold + 3 else x1 - fold - 2, y, "G")


def folder(c, x0, y0, x1, y1, tab=10):
    """A manila folder seen from the front, with its tab at the top left."""
    c.rect(x0, y0, x0 + tab, y0 + 3, "o", "k")
    c.rect(x0, y0 + 3, x1, y1, "o", "k")
    c.hline(x0 + 1, x0 + tab - 1, y0 + 3, "o")
    c.hline(x0 + 1, x1 - 1, y0 + 4, "p")
    c.hline(x0 + 1, x1 - 1, y1 - 1, "O")


def clock(c, cx, cy, r, rim="b"):
    c.disc(cx, cy, r, "w", "k")
    c.disc(cx, cy, r - 1, "w", rim)
    if r >= 6:
        c.disc(cx, cy, r - 2, "w", rim)
    ix, iy = int(cx + 0.5), int(cy + 0.5)
    if r >= 6:
        for dx, dy in ((0, -1), (1, 0), (0, 1), (-1, 0)):
            c.set(int(cx + dx * (r - 3) + 0.5), int(cy + dy * (r - 3) + 0.5), "d")
    hand = int(r - 3 if r >= 6 else r - 2)
    c.vline(ix, iy - hand, iy, "k")
    c.hline(ix, ix + int(r - 4 if r >= 6 else r - 3), iy, "k")
    c.set(ix, iy, "r" if r >= 6 else "k")


def pin(c, s, head, dark, mirror=False):
    """A push pin leaning to the lower left (lower right when mirrored); s = 32 or 16."""
    p = Canvas(s, s)
    if s == 32:
        p.line(5, 26, 13, 18, "s")
        p.line(6, 26, 14, 18, "s")
        p.line(4, 27, 5, 26, "d")
        p.disc(16.5, 15.5, 4, "g", "k")
        p.disc(21.5, 10.5, 7, head, "k")
        p.line(17, 8, 19, 6, "w")
        p.set(16, 9, "w")
        p.line(22, 17, 27, 12, dark)
        p.line(21, 17, 27, 11, dark)
    else:
        p.line(2, 13, 6, 9, "s")
        p.set(1, 14, "d")
        p.disc(8, 8, 2, "g", "k")
        p.disc(10.5, 5.5, 4, head, "k")
        p.set(8, 3, "w")
        p.set(9, 3, "w")
        p.line(11, 9, 14, 6, dark)
    for y in range(s):
        for x in range(s):
            v = p.px[y][s - 1 - x if mirror else x]
            if v != ".":
                c.set(x, y, v)


def dollar(c, x, y, col):
    """A 5x9 dollar sign with its top-left corner at (x, y)."""
    rows = ["..#..", ".####", "#.#..", "#.#..", ".###.", "..#.#", "..#.#", "####.", "..#.."]
    for dy, row in enumerate(rows):
        for dx, bit in enumerate(row):
            if bit == "#":
                c.set(x + dx, y + dy, col)


def check(c, pts, col, width=2):
    for (ax, ay), (bx, by) in zip(pts, pts[1:]):
        for w in range(width):
            c.line(ax, ay + w, bx, by + w, col)


# ---- Icons: 32x32 and 16x16 ---------------------------------------------

def i1(s):  # the program: a sheet and a clock
    c = Canvas(s, s)
    if s == 32:
        sheet(c, 4, 2, 22, 27, 5)
        clock(c, 21.5, 21.5, 8.3)
    else:
        sheet(c, 2, 1, 11, 14, 3)
        clock(c, 11, 11, 4.3)
    return c


def i2(s):  # billing drawers: a filing cabinet
    c = Canvas(s, s)
    if s == 32:
        c.rect(6, 2, 25, 29, "g", "k")
        c.vline(24, 3, 28, "G")
        for i in range(3):
            y0 = 4 + i * 8
            c.rect(8, y0, 22, y0 + 6, "w", "d")
            c.rect(13, y0 + 1, 17, y0 + 2, "p", "G")
            c.hline(13, 17, y0 + 4, "k")
            c.set(12, y0 + 4, "d")
            c.set(18, y0 + 4, "d")
        c.hline(7, 24, 29, "k")
        c.rect(7, 30, 9, 30, "k")
        c.rect(22, 30, 24, 30, "k")
    else:
        c.rect(3, 1, 12, 14, "g", "k")
        for i in range(3):
            y0 = 2 + i * 4
            c.rect(4, y0, 11, y0 + 3, "w", "d")
            c.hline(6, 9, y0 + 2, "k")
        c.hline(3, 12, 15, "k")
    return c


def i3(s):  # clients: an address book with tabs
    c = Canvas(s, s)
    if s == 32:
        for i, col in enumerate(("r", "y", "n", "l")):
            c.rect(22, 6 + i * 5, 26, 9 + i * 5, col, "k")
        c.rect(5, 2, 23, 29, "b", "k")
        c.rect(6, 3, 8, 28, "B")
        c.vline(9, 3, 28, "k")
        c.rect(12, 8, 20, 14, "w", "k")
        c.hline(14, 18, 10, "G")
        c.hline(14, 18, 12, "G")
        c.hline(10, 22, 27, "l")
        c.hline(10, 22, 28, "w")
    else:
        for i, col in enumerate(("r", "y", "n")):
            c.rect(11, 3 + i * 3, 13, 5 + i * 3, col, "k")
        c.rect(2, 1, 12, 14, "b", "k")
        c.vline(3, 2, 13, "B")
        c.vline(4, 2, 13, "k")
        c.rect(6, 4, 10, 7, "w", "k")
    return c


def i4(s):  # professionals: a rotary card file
    c = Canvas(s, s)
    if s == 32:
        c.rect(8, 26, 23, 29, "d", "k")
        for i, top in enumerate((3, 5, 7)):
            c.rect(9 + i, top, 22 - i, 21, "w", "k")
        c.rect(9, 8, 22, 21, "w", "k")
        c.rect(12, 6, 16, 8, "l", "k")
        c.hline(11, 20, 12, "G")
        c.hline(11, 18, 14, "G")
        c.hline(11, 19, 16, "G")
        c.hline(6, 25, 22, "k")
        c.hline(6, 25, 23, "s")
        c.hline(6, 25, 24, "k")
        for cx in (5, 26):
            c.disc(cx, 23, 4, "G", "k")
            c.disc(cx, 23, 1, "d")
        c.vline(12, 25, 26, "k")
        c.vline(19, 25, 26, "k")
    else:
        c.rect(4, 13, 11, 14, "d", "k")
        c.rect(4, 2, 11, 10, "w", "k")
        c.rect(5, 1, 10, 2, "w", "k")
        c.rect(6, 3, 8, 4, "l", "k")
        c.hline(5, 10, 6, "G")
        c.hline(5, 9, 8, "G")
        c.hline(2, 13, 11, "k")
        for cx in (2, 13):
            c.disc(cx, 11, 2, "G", "k")
        c.vline(6, 12, 12, "k")
        c.vline(9, 12, 12, "k")
    return c


def i5(s):  # activities and the pin board's first pin: a red push pin
    c = Canvas(s, s)
    pin(c, s, "r", "R")
    return c


def i9(s):  # the pin board's second pin: a blue push pin leaning the other way
    c = Canvas(s, s)
    pin(c, s, "b", "B", mirror=True)
    return c


def i6(s):  # a new work form: a sheet with a star
    c = Canvas(s, s)
    if s == 32:
        sheet(c, 5, 4, 23, 29, 5)
        c.disc(23, 8, 6, "y", "O")
        for (x, y) in [(23, 0), (23, 16), (15, 8), (31, 8), (17, 2), (29, 2), (17, 14), (29, 14)]:
            c.line(23, 8, x, y, "O")
        c.disc(23, 8, 4.5, "y")
    else:
        sheet(c, 2, 3, 11, 15, 3)
        c.disc(12, 4, 3, "y", "O")
        for (x, y) in [(12, 0), (12, 8), (8, 4), (15, 4)]:
            c.line(12, 4, x, y, "O")
        c.disc(12, 4, 2, "y")
    return c


def draw_pencil(c, tip, length, big):
    """A pencil lying from its tip (lower left) up to the right: a diagonal
    band of wood, paint and eraser with a dark edge below it."""
    tx, ty = tip
    for i in range(length):
        x, y = tx + i, ty - i
        if i == 0:
            c.set(x, y, "k")
            continue
        if i < (3 if big else 2):
            band = ["c", "c", "k"] if big else ["c", "k"]
        elif i >= length - (3 if big else 2):
            band = ["r", "r", "k"] if big else ["r", "k"]
        else:
            band = ["y", "O", "k"] if big else ["y", "k"]
        for k, col in enumerate(["k"] + band):
            c.set(x + k, y + k, col)


def i7(s):  # the work form window: a sheet with a pencil
    c = Canvas(s, s)
    if s == 32:
        sheet(c, 3, 2, 21, 28, 5)
        draw_pencil(c, (14, 24), 14, True)
    else:
        sheet(c, 1, 1, 10, 14, 3)
        draw_pencil(c, (7, 12), 7, False)
    return c


def i8(s):  # Work Forms drawer: a folder holding forms
    c = Canvas(s, s)
    if s == 32:
        sheet(c, 9, 3, 25, 20, 4, lines=True)
        sheet(c, 6, 6, 22, 22, 4, lines=True)
        folder(c, 3, 12, 28, 28, 9)
    else:
        sheet(c, 5, 1, 13, 10, 2, lines=False)
        sheet(c, 3, 3, 11, 11, 2, lines=False)
        folder(c, 1, 7, 14, 14, 5)
    return c


def invoice_folder(s, badge, edge):
    """A folder holding an invoice, with a round badge at its lower right;
    returns the canvas and the badge's centre for the mark drawn on it."""
    c = Canvas(s, s)
    if s == 32:
        sheet(c, 7, 3, 24, 22, 4)
        folder(c, 3, 12, 28, 28, 9)
        c.disc(22, 21, 6, badge, edge)
    else:
        sheet(c, 3, 1, 12, 11, 2, lines=False)
        folder(c, 1, 7, 14, 14, 5)
        c.disc(11, 10, 3.6, badge, edge)
    return c


def ia(s):  # Unpaid Invoices drawer: a folder with a red dollar
    c = invoice_folder(s, "r", "R")
    if s == 32:
        dollar(c, 20, 17, "w")
    else:
        c.glyphs(10, 8, "S", FONT3, "w")
    return c


def ib(s):  # Paid Invoices drawer: a folder with a green check
    c = invoice_folder(s, "n", "N")
    if s == 32:
        check(c, [(19, 21), (21, 23), (25, 18)], "w")
    else:
        check(c, [(9, 10), (10, 11), (13, 8)], "w", 1)
    return c


def ii(s):  # the invoice window: an invoice with a title band and a dollar
    c = Canvas(s, s)
    if s == 32:
        sheet(c, 5, 2, 26, 29, 5, lines=False)
        c.rect(7, 4, 19, 7, "b")
        for y in (11, 14, 17):
            c.hline(8, 16, y, "G")
            c.hline(20, 23, y, "G")
        c.hline(8, 23, 20, "k")
        dollar(c, 9, 21, "n")
        c.hline(17, 23, 24, "k")
        c.hline(17, 23, 26, "k")
    else:
        sheet(c, 2, 1, 13, 14, 3, lines=False)
        c.rect(3, 2, 9, 3, "b")
        c.hline(4, 11, 6, "G")
        c.hline(4, 11, 8, "G")
        c.hline(4, 11, 10, "k")
        c.hline(8, 11, 12, "k")
        c.vline(5, 11, 13, "n")
        c.set(4, 12, "n")
        c.set(6, 12, "n")
    return c


def tm(s):  # the trade mark sign of the About box
    c = Canvas(s, s)
    if s == 32:
        c.glyphs(4, 11, "TM", FONT3, "B", scale=3, spacing=1)
    else:
        c.glyphs(1, 5, "TM", FONT3, "B", scale=2, spacing=1)
    return c


ICONS = [("I1", i1), ("I2", i2), ("I3", i3), ("I4", i4), ("I5", i5), ("I6", i6), ("I7", i7),
         ("I8", i8), ("I9", i9), ("IA", ia), ("IB", ib), ("II", ii), ("TM", tm)]


# ---- Monochrome 16x16 bitmaps: black ink ("k") on white ("w") ------------

def mono():
    return Canvas(16, 16, "w")


def b1():  # pipe: a pipe section with an arrow to the right
    c = mono()
    c.rect(1, 5, 9, 10, "w", "k")
    c.rect(0, 4, 1, 11, "k")
    for i in range(6):
        c.vline(10 + i, 2 + i, 13 - i, "k")
    return c


def b2():  # filter: a funnel
    c = mono()
    c.hline(1, 14, 2, "k")
    for i in range(6):
        c.set(1 + i, 3 + i, "k")
        c.set(14 - i, 3 + i, "k")
    c.hline(2, 13, 3, "k")
    c.rect(6, 9, 9, 13, None, "k")
    c.vline(7, 9, 14, "k")
    return c


def b3():  # pipe return: the arrow to the left
    c = b1()
    c.px = [list(reversed(r)) for r in c.px]
    return c


def b4():  # time form: a clock
    c = mono()
    c.disc(7.5, 7.5, 6.5, "w", "k")
    c.disc(7.5, 7.5, 5.5, "w", "k")
    c.vline(7, 4, 8, "k")
    c.hline(8, 10, 8, "k")
    return c


def b5():  # expense form: a receipt with a dollar
    c = mono()
    c.rect(3, 0, 12, 15, "w", "k")
    for x in range(4, 12, 2):
        c.set(x, 15, "w")
    dollar(c, 5, 3, "k")
    c.hline(5, 10, 13, "k")
    return c


def b6():  # fixed charge: a price tag
    c = mono()
    pts = [(1, 7), (7, 1), (14, 1), (14, 8), (8, 14)]
    for a, b in zip(pts, pts[1:] + pts[:1]):
        c.line(a[0], a[1], b[0], b[1], "k")
    c.disc(11, 4, 1.2, "w", "k")
    c.line(5, 8, 8, 11, "k")
    c.line(6, 7, 9, 10, "k")
    return c


def b7():  # group: a stack of sheets
    c = mono()
    for i in range(3):
        x0, y0 = 1 + i * 3, 1 + i * 3
        c.rect(x0, y0, x0 + 8, y0 + 8, "w", "k")
    c.hline(9, 14, 12, "k")
    return c


def b8():  # non-billable: a crossed-out dollar
    c = mono()
    c.disc(7.5, 7.5, 6.5, "w", "k")
    c.disc(7.5, 7.5, 5.5, "w", "k")
    dollar(c, 5, 3, "k")
    c.line(3, 3, 12, 12, "k")
    c.line(4, 3, 12, 11, "k")
    return c


BITMAPS = [("B1", b1), ("B2", b2), ("B3", b3), ("B4", b4), ("B5", b5), ("B6", b6), ("B7", b7), ("B8", b8)]


def logo():  # the installer's 94 x 38 logo: the name, a rule, a clock and a subtitle
    c = Canvas(94, 38, "w")
    width = 8 * 10 + 7
    c.glyphs((94 - width) // 2, 2, "Cardinex", FONT5, "B", scale=2, spacing=0.5)
    c.hline(3, 90, 19, "b")
    c.hline(3, 90, 20, "l")
    clock(c, 14, 29, 6.3)
    c.glyphs(26, 27, "TIME AND BILLING", FONT3, "d", scale=1, spacing=1)
    return c


# ---- Output --------------------------------------------------------------

def palette_block():
    out = ["PALETTE PIX"]
    for ch, rgb in PALETTE:
        out.append(f'    COLOR "{ch}" ' + ("TRANSPARENT" if rgb is None else f"0x{rgb:06X}"))
    out.append("END")
    return out


def rows_block(canvas, indent="    "):
    return [f'{indent}"{r}"' for r in canvas.rows()]


def write(path, lines):
    with open(path, "w") as f:
        f.write("\n".join(lines) + "\n")


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "..")
    head = ["# Generated by tools/art/draw.py; edit that script, not this file.", ""]
    out = head + palette_block() + [""]
    for name, fn in ICONS:
        out += [f"ICON {name}", "    PALETTE PIX", "    SIZE 32"] + rows_block(fn(32))
        out += ["    SIZE 16"] + rows_block(fn(16)) + ["END", ""]
    out += ["# The list and button pictures are monochrome: black ink, white ground."]
    for name, fn in BITMAPS:
        out += [f"BITMAP {name}", "    PALETTE PIX"] + rows_block(fn()) + ["END", ""]
    write(os.path.join(root, "resources", "pictures.cxr"), out)

    out = head + palette_block() + [""]
    out += ["BITMAP LOGO", "    PALETTE PIX"] + rows_block(logo()) + ["END", ""]
    out += ["ICON I1", "    PALETTE PIX", "    SIZE 32"] + rows_block(i1(32))
    out += ["    SIZE 16"] + rows_block(i1(16)) + ["END"]
    write(os.path.join(root, "setup", "pictures.cxr"), out)


if __name__ == "__main__":
    main()
