"""Rough flat-shaded picture of a chart from a view, as a PNG, for choosing the default view."""

import math
import struct
import zlib

from . import palette as P
from .camera import CENTRE_COL, CENTRE_ROW, NEAR, SCREEN_H, SCREEN_W, to_camera
from .chart_file import NO_LINK

TOP_SHADE, WALL_X_SHADE, WALL_Z_SHADE, LABEL_SHADE = 0, 2, 4, 15
NEAR_DISTANCE_LIMIT = 1000    # nearer faces are ordered by true distance, farther by depth
CROSSHAIR_HALF = 4


def faces(chart):
    """(palette index, four chart-space corners) of every top face and wall, as the viewer builds them."""
    w, d = chart.header.cell_width, chart.header.cell_depth
    heights = [e[1] for e in chart.entries]
    ramps = [e[3] for e in chart.entries]
    for (x, h, z, ramp), (link_x, link_z) in zip(chart.entries, chart.links):
        yield ramp * 16 + TOP_SHADE, [(x, h, z), (x + w, h, z), (x + w, h, z + d), (x, h, z + d)]
        # A wall takes the ramp of the higher column (smaller height); equal heights: no wall.
        if link_x != NO_LINK and heights[link_x] != h:
            hx = heights[link_x]
            wall_ramp = ramps[link_x] if hx < h else ramp
            yield wall_ramp * 16 + WALL_X_SHADE, [(x + w, hx, z), (x + w, hx, z + d),
                                                   (x + w, h, z + d), (x + w, h, z)]
        if link_z != NO_LINK and heights[link_z] != h:
            hz = heights[link_z]
            wall_ramp = ramps[link_z] if hz < h else ramp
            yield wall_ramp * 16 + WALL_Z_SHADE, [(x, h, z + d), (x + w, h, z + d),
                                                   (x + w, hz, z + d), (x, hz, z + d)]


def _clip_near(points):
    out = []
    for i, a in enumerate(points):
        b = points[(i + 1) % len(points)]
        if a[2] > NEAR:
            out.append(a)
        if (a[2] > NEAR) != (b[2] > NEAR):
            t = (a[2] - NEAR) / (a[2] - b[2])
            out.append((a[0] + t * (b[0] - a[0]), a[1] + t * (b[1] - a[1]), NEAR))
    return out


def _fill(frame, polygon, colour):
    rows = [p[1] for p in polygon]
    top, bottom = max(0, math.ceil(min(rows) - 0.5)), min(SCREEN_H - 1, math.floor(max(rows) - 0.5))
    for row in range(top, bottom + 1):
        yc = row + 0.5
        xs = []
        for i, (x0, y0) in enumerate(polygon):
            x1, y1 = polygon[(i + 1) % len(polygon)]
            if (y0 <= yc < y1) or (y1 <= yc < y0):
                xs.append(x0 + (yc - y0) * (x1 - x0) / (y1 - y0))
        if len(xs) < 2:
            continue
        left = max(0, math.ceil(min(xs) - 0.5))
        right = min(SCREEN_W - 1, math.floor(max(xs) - 0.5))
        base = row * SCREEN_W
        for col in range(left, right + 1):
            if frame[base + col] == 0:      # nearest first: a coloured pixel keeps its colour
                frame[base + col] = colour


def render(chart, view):
    """The 320x200 frame (palette indexes) of the chart from the view, walls on, labels off."""
    focal = 2 ** chart.header.projection_shift
    drawn = []
    for colour, corners in faces(chart):
        cam = [to_camera(view, *c) for c in corners]
        cx = sum(c[0] for c in cam) / 4
        cy = sum(c[1] for c in cam) / 4
        cz = sum(c[2] for c in cam) / 4
        distance = cz if cz > NEAR_DISTANCE_LIMIT else math.sqrt(cx * cx + cy * cy + cz * cz)
        drawn.append((distance, colour, cam))
    drawn.sort(key=lambda item: item[0])
    frame = bytearray(SCREEN_W * SCREEN_H)
    for _, colour, cam in drawn:
        clipped = _clip_near(cam)
        if len(clipped) < 3:
            continue
        screen = [(CENTRE_COL + x * focal / z, CENTRE_ROW + y * focal / z) for x, y, z in clipped]
        _fill(frame, screen, colour)
    for k in range(-CROSSHAIR_HALF, CROSSHAIR_HALF + 1):
        for col, row in ((CENTRE_COL + k, CENTRE_ROW), (CENTRE_COL, CENTRE_ROW + k)):
            frame[row * SCREEN_W + col] ^= 0xFF
    return frame


def write_png(path, frame, ramp_table, zoom=3):
    """The frame as an RGB PNG, each pixel zoom x zoom, colours from the chart's ramp table."""
    lut = [tuple(c * 255 // 63 for c in P.palette_colour(i, ramp_table)) for i in range(256)]
    raw = bytearray()
    for row in range(SCREEN_H):
        line = bytearray()
        for col in range(SCREEN_W):
            line += bytes(lut[frame[row * SCREEN_W + col]]) * zoom
        for _ in range(zoom):
            raw += b"\0" + line

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", SCREEN_W * zoom, SCREEN_H * zoom, 8, 2, 0, 0, 0)
    with open(path, "wb") as out:
        out.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header)
                  + chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b""))
