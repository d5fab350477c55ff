#!/usr/bin/env python3
"""Draws the cursors, the icon and the button faces of resources/ as PNG files.

Run it once after changing a picture here; the build reads the PNG files it writes and
never runs this. Only the standard library is used.

    /usr/bin/python3 scripts/draw-resource-images.py

One style throughout: cursors are white shapes with a black outline, so they read on any
background, drawn with 4 x 4 samples a pixel; point tools are a cross-hair with a small
badge at the lower right; button faces are raised grey buttons with a black and white
glyph, pressed faces are sunken with the glyph a pixel down and right, disabled faces show
the glyph embossed in grey.
"""

import math
import os
import struct
import zlib

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "resources")
SAMPLES = 4
OUTLINE = 1.3


def write_png(path, width, height, pixels):
    """pixels: rows of (r, g, b, a)."""
    raw = bytearray()
    for row in pixels:
        raw.append(0)
        for r, g, b, a in row:
            raw += bytes((r, g, b, a))

    def chunk(kind, data):
        block = kind + data
        return struct.pack(">I", len(data)) + block + struct.pack(">I", zlib.crc32(block) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n"
    png += chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(bytes(raw), 9))
    png += chunk(b"IEND", b"")
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(png)


# Shapes: functions of a point that say whether it is inside, each grown by `grow` pixels.


def segment(x0, y0, x1, y1, radius):
    def inside(x, y, grow):
        dx, dy = x1 - x0, y1 - y0
        length = dx * dx + dy * dy
        t = 0.0 if length == 0 else max(0.0, min(1.0, ((x - x0) * dx + (y - y0) * dy) / length))
        px, py = x0 + t * dx, y0 + t * dy
        return math.hypot(x - px, y - py) <= radius + grow

    return inside


def ring(cx, cy, r, radius, start=0.0, end=360.0):
    def inside(x, y, grow):
        angle = math.degrees(math.atan2(y - cy, x - cx)) % 360.0
        if start <= end:
            within = start <= angle <= end
        else:
            within = angle >= start or angle <= end
        if not within:
            for a in (start, end):
                ex = cx + r * math.cos(math.radians(a))
                ey = cy + r * math.sin(math.radians(a))
                if math.hypot(x - ex, y - ey) <= radius + grow:
                    return True
            return False
        return abs(math.hypot(x - cx, y - cy) - r) <= radius + grow

    return inside


def disc(cx, cy, r):
    def inside(x, y, grow):
        return math.hypot(x - cx, y - cy) <= r + grow

    return inside


def polygon(points):
    edges = [segment(*points[i], *points[(i + 1) % len(points)], 0.0) for i in range(len(points))]

    def contains(x, y):
        c = False
        j = len(points) - 1
        for i in range(len(points)):
            xi, yi = points[i]
            xj, yj = points[j]
            if (yi > y) != (yj > y) and x < (xj - xi) * (y - yi) / (yj - yi) + xi:
                c = not c
            j = i
        return c

    def inside(x, y, grow):
        return contains(x, y) or (grow > 0 and any(e(x, y, grow) for e in edges))

    return inside


def box(x0, y0, x1, y1):
    return polygon([(x0, y0), (x1, y0), (x1, y1), (x0, y1)])


def arrowhead(tipx, tipy, dirx, diry, length=5.0, width=4.0):
    norm = math.hypot(dirx, diry)
    dx, dy = dirx / norm, diry / norm
    bx, by = tipx - dx * length, tipy - dy * length
    return polygon([(tipx, tipy), (bx - dy * width, by + dx * width), (bx + dy * width, by - dx * width)])


def render(width, height, layers):
    """layers: list of (colour rgba, shapes, grow); later layers cover earlier ones."""
    rows = []
    for py in range(height):
        row = []
        for px in range(width):
            r = g = b = a = 0.0
            for sy in range(SAMPLES):
                for sx in range(SAMPLES):
                    x = px + (sx + 0.5) / SAMPLES
                    y = py + (sy + 0.5) / SAMPLES
                    colour = None
                    for rgba, shapes, grow in layers:
                        if any(s(x, y, grow) for s in shapes):
                            colour = rgba
                    if colour is not None:
                        ca = colour[3] / 255.0
                        r += colour[0] * ca
                        g += colour[1] * ca
                        b += colour[2] * ca
                        a += ca
            n = SAMPLES * SAMPLES
            if a == 0:
                row.append((0, 0, 0, 0))
            else:
                row.append((round(r / a), round(g / a), round(b / a), round(255 * a / n)))
        rows.append(row)
    return rows


BLACK = (0, 0, 0, 255)
WHITE = (255, 255, 255, 255)


def cursor(shapes, marks=()):
    """A white shape with a black outline, and black marks on the white."""
    return render(32, 32, [(BLACK, shapes, OUTLINE), (WHITE, shapes, 0.0), (BLACK, list(marks), 0.0)])


def within(shape, bound):
    return lambda x, y, g: shape(x, y, g) and bound(x, y, 0.0)


def crosshair():
    return [
        segment(16, 3, 16, 12, 0.6),
        segment(16, 20, 16, 29, 0.6),
        segment(3, 16, 12, 16, 0.6),
        segment(20, 16, 29, 16, 0.6),
    ]


def badge_plus():
    return [segment(26, 19.5, 26, 30.5, 1.2), segment(20.5, 25, 31.5, 25, 1.2)]


def badge_circular_arrow():
    return [ring(25.5, 25.5, 4.5, 1.0, 40, 300), arrowhead(29.6, 23.0, 0.2, 1.0, 3.5, 3.2)]


def badge_diagonal_arrows():
    return [
        segment(21, 21, 30, 30, 0.9),
        arrowhead(20, 20, -1, -1, 4.0, 3.0),
        arrowhead(31, 31, 1, 1, 4.0, 3.0),
    ]


def badge_four_arrows():
    return [
        segment(25.5, 19.5, 25.5, 31.5, 0.8),
        segment(19.5, 25.5, 31.5, 25.5, 0.8),
        arrowhead(25.5, 18.5, 0, -1, 3.0, 2.5),
        arrowhead(25.5, 32.0, 0, 1, 3.0, 2.5),
        arrowhead(18.5, 25.5, -1, 0, 3.0, 2.5),
        arrowhead(32.0, 25.5, 1, 0, 3.0, 2.5),
    ]


def badge_dashed_box():
    parts = []
    for x in (20.5, 24.5, 28.5):
        parts.append(segment(x, 20.5, x + 2, 20.5, 0.7))
        parts.append(segment(x, 30.5, x + 2, 30.5, 0.7))
    for y in (20.5, 24.5, 28.5):
        parts.append(segment(20.5, y, 20.5, y + 2, 0.7))
        parts.append(segment(30.5, y, 30.5, y + 2, 0.7))
    return parts


def badge_page():
    return [polygon([(20.5, 19.5), (27.5, 19.5), (30.5, 22.5), (30.5, 31), (20.5, 31)])]


def badge_play():
    return [polygon([(21, 19.5), (31, 25), (21, 30.5)])]


def badge_camera():
    return [box(19.5, 22, 31, 30.5), box(22, 19.5, 26, 22), disc(25.2, 26.2, 2.6)]


def arrow_pointer():
    return [polygon([(2, 2), (2, 20), (6.5, 15.5), (9.5, 22.5), (12.5, 21.2), (9.6, 14.4), (15.5, 14.4)])]


def question_mark():
    return [
        ring(23, 13, 4.2, 1.2, 180, 80),
        segment(23.7, 17.1, 23, 20.5, 1.2),
        disc(23, 25, 1.5),
    ]


def hourglass():
    return [
        box(8, 3, 24, 6),
        box(8, 26, 24, 29),
        polygon([(10, 6), (22, 6), (17.5, 16), (22, 26), (10, 26), (14.5, 16)]),
    ]


def busy_cursor():
    shapes = hourglass()
    sand = [polygon([(12.5, 8.5), (19.5, 8.5), (16, 14)]), polygon([(16, 19), (20.5, 24.5), (11.5, 24.5)])]
    return render(32, 32, [(BLACK, shapes, OUTLINE), (WHITE, shapes, 0.0), (BLACK, sand, 0.0)])


def pin(tipx, tipy):
    return [
        segment(tipx, tipy, tipx + 8, tipy - 8, 0.7),
        polygon([(tipx + 5, tipy - 13), (tipx + 13, tipy - 5), (tipx + 11, tipy - 3), (tipx + 3, tipy - 11)]),
        disc(tipx + 12, tipy - 12, 4.2),
    ]


def cursors():
    cross = crosshair()
    return {
        "zoom": (cursor([ring(12, 12, 7.5, 1.3), segment(17.5, 17.5, 27.5, 27.5, 2.3)]), 12, 12),
        "move": (
            cursor(
                [
                    segment(16, 6, 16, 26, 1.1),
                    segment(6, 16, 26, 16, 1.1),
                    arrowhead(16, 2, 0, -1),
                    arrowhead(16, 30, 0, 1),
                    arrowhead(2, 16, -1, 0),
                    arrowhead(30, 16, 1, 0),
                ]
            ),
            16,
            16,
        ),
        "turn": (
            cursor([ring(16, 16, 10, 1.4, 20, 320), arrowhead(25.8, 9.5, 0.45, 1.0, 6, 4.5), disc(16, 16, 2)]),
            16,
            16,
        ),
        "render": (cursor(cross + badge_camera(), [ring(25.2, 26.2, 2.2, 0.7)]), 16, 16),
        "quick": (cursor(cross + badge_play()), 16, 16),
        "add": (cursor(cross + badge_plus()), 16, 16),
        "bias": (
            cursor([segment(5, 27, 27, 5, 0.8), box(2.5, 24.5, 7.5, 29.5), box(24.5, 2.5, 29.5, 7.5), disc(16, 16, 3)]),
            16,
            16,
        ),
        "cog": (
            cursor(
                [disc(16, 16, 9)],
                [
                    within(box(16, 6, 26, 16), disc(16, 16, 9)),
                    within(box(6, 16, 16, 26), disc(16, 16, 9)),
                    ring(16, 16, 8.6, 0.6),
                ],
            ),
            16,
            16,
        ),
        "extrude": (
            cursor(
                [
                    box(3, 17, 15, 29),
                    segment(9, 23, 24, 8, 1.1),
                    arrowhead(28, 4, 1, -1, 6, 4),
                ]
            ),
            9,
            23,
        ),
        "glue": (cursor(pin(4, 28)), 4, 28),
        "scaledecal": (cursor(pin(4, 28) + badge_diagonal_arrows()), 4, 28),
        "group": (cursor(cross + badge_dashed_box()), 16, 16),
        "help": (cursor(arrow_pointer() + question_mark()), 2, 2),
        "paste": (cursor(cross + badge_page()), 16, 16),
        "pivot": (cursor(cross + [ring(16, 16, 5, 0.7)]), 16, 16),
        "rotate": (cursor(cross + badge_circular_arrow()), 16, 16),
        "scale": (cursor(cross + badge_diagonal_arrows()), 16, 16),
        "translate": (cursor(cross + badge_four_arrows()), 16, 16),
        "busy": (busy_cursor(), 16, 16),
    }


def icon():
    body = (40, 96, 170, 255)
    figure = [
        disc(16, 7.5, 3.5),
        segment(16, 11, 16, 19, 1.6),
        segment(16, 13, 9, 9, 1.3),
        segment(16, 13, 24, 17, 1.3),
        segment(16, 19, 11, 27, 1.4),
        segment(16, 19, 22, 27, 1.4),
    ]
    joints = [disc(16, 13, 1.6), disc(16, 19, 1.6), disc(9, 9, 1.4), disc(24, 17, 1.4), disc(11, 27, 1.4), disc(22, 27, 1.4)]
    background = [polygon([(4, 1), (28, 1), (31, 4), (31, 28), (28, 31), (4, 31), (1, 28), (1, 4)])]
    return render(
        32,
        32,
        [
            (BLACK, background, 0.8),
            (body, background, 0.0),
            (WHITE, figure, 0.0),
            ((255, 200, 60, 255), joints, 0.0),
        ],
    )


# The document windows' icons: the program's tile in the window kind's colour with a glyph.
def window_icon(body, glyph):
    background = [polygon([(4, 1), (28, 1), (31, 4), (31, 28), (28, 31), (4, 31), (1, 28), (1, 4)])]
    return render(32, 32, [(BLACK, background, 0.8), (body, background, 0.0), (WHITE, glyph, 0.0)])


def window_icons():
    camera = [box(6, 11, 21, 23), polygon([(21, 15), (27, 11), (27, 23), (21, 19)]), disc(10, 8, 3), disc(17, 8, 3)]
    spline = [ring(16, 26, 14, 1.4, 200, 340), disc(5, 21, 2.2), disc(27, 21, 2.2), disc(16, 12, 2.2)]
    channel = [segment(5, 24, 11, 12, 1.3), segment(11, 12, 19, 20, 1.3), segment(19, 20, 27, 7, 1.3),
               segment(4, 27, 28, 27, 0.8), segment(4, 4, 4, 27, 0.8)]
    sphere = [disc(16, 16, 10)]
    figure = [disc(16, 7.5, 3.5), segment(16, 11, 16, 19, 1.6), segment(16, 13, 9, 9, 1.3),
              segment(16, 13, 24, 17, 1.3), segment(16, 19, 11, 27, 1.4), segment(16, 19, 22, 27, 1.4)]
    return {
        "IconDirect": window_icon((150, 60, 40, 255), camera),
        "IconCharact": window_icon((40, 120, 60, 255), figure),
        "IconSculpt": window_icon((110, 60, 150, 255), spline),
        "IconAction": window_icon((170, 120, 30, 255), channel),
        "IconMaterial": window_icon((40, 110, 130, 255), sphere),
    }


FACE = (192, 192, 192)
LIGHT = (255, 255, 255)
SHADOW = (128, 128, 128)
DARK = (0, 0, 0)


def blend(pixels, picture, width, height):
    for y in range(2, height - 2):
        for x in range(2, width - 2):
            r, g, b, a = picture[y][x]
            if a:
                base = pixels[y][x]
                t = a / 255.0
                pixels[y][x] = tuple(round(base[i] * (1 - t) + (r, g, b)[i] * t) for i in range(3)) + (255,)


def moved(shapes, dx, dy):
    return [lambda x, y, g, s=s: s(x - dx, y - dy, g) for s in shapes]


def button_face(glyph, state, width=24, height=22):
    """A face of the size, 24 x 22 unless told: state 'normal', 'pressed' or 'disabled'. The
    glyph is drawn for a 24 x 22 face and centred on a face of another size."""
    dx, dy = (width - 24) / 2.0, (height - 22) / 2.0
    glyph = tuple(moved(part, dx, dy) for part in glyph)
    pixels = [[FACE + (255,) for _ in range(width)] for _ in range(height)]

    def put(x, y, colour):
        pixels[y][x] = colour + (255,)

    if state == "pressed":
        for x in range(width):
            put(x, 0, DARK)
            put(x, height - 1, LIGHT)
            if 0 < x < width - 1:
                put(x, 1, SHADOW)
        for y in range(height):
            put(0, y, DARK)
            put(width - 1, y, LIGHT)
            if 0 < y < height - 1:
                put(1, y, SHADOW)
    else:
        for x in range(width):
            put(x, 0, LIGHT)
            put(x, height - 1, DARK)
            if 0 < x < width - 1:
                put(x, height - 2, SHADOW)
        for y in range(height):
            put(0, y, LIGHT)
            put(width - 1, y, DARK)
            if 0 < y < height - 1:
                put(width - 2, y, SHADOW)
    # Black strokes, white fill over them, and black marks on the fill.
    fill, line = glyph[0], glyph[1]
    marks = glyph[2] if len(glyph) > 2 else []
    if state == "disabled":
        everything = line + fill
        blend(pixels, render(width, height, [(LIGHT + (255,), moved(everything, 1, 1), 0.0)]), width, height)
        blend(pixels, render(width, height, [(SHADOW + (255,), everything, 0.0)]), width, height)
        return pixels
    shift = 1 if state == "pressed" else 0
    layers = [(BLACK, moved(line, shift, shift), 0.0), (WHITE, moved(fill, shift, shift), 0.0),
              (BLACK, moved(marks, shift, shift), 0.0)]
    blend(pixels, render(width, height, layers), width, height)
    return pixels


def page_glyph():
    outline = [polygon([(7, 3.5), (14.5, 3.5), (17.5, 6.5), (17.5, 18.5), (7, 18.5)])]
    inner = [polygon([(8, 4.5), (14, 4.5), (16.5, 7), (16.5, 17.5), (8, 17.5)])]
    fold = [segment(14.5, 3.5, 14.5, 6.5, 0.5), segment(14.5, 6.5, 17.5, 6.5, 0.5)]
    return inner, outline + fold


def folder_glyph():
    outline = [polygon([(3.5, 6.5), (8.5, 6.5), (10, 8), (19.5, 8), (19.5, 17.5), (3.5, 17.5)])]
    inner = [polygon([(4.5, 7.5), (8, 7.5), (9.5, 9), (18.5, 9), (18.5, 16.5), (4.5, 16.5)])]
    flap = [polygon([(6, 11), (21.5, 11), (19, 17.5), (3.5, 17.5)])]
    return inner + flap, outline + [segment(6, 11, 21.5, 11, 0.5), segment(21.5, 11, 19, 17.5, 0.5)]


# The Sculpt window's faces: any size, each glyph a list of layers (colour, shapes, grow)
# drawn over the raised or sunken face.


def sized_face(width, height, layers, state):
    pixels = [[FACE + (255,) for _ in range(width)] for _ in range(height)]

    def put(x, y, colour):
        pixels[y][x] = colour + (255,)

    top_left, bottom_right = (DARK, LIGHT) if state == "pressed" else (LIGHT, DARK)
    inner = SHADOW
    for x in range(width):
        put(x, 0, top_left)
        put(x, height - 1, bottom_right)
    for y in range(height):
        put(0, y, top_left)
        put(width - 1, y, bottom_right)
    for x in range(1, width - 1):
        put(x, 1 if state == "pressed" else height - 2, inner)
    for y in range(1, height - 1):
        put(1 if state == "pressed" else width - 2, y, inner)
    if state == "disabled":
        everything = [shape for _, shapes, grow in layers for shape in shapes if grow >= 0]
        blend(pixels, render(width, height, [(LIGHT + (255,), moved(everything, 1, 1), 0.0)]), width, height)
        blend(pixels, render(width, height, [(SHADOW + (255,), everything, 0.0)]), width, height)
        return pixels
    shift = 1 if state == "pressed" else 0
    shifted = [(colour, moved(shapes, shift, shift), grow) for colour, shapes, grow in layers]
    blend(pixels, render(width, height, shifted), width, height)
    return pixels


def outlined(shapes):
    """White shapes with a black outline."""
    return [(BLACK, shapes, 1.0), (WHITE, shapes, 0.0)]


def lines(shapes):
    return [(BLACK, shapes, 0.0)]


def polyline(points, radius):
    return [segment(*points[i], *points[i + 1], radius) for i in range(len(points) - 1)]


# Capital letters on a grid 4 wide and 6 high, as strokes.
LETTERS = {
    "A": [[(0, 6), (2, 0), (4, 6)], [(1, 4), (3, 4)]],
    "G": [[(4, 1), (3, 0), (1, 0), (0, 1), (0, 5), (1, 6), (3, 6), (4, 5), (4, 3), (2, 3)]],
    "H": [[(0, 0), (0, 6)], [(4, 0), (4, 6)], [(0, 3), (4, 3)]],
    "L": [[(0, 0), (0, 6), (4, 6)]],
    "M": [[(0, 6), (0, 0), (2, 3), (4, 0), (4, 6)]],
    "P": [[(0, 6), (0, 0), (3, 0), (4, 1), (4, 2), (3, 3), (0, 3)]],
    "T": [[(0, 0), (4, 0)], [(2, 0), (2, 6)]],
    "X": [[(0, 0), (4, 6)], [(4, 0), (0, 6)]],
    "Y": [[(0, 0), (2, 3), (4, 0)], [(2, 3), (2, 6)]],
    "Z": [[(0, 0), (4, 0), (0, 6), (4, 6)]],
}


def text(word, width, height, scale, radius):
    gap = 1.5 * scale
    total = len(word) * 4 * scale + (len(word) - 1) * gap
    x0 = (width - total) / 2.0
    y0 = (height - 6 * scale) / 2.0
    shapes = []
    for i, letter in enumerate(word):
        left = x0 + i * (4 * scale + gap)
        for stroke in LETTERS[letter]:
            shapes += polyline([(left + x * scale, y0 + y * scale) for x, y in stroke], radius)
    return lines(shapes)


def curve(points, radius=0.9, steps=16):
    """A quadratic Bezier curve through three points' control polygon."""
    (x0, y0), (x1, y1), (x2, y2) = points
    samples = []
    for i in range(steps + 1):
        t = i / steps
        a, b, c = (1 - t) ** 2, 2 * t * (1 - t), t * t
        samples.append((a * x0 + b * x1 + c * x2, a * y0 + b * y1 + c * y2))
    return polyline(samples, radius)


def point_box(x, y, half=2.0):
    return box(x - half, y - half, x + half, y + half)


def plus(x, y, size=3.5, radius=0.9):
    return [segment(x - size, y, x + size, y, radius), segment(x, y - size, x, y + size, radius)]


def arrow(x0, y0, x1, y1, radius=0.8, head=4.0, width=3.0):
    return [segment(x0, y0, x1 - (x1 - x0) * 0.15, y1 - (y1 - y0) * 0.15, radius),
            arrowhead(x1, y1, x1 - x0, y1 - y0, head, width)]


def bar_glyphs():
    """24 x 22 unless said otherwise."""
    disk = [box(5, 4, 19, 18)]
    return {
        20013: (24, 22, outlined(disk) + [(BLACK, [box(8, 4, 16, 9)], 0.0), (BLACK, [box(8, 12, 16, 18)], 0.0),
                                         (WHITE, [box(9, 13, 15, 17)], 0.0), (WHITE, [box(13, 5, 15, 8)], 0.0)]),
        20018: (24, 22, outlined([ring(10, 9, 4.5, 1.2), segment(13.5, 12.5, 18.5, 17.5, 1.6)])),
        20004: (24, 22, lines([segment(12, 4.5, 12, 17.5, 0.8), segment(5.5, 11, 18.5, 11, 0.8),
                               arrowhead(12, 2.5, 0, -1, 3.5, 3), arrowhead(12, 19.5, 0, 1, 3.5, 3),
                               arrowhead(3.5, 11, -1, 0, 3.5, 3), arrowhead(20.5, 11, 1, 0, 3.5, 3)])),
        20017: (24, 22, lines([ring(12, 11, 6, 1.0, 30, 320), arrowhead(17.8, 6.5, 0.4, 1.0, 4.5, 3.5)])),
        20125: (24, 22, outlined([disc(12, 11, 6.5)]) + [(SHADOW + (255,), [within(disc(13.5, 12.5, 5.5), disc(12, 11, 6.5))], 0.0),
                                                       (WHITE, [disc(10, 9, 2.0)], 0.0)]),
        20000: (24, 12, lines(plus(12, 6, 3.5, 0.9))),
        20019: (24, 12, lines([segment(8.5, 6, 15.5, 6, 0.9)])),
    }


def tool_glyphs():
    """32 x 31."""
    spline = [(6, 24), (16, 4), (26, 24)]
    return {
        20111: outlined([polygon([(10, 5), (10, 25), (14.5, 20.5), (17.5, 27.5), (20.5, 26.2), (17.6, 19.4), (23.5, 19.4)])]),
        20100: lines(curve([(5, 25), (12, 6), (20, 14)])) + outlined([point_box(20, 14)]) + lines(plus(25, 23, 4, 1.0)),
        20105: lines(curve([(4, 25), (6, 9), (12, 8)]) + curve([(20, 8), (26, 9), (28, 25)])) +
                outlined([point_box(12, 8), point_box(20, 8)]) + lines([segment(16, 13, 16, 17, 0.7), segment(16, 20, 16, 24, 0.7)]),
        20139: lines(curve(spline)) + outlined([point_box(6, 24), point_box(26, 24), point_box(16, 14)]) + lines(plus(25, 7, 3.5, 0.9)),
        20123: lines(polyline([(5, 25), (16, 6), (27, 25)], 0.9)) + outlined([point_box(16, 6)]),
        20127: lines(curve([(5, 25), (16, -4), (27, 25)])) + outlined([point_box(16, 11)]),
        20118: lines([segment(x, 6, x + 2.5, 6, 0.7) for x in (5, 10, 15, 20, 25)] +
                     [segment(x, 25, x + 2.5, 25, 0.7) for x in (5, 10, 15, 20, 25)] +
                     [segment(5, y, 5, y + 2.5, 0.7) for y in (6, 11, 16, 21)] +
                     [segment(27.5, y, 27.5, y + 2.5, 0.7) for y in (6, 11, 16, 21)]) +
                outlined([point_box(11, 12), point_box(21, 18), point_box(14, 20)]),
        20119: outlined([point_box(9, 10), point_box(22, 21)]) +
                [(SHADOW + (255,), [point_box(22, 10, 1.5), point_box(9, 21, 1.5), point_box(16, 16, 1.5)], 0.0)] +
                lines([segment(5, 26, 27, 5, 0.9)]),
        20137: outlined([box(5, 16, 14, 25)]) + lines([segment(5, 6, 26, 6, 0.6), segment(26, 6, 26, 25, 0.6),
                                                       segment(5, 6, 5, 16, 0.6), segment(14, 25, 26, 25, 0.6)] +
                                                      arrow(13, 17, 23, 9)),
        20136: lines([ring(16, 15.5, 9, 1.2, 30, 320), arrowhead(24.2, 9.0, 0.4, 1.0, 5, 4)]) + outlined([disc(16, 15.5, 2.5)]),
        20115: outlined([box(5, 15, 15, 25)]) + lines([segment(15, 15, 22, 8, 0.8), segment(5, 15, 12, 8, 0.8),
                                                       segment(15, 25, 22, 18, 0.8), segment(12, 8, 22, 8, 0.8),
                                                       segment(22, 8, 22, 18, 0.8)] + arrow(18, 21, 27, 12)),
        20120: outlined([polygon([(8, 5), (24, 5), (22.5, 12), (17.5, 15.5), (17.5, 21.5), (23, 25.5), (9, 25.5),
                                  (14.5, 21.5), (14.5, 15.5), (9.5, 12)])]) +
                lines([segment(16, 2.5, 16, 28.5, 0.5), ring(16, 10, 10, 0.8, 330, 30), arrowhead(25.2, 14.8, -0.5, 1.0, 3.5, 2.8)]),
        20124: lines([segment(16, 4, 16, 11, 0.7), segment(16, 20, 16, 27, 0.7),
                      segment(5, 15.5, 12, 15.5, 0.7), segment(20, 15.5, 27, 15.5, 0.7), ring(16, 15.5, 5.5, 0.9)]),
        20103: outlined([polygon([(16, 4), (24, 17), (23, 22), (19, 26), (13, 26), (9, 22), (8, 17)])]) +
                [(SHADOW + (255,), [disc(16, 20, 4.5)], 0.0)],
        20102: outlined(pin(8, 26)),
        20126: outlined(pin(6, 26)) + lines([segment(20, 17, 27, 24, 0.8), arrowhead(19, 16, -1, -1, 3.5, 2.8),
                                             arrowhead(28, 25, 1, 1, 3.5, 2.8)]),
        20149: text("T", 32, 31, 4.0, 1.4),
        20142: [],
    }


def info_glyphs():
    return {
        20010: (14, 16, lines([polygon([(4, 8), (10, 3.5), (10, 12.5)])])),
        20007: (14, 16, lines([polygon([(10, 8), (4, 3.5), (4, 12.5)])])),
        20212: (19, 22, text("X", 19, 22, 2.0, 0.9)),
        20213: (19, 22, text("Y", 19, 22, 2.0, 0.9)),
        20214: (19, 22, text("Z", 19, 22, 2.0, 0.9)),
        20215: (50, 22, text("ALPHA", 50, 22, 1.5, 0.7)),
        20216: (50, 22, text("GAMMA", 50, 22, 1.5, 0.7)),
        20217: (50, 22, text("MAG", 50, 22, 1.5, 0.7)),
    }


def channel_glyphs():
    """The channel editor's Zoom and Move in the 32 x 31 of its tool bar, whose other tools
    share the Sculpt tools' faces."""
    return {
        20166: outlined([ring(13.5, 13, 6.5, 1.5), segment(18.5, 18, 25.5, 25, 2.1)]),
        20167: lines([segment(16, 6, 16, 25, 1.0), segment(6.5, 15.5, 25.5, 15.5, 1.0),
                      arrowhead(16, 3.5, 0, -1, 4.5, 4), arrowhead(16, 27.5, 0, 1, 4.5, 4),
                      arrowhead(3.5, 15.5, -1, 0, 4.5, 4), arrowhead(28.5, 15.5, 1, 0, 4.5, 4)]),
    }


def write_channel_faces():
    for number, layers in channel_glyphs().items():
        for offset, state in ((0, "normal"), (4000, "pressed"), (8000, "disabled")):
            write_png(
                os.path.join(ROOT, "bitmaps", "%d.png" % (number + offset)),
                32,
                31,
                sized_face(32, 31, layers, state),
            )


def sculpt_faces():
    faces = dict(bar_glyphs())
    faces.update({number: (32, 31, layers) for number, layers in tool_glyphs().items()})
    faces.update(info_glyphs())
    return faces


# ---- the direction window's button faces --------------------------------------------


def target_rings(cx, cy, r):
    return [ring(cx, cy, r, 0.8), segment(cx - r - 2, cy, cx + r + 2, cy, 0.6),
            segment(cx, cy - r - 2, cx, cy + r + 2, 0.6)]


def sun(cx, cy, r, reach):
    rays = []
    for k in range(8):
        a = math.radians(45 * k)
        rays.append(segment(cx + (r + 1.2) * math.cos(a), cy + (r + 1.2) * math.sin(a),
                            cx + reach * math.cos(a), cy + reach * math.sin(a), 0.6))
    return [disc(cx, cy, r)] + rays


def stick_man(cx, top, height):
    head = height * 0.22
    neck = top + 2 * head
    hip = top + height * 0.62
    return [ring(cx, top + head, head, 0.7), segment(cx, neck, cx, hip, 0.8),
            segment(cx - height * 0.28, neck + height * 0.12, cx + height * 0.28, neck + height * 0.12, 0.7),
            segment(cx, hip, cx - height * 0.22, top + height, 0.8),
            segment(cx, hip, cx + height * 0.22, top + height, 0.8)]


def direction_faces():
    """Sizes and layers of the faces only the direction window has."""
    small = (22, 20)
    return {
        20710: (24, 22, lines([polygon([(9, 5.5), (9, 16.5), (17.5, 11)])])),
        20757: (32, 31, lines(curve([(4, 25), (12, 8), (28, 16)])) + outlined(pin(13, 20))),
        20762: (32, 31, lines([segment(5, 5, 5, 26, 0.7), segment(5, 26, 28, 26, 0.7)] +
                              curve([(7, 22), (14, 0), (27, 12)])) +
                outlined([point_box(7, 22), point_box(27, 12)])),
        20770: small + (outlined([box(4, 6, 14, 14), polygon([(14, 10), (19, 6.5), (19, 13.5)])]),),
        20771: small + (lines(target_rings(11, 10, 5)),),
        20772: small + (lines(sun(11, 10, 3, 7.5)),),
        20773: small + (lines(target_rings(9, 11, 4.5) + sun(18, 4, 1.4, 3.2)),),
        20774: small + (lines(stick_man(11, 2, 16)),),
        20775: small + (lines(target_rings(9, 11, 4.5) + stick_man(18, 1.5, 8)),),
    }


# ---- the character window's cursors and button faces ------------------------------------


def badge_arrow(dx, dy):
    """A short arrow in the badge corner pointing along (dx, dy)."""
    cx, cy = 25.5, 25.5
    return [segment(cx - 4.5 * dx, cy - 4.5 * dy, cx + 3 * dx, cy + 3 * dy, 0.9),
            arrowhead(cx + 6 * dx, cy + 6 * dy, dx, dy, 4.0, 3.2)]


def character_cursors():
    cross = crosshair()
    cog = [disc(25.5, 25.5, 5.5)]
    cog_marks = [within(box(25.5, 20, 31, 25.5), disc(25.5, 25.5, 5.5)),
                 within(box(20, 25.5, 25.5, 31), disc(25.5, 25.5, 5.5))]
    return {
        "rotatecog": (cursor(cross + cog, cog_marks), 16, 16),
        "minlatitude": (cursor(cross + badge_arrow(0, 1)), 16, 16),
        "maxlatitude": (cursor(cross + badge_arrow(0, -1)), 16, 16),
        "minlongitude": (cursor(cross + badge_arrow(-1, 0)), 16, 16),
        "maxlongitude": (cursor(cross + badge_arrow(1, 0)), 16, 16),
    }


def outlined_glyph(shapes, grow=0.9):
    """A white shape with a black outline, as a glyph."""
    return shapes, [lambda x, y, g, s=s: s(x, y, g + grow) for s in shapes]


def stroke_glyph(shapes):
    """Black strokes only."""
    return [], shapes


def save_glyph():
    body = [polygon([(6, 3.5), (16.5, 3.5), (18.5, 5.5), (18.5, 18.5), (6, 18.5)])]
    return [box(8.5, 3.5, 15.5, 8.5), box(8.5, 11.5, 16, 18.5)], body, [box(13, 4.5, 14.5, 7.5)]


def zoom_glyph():
    return [disc(10.5, 9.5, 4.2)], [ring(10.5, 9.5, 4.8, 1.1), segment(14, 13, 19, 18, 1.6)]


def move_glyph():
    return stroke_glyph([segment(12, 5, 12, 17, 0.7), segment(6, 11, 18, 11, 0.7),
                  arrowhead(12, 3, 0, -1, 3.0, 2.6), arrowhead(12, 19, 0, 1, 3.0, 2.6),
                  arrowhead(4, 11, -1, 0, 3.0, 2.6), arrowhead(20, 11, 1, 0, 3.0, 2.6)])


def turn_glyph():
    return stroke_glyph([ring(12, 11, 6, 1.0, 30, 320), arrowhead(17.5, 6.5, 0.4, 1.0, 4.0, 3.0),
                  disc(12, 11, 1.4)])


def preview_glyph():
    return [box(6, 5, 18, 17)], [box(5, 4, 19, 18)], [polygon([(10, 7.5), (16, 11), (10, 14.5)])]


def render_glyph():
    # A strip of film: the frame, its sprocket holes above and below, a picture inside.
    holes = [box(x, 3, x + 2, 5) for x in (6, 10, 14)] + [box(x, 17, x + 2, 19) for x in (6, 10, 14)]
    return [box(4, 6, 20, 16)], [box(3, 5, 21, 17)], holes + [polygon([(7, 14), (11, 9), (14, 12), (16, 10), (18, 14)])]


def edit_glyph():
    arrow = [polygon([(9, 3), (9, 16), (12, 13), (14.5, 18.5), (16.5, 17.5), (14, 12), (18, 12)])]
    return outlined_glyph(arrow, 0.8)


def bone(x0, y0, x1, y1):
    return [segment(x0, y0, x1, y1, 1.1), disc(x0, y0, 1.8), disc(x1, y1, 1.8)]


def add_segment_glyph():
    return stroke_glyph(bone(5, 16, 12, 6) + [segment(16, 10, 16, 18, 0.9), segment(12, 14, 20, 14, 0.9)])


def translate_glyph():
    return stroke_glyph([box(10, 9, 14, 13), segment(12, 3.5, 12, 8, 0.6), segment(12, 14, 12, 18.5, 0.6),
                  segment(4.5, 11, 9, 11, 0.6), segment(15, 11, 19.5, 11, 0.6),
                  arrowhead(12, 2, 0, -1, 2.6, 2.2), arrowhead(12, 20, 0, 1, 2.6, 2.2),
                  arrowhead(3, 11, -1, 0, 2.6, 2.2), arrowhead(21, 11, 1, 0, 2.6, 2.2)])


def ghost_glyph():
    parts = []
    for x in (6, 10, 14):
        parts.append(segment(x, 5, x + 2, 5, 0.6))
        parts.append(segment(x, 17, x + 2, 17, 0.6))
    for y in (5, 9, 13):
        parts.append(segment(6, y, 6, y + 2, 0.6))
        parts.append(segment(18, y, 18, y + 2, 0.6))
    return stroke_glyph(parts + [disc(12, 11, 1.6)])


def scale_glyph():
    return stroke_glyph([box(5, 9, 13, 17), segment(11, 11, 18, 4, 0.7), arrowhead(19.5, 2.5, 1, -1, 3.5, 2.6),
                  box(5.8, 9.8, 12.2, 16.2)])


def rotate_glyph():
    return stroke_glyph(bone(12, 4, 12, 15) + [ring(12, 11, 7, 0.9, 200, 340),
                                        arrowhead(18.5, 13.5, 0.3, 1.0, 3.6, 2.8)])


def skin_glyph():
    return [box(5, 5, 12, 12), box(12, 10, 19, 17)], [box(4, 4, 13, 13), box(11, 9, 20, 18)]


def cog_glyph():
    quarters = [within(box(12, 4, 19, 11), disc(12, 11, 6)), within(box(5, 11, 12, 18), disc(12, 11, 6))]
    return quarters, [disc(12, 11, 7)]


def edit_segment_glyph():
    curve = [ring(12, 20, 11, 0.8, 205, 335)]
    return stroke_glyph(curve + [box(1.5, 14, 4.5, 17), box(10.5, 7.5, 13.5, 10.5), box(19.5, 14, 22.5, 17)])


def projection_glyph():
    return ([box(6, 6, 18, 16)], [box(5, 5, 19, 17)],
            [polygon([(6, 16), (10.5, 10), (13.5, 13), (15.5, 11), (18, 16)]), disc(15, 8.5, 1.3)])


def curved_glyph():
    return stroke_glyph([ring(12, 11, 5.5, 1.1, 45, 315)])


def vector_glyph():
    return stroke_glyph([segment(6, 15, 10, 7, 0.9), segment(10, 7, 14, 15, 0.9), segment(14, 15, 18, 7, 0.9)])


def bound_glyph():
    return [box(7.3, 6.3, 16.7, 15.7)], [box(6, 5, 18, 17)]


def hidden_glyph():
    eye = [ring(12, 16, 8, 0.9, 215, 325), ring(12, 6, 8, 0.9, 35, 145)]
    return stroke_glyph(eye + [disc(12, 11, 2.0), segment(6, 17, 18, 5, 0.9)])


def letter_glyph(letter):
    strokes = {
        "X": [segment(8, 6, 16, 16, 0.9), segment(16, 6, 8, 16, 0.9)],
        "Y": [segment(8, 6, 12, 11, 0.9), segment(16, 6, 12, 11, 0.9), segment(12, 11, 12, 16, 0.9)],
        "Z": [segment(8, 6, 16, 6, 0.9), segment(16, 6, 8, 16, 0.9), segment(8, 16, 16, 16, 0.9)],
    }
    return stroke_glyph(strokes[letter])


def latitude_glyph():
    return stroke_glyph([ring(13, 11, 6, 0.8, 110, 250), arrowhead(10.5, 4.5, 0.5, -1, 3.0, 2.4),
                  arrowhead(10.5, 17.5, 0.5, 1, 3.0, 2.4), disc(13, 11, 1.3)])


def roll_glyph():
    return stroke_glyph([segment(12, 4, 12, 18, 0.7), ring(12, 11, 4.5, 0.8, 200, 520 - 360),
                  arrowhead(16.3, 12.5, 0.2, 1.0, 3.0, 2.4)])


def longitude_glyph():
    return stroke_glyph([ring(12, 5, 6, 0.8, 20, 160), arrowhead(5.5, 7.5, -1, -0.5, 3.0, 2.4),
                  arrowhead(18.5, 7.5, 1, -0.5, 3.0, 2.4), disc(12, 14, 1.3)])


def limit_glyph(toward):
    """A bar at one end and an arrow running to it: -1 the minimum (left), 1 the maximum."""
    bar_x = 19 if toward > 0 else 5
    tail_x = 19 - 14 if toward > 0 else 5 + 14
    tip_x = bar_x - 2.5 * toward
    return stroke_glyph([segment(bar_x, 5, bar_x, 17, 0.9), segment(tail_x, 11, tip_x - 2 * toward, 11, 0.8),
                  arrowhead(tip_x, 11, toward, 0, 4.0, 3.2)])


def invisible_glyph():
    return hidden_glyph()


def casts_shadow_glyph():
    return ([disc(11, 8, 4.2)], [disc(11, 8, 5.0)],
            [polygon([(8, 16), (19, 16), (21, 19), (10, 19)])])


def receives_shadow_glyph():
    floor = [polygon([(4, 13), (17, 13), (21, 19), (8, 19)])]
    return (floor, [lambda x, y, g, s=s: s(x, y, g + 0.9) for s in floor],
            [disc(13, 16, 2.2), segment(12.5, 3, 12.5, 9, 0.7), arrowhead(12.5, 11, 0, 1, 3.0, 2.4)])


def boolean_glyph():
    return stroke_glyph([ring(9.5, 11, 5, 0.8), ring(14.5, 11, 5, 0.8)])


def additive_glyph():
    return stroke_glyph([segment(12, 6, 12, 16, 1.0), segment(7, 11, 17, 11, 1.0)])


def filter_glyph():
    return stroke_glyph([segment(8, 7, 16, 15, 1.0), segment(16, 7, 8, 15, 1.0)])


# The faces by bitmap number: glyph and size. Faces the Sculpt window shares are drawn
# with its own.
def character_faces():
    tools = (32, 31)
    info = (20, 22)
    limit = (19, 22)
    bar = (24, 22)
    return {
        20013: (save_glyph(), bar),
        20018: (zoom_glyph(), bar),
        20004: (move_glyph(), bar),
        20017: (turn_glyph(), bar),
        20125: (preview_glyph(), bar),
        20131: (render_glyph(), bar),
        20111: (edit_glyph(), tools),
        20101: (add_segment_glyph(), tools),
        20140: (translate_glyph(), tools),
        20117: (ghost_glyph(), tools),
        20137: (scale_glyph(), tools),
        20136: (rotate_glyph(), tools),
        20129: (skin_glyph(), tools),
        20157: (cog_glyph(), tools),
        20113: (edit_segment_glyph(), tools),
        20130: (projection_glyph(), tools),
        20202: (curved_glyph(), info),
        20208: (vector_glyph(), info),
        20201: (bound_glyph(), info),
        20203: (hidden_glyph(), info),
        20212: (letter_glyph("X"), limit),
        20213: (letter_glyph("Y"), limit),
        20214: (letter_glyph("Z"), limit),
        20218: (latitude_glyph(), limit),
        20219: (roll_glyph(), limit),
        20220: (longitude_glyph(), limit),
        20221: (limit_glyph(-1), (40, 22)),
        20222: (limit_glyph(1), (40, 22)),
        20306: (invisible_glyph(), (42, 26)),
        20307: (casts_shadow_glyph(), (42, 26)),
        20308: (receives_shadow_glyph(), (42, 26)),
        20309: (boolean_glyph(), (42, 26)),
        20310: (additive_glyph(), (21, 23)),
        20311: (filter_glyph(), (21, 23)),
    }


def divider(width=63, height=6):
    """The groove between the Tools panel's rows: a shadow line over a light one."""
    rows = [[FACE + (255,) for _ in range(width)] for _ in range(height)]
    for x in range(width):
        rows[2][x] = SHADOW + (255,)
        rows[3][x] = LIGHT + (255,)
    return rows


def write_character_images():
    for name, (pixels, hot_x, hot_y) in character_cursors().items():
        write_png(os.path.join(ROOT, "cursors", name + ".png"), 32, 32, pixels)
    shared = sculpt_faces()
    for number, (glyph, (width, height)) in character_faces().items():
        if number in shared:
            continue
        for offset, state in ((0, "normal"), (4000, "pressed"), (8000, "disabled")):
            write_png(
                os.path.join(ROOT, "bitmaps", "%d.png" % (number + offset)),
                width,
                height,
                button_face(glyph, state, width, height),
            )
    for offset in (0, 4000, 8000):
        write_png(os.path.join(ROOT, "bitmaps", "%d.png" % (20099 + offset)), 63, 6, divider())


# ---- the skeletal window's cursors and button faces -------------------------------------


def skeletal_cursors():
    cross = crosshair()
    stride = [disc(22.5, 27.5, 2.2), disc(28.5, 23.5, 2.2), segment(22.5, 27.5, 28.5, 23.5, 0.8)]
    wheel = [ring(25.5, 25.5, 5.0, 1.0), segment(25.5, 20.5, 25.5, 30.5, 0.7),
             segment(20.5, 25.5, 30.5, 25.5, 0.7)]
    return {
        "startstride": (cursor(cross + stride), 16, 16),
        "innerwheel": (cursor(cross + wheel), 16, 16),
    }


def play_glyph():
    return outlined_glyph([polygon([(9, 6), (17, 11), (9, 16)])], 0.8)


def skeleton_glyph():
    return stroke_glyph(bone(12, 5, 12, 12) + bone(12, 12, 8, 18) + bone(12, 12, 16, 18)
                        + [segment(7, 8, 17, 8, 0.9), disc(12, 3.5, 1.6)])


def muscle_glyph():
    return outlined_glyph([polygon([(5, 12), (8, 8), (12, 7), (16, 8), (19, 12), (16, 14),
                                    (12, 15), (8, 14)])], 0.8)


def spine_glyph():
    return stroke_glyph([box(10, y, 14, y + 2.2) for y in (4, 8, 12, 16)]
                        + [segment(12, 4, 12, 18, 0.5)])


def step_glyph(toward, to_key):
    """A triangle pointing along `toward` (-1 back, 1 on), with a bar at its tip for a key."""
    tip = 12 + 4 * toward
    tail = 12 - 4 * toward
    shapes = [polygon([(tail, 6), (tip, 11), (tail, 16)])]
    if to_key:
        bar = tip + 1.5 * toward
        shapes.append(box(min(bar, bar + 1.8 * toward), 6, max(bar, bar + 1.8 * toward), 16))
    return outlined_glyph(shapes, 0.7)


def anchor_glyph():
    return stroke_glyph([ring(12, 4.5, 2.0, 0.8), segment(12, 6.5, 12, 18, 1.0),
                         segment(8, 9.5, 16, 9.5, 0.9), ring(12, 12.5, 6, 1.0, 200, 340)])


def lock_glyph():
    return ([box(7, 10, 17, 18)], [box(6, 9, 18, 19), ring(12, 9, 4, 1.1, 180, 360),
                                   segment(8, 9, 8, 6, 1.1), segment(16, 9, 16, 6, 1.1)],
            [disc(12, 13.5, 1.4)])


def stride_glyph():
    return stroke_glyph([disc(5, 17, 2.2), disc(19, 5, 2.2), segment(5, 17, 19, 5, 0.8)]
                        + [segment(x - 1.3, y - 1.7, x + 1.3, y + 1.7, 0.7)
                           for x, y in ((8.5, 14), (12, 11), (15.5, 8))])


def wheel_glyph():
    return stroke_glyph([ring(12, 11, 7.5, 1.1), disc(12, 11, 1.6), segment(12, 3.5, 12, 18.5, 0.7),
                         segment(4.5, 11, 19.5, 11, 0.7), segment(6.7, 5.7, 17.3, 16.3, 0.7),
                         segment(17.3, 5.7, 6.7, 16.3, 0.7)])


def channel_glyph():
    return stroke_glyph([segment(4, 3, 4, 19, 0.8), segment(4, 19, 21, 19, 0.8)]
                        + polyline([(5, 16), (8, 8), (12, 11), (16, 5), (20, 9)], 1.0))


def make_spine_glyph():
    """The spine's vertebrae along a curve, with an arrow onto it."""
    return stroke_glyph([box(x - 1.8, y - 1.1, x + 1.8, y + 1.1) for x, y in ((9, 5), (11, 10), (12, 15))]
                        + polyline([(9, 3), (11, 9), (12, 18)], 0.5)
                        + [segment(20, 6, 15, 11, 0.9), segment(15, 11, 15, 8, 0.9),
                           segment(15, 11, 18, 11, 0.9)])


def skeletal_faces():
    bar = (24, 22)
    tools = (32, 31)
    return {
        20400: (play_glyph(), bar),
        20401: (skeleton_glyph(), bar),
        20402: (muscle_glyph(), bar),
        20403: (spine_glyph(), bar),
        20404: (step_glyph(-1, True), bar),
        20405: (step_glyph(-1, False), bar),
        20406: (step_glyph(1, False), bar),
        20407: (step_glyph(1, True), bar),
        20408: (anchor_glyph(), tools),
        20409: (lock_glyph(), tools),
        20410: (stride_glyph(), tools),
        20411: (wheel_glyph(), tools),
        20412: (channel_glyph(), tools),
        20413: (make_spine_glyph(), tools),
    }


def write_skeletal_images():
    for name, (pixels, hot_x, hot_y) in skeletal_cursors().items():
        write_png(os.path.join(ROOT, "cursors", name + ".png"), 32, 32, pixels)
    for number, (glyph, (width, height)) in skeletal_faces().items():
        for offset, state in ((0, "normal"), (4000, "pressed"), (8000, "disabled")):
            write_png(
                os.path.join(ROOT, "bitmaps", "%d.png" % (number + offset)),
                width,
                height,
                button_face(glyph, state, width, height),
            )


def main():
    write_character_images()
    write_skeletal_images()
    write_channel_faces()
    for name, (pixels, hot_x, hot_y) in cursors().items():
        write_png(os.path.join(ROOT, "cursors", name + ".png"), 32, 32, pixels)
    write_png(os.path.join(ROOT, "icons", "zentor.png"), 32, 32, icon())
    for name, pixels in window_icons().items():
        write_png(os.path.join(ROOT, "icons", name.lower() + ".png"), 32, 32, pixels)
    for number, glyph in ((20006, page_glyph()), (20009, folder_glyph())):
        for offset, state in ((0, "normal"), (4000, "pressed"), (8000, "disabled")):
            write_png(
                os.path.join(ROOT, "bitmaps", "%d.png" % (number + offset)),
                24,
                22,
                button_face(glyph, state),
            )
    faces = dict(sculpt_faces())
    faces.update(direction_faces())
    for number, (width, height, layers) in faces.items():
        for offset, state in ((0, "normal"), (4000, "pressed"), (8000, "disabled")):
            write_png(
                os.path.join(ROOT, "bitmaps", "%d.png" % (number + offset)),
                width,
                height,
                sized_face(width, height, layers, state),
            )


if __name__ == "__main__":
    main()
