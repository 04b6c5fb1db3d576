"""Textbook nuclides as the default chart's data file gives them: the colour class and the text a
physicist reads, checked from the builder's own output."""

import os
import unittest

import support

# The =text line's fields after the tag, N and Z.
NAME, CLASS, HALF_LIFE, DECAYS, ABUNDANCE, SPIN, MASS, DISCOVERY, SEPARATION, Q_VALUES, NOTES, \
    ISOMERS = range(3, 15)


class TextbookCases(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        path, _, (_, rows) = support.BuiltChart.get()
        cls.rows = {row[4]: row for row in rows}
        cls.companions = support.read_companions(os.path.join(os.path.dirname(path), "nuc.txt"))

    def line(self, tag, name):
        row = self.rows[name]
        return self.companions[(tag, int(row[0]), int(row[1]))]

    def text(self, name):
        return self.line("=text", name)[0]

    def test_class_and_text(self):
        cases = [
            # (what, nuclide, colour class, {field: text the field must read})
            ("electron capture and beta+ together are epsilon, never beta+ alone", "40K",
             "primordial", {DECAYS: "\u03b2\u2212 89.28(13) %; \u03b5 10.72(13) %",
                            HALF_LIFE: "1.248(3) Gy", ABUNDANCE: "abundance 0.0117(1) %"}),
            ("stable, with its half-life limit; double EC possible, never seen", "40Ca", "stable",
             {HALF_LIFE: "stable, half-life > 9.9 Zy", DECAYS: "2\u03b5 possible, not observed"}),
            ("stable with an approximate half-life", "130Ba", "stable",
             {HALF_LIFE: "stable, half-life ~1 Zy"}),
            ("stable, its electron capture never observed", "123Te", "stable",
             {HALF_LIFE: "stable, half-life > 2 Py", DECAYS: "EC possible, not observed"}),
            ("a daughter of 238U, in nature yet 75 ky", "230Th", "alpha",
             {HALF_LIFE: "75.4(3) ky", ABUNDANCE: "abundance 0.02(2) %, made anew in nature by"
                                                  " decay chains"}),
            ("a daughter of 238U", "234U", "alpha", {HALF_LIFE: "245.5(6) ky"}),
            ("all of natural protactinium, a daughter of 235U", "231Pa", "alpha",
             {ABUNDANCE: "abundance 100 %, made anew in nature by decay chains",
              DECAYS: "\u03b1 100 %; SF < 3\u00d710\u207b\u00b9\u2070 %; 24Ne 1.34(17)"
                      "\u00d710\u207b\u2079 %; 23F 9.9\u00d710\u207b\u00b9\u00b3 %"}),
            ("primordial", "238U", "primordial",
             {HALF_LIFE: "4.463(3) Gy", DECAYS: "\u03b1 100 %; SF 5.44(7)\u00d710\u207b\u2075 %;"
                                                " 2\u03b2\u2212 2.2(3)\u00d710\u207b\u00b9\u2070 %"}),
            ("primordial", "232Th", "primordial", {HALF_LIFE: "14.0(1) Gy"}),
            ("powers of ten with a normalised mantissa", "235U", "primordial",
             {DECAYS: "\u03b1 100 %; SF 7(2)\u00d710\u207b\u2079 %; 20Ne 8(4)\u00d710\u207b\u00b9\u2070 %;"
                      " 25Ne ~8\u00d710\u207b\u00b9\u2070 %; 28Mg 8\u00d710\u207b\u00b9\u2070 %",
              HALF_LIFE: "704(1) My", SPIN: "7/2\u2212", DISCOVERY: "discovered 1935"}),
            ("the uncertainty in the last digits", "3H", "beta-",
             {HALF_LIFE: "12.32(2) y", DECAYS: "\u03b2\u2212 100 %",
              MASS: "mass excess 14949.81090(8) keV", Q_VALUES: "Q(\u03b2\u2212) 18.59202(10) keV"}),
            ("a proton emitter never observed, only a limit on its half-life", "21Al",
             "p (not measured)", {HALF_LIFE: "half-life < 35 ns", DISCOVERY: "not observed by 2020",
                                  CLASS: "proton emission, never observed",
                                  MASS: "mass excess 27090(600) keV, estimated"}),
            ("a proton emitter observed, its half-life approximate", "68Br", "p (not measured)",
             {HALF_LIFE: "half-life ~40 ns", DISCOVERY: "discovered 1995",
              CLASS: "proton emission, half-life not measured"}),
            ("57 us is too fast for a beta decay: alpha wins the tie", "249No", "alpha",
             {HALF_LIFE: "57(12) \u00b5s", DECAYS: "\u03b5 ?; \u03b1 ?"}),
            ("an estimated half-life", "250Cm", "SF (not measured)",
             {HALF_LIFE: "8300 y, estimated"}),
            ("neutron-rich, never observed", "28O", "n (not measured)",
             {DISCOVERY: "not observed by 2020"}),
        ]
        for what, name, cls, fields in cases:
            with self.subTest(what, nuclide=name):
                self.assertEqual(self.rows[name][10], cls)
                text = self.text(name)
                self.assertEqual(text[NAME], name)
                for index, expected in fields.items():
                    self.assertEqual(text[index], expected)

    def test_a_contradicted_mode_is_flagged_not_repeated(self):
        text = self.text("164Ho")
        self.assertEqual(text[DECAYS], "EC 61(1) %; \u03b2+ 39(1) % (contradicted by the masses)")
        self.assertIn("\u03b2+ needs Q(EC) above 1022 keV", text[NOTES])
        self.assertIn("Q(EC) = 987.1(16) keV", text[NOTES])
        self.assertIn("Q(\u03b2\u2212) 962.1(16) keV", text[NOTES])
        self.assertIn("contradicted:B+", self.line("=nuclide", "164Ho")[0][17].split())
        self.assertEqual(self.text("40K")[NOTES], "", "a mode the masses allow is not flagged")
        # the builder's report names it too
        result = support.run_builder("-o", os.path.join(support.scratch_dir(), "c.bin"))
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertIn("flagged 164Ho: \u03b2+ needs Q(EC) above 1022 keV", result.stdout)

    def test_positrons_and_double_capture_follow_the_masses(self):
        self.assertIn("Q(EC) 1504.40(6) keV, \u03b2+ possible", self.text("40K")[Q_VALUES])
        self.assertNotIn("\u03b2+ possible", self.text("164Ho")[Q_VALUES])
        # 40Ca can only capture two electrons; 130Ba could emit two positrons
        self.assertRegex(self.text("40Ca")[Q_VALUES], r"Q\(2EC\) 193\.\d+\(\d+\) keV$")
        self.assertIn("Q(2EC) 2623.69(29) keV, 2\u03b2+ possible", self.text("130Ba")[Q_VALUES])

    def test_180ta_and_its_isomer_found_in_nature(self):
        self.assertEqual(self.rows["180Ta"][10], "beta+/EC")
        self.assertIn("180mTa (found in nature)", self.text("180Ta")[ISOMERS])
        isomers = {line[4]: line for line in self.line("=isomer", "180Ta")}
        self.assertEqual(list(isomers), ["180mTa", "180m2Ta", "180m3Ta", "180m4Ta"])
        natural = isomers["180mTa"]
        self.assertEqual(natural[3:12], ["1", "180mTa", "75.3", "1.4", "stbl", "", ">45 Py", "9-",
                                         "1940"])
        self.assertEqual(set(natural[13].split()), {"natural", "outlives-ground-state"})
        self.assertEqual(natural[14:], ["75.3(14) keV", "stable, half-life > 45 Py",
                                        "\u03b2\u2212 possible, not observed", "9\u2212",
                                        "found in nature: 0.01201(32) %"])
        am = {line[4]: line for line in self.line("=isomer", "242Am")}["242mAm"]
        self.assertEqual(am[15], "141(2) y")
        self.assertIn("outlives-ground-state", am[13].split())

    def test_spin_mass_and_separation_energies(self):
        text = self.text("208Pb")
        self.assertEqual(text[SPIN], "0+")
        self.assertEqual(text[MASS], "mass excess \u221221748.5(11) keV")
        # Uncertainties add in quadrature: the evaluation's correlations between neighbouring
        # masses are not in the table, so they come out larger than its own, never smaller.
        self.assertEqual(text[SEPARATION], "S(n) 7367.8(16) keV; S(p) 8003(5) keV")
        self.assertEqual(self.text("5Li")[SPIN], "3/2\u2212")
        self.assertIn("estimated", self.text("294Og")[NOTES] + self.text("294Og")[Q_VALUES])


if __name__ == "__main__":
    unittest.main()
