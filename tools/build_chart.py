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
from chartbuild.data_file import companions, data_path_for, encode_data, record  # noqa: E402
from chartbuild.heights import (LOG_T_STABLE_GAP, QUANTITIES, MassTable,  # noqa: E402
                                quantity_value, tallness)
from chartbuild.nubase import NubaseError, read_nubase                  # noqa: E402
from chartbuild.presentation import outlives                            # noqa: E402

NUBASE_TABLE = os.path.join(TOOLS_DIR, "nubase2020", "nubase_4.mas20.txt")
README = "tools/README-chart-builder.md"

# Grid step per neutron and per proton, in world units. The viewer's label mapping works in
# 32-bit sums that wrap, so labels come out right on cells of about this size.
CELL = 10
CELL_WIDTH = 9           # one unit narrower than the step: a thin dark seam between columns
CELL_DEPTH = 9
PROJECTION_SHIFT = 8     # focal length of 256 pixels
DEFAULT_HEIGHT = "valley"

# Default view: the camera stands beyond the light end of the chart and looks along the valley of
# stability toward the heavy nuclides, 32 degrees down (yaw 160 turns it 56 degrees from +Z toward
# +N): the proton-rich slope lies on the left, the neutron-rich one on the right, the stable floor
# between them, the whole chart in sight. The crosshair rests on 69Cu, and each of the first five
# dashes of Home (64 units straight ahead) keeps it on a column further along the valley while the
# chart grows; tests/default_chart_test.py checks this on the viewer's own frames.
DEFAULT_VIEW = View(x=-25, z=-482, y=624, pitch=-90, yaw=160)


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


def nuclides(states, quantity_name, masses):
    """(state, colour class, column, height value) of every ground state that has the height
    quantity."""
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


def report(drawn, table, flagged):
    """The figures of the chart the READMEs quote, one line each."""
    states = [state for state, _, _, _ in drawn]
    never = sum(1 for s in states if not s.observed)
    pale = [(s, cls) for s, cls, _, _ in drawn if cls.pale]
    excited = [(s, i) for s in states for i in s.isomers]
    longer = sum(1 for s, i in excited if outlives(i, s))
    estimated = sorted({s.a for s in states if table.masses.floor(s.a).from_fit})
    on_estimate = sum(1 for s in states if s.a in estimated)
    ties = D.ties(states)
    lines = [f"  ground states {len(states)}: observed {len(states) - never}, never observed {never}",
             f"  pale {len(pale)}: never observed {sum(1 for s, _ in pale if not s.observed)},"
             f" observed without a measured half-life {sum(1 for s, _ in pale if s.observed)}",
             f"  ties {len(ties)}: decided by the beta speed limit"
             f" {sum(1 for _, fast, _ in ties if fast)}, changed by it"
             f" {sum(1 for _, fast, changed in ties if changed)}",
             f"  excited states {len(excited)}, outliving their ground state {longer}",
             f"  valley floor estimated for A = {estimated[0]}..{estimated[-1]}"
             f" ({len(estimated)} mass numbers, {on_estimate} columns)" if estimated
             else "  valley floor estimated for no mass number"]
    for name, fit in (("liquid-drop fit", table.masses.liquid_drop),
                      ("heavy liquid-drop fit", table.masses.heavy_drop)):
        terms = ", ".join(f"{t} {v / 1000:.4g}" for t, v in fit.coefficients.items())
        lines.append(f"  {name}: {fit.count} nuclides, {terms} MeV, rms {fit.rms_kev / 1000:.3g} MeV")
    lines += [f"  flagged {name}: {reason}" for name, reason in flagged]
    return lines


def main(argv=None):
    args = parse_arguments(sys.argv[1:] if argv is None else argv)
    quantity = QUANTITIES[args.height]
    try:
        data_path = data_path_for(args.output)
        states = read_nubase(args.nubase)
        table = MassTable(states)
        drawn = nuclides(states, args.height, table)
        geometry = Geometry(cell=args.cell, cell_width=args.cell_width, cell_depth=args.cell_depth,
                            height_scale=args.height_scale or quantity.scale,
                            projection_shift=args.projection_shift)
        view = View(args.view_x, args.view_z, args.view_y, args.view_pitch, args.view_yaw)
        columns = [column for _, _, column, _ in drawn]
        chart = build_chart(columns, geometry, view)
        if args.fit_view:
            view, _ = fit_view(chart, args.view_pitch, args.view_yaw)
            chart = build_chart(columns, geometry, view)
        symbols = {state.symbol: state.z for state in states}
        rows, flagged = [], []
        for state, cls, _, value in sorted(drawn, key=lambda d: (d[0].z, d[0].n)):
            rows.append(record(state, cls.name, quantity, value))
            extra, found = companions(state, cls, table.masses, symbols)
            rows += extra
            flagged += found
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
              f" data file {data_path}, {len(data_bytes)} bytes")
        for line in report(drawn, table, flagged):
            print(line)
    return 0


if __name__ == "__main__":
    sys.exit(main())
