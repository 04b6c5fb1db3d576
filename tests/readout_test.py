"""The readout of the default chart in the real viewer, headless: flights over known columns name
the nuclide under the crosshair in the dump's readout.txt, from the data file beside the chart and
without it.

Run by CTest with NUCLIDE3D_EXECUTABLE (the viewer), NUCLIDE3D_CHART (the built nuc.bin) and
NUCLIDE3D_SOURCE_DIR in the environment.
"""

import os
import struct
import unittest

from headless_viewer import run_headless

CHART = os.environ["NUCLIDE3D_CHART"]
DATA = os.path.splitext(CHART)[0] + ".txt"
HELP = os.path.join(os.path.dirname(CHART), "kivo3den.hlp")  # the build writes it beside the chart
STRAIGHT_DOWN = -256


def saved_view_over(n, z, height_above=400):
    """A saved view looking straight down on the middle of column (N, Z) of the default chart."""
    return struct.pack("<BBhhhhhhh", 1, 1, 9, 9, -(10 * n + 5), height_above, -(10 * z + 5), 0,
                       STRAIGHT_DOWN)


def run(keys, data=True, saved_view=None, chart_name="nuc.bin"):
    """Runs the viewer on the default chart (with its data file unless told otherwise); returns
    (exit code, the readout line, whether readout.txt ended in a line end)."""
    files = [(HELP, os.path.basename(HELP))]
    if data:
        files.append((DATA, os.path.splitext(chart_name)[0] + ".txt"))
    done = run_headless(keys, CHART, chart_name=chart_name, files=files, saved_view=saved_view)
    text = done.readout.decode("utf-8")
    return done.code, text.rstrip("\n"), text.endswith("\n")


# The flight from the first frame to iron: 85 presses of Left turn toward the light nuclides,
# eleven of PgUp look further down, and the crosshair rests on Fe-56 at the bottom of the valley.
TO_IRON = "Left\n" * 85 + "PgUp\n" * 11
FLIGHTS = [
    # (what, keys, saved view, readout with the data file, readout without it)
    ("a stable nuclide", TO_IRON + "Esc\n", None,
     "56Fe (Z 26, N 30) \u2014 stable, abundance 91.754 % \u2014 E above valley 0.000 MeV",
     "56Fe (Z 26, N 30)"),
    ("a short-lived nuclide", "Esc\n", saved_view_over(8, 3),
     "11Li (Z 3, N 8) \u2014 8.75 ms, \u03b2\u2212 100 %; \u03b2\u2212n 86.3 %; "
     "\u03b2\u22122n 4.1 %; \u03b2\u22123n 1.9 %; \u03b2\u2212\u03b1 1.7 %; "
     "\u03b2\u2212d 0.0130 %; \u03b2\u2212t 0.0093 % \u2014 E above valley 32.061 MeV",
     "11Li (Z 3, N 8)"),
    ("the first frame", "Esc\n", None,
     "107Nb (Z 41, N 66) \u2014 286 ms, \u03b2\u2212 100 %; \u03b2\u2212n 7.4 % \u2014 "
     "E above valley 24.683 MeV",
     "107Nb (Z 41, N 66)"),
    ("the background, after an about-face", "Backspace\nEsc\n", None,
     "no nuclide under the crosshair", "no nuclide under the crosshair"),
]


class Readout(unittest.TestCase):
    def test_flights_over_known_columns_name_them(self):
        for what, keys, view, with_data, without_data in FLIGHTS:
            for data, expected in ((True, with_data), (False, without_data)):
                with self.subTest(what, data_file=data):
                    code, line, ended = run(keys, data=data, saved_view=view)
                    self.assertEqual(code, 0)
                    self.assertEqual(line, expected)
                    self.assertTrue(ended)

    def test_the_readout_follows_the_flight_and_the_help(self):
        # Back from the help, the line names the nuclide again; in the help, it names the help.
        code, line, _ = run(TO_IRON + "F1\nSpace\nEsc\n", data=False)
        self.assertEqual((code, line), (0, "56Fe (Z 26, N 30)"))
        code, line, _ = run(TO_IRON + "F1\n", data=False)  # the script ends in the help
        self.assertEqual((code, line), (255, "help: any key returns to the chart"))

    def test_a_chart_under_another_name_reads_its_own_data_file(self):
        code, line, _ = run(TO_IRON + "Esc\n", chart_name="mine.bin")
        self.assertEqual(code, 0)
        self.assertTrue(line.startswith("56Fe (Z 26, N 30) \u2014 stable"), line)


if __name__ == "__main__":
    unittest.main()
