"""The example calling program drives the real viewer headless and reports what the user chose."""

import os
import struct
import subprocess
import sys
import tempfile
import unittest

VIEWER = os.environ["NUCLIDE3D_EXECUTABLE"]
SOURCE = os.environ["NUCLIDE3D_SOURCE_DIR"]
PICKER = os.path.join(SOURCE, "tools", "pick_nuclide.py")
REAL_CHART = os.environ["NUCLIDE3D_CHART"]


def chart(entries, default_view=(0, 0, 0, 0, 0)):
    """A chart with cell size 10 (scales 10), cells of 10, shift 8, one red ramp."""
    dx, dz, dy, pitch, yaw = default_view
    out = struct.pack("<hhHhhBhhhhhH", 10, 10, 0, 10, 10, 8, dx, dz, dy, pitch, yaw, 2)
    out += bytes([0, 0, 0, 0, 1, 63, 0, 0])
    for x, height, z in entries:
        out += struct.pack("<hhhB", x, height, z, 1)
    out += b"\xff\xff\xff\xff" * len(entries)
    return out


class CallingProgram(unittest.TestCase):
    def run_picker(self, keys, chart_bytes, stale_selection=False, saved_view=None):
        with tempfile.TemporaryDirectory() as directory:
            with open(os.path.join(directory, "nuc.bin"), "wb") as f:
                f.write(chart_bytes)
            with open(os.path.join(directory, "keys"), "w") as f:
                f.write(keys)
            if saved_view is not None:
                with open(os.path.join(directory, "config.kiv"), "wb") as f:
                    f.write(saved_view)
            if stale_selection:
                with open(os.path.join(directory, "config.nz"), "wb") as f:
                    f.write(struct.pack("<hh", 1, 1))
            env = dict(os.environ, NUCLIDE3D_VIDEO="headless", NUCLIDE3D_KEYS="keys")
            return subprocess.run([sys.executable, PICKER, "--viewer", VIEWER, "--directory", directory],
                                  env=env, capture_output=True, text=True)

    def test_esc_chooses_nothing_even_after_an_earlier_choice(self):
        done = self.run_picker("Esc\n", chart([(0, 0, 0)]), stale_selection=True)
        self.assertEqual(done.returncode, 1)
        self.assertEqual(done.stdout, "no nuclide chosen\n")

    def test_a_failing_viewer_is_reported(self):
        done = self.run_picker("Esc\n", b"not a chart")
        self.assertEqual(done.returncode, 2)
        self.assertIn("Chart file too short.", done.stderr)

    def test_space_over_a_column_reports_its_n_and_z(self):
        # Fe-56 (N 30, Z 26) straight below a camera that looks down on it.
        entries = [(300, 0, 260), (310, 0, 260), (300, 0, 270)]
        view = (305, 265, 100, -256, 0)  # 100 units above the column's centre, pitched straight down
        done = self.run_picker("Space\nEsc\n", chart(entries, view))
        self.assertEqual(done.returncode, 0, done.stderr)
        self.assertEqual(done.stdout, "N=30 Z=26 A=56\n")

    def test_flying_over_iron_in_the_real_chart_picks_fe56(self):
        # Start 500 units above the grid point (305, 201), between Z = 20 and Z = 21, looking
        # straight down with the heading along +Z; one dash (64 units forward) brings the
        # crosshair over (305, 265), the middle of the Fe-56 column (N = 30, Z = 26).
        with open(REAL_CHART, "rb") as f:
            real_chart = f.read()
        view = struct.pack("<BBhhhhhhh", 1, 1, 9, 9, -305, 500, -201, 0, -256)
        done = self.run_picker("Home\nSpace\nEsc\n", real_chart, saved_view=view)
        self.assertEqual(done.returncode, 0, done.stderr)
        self.assertEqual(done.stdout, "N=30 Z=26 A=56\n")
        # Without the dash the crosshair is over Ca-50 (N = 30, Z = 20).
        done = self.run_picker("Space\nEsc\n", real_chart, saved_view=view)
        self.assertEqual(done.stdout, "N=30 Z=20 A=50\n")


if __name__ == "__main__":
    unittest.main()
