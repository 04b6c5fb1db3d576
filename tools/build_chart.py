#!/usr/bin/env python3
"""Writes the nuclide chart file (nuc.bin) for the nuclide3d viewer, and its nuclide data file
(nuc.txt), from the NUBASE2020 evaluation. Needs Python's standard library only."""

import argparse
import os
import sys
import textwrap

TOOLS_DIR = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, TOOLS_DIR)

from chartbuild import decay as D                                       # noqa: E402
from chartbuild import palette as P                                     # noqa: E402
from chartbuild.assemble import Column, Geometry, build_chart           # noqa: E402
from chartbuild.camera import View, fit_view                            # noqa: E402
from chartbuild.chart_file import (MAX_PROJECTION_SHIFT, MAX_RECORDS, ChartError,  # noqa: E402
                                   encode_chart, write_file_atomically)
from chartbuild.data_file import data_path_for, encode_data, record     # noqa: E402
from chartbuild.heights import (LOG_T_STABLE_GAP, QUANTITIES, MassTable,  # noqa: E402
                                quantity_value, tallness)
from chartbuild.nubase import NubaseError, read_nubase                  # noqa: E402

NUBASE_TABLE = os.path.join(TOOLS_DIR, "nubase2020", "nubase_4.mas20.txt")
README = "tools/README-chart-builder.md"

# Grid step per neutron and per proton, in world units. The viewer's label mapping works in
# 32-bit sums that wrap, so labels come out right on cells of about this size.
CELL = 10
CELL_WIDTH = 9           # one unit narrower than the step: a thin dark seam between columns
CELL_DEPTH = 9
PROJECTION_SHIFT = 8     # focal length of 256 pixels
DEFAULT_HEIGHT = "valley"

# Default view: the chart in its standard orientation, N to the right and Z up the screen, seen
# from beyond its light edge 53 degrees down (yaw 14 turns it 5 degrees toward +N), the whole chart
# on the screen. Every stable nuclide's top has a pixel in its frame, which the valley heights'
# scale of 0.75 units per MeV allows, and the crosshair rests on a column's top in the middle of
# the chart, as after each of the first three dashes of Home. The view was found with
# tools/find_view.py, which measures candidates in the viewer itself; the chart builder's README
# says why, and tests/default_chart_test.py checks it on the viewer's own frames.
DEFAULT_VIEW = View(x=625, z=-305, y=1078, pitch=-152, yaw=14)


def palette_text():
    lines = [f"  ramp {c.ramp:2}: {c.english} (base {c.base[0]},{c.base[1]},{c.base[2]})"
             for c in sorted(P.COLOURS, key=lambda c: c.ramp)]
    lines.append("  ramp  0: the background (base {},{},{})".format(*P.BACKGROUND_COLOUR))
    return "\n".join(lines)


def heights_text():
    return "\n".join(textwrap.fill(
        f"{q.name}: {q.description} ({q.symbol}" + (f" in {q.unit}" if q.unit else "")
        + f"; {q.scale:g} units of height per" + (f" {q.unit})" if q.unit else " decade)"),
        width=92, initial_indent="  ", subsequent_indent="      ") for q in QUANTITIES.values())


EPILOG = f"""\
Columns: one per ground state of the table, at grid x = N * cell and z = Z * cell; both scale
words equal the cell, so the viewer turns a picked column back into N and Z exactly. Links join
each column to its N+1 and Z+1 neighbours. A larger quantity stands higher.

{D.RULES}

Colours (the legend of the chart; base colours in VGA units 0..63):
{palette_text()}

Heights (--height):
{heights_text()}
The half-life heights put stable nuclides {LOG_T_STABLE_GAP:g} decades above the longest half-life drawn and
nuclides with no half-life on the floor, below the shortest-lived.

The data file: beside the chart, under its name with .txt (nuc.txt for nuc.bin), one
tab-separated line per column; its format is in {README}.

The chart is refused (exit code 1, nothing written) when the viewer would refuse it: more
than {MAX_RECORDS} nuclides, more than 202 ramp entries, ramps outside 0..15, links out of
range, values outside 16 bits, a projection shift above {MAX_PROJECTION_SHIFT}, a cell that is not
positive; and a zero scale, which would make the viewer divide by zero at the first pick.
"""


def parse_arguments(argv):
    parser = argparse.ArgumentParser(
        prog="build_chart.py", description=__doc__.strip(), epilog=EPILOG,
        formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("-o", "--output", default="nuc.bin",
                        help="chart file to write; the data file goes beside it (default:"
                        " %(default)s)")
    parser.add_argument("--nubase", metavar="PATH", default=NUBASE_TABLE,
                        help="NUBASE2020 ASCII table (default: the copy carried in"
                        " tools/nubase2020)")
    parser.add_argument("--height", choices=list(QUANTITIES), default=DEFAULT_HEIGHT,
                        help="quantity drawn as height (default: %(default)s)")
    parser.add_argument("--height-scale", type=float, metavar="UNITS",
                        help="world units of height per unit of the quantity; defaults: "
                        + ", ".join(f"{q.name} {q.scale:g}" for q in QUANTITIES.values()))
    parser.add_argument("--cell", type=int, default=CELL,
                        help="grid step per neutron and per proton, also both scale words"
                        " (default: %(default)s)")
    parser.add_argument("--cell-width", type=int, default=CELL_WIDTH,
                        help="column extent along x (default: %(default)s)")
    parser.add_argument("--cell-depth", type=int, default=CELL_DEPTH,
                        help="column extent along z (default: %(default)s)")
    parser.add_argument("--projection-shift", type=int, default=PROJECTION_SHIFT,
                        help="focal length as a power of two (default: %(default)s)")
    view = parser.add_argument_group(
        "default view", "the view the viewer starts in and returns to with Enter: the camera"
        " stands over grid (x, z), y units above height 0; angles in 1/1024 turn, a negative"
        " pitch looks down, yaw 0 looks toward +z (higher Z)")
    view.add_argument("--view-x", type=int, default=DEFAULT_VIEW.x, help="(default: %(default)s)")
    view.add_argument("--view-z", type=int, default=DEFAULT_VIEW.z, help="(default: %(default)s)")
    view.add_argument("--view-y", type=int, default=DEFAULT_VIEW.y, help="(default: %(default)s)")
    view.add_argument("--view-pitch", type=int, default=DEFAULT_VIEW.pitch,
                      help="(default: %(default)s)")
    view.add_argument("--view-yaw", type=int, default=DEFAULT_VIEW.yaw,
                      help="(default: %(default)s)")
    view.add_argument("--fit-view", action="store_true",
                      help="replace x, z and y by the closest camera position, for the given"
                      " pitch and yaw, from which the whole chart fits the 320x200 screen")
    parser.add_argument("-q", "--quiet", action="store_true", help="print nothing on success")
    return parser.parse_args(argv)


def nuclides(states, quantity_name):
    """(state, colour class, column) of every ground state that has the height quantity."""
    masses = MassTable(states)
    out = []
    for state in states:
        try:
            cls = D.colour_class(state, masses.excess)
        except D.DecayError as error:
            raise NubaseError(f"{state.name}: {error}") from None
        drawn = tallness(quantity_name, state, masses)
        if drawn is None:
            continue
        out.append((state, cls, Column(z=state.z, a=state.a, ramp=P.RAMP_OF_CLASS[cls],
                                       tallness=drawn), quantity_value(quantity_name, state, masses)))
    return out


def main(argv=None):
    args = parse_arguments(sys.argv[1:] if argv is None else argv)
    quantity = QUANTITIES[args.height]
    try:
        data_path = data_path_for(args.output)
        states = read_nubase(args.nubase)
        drawn = nuclides(states, args.height)
        geometry = Geometry(cell=args.cell, cell_width=args.cell_width, cell_depth=args.cell_depth,
                            height_scale=args.height_scale or quantity.scale,
                            projection_shift=args.projection_shift)
        view = View(args.view_x, args.view_z, args.view_y, args.view_pitch, args.view_yaw)
        columns = [column for _, _, column, _ in drawn]
        chart = build_chart(columns, geometry, view)
        if args.fit_view:
            view, _ = fit_view(chart, args.view_pitch, args.view_yaw)
            chart = build_chart(columns, geometry, view)
        rows = [record(state, cls.name, quantity, value)
                for state, cls, _, value in sorted(drawn, key=lambda d: (d[0].z, d[0].n))]
        # Both files are checked and laid out before either is written.
        chart_bytes, data_bytes = encode_chart(chart), encode_data(rows)
        write_file_atomically(args.output, chart_bytes)
        write_file_atomically(data_path, data_bytes)
    except (ChartError, NubaseError, OSError, ValueError) as error:
        print(f"build_chart.py: error: {error}", file=sys.stderr)
        return 1
    if not args.quiet:
        heights = [e[1] for e in chart.entries]
        counts = {}
        for _, cls, _, _ in drawn:
            counts[cls.name] = counts.get(cls.name, 0) + 1
        classes = ", ".join(f"{c.cls.name} {counts[c.cls.name]}" for c in P.COLOURS
                            if c.cls.name in counts)
        h = chart.header
        print(f"{args.output}: {len(chart.entries)} nuclides, {len(chart_bytes)} bytes; height {args.height},"
              f" {min(heights)}..{max(heights)}; {classes}; default view x={h.default_x}"
              f" z={h.default_z} y={h.default_y} pitch={h.default_pitch} yaw={h.default_yaw};"
              f" data file {data_path}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
