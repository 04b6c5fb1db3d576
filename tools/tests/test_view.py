"""The camera model of the view helper, the default view's fit, the colours, and the preview."""

import os
import unittest

import support
from chartbuild import decay as D
from chartbuild import palette as P
from chartbuild.camera import View, fit_view, fits, outline_points, project, screen_extent, \
    to_camera, view_from_position
from chartbuild.chart_file import Chart, ChartHeader, read_chart
from chartbuild.numbered_tops import digit_count, numbered_variants, top_number, tops_shown
from chartbuild.preview import render, write_png

SHIFT = 8


class CameraModel(unittest.TestCase):
    def test_projection_of_camera_space_points(self):
        still = View(0, 0, 0, 0, 0)
        cases = [((2, 0, 2), 416), ((1, 0, 2), 288), ((-10, 0, 20), 32)]
        for point, column in cases:
            with self.subTest(point=point):
                self.assertAlmostEqual(project(still, SHIFT, *point)[0], column)
        self.assertIsNone(project(still, SHIFT, 0, 0, 1), "on the near plane counts as behind")

    def test_default_view_words(self):
        # x and z are negated on use and y is not: the camera stands over grid (100, 50),
        # 200 units above height 0.
        view = View(x=100, z=50, y=200, pitch=0, yaw=0)
        self.assertEqual(to_camera(view, 100, -200, 50), (0, 0, 0))
        col, row = project(view, SHIFT, 100, 0, 150)
        self.assertEqual((col, row), (160, 100 + 200 * 256 / 100))

    def test_negative_pitch_looks_down_and_positive_yaw_turns_right(self):
        ahead_below = (0, 0, 100)            # 100 ahead on the ground, camera 100 above it
        self.assertGreater(project(View(0, 0, 100, 0, 0), SHIFT, *ahead_below)[1], 199)
        self.assertAlmostEqual(project(View(0, 0, 100, -128, 0), SHIFT, *ahead_below)[1], 100)
        turned = View(0, 0, 0, 0, 256)       # a quarter turn to the right: +x lies ahead
        self.assertAlmostEqual(project(turned, SHIFT, 100, 0, 0)[0], 160)
        self.assertAlmostEqual(project(turned, SHIFT, 100, 0, 50)[0], 32, msg="+z now lies left")

    def test_position_of_a_turned_camera(self):
        for yaw in (0, 100, -98, 300, 512):
            with self.subTest(yaw=yaw):
                view = view_from_position(700, -300, -1200, -160, yaw)
                x, y, depth = to_camera(view, 700, -1200, -300)
                self.assertLess(max(abs(x), abs(y), abs(depth)), 1.0)


class DefaultViewFit(unittest.TestCase):
    def setUp(self):
        path, _, _ = support.BuiltChart.get()
        self.chart = read_chart(path)
        self.points = outline_points(self.chart)

    def test_header_view_shows_the_whole_chart(self):
        h = self.chart.header
        view = View(h.default_x, h.default_z, h.default_y, h.default_pitch, h.default_yaw)
        left, top, right, bottom = screen_extent(view, h.projection_shift, self.points)
        self.assertTrue(fits((left, top, right, bottom)), (left, top, right, bottom))
        self.assertGreater(bottom - top, 150, "the chart fills most of the screen's height")

    def test_fit_is_the_closest_centred_view(self):
        turned, extent = fit_view(self.chart, pitch=-150, yaw=-60)
        self.assertTrue(fits(extent, margin=4))
        self.assertEqual((turned.pitch, turned.yaw), (-150, -60))
        view, extent = fit_view(self.chart, pitch=-128, yaw=0)
        self.assertTrue(fits(extent, margin=4))
        self.assertLess(abs((extent[0] + extent[2]) / 2 - 160), 3)
        self.assertLess(abs((extent[1] + extent[3]) / 2 - 100), 3)
        # A step toward the chart along the 45-degree line of sight no longer fits.
        h = self.chart.header
        closer = View(view.x, view.z + 20, view.y - 20, view.pitch, view.yaw)
        self.assertFalse(fits(screen_extent(closer, h.projection_shift, self.points), margin=4))


def luminance(colour):
    """Relative luminance of a colour in DAC units, as screens show it."""
    def linear(c):
        c = c / 63
        return c / 12.92 if c <= 0.04045 else ((c + 0.055) / 1.055) ** 2.4
    r, g, b = (linear(c) for c in colour)
    return 0.2126 * r + 0.7152 * g + 0.0722 * b


def contrast(one, other):
    light, dark = sorted((luminance(one), luminance(other)), reverse=True)
    return (light + 0.05) / (dark + 0.05)


class Colours(unittest.TestCase):
    def test_shades_follow_the_viewers_palette_rule(self):
        self.assertEqual([P.shade((63, 0, 0), k)[0] for k in (0, 2, 4, 15)], [59, 51, 43, 0])
        self.assertEqual([P.shade((48, 0, 0), k)[0] for k in (0, 1, 2)], [45, 42, 39])
        self.assertEqual([P.shade((0, 0, 0), k)[0] for k in range(16)], list(range(3, 64, 4)))

    def test_the_legend_is_one_ramp_per_class(self):
        ramps = [c.ramp for c in P.COLOURS]
        self.assertLessEqual(len(ramps), 15)
        self.assertEqual(len(set(ramps)), len(ramps))
        self.assertTrue(all(1 <= r <= 15 for r in ramps))
        self.assertEqual({c.cls.name: c.ramp for c in P.COLOURS}, support.LEGEND_RAMPS)

    def test_labels_read_on_every_top(self):
        table = P.ramp_table()
        for colour in P.COLOURS:
            with self.subTest(colour.english):
                top = P.palette_colour(colour.ramp * 16 + P.TOP_SHADE, table)
                ink = P.palette_colour(colour.ramp * 16 + P.LABEL_SHADE, table)
                self.assertGreaterEqual(contrast(top, ink), 4.5, (top, ink))

    def test_classes_are_told_apart(self):
        table = P.ramp_table()
        background = P.palette_colour(0, table)
        self.assertEqual(P.palette_colour(255, table), (63, 63, 63), "white crosshair")
        stable = P.RAMP_OF_CLASS[D.ColourClass(D.STABLE)] * 16
        self.assertEqual(P.palette_colour(stable + P.LABEL_SHADE, table), (63, 63, 63))
        self.assertLess(sum(P.palette_colour(stable, table)), sum(background),
                        "stable tops read as black columns on the background")
        tops = {c.english: P.palette_colour(c.ramp * 16, table) for c in P.COLOURS}
        names = sorted(tops)
        for i, a in enumerate(names):
            if tops[a] != P.palette_colour(stable, table):   # the stable tops are darker
                self.assertGreaterEqual(contrast(tops[a], background), 3, a)
            for b in names[i + 1:]:
                distance = sum((p - q) ** 2 for p, q in zip(tops[a], tops[b])) ** 0.5
                self.assertGreater(distance, 12, (a, b))

    def test_the_help_screens_and_the_readme_name_every_colour(self):
        root = os.path.dirname(support.TOOLS_DIR)
        texts = {}
        for name in ("data/help/kivo3den.txt", "data/help/kivo3dfr.txt", "README.md"):
            with open(os.path.join(root, name), encoding="utf-8") as f:
                texts[name] = f.read().lower()
        for colour in P.COLOURS:
            for name, legend in (("data/help/kivo3den.txt", colour.english),
                                 ("data/help/kivo3dfr.txt", colour.french),
                                 ("README.md", colour.english)):
                word = legend.split(":")[0].strip()
                for part in word.split():      # "pale blue": "pale" and "blue" are both named
                    with self.subTest(colour=word, text=name):
                        self.assertIn(part, texts[name])

    def test_pale_twins_are_lighter_of_the_same_hue(self):
        for mode in D.MODES:
            with self.subTest(mode):
                full = P.COLOUR_OF_CLASS[D.ColourClass(mode)].base
                pale = P.COLOUR_OF_CLASS[D.ColourClass(mode, True)].base
                self.assertGreater(sum(pale), sum(full) + 20)
                self.assertEqual(full.index(max(full)), pale.index(max(pale)))


class NumberedTops(unittest.TestCase):
    """Charts whose ramps number chosen columns, and frames read back as column numbers."""

    def setUp(self):
        header = ChartHeader(10, 10, 9, 9, SHIFT, 0, 0, 100, -128, 0)
        entries = [(10 * (i % 20), -(i % 7), 10 * (i // 20), 1 + i % 15) for i in range(400)]
        links = [(i + 1 if i % 20 < 19 else 0xFFFF, i + 20 if i < 380 else 0xFFFF)
                 for i in range(400)]
        self.chart = Chart(header, P.ramp_table(), entries, links)
        self.chosen = list(range(3, 400, 2))       # 199 columns: three base-14 digits

    def test_variants_change_the_ramps_alone(self):
        self.assertEqual([digit_count(n) for n in (1, 14, 15, 196, 197)], [1, 1, 2, 2, 3])
        variants = numbered_variants(self.chart, self.chosen)
        self.assertEqual(len(variants), 3)
        for variant in variants:
            self.assertEqual((variant.header, variant.ramps, variant.links),
                             (self.chart.header, self.chart.ramps, self.chart.links))
            self.assertEqual([e[:3] for e in variant.entries], [e[:3] for e in self.chart.entries])
            self.assertEqual({variant.entries[i][3] for i in range(400) if i not in self.chosen},
                             {1})
        # Every chosen column spells its own place in the list, as its top would in a frame.
        spelled = [top_number([[16 * v.entries[column][3]] for v in variants], 0)
                   for column in self.chosen]
        self.assertEqual(spelled, list(range(len(self.chosen))))

    def test_only_top_shades_of_numbered_columns_count(self):
        # Pixel 0: number 17 (digits 3, 1) on its top; 1: its label ink; 2: a wall of its colour;
        # 3: a column that is not numbered; 4: the background; 5: number 196, beyond a count of 196.
        first = bytes([16 * 5, 16 * 5 + 15, 16 * 5 + 2, 16, 0, 16 * 2] + [0] * 63994)
        second = bytes([16 * 3, 16 * 3 + 15, 16 * 3 + 2, 16, 0, 16 * 2] + [0] * 63994)
        third = bytes([16 * 2, 16 * 2 + 15, 16 * 2 + 2, 16, 0, 16 * 3] + [0] * 63994)
        frames = [first, second, third]
        self.assertEqual([top_number(frames, p) for p in range(6)], [17, 17, None, None, None, 196])
        self.assertEqual(tops_shown(frames, 196), {17})


class Preview(unittest.TestCase):
    def test_column_seen_from_above_fills_the_centre_with_its_top(self):
        header = ChartHeader(10, 10, 10, 10, SHIFT, 15, 15, 100, -256, 0)
        chart = Chart(header, P.ramp_table(), [(10, -20, 10, 2)], [(0xFFFF, 0xFFFF)])
        frame = render(chart, View(15, 15, 100, -256, 0))
        self.assertEqual(frame[100 * 320 + 150], 2 * 16)
        self.assertEqual(frame[10 * 320 + 10], 0)
        path = os.path.join(support.scratch_dir(), "p.png")
        write_png(path, frame, chart.ramps, zoom=1)
        with open(path, "rb") as png:
            self.assertEqual(png.read(8), b"\x89PNG\r\n\x1a\n")


if __name__ == "__main__":
    unittest.main()
