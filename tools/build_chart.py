#!/usr/bin/env python3
"""Writes the nuclide chart file (nuc.bin) for the nuclide3d viewer, its nuclide data file (nuc.txt)
and its set index (nuc.set), from the NUBASE2020 evaluation; with --set, the whole set of charts
of every height and colouring. Needs Python's standard library only."""

import argparse
import os
import sys
import textwrap

TOOLS_DIR = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, TOOLS_DIR)

from chartbuild import decay as D                                       # noqa: E402
from chartbuild import palette as P                                     # noqa: E402
from chartbuild import heights as H                                     # noqa: E402
from chartbuild.assemble import Column, Geometry, build_chart           # noqa: E402
from chartbuild.camera import View, fit_view                            # noqa: E402
from chartbuild.chart_file import (MAX_PROJECTION_SHIFT, MAX_RECORDS, ChartError,  # noqa: E402
                                   encode_chart, write_file_atomically)
from chartbuild.chart_set import (ColouringEntry, HeightEntry, SetError,  # noqa: E402
                                  encode_index, height_levels, index_lines, member_path,
                                  set_path_for)
from chartbuild.colourings import COLOURINGS                            # noqa: E402
from chartbuild.colourings import SET_ORDER as COLOURING_ORDER          # noqa: E402
from chartbuild.data_file import (companions, data_path_for, encode_data,  # noqa: E402
                                  heights_field, record)
from chartbuild.heights import QUANTITIES, MassTable                    # noqa: E402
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
DEFAULT_COLOURING = "decay"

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
        f"{q.name}: {q.title} ({q.symbol}" + (f" in {q.unit}" if q.unit else "")
        + f"; {q.scale:g} units of height per" + (f" {q.unit}" if q.unit else " decade")
        + f", drawn from {q.low:g} to {q.high:g}): {q.description}. {q.reading}."
        + (f" Sunk where {q.missing}." if q.missing else ""),
        width=92, initial_indent="  ", subsequent_indent="      ")
        for q in (QUANTITIES[key] for key in H.SET_ORDER))


def colourings_text():
    return "\n".join(textwrap.fill(f"{c.name}: {c.title}: {c.description}", width=92,
                                    initial_indent="  ", subsequent_indent="      ")
                      for c in (COLOURINGS[key] for key in COLOURING_ORDER))


EPILOG = f"""\
Columns: one per ground state of the table, at grid x = N * cell and z = Z * cell; both scale
words equal the cell, so the viewer turns a picked column back into N and Z exactly. Links join
each column to its N+1 and Z+1 neighbours. A larger quantity stands higher.

{D.RULES}

Colours (the legend of the chart; base colours in VGA units 0..63):
{palette_text()}

Heights (--height), in the order of the set:
{heights_text()}
A column whose quantity cannot be computed is sunk {H.SUNK_DEPTH} units below the lowest value.

Colourings (--colouring), in the order of the set:
{colourings_text()}

The set index: beside the chart, under its name with .set (nuc.set for nuc.bin): the heights and
colourings with their legends and the chart file of each combination; with --set every
combination is written beside the chart (nuc-sn-decay.bin, ...), else the index names the one
chart written. Its format is in {README}.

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
    parser.add_argument("--colouring", choices=list(COLOURING_ORDER), default=DEFAULT_COLOURING,
                        help="what the colours show (default: %(default)s)")
    parser.add_argument("--set", action="store_true",
                        help="write the whole set: a chart for every height with every colouring"
                        " beside the chart, all listed in its index")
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
    parser.add_argument("--list", action="store_true",
                        help="print the path of every file a build with these options writes, one"
                        " a line, and write nothing")
    parser.add_argument("-q", "--quiet", action="store_true", help="print nothing on success")
    return parser.parse_args(argv)


def classify(states, table):
    """(state, colour class) of every ground state."""
    out = []
    for state in states:
        try:
            out.append((state, D.colour_class(state, table.excess)))
        except D.DecayError as error:
            raise NubaseError(f"{state.name}: {error}") from None
    return out


def report(classified, table, flagged):
    """The figures of the chart the READMEs quote, one line each."""
    states = [state for state, _ in classified]
    never = sum(1 for s in states if not s.observed)
    pale = [(s, cls) for s, cls in classified if cls.pale]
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


def fit_note(fit):
    """The liquid-drop fit's formula and coefficients, for the shell effect's legend."""
    c = {term: value / 1000 for term, value in fit.coefficients.items()}
    return (f"The fit: B = a_v A - a_s A^(2/3) - a_c Z(Z-1)/A^(1/3) - a_a (N-Z)^2/A, plus a_p/sqrt(A)"
            f" for even Z and N, minus for odd, fitted to {fit.count} measured masses with Z and N"
            f" of at least 8: a_v {c['a_v']:.2f}, a_s {c['a_s']:.2f}, a_c {c['a_c']:.3f},"
            f" a_a {c['a_a']:.2f}, a_p {c['a_p']:.2f} MeV; rms deviation {fit.rms_kev / 1000:.2f}"
            " MeV.")


def set_report(heights, colourings, sizes, index_size):
    """The figures of the set: each height's scale, cap and levels, each colouring's columns per
    ramp, and the files' sizes."""
    lines = [f"  set: {len(sizes)} charts, {sum(sizes)} bytes in all; index {index_size} bytes"]
    for h in heights:
        q = h.quantity
        levels = ", ".join(f"{level.word} {level.count} at {level.height}"
                           for level in h.levels if level.count is not None)
        lines.append(f"  height {q.name}: {q.symbol} [{q.unit or 'decades'}], {h.scale:g} per unit,"
                     f" sign {q.sign:+d}, cap {q.low:g}..{q.high:g}; {levels or 'no marks'}")
    for c in colourings:
        counts = ", ".join(f"ramp {s.ramp} {c.counts.get(s.ramp, 0)}" for s in c.colouring.swatches)
        lines.append(f"  colouring {c.colouring.name}: {counts}")
    return lines


def chart_paths(args, height_keys, colouring_keys):
    """{(height, colouring): path} of the charts a build writes: the main one at the output."""
    main_key = (args.height, args.colouring)
    return {combination: args.output if combination == main_key
            else member_path(args.output, *combination)
            for combination in ((h, c) for h in height_keys for c in colouring_keys)}


def main(argv=None):
    args = parse_arguments(sys.argv[1:] if argv is None else argv)
    main_key = (args.height, args.colouring)
    height_keys = H.SET_ORDER if args.set else (args.height,)
    colouring_keys = COLOURING_ORDER if args.set else (args.colouring,)
    try:
        data_path, index_path = data_path_for(args.output), set_path_for(args.output)
        paths = chart_paths(args, height_keys, colouring_keys)
        if args.list:
            for path in [args.output, data_path, index_path] + sorted(
                    p for p in paths.values() if p != args.output):
                print(path)
            return 0
        states = read_nubase(args.nubase)
        table = MassTable(states)
        classified = classify(states, table)
        # Every quantity once per column, for the data file's =heights line and the charts.
        drawn = {key: [H.draw(QUANTITIES[key], s, table) for s in states] for key in H.SET_ORDER}
        scales = {key: QUANTITIES[key].scale for key in height_keys}
        if args.height_scale:
            scales[args.height] = args.height_scale
        for key in height_keys:
            if scales[key] != QUANTITIES[key].scale:
                drawn[key] = [H.draw(QUANTITIES[key], s, table, scales[key]) for s in states]
        ramps = {key: [COLOURINGS[key].classify(s, cls) for s, cls in classified]
                 for key in colouring_keys}

        def chart_of(height_key, colouring_key, view):
            columns = [Column(z=s.z, a=s.a, ramp=ramp, tallness=d.tallness) for s, ramp, d
                       in zip(states, ramps[colouring_key], drawn[height_key])]
            geometry = Geometry(cell=args.cell, cell_width=args.cell_width,
                                cell_depth=args.cell_depth, height_scale=scales[height_key],
                                projection_shift=args.projection_shift)
            return build_chart(columns, geometry, view,
                               COLOURINGS[colouring_key].ramp_table())

        view = View(args.view_x, args.view_z, args.view_y, args.view_pitch, args.view_yaw)
        chart = chart_of(*main_key, view)
        if args.fit_view:
            view, _ = fit_view(chart, args.view_pitch, args.view_yaw)
            chart = chart_of(*main_key, view)
        # Every chart of the set shares the main chart's view: a switch leaves the camera alone.
        charts = {combination: encode_chart(chart if combination == main_key
                                            else chart_of(*combination, view))
                  for combination in paths}

        symbols = {state.symbol: state.z for state in states}
        rows, flagged = [], []
        quantity = QUANTITIES[args.height]
        order = sorted(range(len(states)), key=lambda i: (states[i].z, states[i].n))
        class_of = [cls for _, cls in classified]
        for i in order:
            state = states[i]
            rows.append(record(state, class_of[i].name, quantity, drawn[args.height][i].value))
            extra, found = companions(state, class_of[i], table.masses, symbols,
                                      {key: drawn[key][i] for key in H.SET_ORDER})
            rows += extra
            flagged += found
        on_floor = sum(1 for d in drawn["valley"] if d.value is not None and d.value.number == 0)
        heights = [HeightEntry(QUANTITIES[key], scales[key], heights_field(key),
                               height_levels(QUANTITIES[key], scales[key], drawn[key],
                                             on_floor if key == "valley" else None),
                               fit_note(table.masses.liquid_drop) if key == "shell" else "")
                   for key in height_keys]
        colourings = []
        for key in colouring_keys:
            counts = {}
            for ramp in ramps[key]:
                counts[ramp] = counts.get(ramp, 0) + 1
            colourings.append(ColouringEntry(COLOURINGS[key], counts))
        index = encode_index(index_lines(heights, colourings,
                                         {c: os.path.basename(p) for c, p in paths.items()}))
        data_bytes = encode_data(rows)
        # Everything is checked and laid out before the first file is written; the index goes
        # last, so it never names a chart that is not there.
        for combination, path in paths.items():
            write_file_atomically(path, charts[combination])
        write_file_atomically(data_path, data_bytes)
        write_file_atomically(index_path, index)
    except (ChartError, NubaseError, SetError, OSError, ValueError) as error:
        print(f"build_chart.py: error: {error}", file=sys.stderr)
        return 1
    if not args.quiet:
        heights_drawn = [e[1] for e in chart.entries]
        counts = {}
        for _, cls in classified:
            counts[cls.name] = counts.get(cls.name, 0) + 1
        classes = ", ".join(f"{c.cls.name} {counts[c.cls.name]}" for c in P.COLOURS
                            if c.cls.name in counts)
        h = chart.header
        print(f"{args.output}: {len(chart.entries)} nuclides, {len(charts[main_key])} bytes;"
              f" height {args.height}, {min(heights_drawn)}..{max(heights_drawn)}; {classes};"
              f" default view x={h.default_x} z={h.default_z} y={h.default_y}"
              f" pitch={h.default_pitch} yaw={h.default_yaw};"
              f" data file {data_path}, {len(data_bytes)} bytes")
        for line in report(classified, table, flagged):
            print(line)
        for line in set_report(heights, colourings, [len(b) for b in charts.values()],
                               len(index)):
            print(line)
    return 0


if __name__ == "__main__":
    sys.exit(main())
