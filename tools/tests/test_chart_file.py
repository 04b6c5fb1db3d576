"""The written chart file: byte layout, grid placement, neighbour links, and what is refused."""

import os
import unittest

import support
from chartbuild.chart_file import Chart, ChartError, ChartHeader, write_chart

NO_LINK = 0xFFFF


class DefaultChartLayout(unittest.TestCase):
    def setUp(self):
        self.path, self.chart, _ = support.BuiltChart.get()
        self.header = self.chart["header"]
        self.records = self.chart["records"]
        cell = self.header["neutronScale"]
        # The viewer's conversion back to N and Z: a positive scale divides.
        self.by_nz = {(r[0] // cell, r[2] // cell): i for i, r in enumerate(self.records)}

    def test_size_holds_header_ramps_and_whole_records(self):
        h = self.header
        self.assertEqual(self.chart["trailing"], 0)
        self.assertEqual((self.chart["size"] - 23 - 4 * h["rampCount"]) % 11, 0)
        self.assertEqual(len(self.records), (self.chart["size"] - 23 - 4 * h["rampCount"]) // 11)

    def test_header_scales_cells_and_view(self):
        h = self.header
        self.assertEqual(h["neutronScale"], 10)
        self.assertEqual(h["protonScale"], 10)
        self.assertTrue(0 < h["cellWidth"] <= 10 and 0 < h["cellDepth"] <= 10)
        self.assertEqual(h["projectionShift"], 8)
        self.assertLess(h["defaultPitch"], 0, "the default view looks down on the chart")

    def test_ramp_table_holds_the_background_and_the_legend(self):
        ramps = self.chart["ramps"]
        numbers = [r[0] for r in ramps]
        self.assertEqual(numbers[0], 0, "the background entry comes first")
        self.assertEqual(sorted(numbers[1:]), sorted(support.LEGEND_RAMPS.values()))
        self.assertTrue(all(0 <= n <= 15 and all(0 <= c <= 63 for c in rgb)
                            for n, *rgb in ramps))
        self.assertIn((15, 0, 0, 0), ramps, "stable ramp 15 has a black base: white at 255")

    def test_every_record_sits_on_its_grid_cell(self):
        cell = self.header["neutronScale"]
        for x, height, z, ramp, _, _ in self.records:
            self.assertEqual((x % cell, z % cell), (0, 0))
        self.assertEqual(len(self.by_nz), len(self.records), "two records on one cell")
        self.assertNotIn((0, 0), self.by_nz, "grid (0, 0) cannot be picked")

    def test_every_link_names_the_right_neighbour(self):
        for i, (x, _, z, _, link_x, link_z) in enumerate(self.records):
            n, zz = x // 10, z // 10
            self.assertEqual(link_x, self.by_nz.get((n + 1, zz), NO_LINK), f"linkX of record {i}")
            self.assertEqual(link_z, self.by_nz.get((n, zz + 1), NO_LINK), f"linkZ of record {i}")

    def test_the_valley_floor_lies_lowest_and_the_slopes_rise_away_from_it(self):
        height = {nz: self.records[i][1] for nz, i in self.by_nz.items()}
        self.assertEqual(max(height.values()), 0, "nothing below the floor")
        # the most bound nuclide of each mass number lies on the floor
        for nz in ((30, 26), (126, 82), (0, 1), (8, 8)):
            self.assertEqual(height[nz], 0, nz)
        # along a row of isobars (A = 56) the columns rise on both sides of iron
        row = [height[(56 - z, z)] for z in range(20, 31)]
        fe = row.index(0)
        self.assertEqual(row[:fe + 1], sorted(row[:fe + 1]), "neutron-rich side falls to Fe")
        self.assertEqual(row[fe:], sorted(row[fe:], reverse=True), "proton-rich side rises")
        # At 0.75 units per MeV the tallest column, 39Na 104 MeV above its floor, stands 78 units
        # tall: the neutron-rich slope in front leaves the valley floor in sight of the first view
        self.assertEqual(min(height.values()), height[(28, 11)])
        self.assertEqual(height[(28, 11)], -78)


def small_chart(**changes):
    header = ChartHeader(10, 10, 9, 9, 8, 0, 0, 100, -100, 0)
    chart = Chart(header=header, ramps=[(0, 1, 2, 3), (15, 0, 0, 0)],
                  entries=[(10, -5, 0, 15), (20, -7, 0, 15)], links=[(1, NO_LINK), (NO_LINK, NO_LINK)])
    for name, value in changes.items():
        setattr(chart, name, value)
    return chart


class Refusals(unittest.TestCase):
    CASES = {
        "too many records": dict(entries=[(10 * i, 0, 10, 1) for i in range(5255)],
                                 links=[(NO_LINK, NO_LINK)] * 5255),
        "too many ramps": dict(ramps=[(1, 0, 0, 0)] * 203),
        "ramp 16 in the table": dict(ramps=[(16, 0, 0, 0)]),
        "ramp 16 on a record": dict(entries=[(10, 0, 0, 16), (20, 0, 0, 1)]),
        "colour above 63": dict(ramps=[(1, 64, 0, 0)]),
        "link past the end": dict(links=[(2, NO_LINK), (NO_LINK, NO_LINK)]),
        "height beyond 16 bits": dict(entries=[(10, -40000, 0, 1), (20, 0, 0, 1)]),
        "no records": dict(entries=[], links=[]),
        "projection shift above 14": dict(header=ChartHeader(10, 10, 9, 9, 15, 0, 0, 100, -100, 0)),
        "zero cell width": dict(header=ChartHeader(10, 10, 0, 9, 8, 0, 0, 100, -100, 0)),
        "zero scale": dict(header=ChartHeader(0, 10, 9, 9, 8, 0, 0, 100, -100, 0)),
    }

    def test_refused_charts_write_nothing(self):
        directory = support.scratch_dir()
        for name, changes in self.CASES.items():
            with self.subTest(name):
                path = os.path.join(directory, "nuc.bin")
                with self.assertRaises(ChartError):
                    write_chart(small_chart(**changes), path)
                self.assertFalse(os.path.exists(path))
                self.assertEqual(os.listdir(directory), [], "no temporary file left behind")

    def test_limits_themselves_are_accepted(self):
        chart = small_chart(entries=[(10 * (i % 200), 0, 10 * (i // 200), 1) for i in range(5254)],
                            links=[(NO_LINK, NO_LINK)] * 5254, ramps=[(1, 63, 63, 63)] * 202,
                            header=ChartHeader(10, 10, 1, 1, 14, 0, 0, 100, -100, 0))
        path = os.path.join(support.scratch_dir(), "nuc.bin")
        write_chart(chart, path)
        self.assertEqual(len(support.read_chart_file(path)["records"]), 5254)

    def test_command_line_refusal_is_a_clear_message_and_nonzero_exit(self):
        path = os.path.join(support.scratch_dir(), "nuc.bin")
        for args, words in ((["--cell", "400"], "16-bit"), (["--cell", "0"], "scale"),
                            (["--cell-width", "0"], "positive")):
            with self.subTest(args=args):
                result = support.run_builder("-o", path, *args)
                self.assertNotEqual(result.returncode, 0)
                self.assertIn(words, result.stderr)
                self.assertEqual(os.listdir(os.path.dirname(path)), [], "no chart, no data file")


class CommandLine(unittest.TestCase):
    def test_help_documents_the_options_the_rules_and_the_legend(self):
        result = support.run_builder("--help")
        self.assertEqual(result.returncode, 0)
        for text in ("--output", "--nubase", "--height", "--height-scale", "--cell",
                     "--cell-width", "--cell-depth", "--projection-shift", "--view-x",
                     "--view-z", "--view-y", "--view-pitch", "--view-yaw", "--fit-view",
                     "stbl", "p-unst", "IS=", '"?"', "<V", "~V", "B-n", "B+p", "EC+B+", "2p",
                     "2n", "e+", "systematics", "primordial", "no decay data", "pale blue",
                     "README-chart-builder.md", "nuc.txt"):
            self.assertIn(text, result.stdout)
        for quantity in ("binding", "valley", "half-life", "mass-excess", "s2n"):
            self.assertIn(f"{quantity}:", result.stdout)

    def test_other_heights_and_fitted_view(self):
        _, valley, _ = support.BuiltChart.get()
        for quantity in ("binding", "half-life", "mass-excess", "s2n"):
            with self.subTest(quantity):
                _, chart, _ = support.BuiltChart.get("--height", quantity, "--fit-view")
                heights = [r[1] for r in chart["records"]]
                self.assertGreater(max(heights) - min(heights), 200)
                self.assertTrue(all(-400 <= h <= 400 for h in heights))
                self.assertEqual([(r[0], r[2]) for r in chart["records"]],
                                 [(r[0], r[2]) for r in valley["records"]], "every column, one grid")

    def test_options_that_cannot_work(self):
        directory = support.scratch_dir()
        for args, words in ((["--nubase", "/nonexistent/nubase.txt"], "nubase.txt"),
                            (["--height", "colour"], "invalid choice"),
                            (["-o", os.path.join(directory, "chart.txt")], "share its name")):
            with self.subTest(args=args):
                result = support.run_builder(*(["-o", os.path.join(directory, "nuc.bin")] + args))
                self.assertNotEqual(result.returncode, 0)
                self.assertIn(words, result.stderr)
        self.assertEqual(os.listdir(directory), [], "nothing written")


if __name__ == "__main__":
    unittest.main()
