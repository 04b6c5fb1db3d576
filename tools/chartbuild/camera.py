"""The viewer's camera model in floating point: where a chart point lands on the 320x200 screen."""

import math
from dataclasses import dataclass

SCREEN_W, SCREEN_H = 320, 200
CENTRE_COL, CENTRE_ROW = 160, 100
ANGLE_UNITS = 1024          # angles are in 1/1024 of a turn
NEAR = 1.0                  # the viewer clips at one world unit in front of the camera


@dataclass
class View:
    """A default view as the chart header stores it: the camera stands over grid (x, z),
    y world units above height 0; a negative pitch looks down, yaw 0 looks toward +z."""
    x: int
    z: int
    y: int
    pitch: int
    yaw: int


def to_camera(view, px, py, pz):
    """Camera-space (x right, y down, depth ahead) of a chart point (grid x, height, grid z).

    Same order as the viewer: turn (x, z) by the yaw, add the camera offset (-x, y, -z of
    the default view), then tilt (y, z) by the pitch.
    """
    yaw = 2 * math.pi * view.yaw / ANGLE_UNITS
    pitch = 2 * math.pi * view.pitch / ANGLE_UNITS
    cx = math.cos(yaw) * px - math.sin(yaw) * pz - view.x
    zh = math.sin(yaw) * px + math.cos(yaw) * pz - view.z
    yh = py + view.y
    cy = math.cos(pitch) * yh + math.sin(pitch) * zh
    depth = -math.sin(pitch) * yh + math.cos(pitch) * zh
    return cx, cy, depth


def project(view, shift, px, py, pz):
    """Screen (column, row) of a chart point, or None when it lies behind the near plane."""
    cx, cy, depth = to_camera(view, px, py, pz)
    if depth <= NEAR:
        return None
    focal = 2 ** shift
    return CENTRE_COL + cx * focal / depth, CENTRE_ROW + cy * focal / depth


def view_from_position(grid_x, grid_z, height, pitch, yaw):
    """The header words for a camera standing at (grid_x, height, grid_z) of the chart.

    The header stores the camera offset in the turned frame, so for a yaw other than 0 the
    position is turned by the yaw first.
    """
    a = 2 * math.pi * yaw / ANGLE_UNITS
    return View(x=int(round(math.cos(a) * grid_x - math.sin(a) * grid_z)),
                z=int(round(math.sin(a) * grid_x + math.cos(a) * grid_z)),
                y=int(round(-height)), pitch=pitch, yaw=yaw)


def outline_points(chart):
    """Top corners of the columns that end each row of Z: enough to bound the chart's picture."""
    h = chart.header
    ends = {}
    for x, height, z, _ in chart.entries:
        lo, hi = ends.get(z, ((x, height), (x, height)))
        ends[z] = (min(lo, (x, height)), max(hi, (x, height)))
    points = []
    for z, ((x0, h0), (x1, h1)) in ends.items():
        for x, height in ((x0, h0), (x1, h1)):
            points += [(x, height, z), (x + h.cell_width, height, z),
                       (x, height, z + h.cell_depth), (x + h.cell_width, height, z + h.cell_depth)]
    # The tallest and lowest columns bound the picture vertically.
    for x, height, z, _ in (min(chart.entries, key=lambda e: e[1]), max(chart.entries, key=lambda e: e[1])):
        points.append((x, height, z))
    return points


def screen_extent(view, shift, points):
    """(left, top, right, bottom) of the projected points, or None if one is behind the camera."""
    cols, rows = [], []
    for p in points:
        s = project(view, shift, *p)
        if s is None:
            return None
        cols.append(s[0])
        rows.append(s[1])
    return min(cols), min(rows), max(cols), max(rows)


def fits(extent, margin=0):
    return extent is not None and extent[0] >= margin and extent[1] >= margin and \
        extent[2] <= SCREEN_W - 1 - margin and extent[3] <= SCREEN_H - 1 - margin


def fit_view(chart, pitch, yaw=0, margin=4, y_over_back=None):
    """The closest view with the given angles whose picture of the whole chart fits the screen.

    The camera stands behind the chart (toward -z when yaw is 0) at a height that keeps its
    line of sight on the chart's middle; the search walks it backward until everything fits.
    """
    shift = chart.header.projection_shift
    points = outline_points(chart)
    xs = [p[0] for p in points]
    zs = [p[2] for p in points]
    mid_x, mid_z = (min(xs) + max(xs)) / 2, (min(zs) + max(zs)) / 2
    heights = [e[1] for e in chart.entries]
    mid_h = (min(heights) + max(heights)) / 2
    look_down = -2 * math.pi * pitch / ANGLE_UNITS
    if look_down <= 0:
        raise ValueError("the fit needs a view that looks down (negative pitch)")
    yaw_rad = 2 * math.pi * yaw / ANGLE_UNITS
    # Heading of the camera in the chart plane for this yaw (yaw 0 looks toward +z).
    ahead_x, ahead_z = math.sin(yaw_rad), math.cos(yaw_rad)
    for distance in range(50, 20000, 5):
        ground = distance * math.cos(look_down)
        above = distance * math.sin(look_down)
        view = view_from_position(mid_x - ahead_x * ground, mid_z - ahead_z * ground,
                                  mid_h - above, pitch, yaw)
        extent = screen_extent(view, shift, points)
        if fits(extent, margin):
            return view, extent
    raise ValueError("no view with these angles fits the chart on the screen")
