"""The default chart in the real viewer, headless: the first frame and the first dashes of Home, and
Space over columns seen straight from above.

Run by CTest with NUCLIDE3D_EXECUTABLE (the viewer), NUCLIDE3D_CHART (the built nuc.bin) and
NUCLIDE3D_SOURCE_DIR in the environment.
"""

import os
import struct
import sys
import unittest

CHART = os.environ["NUCLIDE3D_CHART"]
sys.path.insert(0, os.path.join(os.environ["NUCLIDE3D_SOURCE_DIR"], "tools"))

from chartbuild.chart_file import read_chart   # noqa: E402
from headless_viewer import run_headless   # noqa: E402

WIDTH, HEIGHT = 320, 200
STRAIGHT_DOWN = -256


def run(keys, saved_view=None):
    """Runs the viewer on the default chart; returns (exit code, last frame without the
    crosshair, (N, Z) written by Space or None)."""
    done = run_headless(keys, CHART, saved_view=saved_view)
    frame = bytearray(done.screen)
    # The crosshair inverts column 160 of rows 90..109 and row 100 of columns 150..169.
    for row in range(90, 110):
        frame[row * WIDTH + 160] ^= 0xFF
    for column in range(150, 170):
        frame[100 * WIDTH + column] ^= 0xFF
    return done.code, bytes(frame), done.chosen


def covered(frame):
    return sum(1 for pixel in frame if pixel != 0)


def border(frame):
    rows = (frame[:WIDTH], frame[(HEIGHT - 1) * WIDTH:])
    columns = (frame[row * WIDTH + column] for row in range(HEIGHT) for column in (0, WIDTH - 1))
    return bytes(rows[0]) + bytes(rows[1]) + bytes(columns)


class FirstFrame(unittest.TestCase):
    def test_the_whole_chart_is_in_sight_with_a_column_under_the_crosshair(self):
        code, frame, chosen = run("Space\nEsc\n")
        self.assertEqual(code, 0)
        self.assertEqual(set(border(frame)), {0}, "nothing of the chart reaches the screen's edge")
        self.assertGreater(covered(frame), WIDTH * HEIGHT // 20)
        self.assertIsNotNone(chosen, "Space finds a column under the crosshair")
        n, z = chosen
        self.assertTrue(20 <= z <= 60 and 25 <= n <= 90, chosen)

    def test_each_of_the_first_five_dashes_comes_closer_over_a_column(self):
        seen = [run("Home\n" * k + "Space\nEsc\n") for k in range(6)]
        for k, (code, _, chosen) in enumerate(seen):
            with self.subTest(dashes=k):
                self.assertEqual(code, 0)
                self.assertIsNotNone(chosen, "a column under the crosshair")
        coverage = [covered(frame) for _, frame, _ in seen]
        self.assertEqual(coverage, sorted(set(coverage)), "the chart covers more at each dash")
        masses = [sum(chosen) for _, _, chosen in seen]
        self.assertEqual(masses, sorted(set(masses)), "each dash goes further along the valley")

    def test_enter_comes_back_to_the_first_frame(self):
        _, first, _ = run("Esc\n")
        _, away, _ = run("Home\n" * 5 + "Esc\n")
        _, back, _ = run("Home\n" * 5 + "Enter\nEsc\n")
        self.assertNotEqual(away, first)
        self.assertEqual(back, first)


class SpaceFromAbove(unittest.TestCase):
    def test_space_writes_the_n_and_z_of_the_column_below(self):
        chart = read_chart(CHART)
        height = {(x, z): h for x, h, z, _ in chart.entries}
        cell = chart.header.neutron_scale
        # 1H, 4He, 56Fe, 56Mn, 208Pb, 238U, 294Og and 20C, a tall one near the neutron drip line
        for n, z in ((0, 1), (2, 2), (30, 26), (31, 25), (126, 82), (146, 92), (176, 118),
                     (14, 6)):
            with self.subTest(n=n, z=z):
                top = height[(n * cell, z * cell)]
                view = struct.pack("<BBhhhhhhh", 1, 1, chart.header.cell_width,
                                   chart.header.cell_depth, -(n * cell + cell // 2), 100 - top,
                                   -(z * cell + cell // 2), 0, STRAIGHT_DOWN)
                code, _, chosen = run("Space\nEsc\n", saved_view=view)
                self.assertEqual(code, 0)
                self.assertEqual(chosen, (n, z))


if __name__ == "__main__":
    unittest.main()
