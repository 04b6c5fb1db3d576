"""The default chart in the real viewer, headless: the first frame shows the chart in its standard
orientation with every stable nuclide's top in sight, the first dashes of Home keep a column under
the crosshair, Enter comes back, and Space over columns seen straight from above names them.

Run by CTest with NUCLIDE3D_EXECUTABLE (the viewer), NUCLIDE3D_CHART (the built nuc.bin) and
NUCLIDE3D_SOURCE_DIR in the environment.
"""

import os
import re
import struct
import subprocess
import sys
import tempfile
import unittest

CHART = os.environ["NUCLIDE3D_CHART"]
sys.path.insert(0, os.path.join(os.environ["NUCLIDE3D_SOURCE_DIR"], "tools"))

from chartbuild.chart_file import read_chart, write_chart   # noqa: E402
from chartbuild.numbered_tops import numbered_variants, top_number, tops_shown   # noqa: E402
from headless_viewer import run_headless   # noqa: E402

WIDTH, HEIGHT = 320, 200
CENTRE = 100 * WIDTH + 160
STRAIGHT_DOWN = -256
STABLE_RAMP = 15     # the stable nuclides' colour, whichever colours the other classes take
DASHES = 3           # the first presses of Home that keep a column under the crosshair
LOADED = read_chart(CHART)
STABLE = [i for i, e in enumerate(LOADED.entries) if e[3] == STABLE_RAMP]


def n_z(record):
    x, _, z, _ = LOADED.entries[record]
    return x // LOADED.header.neutron_scale, z // LOADED.header.proton_scale


def run(keys, saved_view=None, chart=CHART):
    """Runs the viewer on the default chart (or `chart`); returns (exit code, last frame without
    the crosshair, (N, Z) written by Space or None)."""
    done = run_headless(keys, chart, saved_view=saved_view)
    frame = bytearray(done.screen)
    # The crosshair inverts column 160 of rows 90..109 and row 100 of columns 150..169.
    for row in range(90, 110):
        frame[row * WIDTH + 160] ^= 0xFF
    for column in range(150, 170):
        frame[100 * WIDTH + column] ^= 0xFF
    return done.code, bytes(frame), done.chosen


def numbered_frames(records, keys="Esc\n", saved_view=None):
    """The frames of the chart's variants that number `records` by their ramps."""
    frames = []
    with tempfile.TemporaryDirectory() as directory:
        for k, variant in enumerate(numbered_variants(LOADED, records)):
            path = os.path.join(directory, f"variant{k}.bin")
            write_chart(variant, path)
            code, frame, _ = run(keys, saved_view, chart=path)
            assert code == 0, code
            frames.append(frame)
    return frames


def border(frame):
    rows = (frame[:WIDTH], frame[(HEIGHT - 1) * WIDTH:])
    columns = (frame[row * WIDTH + column] for row in range(HEIGHT) for column in (0, WIDTH - 1))
    return bytes(rows[0]) + bytes(rows[1]) + bytes(columns)


class FirstFrame(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.code, cls.frame, _ = run("Esc\n")
        cls.stable_frames = numbered_frames(STABLE)

    def test_the_columns_span_most_of_the_width_inside_the_frame(self):
        self.assertEqual(self.code, 0)
        columns = [c for c in range(WIDTH) if any(self.frame[r * WIDTH + c] for r in range(HEIGHT))]
        self.assertGreaterEqual(columns[-1] - columns[0] + 1, 0.8 * WIDTH, columns[::50])
        self.assertEqual(set(border(self.frame)), {0}, "nothing of the chart reaches the edge")

    def test_every_stable_top_has_a_pixel(self):
        shown = tops_shown(self.stable_frames, len(STABLE))
        hidden = [n_z(STABLE[k]) for k in range(len(STABLE)) if k not in shown]
        self.assertEqual(hidden, [], "stable tops without a pixel, (N, Z)")
        # Seen 20 degrees down, the neutron-rich slope in front hides most of the valley floor.
        low = struct.pack("<BBhhhhhhh", 1, 1, LOADED.header.cell_width, LOADED.header.cell_depth,
                          -485, 395, 695, 15, -57)
        frames = numbered_frames(STABLE, saved_view=low)
        self.assertLess(len(tops_shown(frames, len(STABLE))), len(STABLE) // 4)

    def test_n_runs_to_the_right_and_z_up_the_screen(self):
        pixels = {}
        for pixel in range(WIDTH * HEIGHT):
            k = top_number(self.stable_frames, pixel)
            if k is not None:
                pixels.setdefault(n_z(STABLE[k]), []).append(divmod(pixel, WIDTH))
        centre = {nz: (sum(c for _, c in p) / len(p), sum(r for r, _ in p) / len(p))
                  for nz, p in pixels.items()}
        # Screen steps per neutron along rows of isotopes, per proton along columns of isotones.
        per_n = [(b[0] - a[0], b[1] - a[1], m[0] - n[0]) for n, a in centre.items()
                 for m, b in centre.items() if m[1] == n[1] and m[0] > n[0]]
        per_z = [(b[0] - a[0], b[1] - a[1], m[1] - n[1]) for n, a in centre.items()
                 for m, b in centre.items() if m[0] == n[0] and m[1] > n[1]]
        right, down = (sum(p[i] for p in per_n) / sum(p[2] for p in per_n) for i in (0, 1))
        self.assertGreater(right, 1, "more neutrons lie further right")
        self.assertLess(abs(down), right / 3, "along a row of isotopes")
        right, down = (sum(p[i] for p in per_z) / sum(p[2] for p in per_z) for i in (0, 1))
        self.assertLess(down, -0.8, "more protons lie further up")
        self.assertLess(abs(right), -down / 3, "along a column of isotones")

    def test_each_of_the_first_dashes_keeps_a_column_under_the_crosshair(self):
        picks = []
        for dashes in range(DASHES + 1):
            with self.subTest(dashes=dashes):
                code, _, chosen = run("Home\n" * dashes + "Space\nEsc\n")
                self.assertEqual(code, 0)
                self.assertIsNotNone(chosen, "a column under the crosshair")
                picks.append(chosen)
                # The crosshair's pixel shows that column's top, not a wall in front of it.
                record = [n_z(i) for i in range(len(LOADED.entries))].index(chosen)
                frames = numbered_frames([record], keys="Home\n" * dashes + "Esc\n")
                self.assertEqual(top_number(frames, CENTRE), 0)
        # The first lies in the middle third of the chart's N and of its Z.
        for first, most in zip(picks[0], map(max, zip(*map(n_z, range(len(LOADED.entries)))))):
            self.assertTrue(most / 3 <= first <= 2 * most / 3, (picks[0], most))
        zs = [z for _, z in picks]
        self.assertEqual(zs, sorted(set(zs)), "each dash goes up the chart")

    def test_the_benchmark_times_this_view(self):
        with open(os.path.join(os.environ["NUCLIDE3D_SOURCE_DIR"], "bench", "render_views.cpp")) as f:
            saved = re.search(r'\{"default-view", BenchChart::Default, "([0-9a-f]{32})"\}', f.read())
        h = LOADED.header
        self.assertEqual(struct.unpack("<BBhhhhhhh", bytes.fromhex(saved.group(1))),
                         (1, 1, h.cell_width, h.cell_depth, -h.default_x, h.default_y,
                          -h.default_z, h.default_yaw, h.default_pitch))

    def test_enter_comes_back_to_the_first_frame(self):
        _, away, _ = run("Home\n" * 5 + "Esc\n")
        _, back, _ = run("Home\n" * 5 + "Enter\nEsc\n")
        self.assertNotEqual(away, self.frame)
        self.assertEqual(back, self.frame)


class ViewFinder(unittest.TestCase):
    """The tool that found the default view measures it as these tests do, and searches."""

    def find_view(self, *arguments):
        tool = os.path.join(os.environ["NUCLIDE3D_SOURCE_DIR"], "tools", "find_view.py")
        return subprocess.run([sys.executable, tool, "--viewer", os.environ["NUCLIDE3D_EXECUTABLE"],
                               "--chart", CHART, *arguments], capture_output=True, text=True)

    def test_it_passes_the_default_view_and_reports_what_it_searched(self):
        done = self.find_view()
        self.assertEqual(done.returncode, 0, done.stdout + done.stderr)
        n, z = run("Space\nEsc\n")[2]
        self.assertIn(f"stable tops hidden: 0; under the crosshair after 0 to {DASHES} dashes:"
                      f" N {n} Z {z}, ", done.stdout)
        done = self.find_view("--search", "3", "--refine", "2", "--jobs", "1")
        self.assertIn(done.returncode, (0, 1), done.stderr)
        self.assertRegex(done.stdout, r"\d+ of 3 views and \d+ near them show every stable top")


class SpaceFromAbove(unittest.TestCase):
    def test_space_writes_the_n_and_z_of_the_column_below(self):
        height = {(x, z): h for x, h, z, _ in LOADED.entries}
        cell = LOADED.header.neutron_scale
        # 1H, 4He, 56Fe, 56Mn, 208Pb, 238U, 294Og and 20C, a tall one near the neutron drip line
        for n, z in ((0, 1), (2, 2), (30, 26), (31, 25), (126, 82), (146, 92), (176, 118),
                     (14, 6)):
            with self.subTest(n=n, z=z):
                top = height[(n * cell, z * cell)]
                view = struct.pack("<BBhhhhhhh", 1, 1, LOADED.header.cell_width,
                                   LOADED.header.cell_depth, -(n * cell + cell // 2), 100 - top,
                                   -(z * cell + cell // 2), 0, STRAIGHT_DOWN)
                code, _, chosen = run("Space\nEsc\n", saved_view=view)
                self.assertEqual(code, 0)
                self.assertEqual(chosen, (n, z))


if __name__ == "__main__":
    unittest.main()
