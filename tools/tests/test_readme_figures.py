"""Every count the READMEs give of the default chart against the builder's own report, so none can
go stale when the rules or the table change."""

import os
import re
import unittest

import support

ROOT = os.path.dirname(support.TOOLS_DIR)
# The main README's legend rows by their first words, and the classes each counts.
MAIN_LEGEND = {
    "black": ["stable"], "white": ["primordial"], "blue": ["beta-"], "red": ["beta+/EC"],
    "yellow": ["alpha"], "green": ["SF"], "orange": ["p"], "violet": ["n"],
    "pale": [f"{mode} (not measured)" for mode in ("beta-", "beta+/EC", "alpha", "SF", "p", "n")],
    "grey": ["unknown"],
}


def flat(text):
    """Markdown with its line breaks as spaces, so a figure may wrap."""
    return re.sub(r"\s+", " ", text)


def legend_rows(text, header):
    """The cells of each row of the table that starts with `header`."""
    block = text[text.index(header):].split("\n\n")[0]
    return [[cell.strip() for cell in line.strip("|").split("|")]
            for line in block.splitlines()[2:]]


class ReadmeFigures(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        result = support.run_builder("-o", os.path.join(support.scratch_dir(), "nuc.bin"))
        assert result.returncode == 0, result.stderr
        cls.report = result.stdout
        first = cls.report.splitlines()[0]
        classes = first.split("; ")[2]
        cls.counts = {m.group(1): int(m.group(2))
                      for m in re.finditer(r"([\w+/-]+(?: \(not measured\))?) (\d+)", classes)}
        with open(os.path.join(ROOT, "README.md"), encoding="utf-8") as f:
            cls.main = f.read()
        with open(os.path.join(support.TOOLS_DIR, "README-chart-builder.md"), encoding="utf-8") as f:
            cls.builder = f.read()

    def figure(self, pattern):
        """The numbers a pattern of the report captures."""
        match = re.search(pattern, self.report)
        self.assertIsNotNone(match, pattern)
        return match.groups()

    def test_the_report_counts_every_column(self):
        self.assertEqual(sum(self.counts.values()), 3558)
        self.assertEqual(self.counts["primordial"], 32)

    def test_the_builder_readme_legend(self):
        rows = legend_rows(self.builder, "| Ramp | Base (VGA 0..63) |")
        ramps = {int(row[0]): row[4] for row in rows if row[4]}
        for name, ramp in support.LEGEND_RAMPS.items():
            with self.subTest(name):
                self.assertEqual(int(ramps[ramp]), self.counts.get(name, 0))

    def test_the_main_readme_legend(self):
        rows = legend_rows(self.main, "| Colour | The nuclide | Columns |")
        self.assertEqual(len(rows), len(MAIN_LEGEND))
        for row in rows:
            word = row[0].split()[0].rstrip(",")
            with self.subTest(word):
                self.assertEqual(int(row[2]), sum(self.counts.get(c, 0) for c in MAIN_LEGEND[word]))

    def test_figures_in_the_text(self):
        total, observed, never = self.figure(r"ground states (\d+): observed (\d+), never observed (\d+)")
        pale, pale_never, pale_observed = self.figure(
            r"pale (\d+): never observed (\d+), observed without a measured half-life (\d+)")
        ties, fast, changed = self.figure(r"ties (\d+): decided by the beta speed limit (\d+),"
                                          r" changed by it (\d+)")
        excited, longer = self.figure(r"excited states (\d+), outliving their ground state (\d+)")
        low, high, numbers, columns = self.figure(
            r"valley floor estimated for A = (\d+)\.\.(\d+) \((\d+) mass numbers, (\d+) columns\)")
        fit = self.figure(r"liquid-drop fit: (\d+) nuclides, a_v ([\d.]+), a_s ([\d.]+),"
                          r" a_c ([\d.]+), a_a ([\d.]+), a_p ([\d.]+) MeV, rms ([\d.]+) MeV")
        main, builder = flat(self.main), flat(self.builder)
        for text, phrase in [
            (main, f"the {total} ground states of the NUBASE2020 evaluation, the {observed}"
                   f" observed by 2020 and {never} predicted but never observed"),
            (main, f"(A = {low} to {high})"),
            (main, f"their {columns} columns stand on an estimate"),
            (main, f"its {excited} isomers"),
            (builder, f"The carried table holds {total} ground states"),
            (builder, f"{observed} observed by the time of the evaluation and {never} that have"),
            (builder, f"Of the {pale} pale columns, {pale_never} were never observed and"
                      f" {pale_observed} were observed"),
            (builder, f"**Ties** ({ties} in the carried table"),
            (builder, f"This applies to {fast} ties and changes {changed} of them"),
            (builder, f"{excited} in the carried table, {longer} of them living longer"),
            (builder, f"for A = {low} to {high}, {numbers} mass numbers and {columns} columns"),
            (builder, f"{self.counts['primordial']} in the carried table"),
            (builder, f"with Z and N of at least 8: {fit[0]} nuclides, a_v = {float(fit[1]):.2f} MeV,"
                      f" a_s = {float(fit[2]):.2f} MeV, a_c = {float(fit[3]):.3f} MeV, a_a ="
                      f" {float(fit[4]):.2f} MeV, a_p = {float(fit[5]):.2f} MeV, root-mean-square"
                      f" deviation {float(fit[6]):.2f} MeV"),
        ]:
            with self.subTest(phrase):
                self.assertIn(phrase, text)

    def test_the_heights_table_against_the_set_index(self):
        _, report, index, charts = support.BuiltSet.get()
        rows = {row[0].split()[0].strip("`"): row
                for row in legend_rows(self.builder, "| `--height` | Quantity, definition |")}
        self.assertEqual(list(rows), [h["key"] for h in index["heights"]][:1] + [
            k for k in rows if k != "valley"], "the default first")
        self.assertEqual(sorted(rows), sorted(h["key"] for h in index["heights"]))
        for h in index["heights"]:
            with self.subTest(h["key"]):
                _, _, unit, scale, sign, cap, sunk, capped = rows[h["key"]]
                levels = {word: count for word, _, count, _ in index["levels"][h["key"]]}
                self.assertEqual(unit, h["unit"] or "decade")
                self.assertEqual(float(scale), h["scale"])
                self.assertEqual(sign, "+" if h["sign"] > 0 else "\u2212")
                low, high = (float(x.replace("\u2212", "-")) for x in cap.split(" to "))
                self.assertEqual((low, high), (h["low"], h["high"]))
                self.assertEqual(int(sunk), levels.get("sunk", 0))
                self.assertEqual(int(capped), levels.get("cap-high", 0) + levels.get("cap-low", 0))

    def test_the_colourings_table_against_the_set_index(self):
        _, report, index, charts = support.BuiltSet.get()
        rows = legend_rows(self.builder, "| Ramp | `half-life`: colour, base, the half-life |")
        for key, cells in (("half-life", (1, 2)), ("discovery", (3, 4))):
            chart = charts[index["charts"][("valley", key)]]
            bases = {r[0]: r[1:] for r in chart["ramps"]}
            swatches = {ramp: (count, colour, meaning)
                        for ramp, count, colour, meaning in index["swatches"][key]}
            listed = {}
            for row in rows:
                if row[cells[0]]:
                    listed[int(row[0])] = (row[cells[0]], int(row[cells[1]]))
            self.assertEqual(sorted(listed), sorted(swatches), key)
            for ramp, (text, count) in listed.items():
                with self.subTest(key, ramp=ramp):
                    colour, rest = text.split(" ", 1) if not text.startswith(("sky", "pale")) \
                        else (" ".join(text.split(" ")[:2]), text.split(" ", 2)[2])
                    base, meaning = rest.split(": ", 1)
                    self.assertEqual(colour, swatches[ramp][1])
                    self.assertEqual(tuple(int(c) for c in base.split(", ")), tuple(bases[ramp]))
                    self.assertEqual(count, swatches[ramp][0])
                    words = re.sub(r"[(),`]", "", meaning).split(":")[0]
                    self.assertIn(words.split()[0], swatches[ramp][2])

    def test_the_sets_figures_in_the_text(self):
        _, report, index, charts = support.BuiltSet.get()
        count, total, index_size = (int(x) for x in re.search(
            r"set: (\d+) charts, (\d+) bytes in all; index (\d+) bytes", report).groups())
        sizes = [c["size"] for c in charts.values()]
        self.assertEqual((count, total), (len(sizes), sum(sizes)))
        never = {ramp: n for ramp, n, colour, _ in index["swatches"]["discovery"]
                 if colour == "grey"}

        def spaced(n):
            return f"{n:,}".replace(",", " ")
        builder = flat(self.builder)
        for phrase in (f"{count} charts of {spaced(min(sizes))} to {spaced(max(sizes))} bytes,"
                       f" {spaced(total)} bytes in all",
                       f"the {count - 1} other charts of the set",
                       f"The carried table's index is {spaced(index_size)} bytes,"
                       f" {len(index['lines'])} lines",
                       f"grey for the {sum(never.values())} never observed"):
            with self.subTest(phrase):
                self.assertIn(phrase, builder)

    def test_every_flagged_mode_is_in_the_table_of_contradictions(self):
        flagged = re.findall(r"flagged (\S+):", self.report)
        self.assertIn("164Ho", flagged)
        table = self.builder[self.builder.index("| State | The evaluation says |"):]
        table = table.split("\n\n")[0]
        for name in flagged:
            with self.subTest(name):
                self.assertIn(name, table)


if __name__ == "__main__":
    unittest.main()
