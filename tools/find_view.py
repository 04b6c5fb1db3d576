#!/usr/bin/python3
"""Measures a chart's default view in the headless viewer, or searches for one that shows the
chart in its standard orientation: the share of the width the columns span, the stable
nuclides whose top face has a pixel, and the column under the crosshair after each dash."""

import argparse
import concurrent.futures
import os
import random
import struct
import subprocess
import sys
import tempfile
from dataclasses import dataclass, field, replace

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from chartbuild import palette as P                                          # noqa: E402
from chartbuild.camera import SCREEN_H, SCREEN_W, fit_view                   # noqa: E402
from chartbuild.chart_file import encode_chart, read_chart                   # noqa: E402
from chartbuild.numbered_tops import numbered_variants, top_number, tops_shown  # noqa: E402

STABLE_RAMP = P.RAMP_MAX       # the stable nuclides take the last ramp, whose label ink is white
CENTRE = 100 * SCREEN_W + 160
DASHES = 3                     # presses of Home after each of which a column stays under the cross
LEAST_WIDTH = 0.8              # share of the frame's width the columns span at least


def without_crosshair(frame):
    """The frame as drawn, before the crosshair inverted column 160 of rows 90 to 109 and row 100
    of columns 150 to 169 (the centre pixel, in both bars, keeps its colour)."""
    frame = bytearray(frame)
    for row in range(90, 110):
        frame[row * SCREEN_W + 160] ^= 0xFF
    for column in range(150, 170):
        frame[100 * SCREEN_W + column] ^= 0xFF
    return bytes(frame)


@dataclass
class Measure:
    """What the viewer shows from one default view."""
    view: tuple                              # x, z, y, pitch, yaw: the chart header's words
    stable_hidden: list = field(default_factory=list)   # (N, Z) of stable tops without a pixel
    width: float = 0.0                       # share of the width the columns span
    touches_edge: bool = True                # a column pixel in the outermost rows or columns
    picks: list = field(default_factory=list)   # per dash: (N, Z) under the crosshair, or None
    on_top: list = field(default_factory=list)  # per dash: the centre pixel shows that column's top

    def good(self):
        zs = [pick[1] for pick in self.picks if pick]
        return (not self.stable_hidden and self.width >= LEAST_WIDTH and all(self.on_top)
                and len(zs) == DASHES + 1 and zs == sorted(set(zs)))

    def report(self):
        x, z, y, pitch, yaw = self.view
        picks = ", ".join(f"N {p[0]} Z {p[1]}" + ("" if top else " (not its top)") if p else "none"
                          for p, top in zip(self.picks, self.on_top))
        return (f"--view-x {x} --view-z {z} --view-y {y} --view-pitch {pitch} --view-yaw {yaw}:"
                f" width {self.width:.1%}{', touches the edge' if self.touches_edge else ''};"
                f" stable tops hidden: {len(self.stable_hidden)}"
                + (f" {self.stable_hidden}" if self.stable_hidden else "")
                + f"; under the crosshair after 0 to {DASHES} dashes: {picks}")


class Viewer:
    """Runs the headless viewer on charts that differ from one chart in the default view (and
    the ramps), in a directory of its own."""

    def __init__(self, executable, chart, directory):
        self.executable = executable
        self.chart = chart
        self.directory = tempfile.mkdtemp(dir=directory)
        os.mkdir(os.path.join(self.directory, "dump"))
        self.stable = [i for i, e in enumerate(chart.entries) if e[3] == STABLE_RAMP]
        self.stable_variants = numbered_variants(chart, self.stable)
        cell_x, cell_z = chart.header.neutron_scale, chart.header.proton_scale
        self.nz = {(e[0], e[2]): (e[0] // cell_x, e[2] // cell_z) for e in chart.entries}
        self.index = {(e[0], e[2]): i for i, e in enumerate(chart.entries)}

    def run(self, chart, view, keys):
        """(frame without the crosshair, (grid x, grid z) Space wrote or None)."""
        x, z, y, pitch, yaw = view
        header = replace(chart.header, default_x=x, default_z=z, default_y=y, default_pitch=pitch,
                         default_yaw=yaw)
        with open(os.path.join(self.directory, "nuc.bin"), "wb") as f:
            f.write(encode_chart(replace(chart, header=header), check=False))
        with open(os.path.join(self.directory, "keys"), "w") as f:
            f.write(keys)
        chosen_file = os.path.join(self.directory, "config.nz")
        for stale in (chosen_file, os.path.join(self.directory, "config.kiv")):
            if os.path.exists(stale):
                os.remove(stale)
        env = dict(os.environ, NUCLIDE3D_VIDEO="headless", NUCLIDE3D_KEYS="keys",
                   NUCLIDE3D_DUMP=os.path.join(self.directory, "dump"))
        env.pop("NUCLIDE3D_GOTO", None)
        subprocess.run([self.executable], cwd=self.directory, env=env, capture_output=True,
                       check=False)
        with open(os.path.join(self.directory, "dump", "screen.bin"), "rb") as f:
            frame = without_crosshair(f.read())
        chosen = None
        if os.path.exists(chosen_file):
            with open(chosen_file, "rb") as f:
                chosen = struct.unpack("<hh", f.read())
        return frame, chosen

    def stable_hidden(self, view):
        frames = [self.run(variant, view, "Esc\n")[0] for variant in self.stable_variants]
        shown = tops_shown(frames, len(self.stable))
        return [self.nz[self.chart.entries[i][0], self.chart.entries[i][2]]
                for k, i in enumerate(self.stable) if k not in shown]

    def measure(self, view, stable_only=False):
        m = Measure(view, stable_hidden=self.stable_hidden(view))
        if stable_only:
            return m
        for dashes in range(DASHES + 1):
            frame, chosen = self.run(self.chart, view, "Home\n" * dashes + "Space\n")
            if dashes == 0:
                columns = [c for c in range(SCREEN_W)
                           if any(frame[r * SCREEN_W + c] for r in range(SCREEN_H))]
                m.width = (columns[-1] - columns[0] + 1) / SCREEN_W if columns else 0.0
                edge = [frame[c] for c in range(SCREEN_W)]
                edge += [frame[(SCREEN_H - 1) * SCREEN_W + c] for c in range(SCREEN_W)]
                edge += [frame[r * SCREEN_W + c]
                         for r in range(SCREEN_H) for c in (0, SCREEN_W - 1)]
                m.touches_edge = any(edge)
            # Space writes N and Z, which are the grid position over the scale words.
            grid = None if chosen is None else (chosen[0] * self.chart.header.neutron_scale,
                                                chosen[1] * self.chart.header.proton_scale)
            m.picks.append(self.nz.get(grid))
            on_top = False
            if grid in self.index:
                variant = numbered_variants(self.chart, [self.index[grid]])[0]
                single, _ = self.run(variant, view, "Home\n" * dashes + "Esc\n")
                on_top = top_number([single], CENTRE) == 0
            m.on_top.append(on_top)
        return m


_viewer = None


def _start(executable, chart_path, directory):
    global _viewer
    _viewer = Viewer(executable, read_chart(chart_path), directory)


def _measure_stable(view):
    return _viewer.measure(view, stable_only=True)


def _measure(view):
    return _viewer.measure(view)


def candidates(chart, count, pitches, yaws, jitter, seed):
    """Views near the closest centred fit of the whole chart for random angles, shifted by up to
    `jitter` units: the pixel grid falls differently on the columns from each."""
    rng = random.Random(seed)
    fits = {}
    for _ in range(count):
        pitch, yaw = rng.randint(*pitches), rng.randint(*yaws)
        if (pitch, yaw) not in fits:
            fits[pitch, yaw] = fit_view(chart, pitch, yaw)[0]
        v = fits[pitch, yaw]
        yield (v.x + rng.randint(-jitter, jitter), v.z + rng.randint(-jitter, jitter),
               v.y + rng.randint(-jitter, 2 * jitter), pitch, yaw)


def around(views, count, reach, seed):
    """`count` views near each of `views`: shifts of up to `reach` units, angles of up to 1."""
    rng = random.Random(seed)
    for x, z, y, pitch, yaw in views:
        for _ in range(count):
            yield (x + rng.randint(-reach, reach), z + rng.randint(-reach, reach),
                   y + rng.randint(-reach, reach), pitch + rng.randint(-1, 1),
                   yaw + rng.randint(-1, 1))


def span(text):
    low, high = (int(part) for part in text.split(":"))
    return min(low, high), max(low, high)


def main(argv=None):
    parser = argparse.ArgumentParser(prog="find_view.py", description=__doc__.strip())
    parser.add_argument("--viewer", required=True, help="the built viewer")
    parser.add_argument("--chart", default="nuc.bin", help="chart file (default: %(default)s)")
    parser.add_argument("--search", type=int, metavar="COUNT",
                        help="try COUNT views instead of measuring the chart's own")
    parser.add_argument("--pitch", type=span, default=(-166, -136), metavar="LOW:HIGH",
                        help="pitches to try (default: -166:-136, 47 to 58 degrees down)")
    parser.add_argument("--yaw", type=span, default=(-2, 16), metavar="LOW:HIGH",
                        help="yaws to try (default: -2:16, within 6 degrees of +Z)")
    parser.add_argument("--jitter", type=int, default=12,
                        help="largest shift of a view, in units (default 12)")
    parser.add_argument("--refine", type=int, default=60, metavar="COUNT",
                        help="views tried near each view that hides at most two stable tops"
                        " (default 60)")
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--jobs", type=int, default=2, help="viewers run at once (default 2)")
    args = parser.parse_args(argv)

    chart = read_chart(args.chart)
    h = chart.header
    viewer, chart_path = os.path.abspath(args.viewer), os.path.abspath(args.chart)
    with tempfile.TemporaryDirectory(prefix="find-view-") as directory:
        if args.search is None:
            _start(viewer, chart_path, directory)
            m = _measure((h.default_x, h.default_z, h.default_y, h.default_pitch, h.default_yaw))
            print(m.report())
            return 0 if m.good() else 1
        views = list(candidates(chart, args.search, args.pitch, args.yaw, args.jitter, args.seed))
        found = 0
        with concurrent.futures.ProcessPoolExecutor(
                args.jobs, initializer=_start, initargs=(viewer, chart_path, directory)) as pool:
            first = list(pool.map(_measure_stable, views, chunksize=4))
            # Whether the last few stable tops keep a pixel depends on where the pixel grid falls,
            # so views close to one that hides one or two are worth trying.
            near = [m.view for m in first if 0 < len(m.stable_hidden) <= 2]
            second = list(pool.map(_measure_stable, around(near, args.refine, 4, args.seed),
                                   chunksize=4))
            promising = sorted({m.view for m in first + second if not m.stable_hidden})
            for m in pool.map(_measure, promising):
                if m.good():
                    found += 1
                    print(m.report(), flush=True)
    print(f"{found} of {len(views)} views and {len(second)} near them show every stable top, with a"
          f" column under the crosshair after each of the first {DASHES} dashes")
    return 0 if found else 1


if __name__ == "__main__":
    sys.exit(main())
