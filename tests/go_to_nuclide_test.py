"""Going to a nuclide by its name in the real viewer, headless, on the default chart: the search
line typed with the keys, Enter, then Space, which must choose exactly the nuclide typed (the
ground state's N and Z for an isomer, which the readout names); and a calling program's
NUCLIDE3D_GOTO.

Run by CTest with NUCLIDE3D_EXECUTABLE (the viewer), NUCLIDE3D_CHART (the built nuc.bin) and
NUCLIDE3D_SOURCE_DIR in the environment.
"""

import os
import unittest

from headless_viewer import run_headless

CHART = os.environ["NUCLIDE3D_CHART"]
DATA = os.path.splitext(CHART)[0] + ".txt"
KEY_NAMES = {"-": "Minus", "=": "Equals", " ": "Space", ",": "Comma"}
ARRIVAL_FRAMES = 30  # polls to wait for a flight to arrive (it takes fewer)


def typed(text):
    """Key-script lines typing `text`: capitals with Shift held."""
    lines = []
    for c in text:
        name = KEY_NAMES.get(c, c.upper())
        lines.append("+Shift %s -Shift" % name if c.isupper() else name)
    return "\n".join(lines) + "\n"


def search(text, opener="Slash"):
    return opener + "\n" + typed(text) + "Enter\n"


def run(keys, goto=None, data=True):
    """Runs the viewer on the default chart; returns (exit code, (N, Z) chosen or None, the last
    readout line, standard error)."""
    done = run_headless(keys, CHART, files=[(DATA, "nuc.txt")] if data else [],
                        env={"NUCLIDE3D_GOTO": goto})
    return done.code, done.chosen, done.readout.decode("utf-8").rstrip("\n"), done.stderr


CHOOSE = "wait %d\nSpace\nEsc\n" % ARRIVAL_FRAMES


class GoToByName(unittest.TestCase):
    def test_space_chooses_the_nuclide_typed(self):
        cases = [  # (typed, (N, Z))
            ("235U", (143, 92)), ("Pb208", (126, 82)), ("100Sn", (50, 50)), ("u-235", (143, 92)),
            ("n", (1, 0)), ("H3", (2, 1)), ("Og", (177, 118)), ("Sn", (70, 50)),
            ("Z=20 N=28", (28, 20)), ("U", (146, 92)),
            # An element goes to its most abundant isotope, radioactive or not, else to its
            # longest-lived.
            ("In", (66, 49)), ("Re", (112, 75)), ("Te", (78, 52)), ("Tc", (54, 43)),
            ("Pu", (150, 94)),
        ]
        for name, expected in cases:
            with self.subTest(name):
                code, chosen, line, _ = run(search(name) + CHOOSE)
                self.assertEqual(code, 0)
                self.assertEqual(chosen, expected)

    def test_an_isomer_is_flown_to_and_named(self):
        cases = [  # (typed, (N, Z), the readout's start)
            ("180mTa", (107, 73), "180mTa (Z 73, N 107) \u2014 isomer at 75.3(14) keV, found in "
                                  "nature"),
            ("Hf178m2", (106, 72), "178m2Hf (Z 72, N 106) \u2014 isomer at 2446.09(8) keV, 31(1) y"),
            ("242mAm", (147, 95), "242mAm (Z 95, N 147) \u2014 isomer at 48.60(5) keV, 141(2) y"),
        ]
        for name, expected, readout in cases:
            with self.subTest(name):
                code, chosen, line, _ = run(search(name) + CHOOSE)
                self.assertEqual((code, chosen), (0, expected))  # the ground state's N and Z
                self.assertTrue(line.startswith(readout), line)

    def test_an_isomer_the_data_file_lacks_is_said_so_and_nothing_moves(self):
        code, chosen, line, _ = run(search("180m7Ta") + "wait 2\n")
        self.assertEqual((code, chosen), (255, None))  # the script ran out with the search open
        self.assertEqual(line, "go to: 180m7Ta_ \u2014 180m7Ta: no such isomer in the data file")

    def test_from_anywhere_and_while_cruising(self):
        # After dashes and an about-face, and while cruising: the flight stops the cruise.
        starts = ["Home\nHome\nBackspace\n", "Up\nUp\nRight\nwait 5\n", "F3\nEsc\nDel\n"]
        for start in starts:
            with self.subTest(start=start):
                code, chosen, _, _ = run(start + search("208Pb", opener="F3") + CHOOSE)
                self.assertEqual((code, chosen), (0, (126, 82)))

    def test_space_during_the_flight_lands_it_first(self):
        code, chosen, _, _ = run(search("100Sn") + "Space\nwait 1\nEsc\n")
        self.assertEqual((code, chosen), (0, (50, 50)))

    def test_without_the_data_file_a_mass_number_is_needed(self):
        code, chosen, _, _ = run(search("235U") + CHOOSE, data=False)
        self.assertEqual((code, chosen), (0, (143, 92)))
        code, chosen, line, _ = run(search("Sn") + "wait 2\n", data=False)
        self.assertEqual(code, 255)  # the key script ran out with the search still open
        self.assertEqual(line, "go to: Sn_ \u2014 Sn: type its mass number too "
                               "(no data file beside the chart)")


class RequestedByACallingProgram(unittest.TestCase):
    def test_the_viewer_starts_above_the_nuclide(self):
        for goto, expected in [("235U", (143, 92)), ("Fe-56", (30, 26)), ("Sn", (70, 50))]:
            with self.subTest(goto):
                code, chosen, line, errors = run("Space\nEsc\n", goto=goto)
                self.assertEqual((code, chosen, errors), (0, expected, ""))

    def test_a_setting_that_names_no_nuclide_in_the_chart_is_ignored_with_a_note(self):
        cases = [("Xx", "not the name of a nuclide"), ("300U", "300U is not in the chart"),
                 ("", None)]
        for goto, why in cases:
            with self.subTest(goto):
                code, chosen, line, errors = run("Esc\n", goto=goto)
                self.assertEqual(code, 0)
                # The first frame of the default view, as without the setting.
                self.assertTrue(line.startswith("107Nb (Z 41, N 66)"), line)
                if why is None:
                    self.assertEqual(errors, "")
                else:
                    self.assertEqual(errors, "nuclide3d: NUCLIDE3D_GOTO=%s names no nuclide in "
                                             "the chart (%s); the setting is ignored\n"
                                     % (goto, why))


if __name__ == "__main__":
    unittest.main()
