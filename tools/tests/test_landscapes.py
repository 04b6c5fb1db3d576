"""The chart set: its quantities against values computed here from the carried table's columns, its
index (every combination reachable, every chart on one grid), and the rules of its colourings."""

import math
import os
import re
import unittest

import support
from test_view import contrast

ROOT = os.path.dirname(support.TOOLS_DIR)
COLUMNS = 3558
HBAR_EV_S = 6.582119569e-16
YEAR_S = 365.2422 * 86400
UNIT_S = dict(zip("ys zs as fs ps ns us ms s m h d".split(),
                  [1e-24, 1e-21, 1e-18, 1e-15, 1e-12, 1e-9, 1e-6, 1e-3, 1, 60, 3600, 86400]))
UNIT_S.update({u: YEAR_S * 10 ** (3 * k) for k, u in enumerate("y ky My Gy Ty Py Ey Zy Yy".split())})
WIDTH_EV = {"eV": 1.0, "keV": 1e3, "MeV": 1e6}


def carried_ground_states():
    """{(N, Z): (mass excess keV, half-life field, unit, discovery year or None)}, read from the
    table's columns here."""
    found = {}
    with open(support.CARRIED_NUBASE, encoding="ascii") as table:
        for line in table:
            if line.startswith("#") or line[7] != "0":
                continue
            a, z = int(line[0:3]), int(line[4:7])
            year = line[114:118].strip()
            found[(a - z, z)] = (float(line[18:31].strip().rstrip("#")), line[69:78].strip(),
                                 line[78:80].strip(), int(year) if year else None)
    return found


TABLE = carried_ground_states()


def mass(n, z):
    return TABLE[(n, z)][0]


def log_seconds(n, z):
    """log10 of the half-life in seconds as the table's value field gives it (a bound or an
    estimate with its number; a width as hbar ln 2 / width), None for stbl, p-unst and none."""
    _, text, unit, _ = TABLE[(n, z)]
    number = text.strip("<>~#")
    if number in ("", "stbl", "p-unst"):
        return None
    value = float(number)
    seconds = value * UNIT_S[unit] if unit in UNIT_S else HBAR_EV_S * math.log(2) / (
        value * WIDTH_EV[unit])
    return math.log10(seconds)


def measured_masses():
    """{(N, Z): mass excess keV} of the ground states whose mass is measured (no '#')."""
    found = {}
    with open(support.CARRIED_NUBASE, encoding="ascii") as table:
        for line in table:
            if not line.startswith("#") and line[7] == "0" and "#" not in line[18:31]:
                a, z = int(line[0:3]), int(line[4:7])
                found[(a - z, z)] = float(line[18:31])
    return found


def liquid_drop_terms(n, z):
    """The terms of the Bethe-Weizsaecker binding energy: volume, surface, Coulomb, asymmetry,
    pairing."""
    a = n + z
    pairing = (1 if z % 2 == 0 and n % 2 == 0 else -1 if z % 2 and n % 2 else 0) / a ** 0.5
    return [a, -a ** (2 / 3), -z * (z - 1) / a ** (1 / 3), -(n - z) ** 2 / a, pairing]


def shell_effect_here(n, z):
    """The mass excess less the liquid drop fitted here, by least squares, to the measured binding
    energies of the nuclides with Z and N of at least 8 (MeV)."""
    measured = measured_masses()
    rows, right = [], []
    for (nn, zz), excess in measured.items():
        if min(nn, zz) >= 8:
            rows.append(liquid_drop_terms(nn, zz))
            right.append(zz * mass(0, 1) + nn * mass(1, 0) - excess)
    size = 5
    # the normal equations, solved by Gauss-Jordan elimination
    m = [[sum(r[i] * r[j] for r in rows) for j in range(size)]
         + [sum(r[i] * b for r, b in zip(rows, right))] for i in range(size)]
    for col in range(size):
        pivot = max(range(col, size), key=lambda r: abs(m[r][col]))
        m[col], m[pivot] = m[pivot], m[col]
        m[col] = [v / m[col][col] for v in m[col]]
        for r in range(size):
            if r != col:
                m[r] = [v - m[r][col] * w for v, w in zip(m[r], m[col])]
    coefficients = [m[i][size] for i in range(size)]
    binding = sum(c * t for c, t in zip(coefficients, liquid_drop_terms(n, z)))
    fitted = z * mass(0, 1) + n * mass(1, 0) - binding
    return (mass(n, z) - fitted) / 1000


def drawn_height(entry, value):
    """The height word a value stands at, by the index's scale, sign and cap."""
    clamped = min(max(value, entry["low"]), entry["high"])
    return -round(entry["sign"] * clamped * entry["scale"])


class Built(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.directory, cls.report, cls.index, cls.charts = support.BuiltSet.get()
        cls.heights = {h["key"]: h for h in cls.index["heights"]}
        cls.main = cls.charts["nuc.bin"]
        cls.order = [(r[0] // 10, r[2] // 10) for r in cls.main["records"]]   # (N, Z)
        cls.values = {}
        for (tag, n, z), lines in support.read_companions(
                os.path.join(cls.directory, "nuc.txt")).items():
            if tag == "=heights":
                cls.values[(n, z)] = lines[0]

    def chart(self, height, colouring="decay"):
        return self.charts[self.index["charts"][(height, colouring)]]

    def column(self, height, n, z, colouring="decay"):
        return self.chart(height, colouring)["records"][self.order.index((n, z))]

    def value(self, height, n, z):
        """The value the data file's =heights line gives, as text."""
        return self.values[(n, z)][self.heights[height]["field"] - 1]


class Quantities(Built):
    def test_textbook_values_against_the_carried_table(self):
        n_mass, h_mass, he_mass = mass(1, 0), mass(0, 1), mass(2, 2)
        cases = [  # (quantity, N, Z, computed here from the table's columns, keV)
            ("sn", 126, 82, mass(125, 82) + n_mass - mass(126, 82)),          # 208Pb
            ("sn", 127, 82, mass(126, 82) + n_mass - mass(127, 82)),          # 209Pb
            ("sp", 56, 53, mass(56, 52) + h_mass - mass(56, 53)),             # 109I, p emitter
            ("sp", 80, 71, mass(80, 70) + h_mass - mass(80, 71)),             # 151Lu, p emitter
            ("q-alpha", 128, 84, mass(128, 84) - mass(126, 82) - he_mass),    # 212Po
            ("q-alpha", 146, 92, mass(146, 92) - mass(144, 90) - he_mass),    # 238U
            ("q-beta-minus", 8, 6, mass(8, 6) - mass(7, 7)),                  # 14C
            ("q-ec", 97, 67, mass(97, 67) - mass(98, 66)),                    # 164Ho
            ("s2n", 126, 82, mass(124, 82) + 2 * n_mass - mass(126, 82)),     # 208Pb
        ]
        for key, n, z, kev in cases:
            with self.subTest(key, n=n, z=z):
                self.assertAlmostEqual(float(self.value(key, n, z).rstrip("#")), kev / 1000,
                                       delta=0.0006)
                for colouring in ("decay", "half-life", "discovery"):
                    self.assertEqual(self.column(key, n, z, colouring)[1],
                                     drawn_height(self.heights[key], kev / 1000))
        # What the landscapes show: the cliff after N = 126 (S(n) falls by 3.4 MeV), the proton
        # drip line below height 0, 212Po's alpha above 238U's, 14C's gentle beta decay.
        self.assertGreater(self.column("sn", 127, 82)[1] - self.column("sn", 126, 82)[1], 36)
        self.assertGreater(self.column("sp", 56, 53)[1], 0, "unbound to a proton: below 0")
        self.assertLess(self.column("sp", 74, 53)[1], 0, "127I is bound: above 0")
        self.assertLess(self.column("q-alpha", 128, 84)[1], self.column("q-alpha", 146, 92)[1])
        self.assertAlmostEqual(float(self.value("q-beta-minus", 8, 6)), 0.156, delta=0.001)

    def test_the_shell_effect_stands_up_at_closed_shells(self):
        builder = float(self.value("shell", 126, 82))
        here = shell_effect_here(126, 82)
        self.assertLess(here, -5, "208Pb is bound more than the liquid drop says")
        self.assertAlmostEqual(builder, here, delta=0.0006)
        self.assertEqual(self.heights["shell"]["sign"], -1)
        lead = {n: self.column("shell", n, 82)[1] for n in range(110, 133)
                if (n, 82) in TABLE}
        self.assertEqual(min(lead, key=lead.get), 126, "208Pb is the highest lead column")
        self.assertLess(lead[126], -75, "and stands well above height 0")

    def test_every_column_stands_at_its_value_or_at_a_mark(self):
        for h in self.index["heights"]:
            levels = {word: (height, count) for word, height, count, _ in
                      self.index["levels"][h["key"]]}
            for colouring in (c["key"] for c in self.index["colourings"]):
                records = self.chart(h["key"], colouring)["records"]
                at = {}
                for (n, z), record in zip(self.order, records):
                    at[record[1]] = at.get(record[1], 0) + 1
                    text = self.value(h["key"], n, z)
                    with self.subTest(h["key"], colouring=colouring, n=n, z=z):
                        if text:
                            expected = drawn_height(h, float(text.rstrip("#")))
                            self.assertLessEqual(abs(record[1] - expected), 1)
                        elif h["key"] == "half-life" and TABLE[(n, z)][1] == "stbl":
                            self.assertEqual(record[1], levels["stable"][0])
                        else:
                            self.assertEqual(record[1], levels["sunk"][0])
                # the sunk columns lie apart, below everything else, by the stated depth
                if "sunk" in levels:
                    height, count = levels["sunk"]
                    self.assertEqual(at[height], count)
                    lowest_value = max(k for k in at if k != height)
                    floor = drawn_height(h, h["low"] if h["sign"] > 0 else h["high"])
                    self.assertEqual(height, floor + 40)
                    self.assertLessEqual(lowest_value, floor)
                for word in ("cap-high", "cap-low", "stable", "unbound", "floor"):
                    if word in levels:
                        self.assertGreaterEqual(at.get(levels[word][0], 0), levels[word][1], word)

    def test_sunk_where_a_neighbour_is_missing(self):
        cases = [("sn", 0, 1), ("sp", 2, 1), ("s2n", 1, 2), ("q-alpha", 1, 2),    # 1H, 3H, 3He
                 ("q-beta-minus", 0, 3), ("half-life", 9, 3)]                     # 3Li, 12Li
        for key, n, z in cases:
            with self.subTest(key, n=n, z=z):
                self.assertEqual(self.value(key, n, z), "")
                self.assertIn(f"{key}:sunk", self.values[(n, z)][-1].split())
        self.assertIn("half-life:stable", self.values[(30, 26)][-1].split(), "56Fe")


class SetIndex(Built):
    def test_every_combination_is_reachable(self):
        self.assertEqual(self.index["first"], ["nuclide3d-set", "1"])
        heights = [h["key"] for h in self.index["heights"]]
        colourings = [c["key"] for c in self.index["colourings"]]
        self.assertEqual(heights[0], "valley", "the default first")
        self.assertEqual(colourings[0], "decay")
        self.assertEqual(len(heights), 11)
        self.assertEqual(set(colourings), {"decay", "half-life", "discovery"})
        self.assertEqual(set(self.index["charts"]), {(h, c) for h in heights for c in colourings})
        self.assertEqual(self.index["charts"][("valley", "decay")], "nuc.bin")
        names = list(self.index["charts"].values())
        self.assertEqual(len(set(names)), len(names))
        on_disk = sorted(f for f in os.listdir(self.directory) if f.endswith(".bin"))
        self.assertEqual(sorted(names), on_disk, "every chart there, and no other")
        for name in names:
            self.assertRegex(name, r"\A[a-z0-9][a-z0-9.-]*\.bin\Z")

    def test_every_chart_holds_every_column_on_one_grid(self):
        grid = [(r[0], r[2], r[4], r[5]) for r in self.main["records"]]
        self.assertEqual(len(grid), COLUMNS)
        for (height, colouring), name in self.index["charts"].items():
            with self.subTest(name):
                chart = self.charts[name]
                self.assertEqual(chart["trailing"], 0)
                self.assertEqual([(r[0], r[2], r[4], r[5]) for r in chart["records"]], grid)
                heights = [r[1] for r in chart["records"]]
                self.assertLessEqual(max(abs(min(heights)), abs(max(heights))), 360,
                                     "one view shows the landscape whole")
                self.assertEqual(chart["header"], dict(self.main["header"],
                                                       rampCount=chart["header"]["rampCount"]))
                # heights come from the height, ramps and ramp table from the colouring alone
                same_height = self.chart(height, "decay")
                same_colouring = self.chart("valley", colouring)
                self.assertEqual([r[1] for r in chart["records"]],
                                 [r[1] for r in same_height["records"]])
                self.assertEqual([r[3] for r in chart["records"]],
                                 [r[3] for r in same_colouring["records"]])
                self.assertEqual(chart["ramps"], same_colouring["ramps"])

    def test_the_legends_are_the_charts_own(self):
        for c in self.index["colourings"]:
            with self.subTest(c["key"]):
                chart = self.chart("valley", c["key"])
                swatches = self.index["swatches"][c["key"]]
                self.assertEqual(chart["ramps"][0][0], 0, "the background first")
                self.assertEqual(sorted(r[0] for r in chart["ramps"][1:]),
                                 sorted(s[0] for s in swatches))
                counts = {}
                for record in chart["records"]:
                    counts[record[3]] = counts.get(record[3], 0) + 1
                self.assertEqual({s[0]: s[1] for s in swatches if s[1]}, counts)
                self.assertTrue(all(s[3] and s[2] for s in swatches), "a colour and a meaning")
                self.assertTrue(self.index["about"][("colouring-about", c["key"])])
        for h in self.index["heights"]:
            with self.subTest(h["key"]):
                self.assertTrue(h["symbol"] and h["title"])
                self.assertTrue(self.index["about"][("height-about", h["key"])])
                levels = self.index["levels"][h["key"]]
                self.assertEqual(levels[0][1], 0, "what height 0 means comes first")
                self.assertTrue(all(meaning for *_, meaning in levels))
        # the shell effect's legend states the fit it is measured from, as the build made it
        fit = re.search(r"liquid-drop fit: (\d+) nuclides, a_v ([\d.]+), a_s ([\d.]+), a_c ([\d.]+),"
                        r" a_a ([\d.]+), a_p ([\d.]+) MeV, rms ([\d.]+) MeV", self.report).groups()
        about = " ".join(self.index["about"][("height-about", "shell")])
        self.assertIn(f"fitted to {fit[0]} measured masses", about)
        for term, value in zip(("a_v", "a_s", "a_c", "a_a", "a_p"), fit[1:6]):
            self.assertIn(f"{term} {float(value):.{3 if term == 'a_c' else 2}f}", about)
        self.assertIn(f"rms deviation {float(fit[6]):.2f} MeV", about)
        self.assertEqual(self.heights["valley"]["unit"], "MeV")
        self.assertEqual(self.heights["half-life"]["unit"], "")

    def test_the_index_keeps_within_a_readers_caps(self):
        self.assertLessEqual(self.index["size"], 65536)
        self.assertLessEqual(len(self.index["lines"]), 1024)
        for fields in self.index["lines"]:
            for text in fields:
                self.assertLessEqual(len(text.encode("utf-8")), 160, fields[:2])
                self.assertIsNone(re.search(r"[\x00-\x1f\x7f]", text))
        for key in list(self.heights) + [c["key"] for c in self.index["colourings"]]:
            self.assertRegex(key, r"\A[a-z0-9-]{1,16}\Z")
        for key, about in self.index["about"].items():
            self.assertLessEqual(len(about), 8, key)
        for key, levels in self.index["levels"].items():
            self.assertLessEqual(len(levels), 8, key)

    def test_a_single_chart_gets_an_index_of_its_own(self):
        path, chart, _ = support.BuiltChart.get("--height", "sn", "--colouring", "discovery")
        directory = os.path.dirname(path)
        index = support.read_set_index(os.path.join(directory, "nuc.set"))
        self.assertEqual(index["charts"], {("sn", "discovery"): "nuc.bin"})
        self.assertEqual([h["key"] for h in index["heights"]], ["sn"])
        self.assertEqual(sorted(os.listdir(directory)), ["nuc.bin", "nuc.set", "nuc.txt"])
        self.assertEqual(chart["records"], self.chart("sn", "discovery")["records"])

    def test_the_launcher_carries_the_whole_set(self):
        listed = support.run_builder("--set", "--list")
        self.assertEqual(listed.returncode, 0, listed.stderr)
        names = listed.stdout.split()
        self.assertEqual(names[:3], ["nuc.bin", "nuc.txt", "nuc.set"])
        self.assertEqual(sorted(names), sorted(["nuc.bin", "nuc.txt", "nuc.set"]
                                               + [n for n in self.index["charts"].values()
                                                  if n != "nuc.bin"]))
        with open(os.path.join(ROOT, "scripts", "nuclide3d-start"), encoding="utf-8") as f:
            launcher = f.read()
        carried = re.search(r"^readonly chart_files='([^']*)'", launcher, re.M).group(1).split()
        self.assertEqual(carried, names)


class IndexRefusals(unittest.TestCase):
    """The builder writes no index a reader with the documented caps would refuse."""

    def lines(self, heights=("sn",), colourings=("decay",), charts=None):
        out = [["nuclide3d-set", "1"], ["# a comment"]]
        out += [["height", h, "S(n)", "MeV", "12", "1", "-5", "25", "8", "title"] for h in heights]
        out += [["colouring", c, "title"] for c in colourings]
        if charts is None:
            charts = [[h, c, f"nuc-{h}-{c}.bin"] for h in heights for c in colourings]
        return out + [["chart"] + chart for chart in charts]

    def test_refusals(self):
        from chartbuild.chart_set import SetError, encode_index
        many = [f"h{i}" for i in range(17)]
        cases = [
            ("a well-formed index", self.lines(), None),
            ("17 heights", self.lines(heights=many), "heights"),
            ("a combination missing", self.lines(colourings=("decay", "discovery"),
                                                 charts=[["sn", "decay", "a.bin"]]), "every"),
            ("a combination twice", self.lines(charts=[["sn", "decay", "a.bin"]] * 2), "second"),
            ("a path for a chart", self.lines(charts=[["sn", "decay", "../a.bin"]]), "'/'"),
            ("a hidden chart", self.lines(charts=[["sn", "decay", ".a.bin"]]), "'.'"),
            ("a field of 161 bytes", self.lines()[:2] + [["height", "sn", "S", "MeV", "1", "1",
                                                          "0", "1", "8", "x" * 161]]
             + self.lines()[3:], "160 bytes"),
            ("a tab in a field", self.lines()[:-1] + [["chart", "sn", "decay", "a\tb.bin"]], "tab"),
            ("a key in capitals", self.lines(heights=("Sn",)), "not a key"),
            ("a scale that is no number", self.lines()[:2] + [["height", "sn", "S", "MeV", "1e3",
                                                               "1", "0", "1", "8", "t"]]
             + self.lines()[3:], "decimal"),
            ("no first line", self.lines()[1:], "start"),
            ("a kind of record unknown", self.lines() + [["legend", "x", "y"]], "kind"),
        ]
        for what, lines, words in cases:
            with self.subTest(what):
                if words is None:
                    self.assertTrue(encode_index(lines).startswith(b"nuclide3d-set\t1\n"))
                    continue
                with self.assertRaises(SetError) as refused:
                    encode_index(lines)
                self.assertIn(words, str(refused.exception))


class Colourings(Built):
    BOUNDS = (-6, -3, -2, -1, 0, 1, 2, 3, 5, 7, 9, 12)     # decades of seconds, as the legend says
    ERAS = (1930, 1940, 1950, 1960, 1970, 1980, 1990, 2000, 2010)

    def expected_half_life_ramp(self, n, z):
        text = TABLE[(n, z)][1].rstrip("#")
        if text == "stbl":
            return 15
        if text == "p-unst":
            return 1
        decades = log_seconds(n, z)
        if decades is None:
            return 14
        return 1 + sum(1 for bound in self.BOUNDS if decades >= bound)

    def expected_discovery_ramp(self, n, z):
        _, text, _, year = TABLE[(n, z)]
        if text.rstrip("#") == "stbl":
            return 15
        if year is None:
            return 11
        return 1 + sum(1 for first in self.ERAS if year >= first)

    def test_every_column_follows_the_rules(self):
        for key, rule in (("half-life", self.expected_half_life_ramp),
                          ("discovery", self.expected_discovery_ramp)):
            records = self.chart("valley", key)["records"]
            wrong = [(n, z) for (n, z), r in zip(self.order, records) if r[3] != rule(n, z)]
            self.assertEqual(wrong, [], key)
        self.assertEqual([r[3] for r in self.chart("sn", "decay")["records"]],
                         [r[3] for r in self.main["records"]], "the decay colouring as ever")

    def test_known_nuclides(self):
        meaning = {c: {s[0]: s[3] for s in self.index["swatches"][c]} for c in
                   ("half-life", "discovery")}
        cases = [("half-life", 146, 92, "above 32 000 years"),      # 238U, 4.5 Gy
                 ("half-life", 8, 6, "32 to 32 000 years"),          # 14C, 5700 y
                 ("half-life", 1, 0, "100 s to 17 min"),             # the neutron, 609.8 s
                 ("half-life", 128, 84, "below 1 \u00b5s"),          # 212Po, 294 ns
                 ("half-life", 30, 26, "stable"),                    # 56Fe
                 ("half-life", 9, 3, "no half-life value"),          # 12Li: only a limit
                 ("discovery", 138, 88, "by 1929"),                  # 226Ra, 1898
                 ("discovery", 2, 1, "1930 to 1939"),                # 3H, 1934
                 ("discovery", 176, 118, "2000 to 2009"),            # 294Og, 2006
                 ("discovery", 20, 8, "never observed"),             # 28O
                 ("discovery", 30, 26, "stable")]
        for key, n, z, words in cases:
            with self.subTest(key, n=n, z=z):
                ramp = self.column("valley", n, z, key)[3]
                self.assertIn(words, meaning[key][ramp])

    def test_palette_rules_hold_for_every_colouring(self):
        from chartbuild import palette as P
        for c in self.index["colourings"]:
            table = [tuple(r) for r in self.chart("valley", c["key"])["ramps"]]
            ramps = [r[0] for r in table[1:]]
            with self.subTest(c["key"]):
                self.assertLessEqual(len(ramps), 15)
                self.assertEqual(len(set(ramps)), len(ramps))
                self.assertIn((15, 0, 0, 0), table, "ramp 15 black: the crosshair stays white")
                self.assertEqual(P.palette_colour(255, table), (63, 63, 63))
                background = P.palette_colour(0, table)
                tops = {}
                for ramp in ramps:
                    top = P.palette_colour(ramp * 16, table)
                    ink = P.palette_colour(ramp * 16 + 15, table)
                    self.assertGreaterEqual(contrast(top, ink), 4.5, (ramp, top))
                    if ramp != 15:
                        self.assertGreaterEqual(contrast(top, background), 3, ramp)
                    tops[ramp] = top
                for a in ramps:
                    for b in ramps:
                        if a < b:
                            distance = sum((p - q) ** 2 for p, q in zip(tops[a], tops[b])) ** 0.5
                            self.assertGreater(distance, 12, (a, b))


if __name__ == "__main__":
    unittest.main()
