"""The NUBASE2020 reader on a typed-in fixture, and the chart built from it."""

import math
import os
import unittest

import support
from chartbuild import palette as P
from chartbuild.nubase import NubaseError, parse_half_life, parse_line, read_nubase
from chartbuild.sources import half_life_tallness

YEAR = 365.2422 * 86400


def fixture_lines():
    with open(support.FIXTURE_NUBASE) as fixture:
        return fixture.read().splitlines()


class HalfLifeField(unittest.TestCase):
    def test_values_units_and_marks(self):
        cases = [  # (value text, unit text, stable, particle unstable, seconds, estimated)
            ("stbl", "", True, False, None, False),
            ("p-unst", "", False, True, None, False),
            ("p-unst#", "", False, True, None, True),
            ("613.9", "s", False, False, 613.9, False),
            ("602", "ys", False, False, 602e-24, False),
            ("2.0#", "zs", False, False, 2.0e-21, True),
            ("81.9", "as", False, False, 81.9e-18, False),
            ("1.5#", "fs", False, False, 1.5e-15, True),
            ("<4.5", "ps", False, False, 4.5e-12, False),
            (">150#", "ns", False, False, 150e-9, True),
            ("3.708", "us", False, False, 3.708e-6, False),
            ("~60", "ms", False, False, 0.060, False),
            ("37.230", "m", False, False, 37.23 * 60, False),
            ("12.7004", "h", False, False, 12.7004 * 3600, False),
            ("138.376", "d", False, False, 138.376 * 86400, False),
            ("5.2714", "y", False, False, 5.2714 * YEAR, False),
            ("5.70", "ky", False, False, 5.70e3 * YEAR, False),
            ("15.6", "My", False, False, 15.6e6 * YEAR, False),
            ("4.463", "Gy", False, False, 4.463e9 * YEAR, False),
            ("108", "Ty", False, False, 108e12 * YEAR, False),
            ("2.29", "Py", False, False, 2.29e15 * YEAR, False),
            ("1.8", "Ey", False, False, 1.8e18 * YEAR, False),
            ("1.88", "Zy", False, False, 1.88e21 * YEAR, False),
            ("2.25", "Yy", False, False, 2.25e24 * YEAR, False),
            ("4.6", "MeV", False, False, 6.582119569e-16 * math.log(2) / 4.6e6, False),
            ("", "", False, False, None, False),
        ]
        for value, unit, stable, unbound, seconds, estimated in cases:
            with self.subTest(value=value, unit=unit):
                got = parse_half_life(value, unit)
                self.assertEqual(got[0:2] + (got[3],), (stable, unbound, estimated))
                if seconds is None:
                    self.assertIsNone(got[2])
                else:
                    self.assertAlmostEqual(got[2] / seconds, 1.0, places=9)

    def test_unknown_unit_names_the_line(self):
        line = next(l for l in fixture_lines() if l.startswith("001 0000"))   # the neutron
        bad = line[:78] + "qq" + line[80:]
        with self.assertRaises(NubaseError) as caught:
            parse_line(bad, 14)
        self.assertIn("line 14", str(caught.exception))
        self.assertIn("qq", str(caught.exception))


class Fixture(unittest.TestCase):
    def setUp(self):
        self.states = read_nubase(support.FIXTURE_NUBASE)
        self.by_za = {(s.z, s.a): s for s in self.states}

    def test_ground_states_only(self):
        lines = [l for l in fixture_lines() if not l.startswith("#")]
        self.assertEqual(len(lines), 31)
        self.assertEqual(len(self.states), 29, "the Co-60 isomer and the Be-8 level are skipped")
        self.assertEqual(len(self.by_za), 29)
        self.assertAlmostEqual(self.by_za[(27, 60)].half_life_s / YEAR, 5.2714)
        self.assertAlmostEqual(self.by_za[(4, 8)].half_life_s / 81.9e-18, 1.0)
        self.assertEqual((self.by_za[(0, 1)].n, self.by_za[(92, 238)].n), (1, 146))

    def test_decay_modes(self):
        expected = {
            (0, 1): P.BETA_MINUS, (1, 1): P.STABLE, (26, 56): P.STABLE, (27, 60): P.BETA_MINUS,
            (11, 22): P.BETA_PLUS_EC, (29, 64): P.BETA_PLUS_EC, (84, 210): P.ALPHA,
            (92, 238): P.ALPHA, (98, 254): P.FISSION, (26, 45): P.PROTON, (13, 21): P.PROTON,
            (2, 5): P.NEUTRON, (8, 26): P.NEUTRON, (36, 103): P.BETA_MINUS,
            (114, 290): P.ALPHA,
            # natural and slower than 1e18 years: drawn stable; faster ones keep their decay
            (32, 76): P.STABLE, (52, 128): P.STABLE, (74, 180): P.STABLE,
            (60, 144): P.ALPHA, (64, 152): P.ALPHA,
        }
        for za, mode in expected.items():
            with self.subTest(nuclide=za):
                self.assertEqual(self.by_za[za].mode, mode)

    def test_heights_follow_the_half_life(self):
        tall = {za: half_life_tallness(s) for za, s in self.by_za.items()}
        self.assertEqual(tall[(13, 21)], 0.0, "particle-unstable at the floor")
        stable = {za for za, s in self.by_za.items() if s.stable}
        unstable = set(tall) - stable
        self.assertGreater(min(tall[za] for za in stable), max(tall[za] for za in unstable))
        self.assertEqual(len({tall[za] for za in stable}), 1, "all stable columns alike")
        order = [(2, 5), (4, 8), (8, 26), (84, 212), (26, 45), (17, 38), (84, 210), (92, 238)]
        values = [tall[za] for za in order]
        self.assertEqual(values, sorted(values))
        self.assertAlmostEqual(tall[(84, 210)] - tall[(17, 38)],
                               math.log10(138.376 * 86400 / (37.23 * 60)))
        # a missing half-life is drawn as the shortest measured one, above the unbound
        self.assertGreater(tall[(114, 290)], tall[(13, 21)])
        self.assertLess(tall[(114, 290)], tall[(2, 5)])

    def test_chart_from_the_fixture(self):
        path = os.path.join(support.scratch_dir(), "nuc.bin")
        result = support.run_builder("-q", "-o", path, "--nubase", support.FIXTURE_NUBASE)
        self.assertEqual(result.returncode, 0, result.stderr)
        chart = support.read_chart_file(path)
        cell = chart["header"]["neutronScale"]
        got = {(r[2] // cell, (r[0] + r[2]) // cell): r for r in chart["records"]}
        self.assertEqual(set(got), set(self.by_za))
        for za, state in self.by_za.items():
            self.assertEqual(got[za][3], P.RAMP_OF_MODE[state.mode], za)
        heights = [r[1] for r in chart["records"]]
        self.assertEqual(max(heights), 0)
        self.assertGreaterEqual(min(heights), -400)
        self.assertLess(got[(26, 56)][1], got[(92, 238)][1], "stable stands above U-238")


if __name__ == "__main__":
    unittest.main()
