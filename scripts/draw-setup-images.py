#!/usr/bin/env python3
"""Draws the installer's pictures as PNG files: its icon and the 320 x 240 backdrop that it
stretches over the screen.

Run it once after changing a picture here; the build reads the PNG files it writes and never
runs this. It draws in the style of scripts/draw-resource-images.py, whose shapes it uses.

    /usr/bin/python3 scripts/draw-setup-images.py
"""

import importlib.util
import os

HERE = os.path.dirname(os.path.abspath(__file__))
_spec = importlib.util.spec_from_file_location("drawing", os.path.join(HERE, "draw-resource-images.py"))
drawing = importlib.util.module_from_spec(_spec)
_spec.loader.exec_module(drawing)

OUT = os.path.join(HERE, "..", "setup", "images")
WHITE = drawing.WHITE
BLACK = drawing.BLACK
GOLD = (255, 200, 60, 255)


def figure(cx, top, scale):
    """The program's jointed figure: limbs and joints, standing from `top` down."""

    def p(x, y):
        return cx + (x - 16) * scale, top + (y - 4) * scale

    def limb(a, b, r):
        return drawing.segment(*p(*a), *p(*b), r * scale)

    limbs = [
        limb((16, 11), (16, 19), 1.6),
        limb((16, 13), (9, 9), 1.3),
        limb((16, 13), (24, 17), 1.3),
        limb((16, 19), (11, 27), 1.4),
        limb((16, 19), (22, 27), 1.4),
        drawing.disc(*p(16, 7.5), 3.5 * scale),
    ]
    joints = [drawing.disc(*p(x, y), 1.6 * scale) for x, y in ((16, 13), (16, 19), (9, 9), (24, 17), (11, 27), (22, 27))]
    return limbs, joints


def icon():
    body = (40, 96, 170, 255)
    tile = [drawing.polygon([(4, 1), (28, 1), (31, 4), (31, 28), (28, 31), (4, 31), (1, 28), (1, 4)])]
    box = [drawing.box(7, 19, 25, 27)]
    arrow = [drawing.segment(16, 5, 16, 14, 1.8), drawing.polygon([(10, 12), (22, 12), (16, 19)])]
    return drawing.render(
        32,
        32,
        [
            (BLACK, tile, 0.8),
            (body, tile, 0.0),
            (BLACK, box, 0.7),
            (GOLD, box, 0.0),
            (BLACK, arrow, 0.7),
            (WHITE, arrow, 0.0),
        ],
    )


def backdrop():
    width, height = 320, 240
    # A night-blue sky to black, the figure standing on a horizon of light.
    rows = []
    for y in range(height):
        t = y / (height - 1)
        top, bottom = (24, 60, 140), (2, 6, 20)
        colour = tuple(round(a + (b - a) * t) for a, b in zip(top, bottom))
        rows.append([colour + (255,) for _ in range(width)])
    limbs, joints = figure(160, 52, 5.0)
    horizon = [drawing.box(0, 190, 320, 193)]
    shapes = drawing.render(
        width,
        height,
        [
            ((90, 150, 230, 255), horizon, 0.0),
            (BLACK, limbs, 2.0),
            (WHITE, limbs, 0.0),
            (BLACK, joints, 1.5),
            (GOLD, joints, 0.0),
        ],
    )
    for y in range(height):
        for x in range(width):
            r, g, b, a = shapes[y][x]
            if a:
                br, bg, bb, _ = rows[y][x]
                k = a / 255.0
                rows[y][x] = (round(r * k + br * (1 - k)), round(g * k + bg * (1 - k)), round(b * k + bb * (1 - k)), 255)
    return rows


def main():
    drawing.write_png(os.path.join(OUT, "setup.png"), 32, 32, icon())
    drawing.write_png(os.path.join(OUT, "backdrop.png"), 320, 240, backdrop())


if __name__ == "__main__":
    main()
