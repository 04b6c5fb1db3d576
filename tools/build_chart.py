#!/usr/bin/python3
"""Writes a nuclide chart file (nuc.bin) for the nuclide3d viewer from real nuclide data."""

import argparse
import os
import sys
import textwrap

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from chartbuild import palette as P                                    # noqa: E402
from chartbuild.assemble import Geometry, build_chart                  # noqa: E402
from chartbuild.camera import View, fit_view                           # noqa: E402
from chartbuild.chart_file import ChartError, MAX_RECORDS, write_chart  # noqa: E402
from chartbuild.decay_estimate import NATURAL_BUT_RADIOACTIVE, PRACTICALLY_STABLE  # noqa: E402
from chartbuild.nubase import NubaseError                              # noqa: E402
from chartbuild.sources import (HALF_LIFE_SCALE, QUANTITIES, nubase_columns,  # noqa: E402
                                periodictable_columns)

# Grid step per neutron and per proton, in world units. The viewer's label mapping works in
# 32-bit sums that wrap, so labels come out right on cells of about this size.
CELL = 10
CELL_WIDTH = 9           # one unit narrower than the step: a thin dark seam between columns
CELL_DEPTH = 9
PROJECTION_SHIFT = 8     # focal length of 256 pixels

# Default view: the camera stands in front of the chart (low Z), above its middle, and looks
# down over the whole valley of stability. Tune these by looking at frames of the viewer.
# Found with chart_view.py --fit --view-pitch -160 --view-yaw 0 on the default chart: the whole
# chart just fits the screen, N to the right and Z away from the viewer as on a printed chart.
DEFAULT_VIEW = View(x=691, z=-307, y=1286, pitch=-160, yaw=0)


def exceptions_text():
    return "\n".join(textwrap.fill(f"{fact} -> {mode}", width=90, initial_indent="  ",
                                   subsequent_indent="      ")
                     for mode, fact in NATURAL_BUT_RADIOACTIVE.values())


EPILOG = f"""\
Columns: one per nuclide, at grid x = N * cell and z = Z * cell; both scale words equal the
cell, so the viewer turns a picked column back into N and Z exactly. Links join each column
to its N+1 and Z+1 neighbours. Heights: a smaller height value is a higher top.

Colours (ramp: decay mode): 15 stable (black base: near-black tops, white labels, white
crosshair), 1 beta-minus blue, 2 beta-plus/EC red, 3 alpha yellow, 4 proton emission orange,
5 spontaneous fission green, 6 neutron emission violet, 7 unknown grey; ramp 0 is the dark
background.

periodictable source (Debian's python3-periodictable; masses of the 1995 mass evaluation):
entries without a mass are left out. The decay mode is an ESTIMATE from the masses, taken
in this order of precedence:
  1. natural nuclides that decay (list below): their known dominant mode;
  2. a natural abundance: stable;
  3. S(n) < 0 or S(2n) < 0: neutron emission;
  4. S(p) < 0 with Q(p) > 0.015 MeV * Z, or S(2p) < 0 with Q(2p) > 0.030 MeV * Z:
     proton emission (the Coulomb barrier holds back the weaker ones);
  5. among alpha, beta-minus, beta-plus/EC (positive Q) and spontaneous fission (Z >= 90),
     the mode with the shortest estimated partial half-life (Viola-Seaborg for alpha,
     log ft = 5.7 with the Fermi integral for beta, a hand fit to even-even nuclides for
     fission);
  6. nothing allowed: unknown.
Natural nuclides that decay, as typed in:
{exceptions_text()}
Drawn stable although they decay, slower than 1e18 years:
{textwrap.fill(PRACTICALLY_STABLE + ".", width=90, initial_indent="  ", subsequent_indent="  ")}

nubase source (the NUBASE2020 ASCII table, given with --nubase): ground states only. The
colour is the first evaluated decay mode; stable are the half-lives "stbl", entries with an
abundance only, and natural nuclides slower than 1e18 years (as above). The height is log10
of the half-life in seconds, {HALF_LIFE_SCALE:g} units per decade, from the particle-unstable
(height 0) up to the stable nuclides (tallest); a missing half-life counts as the shortest.

The chart is refused (exit code 1, nothing written) when the viewer would refuse it: more
than {MAX_RECORDS} nuclides, more than 202 ramp entries, ramps outside 0..15, links out of
range, values outside 16 bits.
"""


def parse_arguments(argv):
    parser = argparse.ArgumentParser(
        prog="build_chart.py", description=__doc__.strip(), epilog=EPILOG,
        formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("-o", "--output", default="nuc.bin",
                        help="chart file to write (default: %(default)s)")
    parser.add_argument("--source", choices=("periodictable", "nubase"),
                        help="data source (default: periodictable, or nubase when --nubase is"
                        " given)")
    parser.add_argument("--nubase", metavar="PATH",
                        help="NUBASE2020 ASCII table (nubase_4.mas20.txt); implies --source nubase")
    parser.add_argument("--height", choices=sorted(QUANTITIES),
                        help="quantity drawn as height for the periodictable source (default:"
                        " binding): " + "; ".join(
                            f"{q.name} = {q.description}" for q in QUANTITIES.values()))
    parser.add_argument("--height-scale", type=float, metavar="UNITS",
                        help="world units of height per MeV (per decade of half-life for nubase);"
                        " defaults: " + ", ".join(
                            f"{q.name} {q.scale:g}" for q in QUANTITIES.values())
                        + f", nubase {HALF_LIFE_SCALE:g}")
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
    args = parser.parse_args(argv)
    if args.nubase:
        if args.source == "periodictable":
            parser.error("--nubase reads the nubase source; drop --source periodictable")
        args.source = "nubase"
    elif args.source == "nubase":
        parser.error("--source nubase needs the table's path: --nubase PATH")
    else:
        args.source = "periodictable"
    if args.source == "nubase" and args.height:
        parser.error("--height applies to the periodictable source; nubase heights come from"
                     " the half-life")
    args.height = args.height or "binding"
    return args


def make_columns(args):
    if args.source == "nubase":
        return nubase_columns(args.nubase), HALF_LIFE_SCALE
    try:
        columns = periodictable_columns(args.height)
    except ImportError:
        raise ChartError("the periodictable package is missing: apt-get install"
                         " python3-periodictable, and run this tool with /usr/bin/python3")
    return columns, QUANTITIES[args.height].scale


def main(argv=None):
    args = parse_arguments(sys.argv[1:] if argv is None else argv)
    try:
        columns, scale = make_columns(args)
        geometry = Geometry(cell=args.cell, cell_width=args.cell_width, cell_depth=args.cell_depth,
                            height_scale=args.height_scale or scale,
                            projection_shift=args.projection_shift)
        view = View(args.view_x, args.view_z, args.view_y, args.view_pitch, args.view_yaw)
        chart = build_chart(columns, geometry, view)
        if args.fit_view:
            view, _ = fit_view(chart, args.view_pitch, args.view_yaw)
            chart = build_chart(columns, geometry, view)
        size = write_chart(chart, args.output)
    except (ChartError, NubaseError, OSError, ValueError) as error:
        print(f"build_chart.py: error: {error}", file=sys.stderr)
        return 1
    if not args.quiet:
        heights = [e[1] for e in chart.entries]
        counts = {}
        for e in chart.entries:
            counts[e[3]] = counts.get(e[3], 0) + 1
        modes = ", ".join(f"{m} {counts[P.RAMP_OF_MODE[m]]}" for m in P.ALL_MODES
                          if P.RAMP_OF_MODE[m] in counts)
        h = chart.header
        print(f"{args.output}: {len(chart.entries)} nuclides ({args.source}), {size} bytes;"
              f" heights {min(heights)}..{max(heights)}; {modes}; default view x={h.default_x}"
              f" z={h.default_z} y={h.default_y} pitch={h.default_pitch} yaw={h.default_yaw}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
