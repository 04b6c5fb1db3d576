"""The chart builder's writer against the viewer's loader: the viewer takes every chart the writer
writes, and refuses, with its own message, each chart the writer refuses for one of the viewer's
limits; a written chart shows its palette and gives back its N and Z under the crosshair.

Run by CTest with NUCLIDE3D_EXECUTABLE (the viewer) and NUCLIDE3D_SOURCE_DIR in the environment.
"""

import os
import struct
import subprocess
import sys
import tempfile
import unittest

VIEWER = os.environ["NUCLIDE3D_EXECUTABLE"]
sys.path.insert(0, os.path.join(os.environ["NUCLIDE3D_SOURCE_DIR"], "tools"))

from chartbuild import palette as P                                       # noqa: E402
from chartbuild.chart_file import NO_LINK, Chart, ChartError, ChartHeader, write_chart  # noqa: E402

STRAIGHT_DOWN = -256


def header(**changes):
    fields = dict(neutron_scale=10, proton_scale=10, cell_width=9, cell_depth=9,
                  projection_shift=8, default_x=0, default_z=0, default_y=100,
                  default_pitch=STRAIGHT_DOWN, default_yaw=0)
    fields.update(changes)
    return ChartHeader(**fields)


def grid_chart(count, ramps=None, **header_changes):
    """`count` columns in rows of 100 on a grid of 10, linked to their +x neighbours."""
    entries = [(10 * (i % 100) + 10, -(i % 7), 10 * (i // 100) + 10, 1 + i % 15) for i in range(count)]
    links = [(i + 1 if i + 1 < count and (i + 1) % 100 else NO_LINK, NO_LINK) for i in range(count)]
    return Chart(header(**header_changes), ramps if ramps is not None else P.ramp_table(),
                 entries, links)


def changed(chart, **fields):
    for name, value in fields.items():
        setattr(chart, name, value)
    return chart


def run_viewer(directory, keys, chart_name="nuc.bin"):
    with open(os.path.join(directory, "keys"), "w") as f:
        f.write(keys)
    dump = os.path.join(directory, "dump")
    os.makedirs(dump, exist_ok=True)
    env = dict(os.environ, NUCLIDE3D_VIDEO="headless", NUCLIDE3D_KEYS="keys", NUCLIDE3D_DUMP=dump)
    return subprocess.run([VIEWER, chart_name], cwd=directory, env=env, capture_output=True)


class WriterAndLoaderAgree(unittest.TestCase):
    # (what, a chart at the viewer's limit, the same chart one step beyond, the viewer's message)
    CASES = [
        ("records", lambda: grid_chart(5254), lambda: grid_chart(5255),
         b"Chart file has more than 5254 nuclides."),
        ("records, at least one", lambda: grid_chart(1),
         lambda: changed(grid_chart(1), entries=[], links=[]), b"Chart file too short."),
        ("ramp entries", lambda: grid_chart(3, ramps=[(1, 63, 0, 0)] * 202),
         lambda: grid_chart(3, ramps=[(1, 63, 0, 0)] * 203),
         b"Chart file has more than 202 colour ramps."),
        ("projection shift", lambda: grid_chart(3, projection_shift=14),
         lambda: grid_chart(3, projection_shift=15), b"Chart file has a projection shift above 14."),
        ("cell width", lambda: grid_chart(3, cell_width=1),
         lambda: grid_chart(3, cell_width=0), b"Chart file has a cell width or depth of 0 or less."),
        ("cell depth", lambda: grid_chart(3, cell_depth=1),
         lambda: grid_chart(3, cell_depth=-4), b"Chart file has a cell width or depth of 0 or less."),
        ("ramp of a record", lambda: changed(grid_chart(2), entries=[(10, 0, 10, 15), (20, 0, 10, 1)]),
         lambda: changed(grid_chart(2), entries=[(10, 0, 10, 16), (20, 0, 10, 1)]),
         b"Chart file gives a nuclide a colour ramp above 15."),
        ("link", lambda: changed(grid_chart(2), links=[(1, 1), (NO_LINK, NO_LINK)]),
         lambda: changed(grid_chart(2), links=[(2, NO_LINK), (NO_LINK, NO_LINK)]),
         b"Chart file links to a nuclide that does not exist."),
    ]

    def test_the_viewer_takes_what_the_writer_writes_and_refuses_what_it_refuses(self):
        for what, at_limit, beyond, message in self.CASES:
            with self.subTest(what), tempfile.TemporaryDirectory() as directory:
                path = os.path.join(directory, "nuc.bin")
                write_chart(at_limit(), path)
                run = run_viewer(directory, "Esc\n")
                self.assertEqual(run.returncode, 0, run.stdout)
                self.assertIn(b"3D engine programmed by Orvandel.", run.stdout)

                os.remove(path)
                with self.assertRaises(ChartError):
                    write_chart(beyond(), path)
                self.assertFalse(os.path.exists(path), "a refused chart is not written")
                write_chart(beyond(), path, check=False)
                run = run_viewer(directory, "Esc\n")
                self.assertEqual(run.returncode, 255)
                self.assertIn(message, run.stdout)

    def test_the_palette_is_the_one_the_builder_designed(self):
        with tempfile.TemporaryDirectory() as directory:
            write_chart(grid_chart(4), os.path.join(directory, "nuc.bin"))
            self.assertEqual(run_viewer(directory, "Esc\n").returncode, 0)
            with open(os.path.join(directory, "dump", "palette.bin"), "rb") as f:
                dac = f.read()
        self.assertEqual(len(dac), 768)
        # Index 0 is the background; 1 to 15 keep the mode's own colours; 16 on are the ramps.
        for index in [0] + list(range(16, 256)):
            with self.subTest(index=index):
                self.assertEqual(tuple(dac[3 * index:3 * index + 3]), P.palette_colour(index))

    def test_the_crosshair_gives_back_n_and_z(self):
        # A 3 x 3 block of cells 16 wide at N and Z 5 to 7 (scale words 16); the camera stands
        # 200 units over the middle of each column in turn and looks straight down.
        cell = 16
        entries, links = [], []
        for row in range(3):
            for column in range(3):
                entries.append(((5 + column) * cell, -10 * (row + column), (5 + row) * cell, 2))
                links.append((3 * row + column + 1 if column < 2 else NO_LINK,
                              3 * (row + 1) + column if row < 2 else NO_LINK))
        chart = Chart(header(neutron_scale=cell, proton_scale=cell, cell_width=cell,
                             cell_depth=cell), P.ramp_table(), entries, links)
        for n in (5, 6, 7):
            for z in (5, 7):
                with self.subTest(n=n, z=z), tempfile.TemporaryDirectory() as directory:
                    write_chart(chart, os.path.join(directory, "nuc.bin"))
                    view = struct.pack("<BBhhhhhhh", 1, 1, cell, cell, -(n * cell + cell // 2), 200,
                                       -(z * cell + cell // 2), 0, STRAIGHT_DOWN)
                    with open(os.path.join(directory, "config.kiv"), "wb") as f:
                        f.write(view)
                    self.assertEqual(run_viewer(directory, "Space\nEsc\n").returncode, 0)
                    with open(os.path.join(directory, "config.nz"), "rb") as f:
                        self.assertEqual(struct.unpack("<hh", f.read()), (n, z))


if __name__ == "__main__":
    unittest.main()
