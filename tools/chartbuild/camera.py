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


FIT_MAX_DISTANCE = 60000
FIT_CENTRING_ROUNDS = 4


def _closest_fit(points, shift, aim, pitch, yaw, margin):
    """Bisects the camera's distance from the aim point (along its line of sight) down to the
    smallest one at which every point fits; None if even the farthest does not."""
    look_down = -2 * math.pi * pitch / ANGLE_UNITS
    a = 2 * math.pi * yaw / ANGLE_UNITS
    ahead_x, ahead_z = math.sin(a), math.cos(a)   # yaw 0 looks toward +z

    def view_at(distance):
        ground, above = distance * math.cos(look_down), distance * math.sin(look_down)
        return view_from_position(aim[0] - ahead_x * ground, aim[2] - ahead_z * ground,
                                  aim[1] - above, pitch, yaw)

    near, far = 1, FIT_MAX_DISTANCE
    if not fits(screen_extent(view_at(far), shift, points), margin):
        return None
    while far - near > 1:
        middle = (near + far) // 2
        if fits(screen_extent(view_at(middle), shift, points), margin):
            far = middle
        else:
            near = middle
    return far, view_at(far)


def fit_view(chart, pitch, yaw=0, margin=4):
    """The closest view with the given angles whose picture of the whole chart fits the screen,
    with the picture centred on the screen.

    The camera looks at an aim point, first the middle of the chart's box; after each fit the
    aim moves by the picture's offset from the screen centre, and the fit is done again.
    """
    if pitch >= 0 or pitch <= -ANGLE_UNITS // 4:
        raise ValueError("the fit needs a view that looks down: a pitch between -256 and 0")
    shift = chart.header.projection_shift
    points = outline_points(chart)
    aim = [(min(p[i] for p in points) + max(p[i] for p in points)) / 2 for i in range(3)]
    look_down = -2 * math.pi * pitch / ANGLE_UNITS
    a = 2 * math.pi * yaw / ANGLE_UNITS
    found = None
    for _ in range(FIT_CENTRING_ROUNDS):
        found = _closest_fit(points, shift, aim, pitch, yaw, margin)
        if found is None:
            raise ValueError("no view with these angles fits the chart on the screen")
        distance, view = found
        left, top, right, bottom = screen_extent(view, shift, points)
        per_pixel = distance / 2 ** shift
        right_shift = ((left + right) / 2 - CENTRE_COL) * per_pixel
        back_shift = ((top + bottom) / 2 - CENTRE_ROW) * per_pixel / math.sin(look_down)
        aim[0] += right_shift * math.cos(a) - back_shift * math.sin(a)
        aim[2] += -right_shift * math.sin(a) - back_shift * math.cos(a)
    view = found[1]
    return view, screen_extent(view, shift, points)
