"""The NUBASE2020 reader and the colour rules on a small fixture, and the chart built from it."""

import math
import os
import unittest

import support
from chartbuild import decay as D
from chartbuild import heights as H
from chartbuild.heights import MassTable
from chartbuild.nubase import (DecayEntry, NubaseError, half_life_seconds, parse_decays,
                               parse_line, read_nubase)

YEAR = 365.2422 * 86400


def fixture_lines():
    with open(support.FIXTURE_NUBASE) as fixture:
        return fixture.read().splitlines()


class HalfLifeField(unittest.TestCase):
    def test_values_and_units(self):
        cases = [  # (value text, unit text, seconds or None)
            ("stbl", "", None), ("p-unst", "", None), ("p-unst#", "", None), ("", "", None),
            ("613.9", "s", 613.9), ("602", "ys", 602e-24), ("2.0#", "zs", 2.0e-21),
            ("81.9", "as", 81.9e-18), ("1.5#", "fs", 1.5e-15), ("<4.5", "ps", 4.5e-12),
            (">150#", "ns", 150e-9), ("3.708", "us", 3.708e-6), ("~60", "ms", 0.060),
            ("37.230", "m", 37.23 * 60), ("12.7004", "h", 12.7004 * 3600),
            ("138.376", "d", 138.376 * 86400), ("5.2714", "y", 5.2714 * YEAR),
            ("5.70", "ky", 5.70e3 * YEAR), ("15.6", "My", 15.6e6 * YEAR),
            ("4.463", "Gy", 4.463e9 * YEAR), ("108", "Ty", 108e12 * YEAR),
            ("2.29", "Py", 2.29e15 * YEAR), ("1.8", "Ey", 1.8e18 * YEAR),
            ("1.88", "Zy", 1.88e21 * YEAR), ("2.25", "Yy", 2.25e24 * YEAR),
            ("4.6", "MeV", 6.582119569e-16 * math.log(2) / 4.6e6),
        ]
        for value, unit, seconds in cases:
            with self.subTest(value=value, unit=unit):
                got = half_life_seconds(value, unit)
                if seconds is None:
                    self.assertIsNone(got)
                else:
                    self.assertAlmostEqual(got / seconds, 1.0, places=9)

    def test_unknown_unit_names_the_line(self):
        line = next(l for l in fixture_lines() if l.startswith("001 0000"))   # the neutron
        bad = line[:78] + "qq" + line[80:]
        with self.assertRaises(NubaseError) as caught:
            parse_line(bad, 14)
        self.assertIn("line 14", str(caught.exception))
        self.assertIn("qq", str(caught.exception))


class DecayField(unittest.TestCase):
    def test_entries_as_written(self):
        cases = [  # (field, [(key, relation, value, uncertainty)])
            ("B-=100", [("B-", "=", "100", "")]),
            ("IS=0.0117 1;B-=89.28 13;B+=10.72 13",
             [("IS", "=", "0.0117", "1"), ("B-", "=", "89.28", "13"), ("B+", "=", "10.72", "13")]),
            ("B+=?;B+p<7;p<7;A ?", [("B+", "=", "?", ""), ("B+p", "<", "7", ""),
                                    ("p", "<", "7", ""), ("A", "", "?", "")]),
            ("EC=100;B-=0.93e-4;e+=1.28e-7 25", [("EC", "=", "100", ""), ("B-", "=", "0.93e-4", ""),
                                                  ("e+", "=", "1.28e-7", "25")]),
            ("B+=100;B+p=79.3 30;B+3p=0.13 +18-8;B+A ?",
             [("B+", "=", "100", ""), ("B+p", "=", "79.3", "30"), ("B+3p", "=", "0.13", "+18-8"),
              ("B+A", "", "?", "")]),
            ("B-=100[gs=0,m=100]", [("B-", "=", "100", "")]),
            ("B+ ?; B+p ? 2p ?", [("B+", "", "?", ""), ("B+p", "", "?", ""), ("2p", "", "?", "")]),
            ("A~100;B+=8.3#;B+SF=0.032#", [("A", "~", "100", ""), ("B+", "=", "8.3#", ""),
                                           ("B+SF", "=", "0.032#", "")]),
            ("IS=99.98 2;A=100;24Ne+26Ne<2.78e-10;2B- ?",
             [("IS", "=", "99.98", "2"), ("A", "=", "100", ""), ("24Ne+26Ne", "<", "2.78e-10", ""),
              ("2B-", "", "?", "")]),
            ("B+= ?;B+p=90 11", [("B+", "=", "?", ""), ("B+p", "=", "90", "11")]),
            ("EC=99.99740 13;;A=0.00260 13", [("EC", "=", "99.99740", "13"),
                                              ("A", "=", "0.00260", "13")]),
            ("", []),
        ]
        for field, expected in cases:
            with self.subTest(field=field):
                got = [(e.key, e.relation, e.value, e.uncertainty) for e in parse_decays(field)]
                self.assertEqual(got, expected)

    def test_intensities_of_each_mode(self):
        def entries(*given):
            return [DecayEntry(*fields) for fields in given]
        cases = [  # (what, entries, {mode: intensity})
            ("a stated value", entries(("B-", "=", "100")), {D.BETA_MINUS: 100}),
            ("bounds count with their number",
             entries(("SF", ">", "97"), ("B+", "<", "2"), ("A", "<", "1")),
             {D.FISSION: 97, D.BETA_PLUS: 2, D.ALPHA: 1}),
            ("unstated modes share the rest", entries(("SF", "=", "?"), ("A", "<", "14"),
                                                     ("B+", "<", "12")),
             {D.FISSION: 74, D.ALPHA: 14, D.BETA_PLUS: 12}),
            ("a delayed branch does not state its beta decay",
             entries(("B+", "=", "?"), ("B+p", "<", "7"), ("p", "<", "7"), ("A", "", "?")),
             {D.BETA_PLUS: 46.5, D.PROTON: 7, D.ALPHA: 46.5}),
            ("but the beta decay has at least the branch",
             entries(("B-", "", "?"), ("B-n", "=", "90"), ("A", "=", "5")),
             {D.BETA_MINUS: 95, D.ALPHA: 5}),
            ("EC and e+ are beta-plus, 2p is proton emission",
             entries(("2p", "=", "70"), ("B+", "=", "30"), ("EC", "=", "20"), ("e+", "=", "10")),
             {D.PROTON: 70, D.BETA_PLUS: 30}),
            ("cluster emission is alpha", entries(("24Ne", "=", "1e-9"), ("SF", "=", "?")),
             {D.ALPHA: 1e-9, D.FISSION: 100 - 1e-9}),
            ("nothing stated: equal shares", entries(("n", "", "?"), ("2n", "", "?"), ("B-", "", "?")),
             {D.NEUTRON: 50, D.BETA_MINUS: 50}),
        ]
        for what, decays, expected in cases:
            with self.subTest(what):
                got = D.mode_intensities(decays)
                self.assertEqual(list(got), list(expected), "modes in the order listed")
                for mode, value in expected.items():
                    self.assertAlmostEqual(got[mode], value)

    def test_a_key_of_no_mode_is_refused(self):
        for key in ("IT", "Q", "B"):
            with self.subTest(key=key), self.assertRaises(D.DecayError):
                D.mode_of_key(key)


class Fixture(unittest.TestCase):
    def setUp(self):
        self.states = read_nubase(support.FIXTURE_NUBASE)
        self.by_name = {s.name: s for s in self.states}
        self.masses = MassTable(self.states)

    def test_ground_states_with_their_excited_states(self):
        lines = [l for l in fixture_lines() if not l.startswith("#")]
        self.assertEqual(len(self.states), len(lines) - 4,
                         "the Co-60 isomer, the Be-8 level, two Ta-180 isomers")
        self.assertNotIn("60Com", self.by_name)
        ta = self.by_name["180Ta"]
        self.assertEqual([(i.label, i.index, i.excitation_kev, i.spin_parity, i.discovery_year)
                          for i in ta.isomers],
                         [("180mTa", 1, 75.3, "9-", 1940), ("180m2Ta", 2, 1452.39, "15-", 1996)])
        natural = ta.isomers[0]
        self.assertTrue(natural.stable)
        self.assertEqual((natural.abundance.value, natural.symbol, natural.n), ("0.01201", "Ta", 107))
        self.assertEqual([i.label for i in self.by_name["60Co"].isomers], ["60mCo"])
        self.assertEqual((ta.spin_parity, ta.discovery_year, ta.mass_text, ta.mass_uncertainty_text),
                         ("1+", 1938, "-48933.6", "2.1"))
        self.assertIsNone(self.by_name["21Al"].discovery_year)
        self.assertFalse(self.by_name["21Al"].observed)
        self.assertEqual(len(self.by_name), len(self.states))
        fe = self.by_name["56Fe"]
        self.assertEqual((fe.z, fe.a, fe.n, fe.symbol), (26, 56, 30, "Fe"))
        self.assertEqual((self.by_name["1n"].z, self.by_name["1n"].symbol), (0, "n"))
        self.assertEqual(self.by_name["56Fe"].mass_excess_kev, -60607.1)
        self.assertTrue(self.by_name["21Al"].mass_estimated)
        self.assertEqual((self.by_name["18B"].half_life_text, self.by_name["18B"].half_life_uncertainty),
                         ("", "<26 ns"))

    def test_colour_classes(self):
        expected = {
            # stable, and natural nuclides older than the solar system
            "1H": D.STABLE, "56Fe": D.STABLE, "76Ge": D.PRIMORDIAL, "128Te": D.PRIMORDIAL,
            "40K": D.PRIMORDIAL, "238U": D.PRIMORDIAL, "209Bi": D.PRIMORDIAL,
            "144Nd": D.PRIMORDIAL, "152Gd": D.PRIMORDIAL, "180W": D.PRIMORDIAL,
            # natural, but only as a daughter in a decay chain: 75 ky
            "230Th": D.ALPHA,
            # one mode, or the dominant one among several
            "1n": D.BETA_MINUS, "60Co": D.BETA_MINUS, "22Na": D.BETA_PLUS, "54Mn": D.BETA_PLUS,
            "210Po": D.ALPHA, "254Cf": D.FISSION, "5He": D.NEUTRON, "109I": D.PROTON,
            "64Cu": D.BETA_PLUS, "152Eu": D.BETA_PLUS, "212Bi": D.BETA_MINUS, "45Fe": D.PROTON,
            "147Tm": D.BETA_PLUS, "223Ra": D.ALPHA, "24Ne": D.BETA_MINUS, "180Ta": D.BETA_PLUS,
            # "?" intensities share the rest; a tie goes to the mode listed first...
            "104Sb": D.BETA_PLUS, "151Lu": D.PROTON, "229Pu": D.ALPHA,
            # ...unless the half-life is shorter than any beta decay: 57 us
            "249No": D.ALPHA,
            # particle-unstable: the listed particle, else the smaller separation energy
            "3Li": D.PROTON, "6B": D.PROTON, "4H": D.NEUTRON, "5Li": D.PROTON,
            # a mode without a half-life still gives the mode
            "18B": D.NEUTRON, "12Li": D.NEUTRON, "13F": D.PROTON, "290Fl": D.ALPHA,
            # no decay data: an empty decay field
            "101Sn": D.UNKNOWN,
        }
        for name, kind in expected.items():
            with self.subTest(name):
                self.assertEqual(D.colour_class(self.by_name[name], self.masses.excess).kind, kind)

    def test_pale_twins(self):
        cases = {  # name: (kind, pale), with what makes it pale
            "10He": (D.NEUTRON, True),          # half-life from systematics
            "21Al": (D.PROTON, True),           # p-unst#, never observed
            "103Kr": (D.BETA_MINUS, True),      # a limit from systematics
            "250Cm": (D.FISSION, True),         # 8300# y
            "90Pd": (D.BETA_PLUS, True),        # 10# ms
            "26O": (D.NEUTRON, True),           # only a limit, <4.5 ps
            "18B": (D.NEUTRON, True),           # only a limit in the uncertainty column
            "12Li": (D.NEUTRON, True),          # no half-life at all
            "3Li": (D.PROTON, True),            # p-unst
            "290Fl": (D.ALPHA, True),           # never observed, no half-life
            "293Lv": (D.ALPHA, False),          # ~60 ms: measured
            "38Cl": (D.BETA_MINUS, False),
            "101Sn": (D.UNKNOWN, False),
        }
        for name, (kind, pale) in cases.items():
            with self.subTest(name):
                got = D.colour_class(self.by_name[name], self.masses.excess)
                self.assertEqual((got.kind, got.pale), (kind, pale))

    def test_half_life_heights(self):
        half_life = H.QUANTITIES["half-life"]
        drawn = {name: H.draw(half_life, s, self.masses) for name, s in self.by_name.items()}
        tall = {name: d.tallness for name, d in drawn.items()}
        stable = {name for name, s in self.by_name.items() if s.stable}
        measured = {name for name, s in self.by_name.items()
                    if not s.stable and (s.half_life_s or s.particle_unstable)}
        self.assertEqual(len({tall[name] for name in stable}), 1, "all stable columns alike")
        self.assertGreater(min(tall[name] for name in stable), max(tall[name] for name in measured))
        order = ["5He", "8Be", "26O", "212Po", "45Fe", "38Cl", "210Po", "238U"]
        self.assertEqual([tall[n] for n in order], sorted(tall[n] for n in order))
        self.assertAlmostEqual(tall["210Po"] - tall["38Cl"], math.log10(138.376 * 86400 / (37.23 * 60)))
        self.assertLess(tall["3Li"], tall["5He"], "unbound below the shortest measured")
        # no half-life: sunk below every measured one, never drawn as the shortest-lived
        self.assertEqual(drawn["290Fl"].mark, H.SUNK)
        self.assertLess(tall["290Fl"], min(tall[name] for name in measured))
        self.assertEqual((drawn["3Li"].mark, drawn["56Fe"].mark), (H.UNBOUND, H.STABLE_MARK))

    def test_chart_and_data_file_from_the_fixture(self):
        path = os.path.join(support.scratch_dir(), "nuc.bin")
        result = support.run_builder("-q", "-o", path, "--nubase", support.FIXTURE_NUBASE)
        self.assertEqual(result.returncode, 0, result.stderr)
        chart = support.read_chart_file(path)
        cell = chart["header"]["neutronScale"]
        got = {(r[2] // cell, r[0] // cell): r for r in chart["records"]}
        want = {(s.z, s.n): s for s in self.states}
        self.assertEqual(set(got), set(want))
        for key, state in want.items():
            cls = D.colour_class(state, self.masses.excess)
            self.assertEqual(got[key][3], support.LEGEND_RAMPS[cls.name], state.name)
        _, rows = support.read_data_file(os.path.join(os.path.dirname(path), "nuc.txt"))
        self.assertEqual([(int(r[1]), int(r[0])) for r in rows],
                         [(r[2] // cell, r[0] // cell) for r in chart["records"]])

    def test_bad_decay_key_names_the_nuclide(self):
        line = next(l for l in fixture_lines() if l.startswith("060 0270"))   # Co-60
        bad_table = os.path.join(support.scratch_dir(), "bad.txt")
        with open(bad_table, "w") as f:
            f.write(line[:119] + "XY=100\n")
        result = support.run_builder("-o", os.path.join(support.scratch_dir(), "c.bin"),
                                     "--nubase", bad_table)
        self.assertEqual(result.returncode, 1)
        self.assertIn("60Co", result.stderr)
        self.assertIn("XY", result.stderr)


if __name__ == "__main__":
    unittest.main()
