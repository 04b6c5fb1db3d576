"""Places one column per nuclide on the N-Z grid: position, height, colour ramp and neighbour links."""

from dataclasses import dataclass

from . import palette as P
from .chart_file import NO_LINK, Chart, ChartError, ChartHeader


@dataclass
class Column:
    z: int
    a: int
    ramp: int
    tallness: float     # the drawn quantity; a larger value stands higher

    @property
    def n(self):
        return self.a - self.z


@dataclass
class Geometry:
    cell: int           # grid step along x (per neutron) and z (per proton), in world units
    cell_width: int
    cell_depth: int
    height_scale: float  # world units per unit of tallness
    projection_shift: int


def height_of(tallness, scale):
    """Heights grow downward on the screen, so the tallest column has the smallest height."""
    return -int(round(tallness * scale))


def build_chart(columns, geometry, view, ramps=None):
    """A Chart with one record per column, ordered by Z then N, linked to its +N and +Z neighbours.

    `view` gives the default view: attributes x, z, y, pitch, yaw; `ramps` the ramp table (by
    default the decay colouring's).
    """
    ordered = sorted(columns, key=lambda c: (c.z, c.n))
    index = {}
    for i, column in enumerate(ordered):
        key = (column.n, column.z)
        if key in index:
            raise ChartError(f"two nuclides with N = {column.n}, Z = {column.z}")
        index[key] = i
    g = geometry
    entries = [(c.n * g.cell, height_of(c.tallness, g.height_scale), c.z * g.cell,
                c.ramp) for c in ordered]
    links = [(index.get((c.n + 1, c.z), NO_LINK), index.get((c.n, c.z + 1), NO_LINK))
             for c in ordered]
    # Both scale words equal the grid step, so the viewer's N = x / scale is exact.
    header = ChartHeader(neutron_scale=g.cell, proton_scale=g.cell, cell_width=g.cell_width,
                         cell_depth=g.cell_depth, projection_shift=g.projection_shift,
                         default_x=view.x, default_z=view.z, default_y=view.y,
                         default_pitch=view.pitch, default_yaw=view.yaw)
    return Chart(header=header, ramps=P.ramp_table() if ramps is None else ramps, entries=entries,
                 links=links)
