#!/usr/bin/env python3
"""Draws the library's pictures and writes them as PNG files next to this script
(the check boxes into src/ui/render/pictures).

Each picture is described once on a 32-unit grid (the check boxes on 13 units,
the tab image on 12) with signed-distance shapes, and rendered at scale 1 and
scale 2 (name@2x.png) with 4 x 4 supersampling. The tab image uses the 16-colour
palette and hard edges, because its background colour is the transparent one.
Run it again after changing a picture; the build embeds the PNG files.
"""
import math
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
# The check boxes belong to the control painter of the UI layer.
CHECK_BOXES = os.path.join(HERE, "..", "..", "ui", "render", "pictures")


def write_png(path, width, height, rgba):
    raw = b"".join(b"\x00" + bytes(rgba[y * width * 4:(y + 1) * width * 4]) for y in range(height))

    def chunk(kind, data):
        c = struct.pack(">I", len(data)) + kind + data
        return c + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)


# Signed distances (negative inside) on the design grid.
def circle(cx, cy, r):
    return lambda x, y: math.hypot(x - cx, y - cy) - r


def box(cx, cy, hw, hh, radius=0.0):
    def d(x, y):
        qx = abs(x - cx) - hw + radius
        qy = abs(y - cy) - hh + radius
        return math.hypot(max(qx, 0), max(qy, 0)) + min(max(qx, qy), 0) - radius
    return d


def segment(x0, y0, x1, y1, r):
    def d(x, y):
        dx, dy = x1 - x0, y1 - y0
        t = max(0.0, min(1.0, ((x - x0) * dx + (y - y0) * dy) / (dx * dx + dy * dy)))
        return math.hypot(x - x0 - t * dx, y - y0 - t * dy) - r
    return d


def polygon(points):
    def d(x, y):
        best = 1e9
        inside = False
        n = len(points)
        for i in range(n):
            ax, ay = points[i]
            bx, by = points[(i + 1) % n]
            ex, ey = bx - ax, by - ay
            t = max(0.0, min(1.0, ((x - ax) * ex + (y - ay) * ey) / (ex * ex + ey * ey)))
            best = min(best, math.hypot(x - ax - t * ex, y - ay - t * ey))
            if (ay > y) != (by > y) and x < ax + (y - ay) * ex / (by - ay):
                inside = not inside
        return -best if inside else best
    return d


def ring_arc(cx, cy, r, width, a0, a1):
    """A ring of radius r between angles a0 and a1 (degrees, 0 = right, clockwise on screen)."""
    def d(x, y):
        ang = math.degrees(math.atan2(y - cy, x - cx)) % 360
        lo, hi = a0 % 360, a1 % 360
        within = lo <= ang <= hi if lo <= hi else (ang >= lo or ang <= hi)
        if within:
            return abs(math.hypot(x - cx, y - cy) - r) - width / 2
        ends = []
        for a in (a0, a1):
            ex, ey = cx + r * math.cos(math.radians(a)), cy + r * math.sin(math.radians(a))
            ends.append(math.hypot(x - ex, y - ey) - width / 2)
        return min(ends)
    return d


def union(*shapes):
    return lambda x, y: min(s(x, y) for s in shapes)


def subtract(a, b):
    return lambda x, y: max(a(x, y), -b(x, y))


def clip_half(shape, side):
    """Keeps the part of shape on one side of the line x - y = 0 through the shape's frame."""
    return lambda x, y: max(shape(x, y), side(x, y))


def gear(cx, cy, r_out, r_in, teeth, hole):
    def d(x, y):
        ang = math.atan2(y - cy, x - cx)
        # Teeth as a square wave on the radius, smoothed a little.
        wave = math.cos(ang * teeth)
        radius = r_in + (r_out - r_in) * (0.5 + 0.5 * max(-1.0, min(1.0, wave * 2.5)))
        return max(math.hypot(x - cx, y - cy) - radius, hole - math.hypot(x - cx, y - cy))
    return d


def render(size, grid, layers, samples=4, background=(0, 0, 0, 0)):
    """layers: list of (shape, fill rgba, outline rgb or None, outline width in grid units)."""
    k = grid / size
    out = []
    for py in range(size):
        for px in range(size):
            acc = [0.0, 0.0, 0.0, 0.0]
            for sy in range(samples):
                for sx in range(samples):
                    x = (px + (sx + 0.5) / samples) * k
                    y = (py + (sy + 0.5) / samples) * k
                    col = background
                    for shape, fill, outline, width in layers:
                        dist = shape(x, y)
                        if outline is not None and dist < 0 and dist > -width:
                            col = outline + (255,)
                        elif dist < 0:
                            col = fill
                    a = col[3] / 255.0
                    acc[0] += col[0] * a
                    acc[1] += col[1] * a
                    acc[2] += col[2] * a
                    acc[3] += a
            n = samples * samples
            alpha = acc[3] / n
            if alpha <= 0:
                out += [0, 0, 0, 0]
            else:
                out += [round(acc[0] / acc[3]), round(acc[1] / acc[3]), round(acc[2] / acc[3]), round(alpha * 255)]
    return out


INK = (40, 40, 48)


def rgba(r, g, b, a=255):
    return (r, g, b, a)


def battery(level):
    body = box(15, 16, 12, 7.5, 2)
    layers = [
        (box(28.5, 16, 2, 3.5, 1), rgba(150, 150, 158), INK, 1.0),
        (body, rgba(236, 236, 236), INK, 1.4),
    ]
    for i in range(4):
        colour = rgba(46, 170, 60) if i < level else rgba(214, 214, 214)
        layers.append((box(6.4 + i * 5.7, 16, 2.3, 4.6, 0.6), colour, None, 0))
    return layers


def mains_plug():
    return [
        (segment(16, 24, 16, 31, 1.6), rgba(60, 60, 66), None, 0),  # cable
        (segment(11, 4, 11, 11, 1.4), rgba(196, 170, 60), INK, 0.9),  # prongs
        (segment(21, 4, 21, 11, 1.4), rgba(196, 170, 60), INK, 0.9),
        (box(16, 16.5, 9, 6.5, 3), rgba(90, 90, 100), INK, 1.3),  # body
        (box(16, 14.5, 6.5, 1.2, 0.6), rgba(140, 140, 150), None, 0),
        (polygon([(17.5, 17), (14.2, 21.8), (16.2, 21.8), (14.5, 26), (18.8, 20.3), (16.8, 20.3)]),
         rgba(250, 210, 40), None, 0),
    ]


def person(cx, cy, s, colour):
    return [
        (box(cx, cy + 8 * s, 8 * s, 5.5 * s, 5 * s), colour, INK, 1.1),
        (circle(cx, cy, 5 * s), colour, INK, 1.1),
    ]


def personal_functions():
    return person(12, 10, 1.0, rgba(70, 120, 200)) + [
        (gear(23, 23, 7.5, 5.6, 8, 2.2), rgba(150, 150, 160), INK, 1.0),
    ]


def parameters():
    layers = [(box(16, 16, 13.5, 13.5, 3), rgba(245, 245, 245), INK, 1.2)]
    for x, knob in ((9, 20), (16, 11), (23, 17)):
        layers.append((segment(x, 7, x, 25, 0.9), rgba(120, 120, 130), None, 0))
        layers.append((box(x, knob, 3.4, 2.2, 1), rgba(220, 110, 40), INK, 1.0))
    return layers


def custom_functions():
    return [
        (gear(16, 16, 13.5, 10.5, 10, 4.2), rgba(230, 150, 40), INK, 1.3),
        (circle(16, 16, 7.5), rgba(250, 196, 90), None, 0),
        (circle(16, 16, 4.2), rgba(0, 0, 0, 0), INK, 1.2),
    ]


def white_balance():
    disc = circle(14, 14, 11.5)
    warm = lambda x, y: max(disc(x, y), (x - y) / math.sqrt(2))
    cool = lambda x, y: max(disc(x, y), -(x - y) / math.sqrt(2))
    return [
        (disc, rgba(255, 255, 255), INK, 1.3),
        (warm, rgba(240, 150, 50), None, 0),
        (cool, rgba(80, 150, 230), None, 0),
        (ring_arc(14, 14, 11.5, 1.3, 0, 359.9), INK + (255,), None, 0),
    ] + person(24, 19, 0.62, rgba(250, 250, 250))


def iptc():
    page = polygon([(6, 2.5), (20, 2.5), (27, 9.5), (27, 29.5), (6, 29.5)])
    layers = [
        (page, rgba(252, 252, 252), INK, 1.2),
        (polygon([(20, 2.5), (20, 9.5), (27, 9.5)]), rgba(200, 200, 210), INK, 1.0),
    ]
    for i, width in enumerate((9, 14, 12, 14, 8)):
        y = 12 + i * 3.6
        layers.append((box(10 + width / 2, y, width / 2, 0.75), rgba(110, 110, 125), None, 0))
    layers.append((box(11.5, 6.8, 3.5, 2.2, 0.8), rgba(70, 120, 200), None, 0))
    return layers


def round_sign(colour):
    return [(circle(16, 16, 14.5), colour, INK, 1.2)]


def stop():
    white = rgba(255, 255, 255)
    return round_sign(rgba(210, 40, 40)) + [
        (segment(10.5, 10.5, 21.5, 21.5, 2.2), white, None, 0),
        (segment(21.5, 10.5, 10.5, 21.5, 2.2), white, None, 0),
    ]


def question():
    white = rgba(255, 255, 255)
    return round_sign(rgba(50, 100, 200)) + [
        (ring_arc(16, 12.3, 4.6, 3.4, 180, 90), white, None, 0),
        (segment(16, 16.9, 16, 19.3, 1.7), white, None, 0),
        (circle(16, 24.2, 2.0), white, None, 0),
    ]


def exclamation():
    triangle = polygon([(16, 2.0), (30.5, 28.5), (1.5, 28.5)])
    return [
        (lambda x, y: triangle(x, y) - 1.0, rgba(250, 200, 30), INK, 1.2),
        (segment(16, 10.5, 16, 19.5, 1.8), INK + (255,), None, 0),
        (circle(16, 24.3, 1.9), INK + (255,), None, 0),
    ]


def information():
    white = rgba(255, 255, 255)
    return round_sign(rgba(50, 100, 200)) + [
        (circle(16, 9.2, 2.2), white, None, 0),
        (box(16, 19, 2.0, 6, 0.6), white, None, 0),
        (box(15, 13.9, 3.0, 0.9), white, None, 0),
        (box(16, 24.6, 4.2, 0.9), white, None, 0),
    ]


PICTURES = {
    "1081": mains_plug,
    "1041": lambda: battery(4),
    "1042": lambda: battery(2),
    "1063": personal_functions,
    "1064": parameters,
    "1065": custom_functions,
    "1066": white_balance,
    "1067": iptc,
    "stop": stop,
    "question": question,
    "exclamation": exclamation,
    "information": information,
}


# Check boxes, 13 x 13 at scale 1: the sunken frame, the white well and the mark.
def check_box(state):
    def draw(scale):
        n = 13 * scale
        shadow, dark, light, face = (128, 128, 128), (64, 64, 64), (255, 255, 255), (212, 208, 200)
        px = [[(255, 255, 255)] * n for _ in range(n)]
        for i in range(n):
            for j in range(n):
                if i < scale or j < scale:
                    px[j][i] = shadow
                elif i < 2 * scale or j < 2 * scale:
                    px[j][i] = dark
                elif i >= n - scale or j >= n - scale:
                    px[j][i] = light
                elif i >= n - 2 * scale or j >= n - 2 * scale:
                    px[j][i] = face
        if state != "unchecked":
            mark = (0, 0, 0) if state == "checked" else (128, 128, 128)
            # The classic tick: 7 columns, 3 pixels tall, starting low on the left.
            tops = [5, 6, 7, 6, 5, 4, 3]
            for c, top in enumerate(tops):
                for r in range(top, top + 3):
                    for a in range(scale):
                        for b in range(scale):
                            px[(r) * scale + b][(3 + c) * scale + a] = mark
        out = []
        for row in px:
            for r, g, b in row:
                out += [r, g, b, 255]
        return n, out
    return draw


# The tab image of the developing parameters: a small slider panel in the
# 16-colour palette on the transparent colour RGB(0, 128, 128).
def tab_image(scale):
    teal, black, white, red, grey = (0, 128, 128), (0, 0, 0), (255, 255, 255), (255, 0, 0), (128, 128, 128)
    rows = [
        "............",
        ".##########.",
        ".#wwwwwwww#.",
        ".#wgwwgwgw#.",
        ".#wgwrrwgw#.",
        ".#rrwwgwgw#.",
        ".#wgwwgrrw#.",
        ".#wgwwgwgw#.",
        ".#wgwwgwgw#.",
        ".#wwwwwwww#.",
        ".##########.",
        "............",
    ]
    colours = {".": teal, "#": black, "w": white, "r": red, "g": grey}
    n = 12 * scale
    out = []
    for y in range(n):
        for x in range(n):
            out += list(colours[rows[y // scale][x // scale]]) + [255]
    return n, out


def main():
    for name, make in PICTURES.items():
        layers = make()
        for scale, suffix in ((1, ""), (2, "@2x")):
            size = 32 * scale
            write_png(os.path.join(HERE, f"{name}{suffix}.png"), size, size, render(size, 32, layers))
    for state in ("unchecked", "checked", "indeterminate"):
        for scale, suffix in ((1, ""), (2, "@2x")):
            n, data = check_box(state)(scale)
            write_png(os.path.join(CHECK_BOXES, f"check-{state}{suffix}.png"), n, n, data)
    for scale, suffix in ((1, ""), (2, "@2x")):
        n, data = tab_image(scale)
        write_png(os.path.join(HERE, f"1058{suffix}.png"), n, n, data)


if __name__ == "__main__":
    main()
