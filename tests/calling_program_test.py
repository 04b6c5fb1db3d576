"""The example calling program drives the real viewer headless and reports what the user chose."""

import os
import shutil
import struct
import subprocess
import sys
import tempfile
import unittest

VIEWER = os.environ["NUCLIDE3D_EXECUTABLE"]
SOURCE = os.environ["NUCLIDE3D_SOURCE_DIR"]
PICKER = os.path.join(SOURCE, "tools", "pick_nuclide.py")
REAL_CHART = os.environ["NUCLIDE3D_CHART"]
REAL_DATA = os.path.splitext(REAL_CHART)[0] + ".txt"
sys.path.insert(0, os.path.join(SOURCE, "tools"))

from chartbuild.chart_file import NO_LINK, Chart, ChartHeader, write_chart  # noqa: E402

STRAIGHT_DOWN = -256


def write_small_chart(path, entries, default_view=(0, 0, 0, 0, 0)):
    """A chart with scales of 10, cells of 10, shift 8 and one red ramp, through the chart
    builder's writer."""
    dx, dz, dy, pitch, yaw = default_view
    header = ChartHeader(10, 10, 10, 10, 8, dx, dz, dy, pitch, yaw)
    write_chart(Chart(header, [(0, 0, 0, 0), (1, 63, 0, 0)],
                      [(x, height, z, 1) for x, height, z in entries],
                      [(NO_LINK, NO_LINK)] * len(entries)), path)


def saved_view_over(n, z, height_above):
    """A saved view looking straight down on the middle of column (N, Z) of the default chart."""
    return struct.pack("<BBhhhhhhh", 1, 1, 9, 9, -(10 * n + 5), height_above, -(10 * z + 5), 0,
                       STRAIGHT_DOWN)


class CallingProgram(unittest.TestCase):
    def run_picker(self, keys, chart=None, stale_selection=False, saved_view=None, data=None):
        """Runs pick_nuclide.py in a fresh directory with the real chart (or `chart`, a function
        writing one), the real data file (or `data`, bytes, or False for none)."""
        with tempfile.TemporaryDirectory() as directory:
            if chart is None:
                shutil.copy(REAL_CHART, os.path.join(directory, "nuc.bin"))
            else:
                chart(os.path.join(directory, "nuc.bin"))
            if data is None and chart is None:
                shutil.copy(REAL_DATA, os.path.join(directory, "nuc.txt"))
            elif data:
                with open(os.path.join(directory, "nuc.txt"), "wb") as f:
                    f.write(data)
            with open(os.path.join(directory, "keys"), "w") as f:
                f.write(keys)
            if saved_view is not None:
                with open(os.path.join(directory, "config.kiv"), "wb") as f:
                    f.write(saved_view)
            if stale_selection:
                with open(os.path.join(directory, "config.nz"), "wb") as f:
                    f.write(struct.pack("<hh", 1, 1))
            env = dict(os.environ, NUCLIDE3D_VIDEO="headless", NUCLIDE3D_KEYS="keys",
                       PYTHONIOENCODING="utf-8")
            return subprocess.run([sys.executable, PICKER, "--viewer", VIEWER, "--directory", directory],
                                  env=env, capture_output=True, text=True, encoding="utf-8")

    def test_esc_chooses_nothing_even_after_an_earlier_choice(self):
        done = self.run_picker("Esc\n", lambda p: write_small_chart(p, [(0, 0, 0)]),
                               stale_selection=True)
        self.assertEqual(done.returncode, 1)
        self.assertEqual(done.stdout, "no nuclide chosen\n")

    def test_a_failing_viewer_is_reported(self):
        def not_a_chart(path):
            with open(path, "wb") as f:
                f.write(b"not a chart")
        done = self.run_picker("Esc\n", not_a_chart)
        self.assertEqual(done.returncode, 2)
        self.assertIn("Chart file too short.", done.stderr)

    def test_space_over_a_column_reports_its_n_and_z(self):
        # Fe-56 (N 30, Z 26) straight below a camera that looks down on it; no data file.
        entries = [(300, 0, 260), (310, 0, 260), (300, 0, 270)]
        view = (305, 265, 100, STRAIGHT_DOWN, 0)  # 100 units above the column's centre
        done = self.run_picker("Space\nEsc\n", lambda p: write_small_chart(p, entries, view))
        self.assertEqual(done.returncode, 0, done.stderr)
        self.assertEqual(done.stdout, "N=30 Z=26 A=56\n")

    def test_flying_from_the_first_frame_to_iron(self):
        # From the default view, 85 presses of Left turn toward the light nuclides and eleven of
        # PgUp look further down: the crosshair rests on Fe-56, at the bottom of the valley.
        done = self.run_picker("Left\n" * 85 + "PgUp\n" * 11 + "Space\nEsc\n")
        self.assertEqual(done.returncode, 0, done.stderr)
        self.assertEqual(done.stdout.splitlines()[0], "N=30 Z=26 A=56")
        # Straight above Ca-50 (N = 30, Z = 20), heading along +Z, one dash of 64 units forward
        # brings the crosshair over Fe-56 (N = 30, Z = 26).
        view = struct.pack("<BBhhhhhhh", 1, 1, 9, 9, -305, 500, -201, 0, STRAIGHT_DOWN)
        done = self.run_picker("Home\nSpace\nEsc\n", saved_view=view)
        self.assertEqual(done.stdout.splitlines()[0], "N=30 Z=26 A=56")
        done = self.run_picker("Space\nEsc\n", saved_view=view)
        self.assertEqual(done.stdout.splitlines()[0], "N=30 Z=20 A=50")

    def test_the_choice_is_named_from_the_data_file(self):
        cases = [  # (N, Z, the line after N= Z= A=)
            (30, 26, "56Fe: stable; abundance 91.754(106) %"),
            (2, 1, "3H: 12.32(2) y; \u03b2\u2212 100 %"),
            (146, 92, "238U: 4.463(3) Gy; \u03b1 100 %; SF 5.44(7)\u00d710\u207b\u2075 %;"
                      " 2\u03b2\u2212 2.2(3)\u00d710\u207b\u00b9\u2070 %; abundance 99.2742(10) %"),
            (13, 5, "18B: half-life < 26 ns; n 100 %"),
            (9, 3, "12Li: half-life not measured; n ?"),
            (21, 19, "40K: 1.248(3) Gy; \u03b2\u2212 89.28(13) %; \u03b5 10.72(13) %;"
                     " abundance 0.0117(1) %"),
        ]
        for n, z, line in cases:
            with self.subTest(n=n, z=z):
                done = self.run_picker("Space\nEsc\n", saved_view=saved_view_over(n, z, 400))
                self.assertEqual(done.returncode, 0, done.stderr)
                self.assertEqual(done.stdout, f"N={n} Z={z} A={n + z}\n{line}\n")

    def test_a_missing_or_broken_data_file_leaves_the_choice_alone(self):
        with open(REAL_DATA, "rb") as f:
            real = f.read()
        fe56 = next(line for line in real.split(b"\n") if line.startswith(b"30\t26\t"))
        cases = {
            "no data file": False,
            "not text": bytes(range(256)) * 40,
            "the line cut short": b"30\t26\tFe\t56\t56Fe\tstbl\n",
            "the line with a field too many": fe56 + b"\textra\n",
            "an overlong line": b"30\t26\t" + b"x" * 10000 + b"\t" * 12 + b"\n",
            "a NUL byte": b"\x00",
        }
        view = saved_view_over(30, 26, 400)
        for what, data in cases.items():
            with self.subTest(what):
                done = self.run_picker("Space\nEsc\n", lambda path: shutil.copy(REAL_CHART, path),
                                       saved_view=view, data=data)
                self.assertEqual(done.returncode, 0, done.stderr)
                self.assertEqual(done.stdout, "N=30 Z=26 A=56\n")

    def test_a_data_file_without_text_lines_is_read_from_the_nuclide_line(self):
        # The 14-field lines alone, as a file written before the companion lines: the choice is
        # still named, in the evaluation's own notation.
        with open(REAL_DATA, "rb") as f:
            real = f.read().split(b"\n")
        old = b"\n".join([real[0]] + [l for l in real[1:] if l[:1].isdigit()]) + b"\n"
        done = self.run_picker("Space\nEsc\n", lambda path: shutil.copy(REAL_CHART, path),
                               saved_view=saved_view_over(2, 1, 400), data=old)
        self.assertEqual(done.returncode, 0, done.stderr)
        self.assertEqual(done.stdout, "N=2 Z=1 A=3\n3H: 12.32 y \u00b1 0.02; \u03b2\u2212 100 %\n")


if __name__ == "__main__":
    unittest.main()
