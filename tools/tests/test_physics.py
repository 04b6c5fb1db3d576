"""Physics of the periodictable source: which nuclides, their decay modes and binding energies."""

import unittest

import support  # noqa: F401  (puts the tools directory on the path)
from chartbuild import palette as P
from chartbuild.decay_estimate import NATURAL_BUT_RADIOACTIVE, estimate_mode
from chartbuild.masses import MassTable, load_periodictable
from chartbuild.sources import mass_table_columns

try:
    MASSES, ABUNDANCE = load_periodictable()
except ImportError:          # the package is missing: only the synthetic tests can run
    MASSES = ABUNDANCE = None

needs_package = unittest.skipIf(MASSES is None, "python3-periodictable is not installed")


def mode(z, a):
    return estimate_mode(MASSES, z, a, ABUNDANCE.get((z, a)))


@needs_package
class PackageData(unittest.TestCase):
    def test_known_decay_modes(self):
        cases = [  # (Z, A, mode)
            (26, 56, P.STABLE), (28, 62, P.STABLE), (82, 208, P.STABLE), (1, 1, P.STABLE),
            (0, 1, P.BETA_MINUS), (27, 60, P.BETA_MINUS), (1, 3, P.BETA_MINUS),
            (6, 14, P.BETA_MINUS), (55, 137, P.BETA_MINUS), (38, 90, P.BETA_MINUS),
            (19, 40, P.BETA_MINUS), (37, 87, P.BETA_MINUS),
            (11, 22, P.BETA_PLUS_EC), (9, 18, P.BETA_PLUS_EC), (57, 138, P.BETA_PLUS_EC),
            (84, 210, P.ALPHA), (92, 238, P.ALPHA), (92, 235, P.ALPHA), (90, 232, P.ALPHA),
            (88, 226, P.ALPHA), (86, 222, P.ALPHA), (95, 241, P.ALPHA), (4, 8, P.ALPHA),
            (98, 254, P.FISSION), (100, 256, P.FISSION),
            (53, 109, P.PROTON), (71, 151, P.PROTON), (3, 5, P.PROTON),
            (2, 5, P.NEUTRON), (1, 5, P.NEUTRON),
            # natural nuclides that decay slower than 1e18 years are drawn stable
            (83, 209, P.STABLE), (52, 128, P.STABLE), (20, 48, P.STABLE), (54, 136, P.STABLE),
        ]
        for z, a, expected in cases:
            with self.subTest(z=z, a=a):
                self.assertEqual(mode(z, a), expected)

    def test_exceptions_are_natural_in_the_package(self):
        # Each typed-in exception must overrule an abundance, or it is a stale entry.
        for z, a in NATURAL_BUT_RADIOACTIVE:
            with self.subTest(z=z, a=a):
                self.assertIn((z, a), ABUNDANCE)
                self.assertNotEqual(mode(z, a), P.STABLE)

    def test_binding_energy_per_nucleon_peaks_at_iron_and_nickel(self):
        values = {k: MASSES.binding_per_nucleon(*k) for k in MASSES.keys()}
        best = max(values, key=values.get)
        self.assertIn(best, {(28, 62), (26, 56), (26, 58)})
        self.assertAlmostEqual(values[(26, 56)], 8.790, delta=0.005)
        self.assertAlmostEqual(values[(28, 62)], 8.7945, delta=0.005)
        self.assertAlmostEqual(values[(2, 4)], 7.074, delta=0.005)
        self.assertEqual(values[(0, 1)], 0.0)

    def test_entries_without_a_mass_are_left_out(self):
        import periodictable
        massless = [(el.number, a) for el in periodictable.elements for a in el.isotopes
                    if not el[a].mass]
        self.assertTrue(massless, "the package has entries without a mass")
        columns = mass_table_columns(MASSES, ABUNDANCE, "binding")
        drawn = {(c.z, c.a) for c in columns}
        self.assertFalse(drawn & set(massless))
        self.assertEqual(len(columns), len(MASSES))
        self.assertTrue(all(c.tallness != 0 or (c.z, c.a) in {(0, 1), (1, 1)} for c in columns))


U_MEV = 931.49410242
NEUTRON_U, HYDROGEN_U, HELIUM4_U = 1.00866491595, 1.00782503223, 4.00260325413
X = (10, 20)        # the made-up nuclide under test, 20 u


def made_up_table(**energies):
    """X and the neighbours named in `energies`, each placed so that the named quantity of X
    has the given value in MeV: sn (S(n)), sp (S(p)), qbm (Q(beta-)), qec (Q(EC))."""
    m = 20.0
    masses = {(0, 1): NEUTRON_U, (1, 1): HYDROGEN_U, (2, 4): HELIUM4_U, X: m}
    where = {"sn": ((10, 19), m - NEUTRON_U), "sp": ((9, 19), m - HYDROGEN_U),
             "qbm": ((11, 20), m), "qec": ((9, 20), m)}
    for name, mev in energies.items():
        key, balance = where[name]
        # a separation energy S raises the daughter's mass by S; a Q value lowers it by Q
        masses[key] = balance + (mev if name in ("sn", "sp") else -mev) / U_MEV
    return MassTable(masses)


class PrecedenceOnMadeUpMasses(unittest.TestCase):
    """Which mode wins where several are allowed: the order stated in the builder's help."""

    CASES = [  # (what, energies of X in MeV, abundance, expected mode)
        ("no decay allowed by the masses", {}, None, P.UNKNOWN),
        ("an abundance overrules the masses", {"qbm": 1.0}, 5.0, P.STABLE),
        ("neutron unbound beats proton and beta", {"sn": -0.1, "sp": -2.0, "qbm": 5.0},
         None, P.NEUTRON),
        ("proton unbound beyond the barrier beats beta", {"sn": 8.0, "sp": -0.5, "qec": 9.0},
         None, P.PROTON),
        ("proton unbound but held by the barrier: beta wins", {"sp": -0.1, "qec": 9.0},
         None, P.BETA_PLUS_EC),
        ("beta-minus", {"sn": 8.0, "sp": 8.0, "qbm": 2.0, "qec": -2.0}, None, P.BETA_MINUS),
        ("electron capture", {"sn": 8.0, "sp": 8.0, "qbm": -2.0, "qec": 0.5}, None,
         P.BETA_PLUS_EC),
    ]

    def test_order_of_precedence(self):
        for what, energies, abundance, expected in self.CASES:
            with self.subTest(what):
                table = made_up_table(**energies)
                for name, getter in (("sn", table.separation_n), ("sp", table.separation_p),
                                     ("qbm", table.q_beta_minus),
                                     ("qec", table.q_electron_capture)):
                    if name in energies:
                        self.assertAlmostEqual(getter(*X), energies[name], places=6)
                self.assertEqual(estimate_mode(table, *X, abundance), expected)

    def test_listed_exception_beats_abundance_and_masses(self):
        # K-40 with both beta-minus and EC open: the typed-in fact decides.
        table = MassTable({(19, 40): 39.96399848, (20, 40): 39.96259098, (18, 40): 39.9623831225})
        self.assertEqual(estimate_mode(table, 19, 40, 0.0117), P.BETA_MINUS)


if __name__ == "__main__":
    unittest.main()
