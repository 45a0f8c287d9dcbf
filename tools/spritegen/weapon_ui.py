#!/usr/bin/env python3
"""Writes the weapon interface's pictures into content/sprites/: one white icon per weapon
(tinted by the Image that shows it), the button's and the weakness badge's backgrounds, the
hint ring, the rifle reticle and the sniper's scope. Shapes are drawn with 4x4 samples per
pixel so their edges stay smooth when scaled.
Usage: python3 tools/spritegen/weapon_ui.py"""
import math
import pathlib
import struct
import zlib

SAMPLES = 4


def png(width, height, pixel):
    """pixel(x, y) -> (r, g, b, a) floats 0..1, x and y in pixels from the top left."""
    rows = []
    for y in range(height):
        row = bytearray([0])
        for x in range(width):
            r, g, b, a = pixel(x, y)
            row += bytes([round(max(0, min(1, c)) * 255) for c in (r, g, b, a)])
        rows.append(bytes(row))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    out = b"\x89PNG\r\n\x1a\n"
    out += chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
    out += chunk(b"IDAT", zlib.compress(b"".join(rows), 9))
    out += chunk(b"IEND", b"")
    return out


def coverage(inside, x, y):
    hits = 0
    for j in range(SAMPLES):
        for i in range(SAMPLES):
            if inside(x + (i + 0.5) / SAMPLES, y + (j + 0.5) / SAMPLES):
                hits += 1
    return hits / (SAMPLES * SAMPLES)


# --- shapes, in a 0..1 square (y down) ---

def rect(x0, y0, x1, y1):
    return lambda u, v: x0 <= u <= x1 and y0 <= v <= y1


def rotated_rect(cx, cy, length, width, degrees):
    c, s = math.cos(math.radians(degrees)), math.sin(math.radians(degrees))

    def inside(u, v):
        dx, dy = u - cx, v - cy
        a = dx * c + dy * s
        b = -dx * s + dy * c
        return abs(a) <= length / 2 and abs(b) <= width / 2
    return inside


def circle(cx, cy, r):
    return lambda u, v: (u - cx) ** 2 + (v - cy) ** 2 <= r * r


def ellipse(cx, cy, rx, ry):
    return lambda u, v: ((u - cx) / rx) ** 2 + ((v - cy) / ry) ** 2 <= 1


def ring(cx, cy, r0, r1):
    return lambda u, v: r0 * r0 <= (u - cx) ** 2 + (v - cy) ** 2 <= r1 * r1


def polygon(points):
    def inside(u, v):
        n, hit = len(points), False
        for i in range(n):
            (x0, y0), (x1, y1) = points[i], points[(i + 1) % n]
            if (y0 > v) != (y1 > v) and u < (x1 - x0) * (v - y0) / (y1 - y0) + x0:
                hit = not hit
        return hit
    return inside


def union(*shapes):
    return lambda u, v: any(s(u, v) for s in shapes)


def minus(a, b):
    return lambda u, v: a(u, v) and not b(u, v)


def rounded_rect(x0, y0, x1, y1, r):
    return union(rect(x0 + r, y0, x1 - r, y1), rect(x0, y0 + r, x1, y1 - r),
                 circle(x0 + r, y0 + r, r), circle(x1 - r, y0 + r, r),
                 circle(x0 + r, y1 - r, r), circle(x1 - r, y1 - r, r))


# --- the pictures ---

ICONS = {
    # Long barrel, scope on top, stock at the left.
    "icon_sniper": union(rect(0.30, 0.47, 0.97, 0.53), rect(0.08, 0.45, 0.45, 0.60),
                         polygon([(0.04, 0.45), (0.20, 0.45), (0.20, 0.70), (0.04, 0.72)]),
                         rect(0.36, 0.33, 0.62, 0.41), rect(0.45, 0.40, 0.50, 0.46),
                         rect(0.30, 0.58, 0.36, 0.72)),
    # Short barrel, body, magazine and grip.
    "icon_rifle": union(rect(0.55, 0.42, 0.94, 0.49), rect(0.18, 0.38, 0.62, 0.56),
                        polygon([(0.06, 0.40), (0.20, 0.40), (0.20, 0.62), (0.06, 0.66)]),
                        polygon([(0.44, 0.55), (0.54, 0.55), (0.50, 0.78), (0.40, 0.78)]),
                        rect(0.25, 0.55, 0.32, 0.72), rect(0.28, 0.32, 0.48, 0.38)),
    # Blade to the upper right, guard, handle to the lower left.
    "icon_knife": union(polygon([(0.47, 0.53), (0.90, 0.10), (0.60, 0.60)]),
                        rotated_rect(0.45, 0.58, 0.26, 0.05, -45),
                        rotated_rect(0.30, 0.70, 0.26, 0.10, 45)),
    # Body, lever and ring.
    "icon_grenade": union(ellipse(0.50, 0.60, 0.25, 0.30), rect(0.42, 0.24, 0.58, 0.34),
                          polygon([(0.56, 0.24), (0.74, 0.30), (0.72, 0.48), (0.66, 0.46), (0.66, 0.34), (0.56, 0.32)]),
                          ring(0.34, 0.25, 0.05, 0.085)),
    # Long blade to the upper right, cross guard, grip and pommel.
    "icon_sword": union(polygon([(0.33, 0.60), (0.86, 0.07), (0.93, 0.14), (0.40, 0.67)]),
                        rotated_rect(0.35, 0.65, 0.34, 0.06, 45),
                        rotated_rect(0.24, 0.76, 0.18, 0.07, -45),
                        circle(0.16, 0.84, 0.05)),
}


def white(shape, size):
    def pixel(x, y):
        a = coverage(lambda u, v: shape(u / size, v / size), x, y)
        return (1, 1, 1, a)
    return pixel


def write(name, data):
    out = pathlib.Path(__file__).resolve().parents[2] / "content" / "sprites" / f"{name}.png"
    out.write_bytes(data)
    print(f"wrote {out.relative_to(out.parents[2])} ({len(data)} bytes)")


def main():
    for name, shape in ICONS.items():
        write(name, png(128, 128, white(shape, 128)))
    # The button: a rounded square, white (the Image tints it).
    write("weapon_button", png(128, 128, white(rounded_rect(0.03, 0.03, 0.97, 0.97, 0.2), 128)))
    # The weakness badge: a disc with a darker rim, white and grey.
    size = 128
    disc = circle(0.5, 0.5, 0.48)
    rim = ring(0.5, 0.5, 0.40, 0.48)

    def badge(x, y):
        a = coverage(lambda u, v: disc(u / size, v / size), x, y)
        r = coverage(lambda u, v: rim(u / size, v / size), x, y)
        shade = 1 - 0.45 * r / max(a, 1e-6)
        return (shade, shade, shade, a)
    write("weakness_badge", png(size, size, badge))
    # The hint: a thick ring that pulses around the recommended button.
    write("weapon_hint", png(128, 128, white(minus(rounded_rect(0.0, 0.0, 1.0, 1.0, 0.24),
                                                   rounded_rect(0.08, 0.08, 0.92, 0.92, 0.18)), 128)))
    # The rifle's reticle: a thin ring with four ticks and a dot.
    reticle = union(ring(0.5, 0.5, 0.30, 0.34), circle(0.5, 0.5, 0.035),
                    rect(0.48, 0.04, 0.52, 0.22), rect(0.48, 0.78, 0.52, 0.96),
                    rect(0.04, 0.48, 0.22, 0.52), rect(0.78, 0.48, 0.96, 0.52))
    write("reticle", png(128, 128, white(reticle, 128)))
    # The sniper's scope, a square: black outside the lens, the cross lines and a dot inside.
    size = 512
    lens = circle(0.5, 0.5, 0.47)
    lines = union(rect(0.497, 0.03, 0.503, 0.47), rect(0.497, 0.53, 0.503, 0.97),
                  rect(0.03, 0.497, 0.47, 0.503), rect(0.53, 0.497, 0.97, 0.503),
                  rect(0.49, 0.70, 0.51, 0.97), rect(0.03, 0.49, 0.30, 0.51), rect(0.70, 0.49, 0.97, 0.51),
                  circle(0.5, 0.5, 0.006))
    rim = ring(0.5, 0.5, 0.465, 0.475)

    def scope(x, y):
        inside = coverage(lambda u, v: lens(u / size, v / size), x, y)
        line = coverage(lambda u, v: lines(u / size, v / size), x, y)
        edge = coverage(lambda u, v: rim(u / size, v / size), x, y)
        a = max(1 - inside, line * 0.9, edge)
        return (0.02, 0.02, 0.02, a)
    write("sniper_scope", png(size, size, scope))


if __name__ == "__main__":
    main()
