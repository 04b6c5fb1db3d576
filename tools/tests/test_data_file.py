"""The nuclide data file beside the chart: its layout, one line per column, values as evaluated."""

import os
import unittest

import support
from chartbuild.data_file import data_path_for

COLUMNS = ["#N", "Z", "symbol", "A", "name", "half-life", "unit", "uncertainty", "decay modes",
           "abundance", "colour", "height quantity", "height", "height unit"]
# Besides printable ASCII, the file uses these, and nothing else: beta, alpha, epsilon, the minus
# sign, the times sign, micro, and the superscript digits and minus of the powers of ten.
NON_ASCII = set("\u03b2\u03b1\u03b5\u2212\u00d7\u00b5"
                "\u2070\u00b9\u00b2\u00b3\u2074\u2075\u2076\u2077\u2078\u2079\u207b")
COMPANION_FIELDS = {"=nuclide": 18, "=text": 15, "=heights": 15, "=isomer": 19}


class DefaultDataFile(unittest.TestCase):
    def setUp(self):
        self.path, self.chart, (self.header, self.rows) = support.BuiltChart.get()
        self.by_name = {row[4]: row for row in self.rows}

    def test_header_names_the_columns_and_the_source(self):
        self.assertEqual(self.header[:len(COLUMNS)], COLUMNS)
        self.assertEqual(len(self.header), len(COLUMNS) + 1)
        self.assertIn("NUBASE2020", self.header[-1])
        self.assertIn("Chinese Physics C 45, 030001 (2021)", self.header[-1])

    def test_one_line_per_column_in_the_chart_order(self):
        cell = self.chart["header"]["neutronScale"]
        self.assertEqual(len(self.rows), len(self.chart["records"]))
        for row, record in zip(self.rows, self.chart["records"]):
            self.assertEqual(len(row), len(COLUMNS), row)
            n, z, a = int(row[0]), int(row[1]), int(row[3])
            self.assertEqual((n, z), (record[0] // cell, record[2] // cell))
            self.assertEqual(a, n + z)
            self.assertEqual(row[4], f"{a}{row[2]}")
            self.assertEqual(support.LEGEND_RAMPS[row[10]], record[3], row[4])

    def test_companion_lines_follow_their_nuclide_and_old_readers_skip_them(self):
        lines = support.read_data_lines(os.path.join(os.path.dirname(self.path), "nuc.txt"))
        headers = [fields for fields in lines if fields[0].startswith("#")]
        self.assertEqual([h[0] for h in headers], ["#N", "#=nuclide", "#=text", "#=heights", "#=isomer"])
        for h in headers[1:]:
            self.assertEqual(len(h), COMPANION_FIELDS[h[0][1:]], h[0])
        current, seen, isomers = None, [], 0
        for fields in lines[len(headers):]:
            if fields[0][0].isdigit():
                self.assertEqual(len(fields), len(COLUMNS))
                if current is not None:
                    self.assertEqual(seen[:3], ["=nuclide", "=text", "=heights"], current)
                current, seen = (fields[0], fields[1]), []
                continue
            # a companion: its tag, never a number, never 14 fields, the nuclide's N and Z
            self.assertIn(fields[0], COMPANION_FIELDS)
            self.assertEqual(len(fields), COMPANION_FIELDS[fields[0]], fields[:5])
            self.assertNotEqual(len(fields), len(COLUMNS))
            self.assertEqual((fields[1], fields[2]), current, fields[:5])
            seen.append(fields[0])
            isomers += fields[0] == "=isomer"
            for text in fields:
                self.assertLessEqual(len(text.encode("utf-8")), 160, "a field the viewer keeps whole")
        self.assertEqual(isomers, 2099, "every excited state of the table but the analogue states")

    def test_the_example_reader_takes_the_nuclide_lines_alone(self):
        import pick_nuclide
        data = os.path.join(os.path.dirname(self.path), "nuc.txt")
        for n, z in ((107, 73), (30, 26), (146, 92)):
            with self.subTest(n=n, z=z):
                fields = pick_nuclide.find_line(data, n, z)
                self.assertEqual(len(fields), len(COLUMNS))
                self.assertEqual((fields[0], fields[1]), (str(n), str(z)))

    def test_only_printable_text(self):
        with open(os.path.join(os.path.dirname(self.path), "nuc.txt"), "rb") as f:
            text = f.read().decode("utf-8")
        strange = {c for c in text if not (" " <= c <= "~" or c in "\t\n") and c not in NON_ASCII}
        self.assertEqual(strange, set())
        self.assertNotIn("\r", text)

    def test_values_as_the_evaluation_states_them(self):
        cases = {  # name: (half-life, unit, uncertainty, decay modes, abundance, colour)
            "1n": ("609.8", "s", "0.6", "\u03b2\u2212 100 %", "", "beta-"),
            "56Fe": ("stbl", "", "", "", "91.754(106) %", "stable"),
            "40K": ("1.248", "Gy", "0.003", "\u03b2\u2212 89.28(13) %; \u03b2+ 10.72(13) %",
                    "0.0117(1) %", "primordial"),
            "54Mn": ("312.081", "d", "0.032", "EC 100 %; \u03b2\u2212 0.93e-4 %; e+ 1.28e-7(25) %", "",
                     "beta+/EC"),
            "212Bi": ("60.55", "m", "0.06",
                      "\u03b2\u2212 64.06(6) %; \u03b1 35.94(6) %; \u03b2\u2212\u03b1 ~0.014 %", "",
                      "beta-"),
            "104Sb": ("470", "ms", "130", "\u03b2+ ?; \u03b2+p <7 %; p <7 %; \u03b1 ?", "", "beta+/EC"),
            "250Cm": ("8300#", "y", "", "SF ~74 %; \u03b1 ?; \u03b2\u2212 ?", "", "SF (not measured)"),
            "18B": ("", "", "<26 ns", "n 100 %", "", "n (not measured)"),
            "3Li": ("p-unst", "", "", "p ?", "", "p (not measured)"),
            "232Th": ("14.0", "Gy", "0.1", "\u03b1 100 %; SF 1.1e-9(4) %; 24Ne+26Ne <2.78e-10 %; 2\u03b2\u2212 ?",
                      "99.98(2) %", "primordial"),
        }
        for name, expected in cases.items():
            with self.subTest(name):
                row = self.by_name[name]
                self.assertEqual(tuple(row[5:11]), expected)

    def test_heights_with_their_quantity(self):
        fe = self.by_name["56Fe"]
        self.assertEqual(fe[11:], ["E above valley", "0.000", "MeV"])
        # 56Mn lies one beta decay above 56Fe: its height is that decay's Q value, 3695.5 keV
        quantity, value, unit = self.by_name["56Mn"][11:]
        self.assertAlmostEqual(float(value), 3.6955, delta=0.0006)
        self.assertTrue(self.by_name["294Og"][12].endswith("#"), "from a mass from systematics")
        _, _, (_, rows) = support.BuiltChart.get("--height", "binding")
        binding = {row[4]: row[11:] for row in rows}
        # the evaluated values per nucleon: 56Fe 8790.356 keV, 4He 7073.915 keV, 2H 1112.283 keV
        for name, kev in (("56Fe", 8790.356), ("4He", 7073.915), ("2H", 1112.283), ("1n", 0.0)):
            with self.subTest(name):
                quantity, value, unit = binding[name]
                self.assertEqual((quantity, unit), ("B/A", "MeV"))
                self.assertAlmostEqual(float(value), kev / 1000, delta=0.0001)
        _, _, (_, rows) = support.BuiltChart.get("--height", "half-life")
        half_life = {row[4]: row[11:] for row in rows}
        self.assertEqual(half_life["1n"], ["log10(T/s)", "2.79", ""])
        self.assertEqual(half_life["56Fe"], ["log10(T/s)", "", ""], "stable: no value")
        self.assertEqual(half_life["12Li"], ["log10(T/s)", "", ""], "no half-life: no value")

    def test_name_beside_the_chart(self):
        cases = [("nuc.bin", "nuc.txt"), ("charts/iron.bin", "charts/iron.txt"),
                 ("chart", "chart.txt"), ("a.b/chart", "a.b/chart.txt")]
        for chart, data in cases:
            with self.subTest(chart):
                self.assertEqual(data_path_for(chart), data)
        with self.assertRaises(ValueError):
            data_path_for("nuc.txt")


if __name__ == "__main__":
    unittest.main()
