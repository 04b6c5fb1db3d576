"""The readout of the default chart in the real viewer, headless: flights over known columns name
the nuclide under the crosshair in the dump's readout.txt, from the data file beside the chart, from
an older data file of nuclide lines alone, and without one; and the textbook nuclides and isomers a
physicist checks first, reached with NUCLIDE3D_GOTO, read in the evaluation's notation.

Run by CTest with NUCLIDE3D_EXECUTABLE (the viewer), NUCLIDE3D_CHART (the built nuc.bin) and
NUCLIDE3D_SOURCE_DIR in the environment.
"""

import os
import struct
import tempfile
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


def older_data_file(directory):
    """The default data file as builders wrote it before the companion lines: its nuclide lines
    alone."""
    path = os.path.join(directory, "older.txt")
    with open(DATA, "rb") as source, open(path, "wb") as older:
        older.writelines(line for line in source if not line.startswith(b"="))
    return path


def run(keys, data=DATA, saved_view=None, chart_name="nuc.bin", goto=None):
    """Runs the viewer on the default chart with the data file `data` beside it (None: none);
    returns (exit code, the readout line, whether readout.txt ended in a line end, standard
    error)."""
    files = [(HELP, os.path.basename(HELP))]
    if data:
        files.append((data, os.path.splitext(chart_name)[0] + ".txt"))
    done = run_headless(keys, CHART, chart_name=chart_name, files=files, saved_view=saved_view,
                        env={"NUCLIDE3D_GOTO": goto})
    text = done.readout.decode("utf-8")
    return done.code, text.rstrip("\n"), text.endswith("\n"), done.stderr


# The flight from the first frame to iron: 85 presses of Left turn toward the light nuclides,
# eleven of PgUp look further down, and the crosshair rests on Fe-56 at the bottom of the valley.
TO_IRON = "Left\n" * 85 + "PgUp\n" * 11
FLIGHTS = [
    # (what, keys, saved view, readout with the data file, with an older one, without one)
    ("a stable nuclide", TO_IRON + "Esc\n", None,
     "56Fe (Z 26, N 30) \u2014 stable, abundance 91.754(106) % \u2014 E above valley 0.000 MeV",
     "56Fe (Z 26, N 30) \u2014 stable, abundance 91.754 % \u2014 E above valley 0.000 MeV",
     "56Fe (Z 26, N 30)"),
    # Two of its seven decay modes; the panel gives them all.
    ("a short-lived nuclide", "Esc\n", saved_view_over(8, 3),
     "11Li (Z 3, N 8) \u2014 8.75(6) ms, \u03b2\u2212 100 %; \u03b2\u2212n 86.3(9) %; \u2026 "
     "\u2014 E above valley 32.061 MeV",
     "11Li (Z 3, N 8) \u2014 8.75 ms, \u03b2\u2212 100 %; \u03b2\u2212n 86.3 %; \u2026 "
     "\u2014 E above valley 32.061 MeV",
     "11Li (Z 3, N 8)"),
    ("the first frame", "Esc\n", None,
     "107Nb (Z 41, N 66) \u2014 286(8) ms, \u03b2\u2212 100 %; \u03b2\u2212n 7.4(8) % \u2014 "
     "E above valley 24.683 MeV",
     "107Nb (Z 41, N 66) \u2014 286 ms, \u03b2\u2212 100 %; \u03b2\u2212n 7.4 % \u2014 "
     "E above valley 24.683 MeV",
     "107Nb (Z 41, N 66)"),
    ("the background, after an about-face", "Backspace\nEsc\n", None,
     "no nuclide under the crosshair", "no nuclide under the crosshair",
     "no nuclide under the crosshair"),
]

DASH = " \u2014 "
# What a nuclear physicist checks first, as readout.txt gives it after NUCLIDE3D_GOTO: the
# evaluation's notation (\u03b5 for electron capture with or without positrons, 2\u03b5, powers of
# ten, uncertainties in the last digits), primordial only for nuclides that survived since the
# solar system formed, limits, estimates, the never observed, the contradicted, the isomers.
TEXTBOOK = [
    # (what, NUCLIDE3D_GOTO, readout)
    ("3H: the uncertainty in the last digits", "3H",
     "3H (Z 1, N 2) \u2014 12.32(2) y, \u03b2\u2212 100 % \u2014 E above valley 0.019 MeV"),
    ("40K: \u03b5, not \u03b2+", "40K",
     "40K (Z 19, N 21) \u2014 primordial, 1.248(3) Gy, \u03b2\u2212 89.28(13) %; \u03b5 10.72(13) %, "
     "abundance 0.0117(1) % \u2014 E above valley 1.504 MeV"),
    ("40Ca: stable with its limit, 2\u03b5 possible", "40Ca",
     "40Ca (Z 20, N 20) \u2014 stable, half-life > 9.9 Zy, 2\u03b5 possible, not observed, "
     "abundance 96.941(156) % \u2014 E above valley 0.193 MeV"),
    ("230Th: in nature, not primordial", "230Th",
     "230Th (Z 90, N 140) \u2014 75.4(3) ky, \u03b1 100 %; SF < 4\u00d710\u207b\u00b9\u00b2 %; \u2026, "
     "abundance 0.02(2) %, made anew in nature by decay chains \u2014 E above valley 0.000 MeV"),
    ("234U: in nature, not primordial", "234U",
     "234U (Z 92, N 142) \u2014 245.5(6) ky, \u03b1 100 %; SF 1.64(22)\u00d710\u207b\u2079 %; \u2026, "
     "abundance 0.0054(5) %, made anew in nature by decay chains \u2014 E above valley 0.000 MeV"),
    ("231Pa: its abundance is not primordial", "231Pa",
     "231Pa (Z 91, N 140) \u2014 32.65(20) ky, \u03b1 100 %; SF < 3\u00d710\u207b\u00b9\u2070 %; \u2026, "
     "abundance 100 %, made anew in nature by decay chains \u2014 E above valley 0.000 MeV"),
    ("238U: primordial", "238U",
     "238U (Z 92, N 146) \u2014 primordial, 4.463(3) Gy, \u03b1 100 %; SF 5.44(7)\u00d710\u207b\u2075 %; "
     "\u2026, abundance 99.2742(10) % \u2014 E above valley 1.145 MeV"),
    ("232Th: primordial", "232Th",
     "232Th (Z 90, N 142) \u2014 primordial, 14.0(1) Gy, \u03b1 100 %; SF 1.1(4)\u00d710\u207b\u2079 %; "
     "\u2026, abundance 99.98(2) % \u2014 E above valley 0.837 MeV"),
    ("235U: intensities in powers of ten", "235U",
     "235U (Z 92, N 143) \u2014 primordial, 704(1) My, \u03b1 100 %; SF 7(2)\u00d710\u207b\u2079 %; "
     "\u2026, abundance 0.7204(6) % \u2014 E above valley 0.000 MeV"),
    ("180Ta: the ground state", "180Ta",
     "180Ta (Z 73, N 107) \u2014 8.154(6) h, EC 85(3) %; \u03b2\u2212 15(3) % \u2014 "
     "E above valley 0.846 MeV"),
    ("180mTa: the isomer found in nature", "180mTa",
     "180mTa (Z 73, N 107) \u2014 isomer at 75.3(14) keV, found in nature, stable, "
     "half-life > 45 Py, \u03b2\u2212 possible, not observed"),
    ("242mAm: an isomer outliving its ground state", "Am-242m",
     "242mAm (Z 95, N 147) \u2014 isomer at 48.60(5) keV, 141(2) y, IT 99.55(2) %; "
     "\u03b1 0.45(2) %; \u2026"),
    ("178m2Hf: the second isomer", "178m2Hf",
     "178m2Hf (Z 72, N 106) \u2014 isomer at 2446.09(8) keV, 31(1) y, IT 100 %"),
    ("21Al: a proton emitter, never observed", "21Al",
     "21Al (Z 13, N 8) \u2014 never observed, half-life < 35 ns, p ? \u2014 "
     "E above valley 32.822 MeV, estimated"),
    ("68Br: a proton emitter, its half-life not measured", "68Br",
     "68Br (Z 35, N 33) \u2014 half-life ~40 ns, p ? \u2014 E above valley 31.217 MeV, estimated"),
    ("28O: never observed", "28O",
     "28O (Z 8, N 20) \u2014 never observed, half-life < 100 ns, 2n ?; \u03b2\u2212 not observed "
     "\u2014 E above valley 73.573 MeV, estimated"),
    ("249No: the modes as stated, \u03b5 and \u03b1 unquantified", "249No",
     "249No (Z 102, N 147) \u2014 57(12) \u00b5s, \u03b5 ?; \u03b1 ? \u2014 "
     "E above valley 12.067 MeV, estimated"),
    ("164Ho: the mode the masses contradict", "164Ho",
     "164Ho (Z 67, N 97) \u2014 28.8(5) m, EC 61(1) %; \u03b2+ 39(1) % (contradicted by the masses) "
     "\u2014 E above valley 0.987 MeV"),
    ("In: the most abundant isotope, 115In, not the stable 113In", "In",
     "115In (Z 49, N 66) \u2014 primordial, 441(25) Ty, \u03b2\u2212 100 %, abundance 95.719(52) % "
     "\u2014 E above valley 0.497 MeV"),
    ("Te: the most abundant isotope, 130Te", "Te",
     "130Te (Z 52, N 78) \u2014 primordial, 791(21) Ey, 2\u03b2\u2212 100 %, "
     "abundance 34.08(62) % \u2014 E above valley 2.528 MeV"),
    ("76mCu: reported, found not to exist", "76mCu",
     "76mCu (Z 29, N 47) \u2014 reported, found not to exist"),
]


class Readout(unittest.TestCase):
    def test_flights_over_known_columns_name_them(self):
        with tempfile.TemporaryDirectory() as directory:
            older = older_data_file(directory)
            for what, keys, view, today, before, without in FLIGHTS:
                for data, expected in ((DATA, today), (older, before), (None, without)):
                    with self.subTest(what, data_file=data and os.path.basename(data)):
                        code, line, ended, _ = run(keys, data=data, saved_view=view)
                        self.assertEqual(code, 0)
                        self.assertEqual(line, expected)
                        self.assertTrue(ended)

    def test_the_textbook_nuclides_read_as_a_physicist_writes_them(self):
        for what, goto, expected in TEXTBOOK:
            with self.subTest(what):
                code, line, _, errors = run("Esc\n", goto=goto)
                self.assertEqual((code, errors), (0, ""))
                self.assertEqual(line, expected)

    def test_an_unknown_isomer_is_ignored_with_a_note(self):
        code, line, _, errors = run("Esc\n", goto="180m7Ta")
        self.assertEqual(code, 0)
        self.assertTrue(line.startswith("107Nb (Z 41, N 66)"), line)  # the default view
        self.assertEqual(errors, "nuclide3d: NUCLIDE3D_GOTO=180m7Ta names no nuclide in the chart "
                                 "(180m7Ta: no such isomer in the data file); the setting is "
                                 "ignored\n")

    def test_the_readout_follows_the_flight_and_the_help(self):
        # Back from the help, the line names the nuclide again; in the help, it names the help.
        code, line, _, _ = run(TO_IRON + "F1\nSpace\nEsc\n", data=None)
        self.assertEqual((code, line), (0, "56Fe (Z 26, N 30)"))
        code, line, _, _ = run(TO_IRON + "F1\n", data=None)  # the script ends in the help
        self.assertEqual((code, line), (255, "help: any key returns to the chart"))

    def test_a_chart_under_another_name_reads_its_own_data_file(self):
        code, line, _, _ = run(TO_IRON + "Esc\n", chart_name="mine.bin")
        self.assertEqual(code, 0)
        self.assertTrue(line.startswith("56Fe (Z 26, N 30) \u2014 stable"), line)


if __name__ == "__main__":
    unittest.main()
