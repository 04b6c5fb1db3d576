"""The energies that follow from the masses, against values computed here from the carried table's
columns, the liquid-drop fits, the estimated floor of the heaviest, and the notation of numbers."""

import unittest

import support
from chartbuild import notation as T
from chartbuild.masses import Energy, Masses
from chartbuild.nubase import read_nubase


def carried_masses():
    """{(Z, A): (mass excess, uncertainty)} in keV, read from the table's columns here."""
    found = {}
    with open(support.CARRIED_NUBASE, encoding="ascii") as table:
        for line in table:
            if line.startswith("#") or line[7] != "0":
                continue
            found[(int(line[4:7]), int(line[0:3]))] = (float(line[18:31].strip().rstrip("#")),
                                                       float(line[31:42].strip().rstrip("#")))
    return found


class CarriedTable(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.states = read_nubase(support.CARRIED_NUBASE)
        cls.masses = Masses(cls.states)
        cls.m = carried_masses()

    def mass(self, z, a):
        return self.m[(z, a)][0]

    def test_separation_energies_and_q_values(self):
        n, h, he = self.mass(0, 1), self.mass(1, 1), self.mass(2, 4)
        cases = [  # (what, computed by the module, by hand from the columns, keV)
            ("S(n) of 208Pb, a closed shell", self.masses.separation_neutron(82, 208),
             self.mass(82, 207) + n - self.mass(82, 208)),
            ("S(n) of 209Pb, one neutron beyond it", self.masses.separation_neutron(82, 209),
             self.mass(82, 208) + n - self.mass(82, 209)),
            ("S(p) of 109I, a proton emitter", self.masses.separation_proton(53, 109),
             self.mass(52, 108) + h - self.mass(53, 109)),
            ("S(2n) of 11Li", self.masses.separation_2n(3, 11),
             self.mass(3, 9) + 2 * n - self.mass(3, 11)),
            ("Q(alpha) of 212Po", self.masses.q_alpha(84, 212),
             self.mass(84, 212) - self.mass(82, 208) - he),
            ("Q(alpha) of 238U", self.masses.q_alpha(92, 238),
             self.mass(92, 238) - self.mass(90, 234) - he),
            ("Q(beta-) of 14C", self.masses.q_beta_minus(6, 14), self.mass(6, 14) - self.mass(7, 14)),
            ("Q(EC) of 164Ho", self.masses.q_ec(67, 164), self.mass(67, 164) - self.mass(66, 164)),
            ("Q(2EC) of 40Ca", self.masses.q_double_ec(20, 40), self.mass(20, 40) - self.mass(18, 40)),
            ("Q(2beta-) of 76Ge", self.masses.q_double_beta_minus(32, 76),
             self.mass(32, 76) - self.mass(34, 76)),
            ("B of 56Fe", self.masses.binding(26, 56), 26 * h + 30 * n - self.mass(26, 56)),
        ]
        for what, got, expected in cases:
            with self.subTest(what):
                self.assertAlmostEqual(got.kev, expected, places=6)
        # Physics the figures must show: 212Po's alpha is the most energetic of the natural
        # chains, 8.95 MeV; 14C's beta decay releases 156 keV; 109I is unbound to a proton.
        self.assertAlmostEqual(self.masses.q_alpha(84, 212).kev, 8954, delta=1)
        self.assertAlmostEqual(self.masses.q_beta_minus(6, 14).kev, 156.5, delta=0.1)
        self.assertLess(self.masses.separation_proton(53, 109).kev, 0)
        drop = (self.masses.separation_neutron(82, 208).kev
                - self.masses.separation_neutron(82, 209).kev)
        self.assertGreater(drop, 3000, "S(n) falls by more than 3 MeV past N = 126")

    def test_uncertainties_add_in_quadrature_and_estimates_spread(self):
        q = self.masses.q_beta_minus(6, 14)
        expected = (self.m[(6, 14)][1] ** 2 + self.m[(7, 14)][1] ** 2) ** 0.5
        self.assertAlmostEqual(q.uncertainty, expected)
        self.assertFalse(q.estimated)
        self.assertTrue(self.masses.q_alpha(118, 294).estimated, "294Og's mass is from systematics")
        self.assertIsNone(self.masses.separation_neutron(0, 1))
        self.assertIsNone(self.masses.q_alpha(118, 300), "not in the table")

    def test_the_liquid_drop_fits(self):
        fit = self.masses.liquid_drop
        c = {k: v / 1000 for k, v in fit.coefficients.items()}   # MeV
        # The textbook coefficients lie near these; a wrong basis or sign falls far outside.
        for term, low, high in (("a_v", 15, 16.5), ("a_s", 16, 19), ("a_c", 0.65, 0.75),
                                ("a_a", 21, 25), ("a_p", 9, 14)):
            with self.subTest(term):
                self.assertTrue(low < c[term] < high, (term, c[term]))
        self.assertLess(fit.rms_kev, 3500)
        self.assertGreater(fit.count, 2000)
        # The shell effect: 208Pb, doubly magic, is bound some 10 MeV more than the smooth drop.
        self.assertLess(self.masses.shell_effect(82, 208).kev, -5000)
        self.assertAlmostEqual(self.masses.shell_effect(82, 208).kev,
                               self.mass(82, 208) - fit.mass_excess(82, 208))
        self.assertIn(fit.most_bound_z(56), (25, 26, 27), "the fit's valley runs through iron")

    def test_the_heavy_fit_finds_the_known_floors(self):
        # Hide the table's own floor: for A = 230 to 262 the table holds the most bound isobar.
        # From the proton-rich edge two isobars away, the heavy fit's drop must land within
        # 2.5 MeV of the floor the table gives.
        fit = self.masses.heavy_drop
        worst = 0.0
        for a in range(230, 263):
            isobars = [z for (z, aa) in self.m if aa == a]
            floor_z = min(isobars, key=lambda z: self.mass(z, a))
            for edge in (max(isobars), max(isobars) - 2):
                if edge <= floor_z:
                    continue
                predicted = min(fit.mass_excess(z, a) for z in range(floor_z - 6, edge))
                drop = fit.mass_excess(edge, a) - predicted
                true = self.mass(edge, a) - self.mass(floor_z, a)
                worst = max(worst, abs(drop - true))
        self.assertLess(worst, 2500)

    def test_the_floor_of_the_heaviest_is_estimated_beyond_the_table(self):
        estimated = [a for a in range(1, 300)
                     if self.masses.floor(a) is not None and self.masses.floor(a).from_fit]
        self.assertTrue(estimated and min(estimated) >= 263 and max(estimated) == 295, estimated)
        for a in range(1, 296):
            floor = self.masses.floor(a)
            isobars = sorted(z for (z, aa) in self.m if aa == a)
            lowest = min(isobars, key=lambda z: self.mass(z, a))
            if floor.from_fit:
                # the table's lowest isobar is at its edge, and the estimate lies below it
                self.assertIn(lowest, (isobars[0], isobars[-1]), a)
                self.assertLess(floor.excess.kev, self.mass(lowest, a))
                self.assertTrue(floor.excess.estimated)
            else:
                self.assertEqual((floor.z, floor.excess.kev), (lowest, self.mass(lowest, a)), a)
        # 294Ts and 294Og no longer stand on the floor, and their heights are marked estimated
        for z in (117, 118):
            height = self.masses.above_floor(z, 294)
            self.assertTrue(5000 < height.kev < 25000 and height.estimated, (z, height))
        self.assertEqual(self.masses.above_floor(26, 56), Energy(0.0, 0.0, False))


class Notation(unittest.TestCase):
    def test_numbers_as_physicists_write_them(self):
        cases = [  # (value, uncertainty, in last digits, text)
            ("12.32", "0.02", False, "12.32(2)"),
            ("28.8", "0.05", False, "28.80(5)"),
            ("470", "130", False, "470(130)"),
            ("-34846.402", "0.020", False, "\u221234846.402(20)"),
            ("81790#", "280#", False, "81790(280)"),
            ("89.28", "13", True, "89.28(13)"),
            ("00.56", "2", True, "0.56(2)"),
            ("7e-9", "2", True, "7(2)\u00d710\u207b\u2079"),
            ("13.4e-10", "17", True, "1.34(17)\u00d710\u207b\u2079"),
            ("0.93e-4", "", True, "9.3\u00d710\u207b\u2075"),
            ("0.00026", "", True, "2.6\u00d710\u207b\u2074"),
            ("0.13", "+18-8", True, "0.13(+18/\u22128)"),
            ("100", "", True, "100"),
        ]
        for value, unc, last, text in cases:
            with self.subTest(value=value, uncertainty=unc):
                self.assertEqual(T.number(value, unc, last), text)

    def test_energies_round_to_their_uncertainty(self):
        cases = [(Energy(7367.8181, 1.5556), "7367.8(16) keV"),
                 (Energy(156.4762, 0.004), "156.476(4) keV"),
                 (Energy(13137.07, 914.0, True), "13100(900) keV, estimated"),
                 (Energy(-987.1, 1.565), "\u2212987.1(16) keV"),
                 (Energy(0.0), "0 keV")]
        for energy, text in cases:
            with self.subTest(text):
                self.assertEqual(T.energy(energy), text)


if __name__ == "__main__":
    unittest.main()
