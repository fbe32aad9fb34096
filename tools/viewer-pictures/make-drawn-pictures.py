#!/usr/bin/env python3
"""Draws the viewer's logo (logo.svg) and the figure of page 9 (figure.svg) into this folder. Run
by hand when either changes; the output is kept beside this script.

    make-drawn-pictures.py [GLYPH-OUTLINE-TOOL]

The logo is the word "vorn" in strokes of round caps and joins above a quadratic curve with its
control polygon and points, on a canvas of 245 x 111 units that ends just under the drawing: the
viewer draws it at half size with the canvas's bottom edge just above each page's header.

The figure shows how a glyph is drawn, for the caption of page 9: on the left the letter "a" of
the story font (Vollkorn, OFL) as quadratic Bezier curves, with on-curve points (dots), off-curve
control points (squares) and their dashed control polygon, the glyph's eight horizontal bands,
one of them highlighted, and a ray from a sample point in that band to the right, with a ring
where it crosses the outline; on the right the same glyph drawn 36 times along a spiral, each
copy smaller and turned further. The outline comes from vorn-glyph-outline (built into
build/release/tools/ by the native build).
"""
import math
import os
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
FONT = "/usr/share/fonts/truetype/vollkorn/Vollkorn-Regular.ttf"
INK = "#1d3557"
ACCENT = "#e76f51"
GREY = "#8d99ae"
RED = "#d62828"


def number(value):
    text = "%.2f" % value
    text = text.rstrip("0").rstrip(".")
    return "0" if text in ("-0", "") else text


def points(*values):
    return " ".join(number(v) for v in values)


def svg_document(left, top, width, height, body, title):
    """A document whose canvas is the viewBox alone, so that it may start left of or above the
    origin: vorn-compile then takes the canvas from the viewBox, as other readers do."""
    return ('<?xml version="1.0" encoding="UTF-8"?>\n'
            '<svg xmlns="http://www.w3.org/2000/svg" viewBox="%s">\n'
            '<title>%s</title>\n%s</svg>\n') % (points(left, top, width, height), title, body)


def logo():
    """The word in strokes with round caps, on a canvas that starts at the origin."""
    x_height, width = 48.0, 11.0
    margin = 8.0
    top = margin + width / 2
    base = top + x_height
    parts = []
    letter = ('<path d="%s" fill="none" stroke="' + INK + '" stroke-width="%s" stroke-linecap="round" '
              'stroke-linejoin="round"/>')
    x = margin + 14
    # v: two diagonals meeting on the baseline.
    parts.append(letter % ("M %s L %s L %s" % (points(x, top), points(x + 19, base), points(x + 38, top)),
                           number(width)))
    x += 38 + 18
    # o: a circle as stroke.
    r = x_height / 2
    parts.append('<circle cx="%s" cy="%s" r="%s" fill="none" stroke="%s" stroke-width="%s"/>' % (
        number(x + r), number(top + r), number(r), INK, number(width)))
    x += 2 * r + 18
    # r: stem and shoulder.
    parts.append(letter % ("M %s L %s M %s Q %s %s" % (points(x, top), points(x, base), points(x, top + 22),
                                                       points(x + 2, top), points(x + 26, top)), number(width)))
    x += 26 + 16
    # n: stem, arch and right stem.
    parts.append(letter % ("M %s L %s M %s Q %s %s Q %s %s L %s" % (
        points(x, top), points(x, base), points(x, top + 21), points(x, top), points(x + 18, top),
        points(x + 37, top), points(x + 37, top + 21), points(x + 37, base)), number(width)))
    right = x + 37
    # The curve under the word, its control polygon and its three points.
    p0, p1, p2 = (margin + 4, base + 19), ((margin + 4 + right + 10) / 2, base + 37), (right + 10, base + 19)
    parts.append('<path d="M %s L %s L %s" fill="none" stroke="%s" stroke-width="1.3" stroke-dasharray="4 3"/>' % (
        points(*p0), points(*p1), points(*p2), GREY))
    parts.append('<path d="M %s Q %s %s" fill="none" stroke="%s" stroke-width="4" stroke-linecap="round"/>' % (
        points(*p0), points(*p1), points(*p2), ACCENT))
    for p in (p0, p2):
        parts.append('<circle cx="%s" cy="%s" r="4" fill="%s"/>' % (number(p[0]), number(p[1]), ACCENT))
    parts.append('<rect x="%s" y="%s" width="6.4" height="6.4" fill="#ffffff" stroke="%s" stroke-width="1.6"/>' % (
        number(p1[0] - 3.2), number(p1[1] - 3.2), ACCENT))
    body = '<g id="layer-logo">\n%s\n</g>\n' % "\n".join(parts)
    # The viewer puts the canvas's bottom edge just above the page's header (vorn-compile turns y
    # up within the canvas), so the canvas ends just under the drawing.
    return svg_document(0, 0, right + 14 + margin, p1[1] + 4.5 + margin, body, "vorn")


def read_glyph(tool, text):
    """The curves of the first glyph of text, in em units with y up, and its advance."""
    lines = subprocess.run([tool, FONT, text], check=True, capture_output=True, text=True).stdout.splitlines()
    advance = float(lines[0].split()[-1])
    curves = []
    for line in lines[1:]:
        if line.startswith("glyph"):
            break
        v = [float(t) for t in line.split()]
        curves.append(((v[0], v[1]), (v[2], v[3]), (v[4], v[5])))
    return curves, advance


def contours(curves):
    """Curves split into closed contours (a contour ends where the next curve does not start)."""
    result, current = [], []
    for c in curves:
        if current and c[0] != current[-1][2]:
            result.append(current)
            current = []
        current.append(c)
    if current:
        result.append(current)
    return result


def path_data(curves, transform):
    out = []
    for contour in contours(curves):
        out.append("M " + points(*transform(contour[0][0])))
        for p0, p1, p2 in contour:
            if p1 == p2:
                out.append("L " + points(*transform(p2)))
            else:
                out.append("Q %s %s" % (points(*transform(p1)), points(*transform(p2))))
        out.append("Z")
    return " ".join(out)


def ray_crossings(curves, y):
    """x of every crossing of the horizontal line at y with the curves (em units)."""
    xs = []
    for (x0, y0), (x1, y1), (x2, y2) in curves:
        a, b, c = y0 - 2 * y1 + y2, 2 * (y1 - y0), y0 - y
        roots = []
        if abs(a) < 1e-12:
            if abs(b) > 1e-12:
                roots.append(-c / b)
        else:
            d = b * b - 4 * a * c
            if d >= 0:
                s = math.sqrt(d)
                roots += [(-b - s) / (2 * a), (-b + s) / (2 * a)]
        for t in roots:
            if 0 <= t < 1:
                xs.append((1 - t) ** 2 * x0 + 2 * t * (1 - t) * x1 + t * t * x2)
    return sorted(xs)


def figure(tool):
    curves, _ = read_glyph(tool, "a")
    xs = [p[0] for c in curves for p in c]
    ys = [p[1] for c in curves for p in c]
    min_x, max_x, min_y, max_y = min(xs), max(xs), min(ys), max(ys)
    em = 420.0
    left, top = 30.0, 24.0
    height = (max_y - min_y) * em

    def place(p):
        return (left + (p[0] - min_x) * em, top + (max_y - p[1]) * em)

    parts = []
    # Eight bands across the glyph's box, the sixth from the top highlighted.
    band_count, lit = 8, 5
    box_w = (max_x - min_x) * em
    for i in range(band_count):
        y0 = top + height * i / band_count
        fill = "#fff1bf" if i == lit else ("#eef2f8" if i % 2 == 0 else "#f8fafc")
        parts.append('<rect x="%s" y="%s" width="%s" height="%s" fill="%s" stroke="#c5cedb" stroke-width="0.6"/>' % (
            number(left - 12), number(y0), number(box_w + 24), number(height / band_count), fill))
    parts.append('<path d="%s" fill="#b8c7e0" stroke="%s" stroke-width="1.4" stroke-linejoin="round"/>' % (
        path_data(curves, place), INK))
    # Control polygons and points.
    polygon = []
    for p0, p1, p2 in curves:
        if p1 != p2:
            polygon.append("M %s L %s L %s" % (points(*place(p0)), points(*place(p1)), points(*place(p2))))
    parts.append('<path d="%s" fill="none" stroke="%s" stroke-width="0.7" stroke-dasharray="3 2"/>' % (
        " ".join(polygon), GREY))
    for p0, p1, p2 in curves:
        x, y = place(p0)
        parts.append('<circle cx="%s" cy="%s" r="2.1" fill="%s"/>' % (number(x), number(y), INK))
        if p1 != p2:
            x, y = place(p1)
            parts.append('<rect x="%s" y="%s" width="3.6" height="3.6" fill="#ffffff" stroke="%s" stroke-width="1"/>'
                         % (number(x - 1.8), number(y - 1.8), ACCENT))
    # The ray through the middle of the highlighted band, from a sample point inside the glyph.
    band_y = max_y - (lit + 0.5) * (max_y - min_y) / band_count
    crossings = ray_crossings(curves, band_y)
    start_x = (crossings[0] + crossings[1]) / 2 if len(crossings) >= 2 else min_x
    sx, sy = place((start_x, band_y))
    end_x = left + box_w + 28
    parts.append('<line x1="%s" y1="%s" x2="%s" y2="%s" stroke="%s" stroke-width="1.3"/>' % (
        number(sx), number(sy), number(end_x - 6), number(sy), RED))
    parts.append('<polygon points="%s" fill="%s"/>' % (
        points(end_x, sy, end_x - 9, sy - 4, end_x - 9, sy + 4), RED))
    parts.append('<circle cx="%s" cy="%s" r="3.2" fill="%s"/>' % (number(sx), number(sy), RED))
    for cx in crossings:
        x, y = place((cx, band_y))
        if x > sx:
            parts.append('<circle cx="%s" cy="%s" r="4.2" fill="none" stroke="%s" stroke-width="1.3"/>' % (
                number(x), number(y), RED))
    panel_width = left + box_w + 40

    # The spiral: 36 copies, each 7% smaller and turned by 20 degrees more than the one before,
    # centred on the panel's height.
    glyph_centre = ((min_x + max_x) / 2, (min_y + max_y) / 2)
    copies = 36
    placements = []
    for i in range(copies):
        angle = math.radians(20 * i)
        radius = 88.0 * 0.95 ** i

        def spiral_place(p, size=82.0 * 0.93 ** i, angle=angle, radius=radius):
            u, v = (p[0] - glyph_centre[0]) * size, -(p[1] - glyph_centre[1]) * size
            cx, cy = radius * math.cos(angle - math.pi / 2), radius * math.sin(angle - math.pi / 2)
            return (cx + u * math.cos(angle) - v * math.sin(angle), cy + u * math.sin(angle) + v * math.cos(angle))

        placements.append(spiral_place)
    placed = [place(p) for place in placements for c in curves for p in c]
    low_x, high_x = min(p[0] for p in placed), max(p[0] for p in placed)
    low_y, high_y = min(p[1] for p in placed), max(p[1] for p in placed)
    shift = (panel_width + 10 - low_x, top + height / 2 - (low_y + high_y) / 2)
    for i, spiral_place in enumerate(placements):
        shade = 0.25 + 0.75 * (1 - i / copies)
        parts.append('<path d="%s" fill="%s" fill-opacity="%s"/>' % (
            path_data(curves, lambda p, f=spiral_place: (f(p)[0] + shift[0], f(p)[1] + shift[1])), INK,
            number(shade)))
    width = panel_width + 10 + (high_x - low_x) + 24
    body = '<g id="layer-figure">\n%s\n</g>\n' % "\n".join(parts)
    return svg_document(0, 0, width, height + 2 * top, body, "A glyph as quadratic curves, bands and a ray")


def main():
    tool = sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "build/release/tools/vorn-glyph-outline")
    with open(os.path.join(HERE, "logo.svg"), "w") as f:
        f.write(logo())
    with open(os.path.join(HERE, "figure.svg"), "w") as f:
        f.write(figure(tool))


if __name__ == "__main__":
    main()
