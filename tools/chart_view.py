#!/usr/bin/python3
"""Shows where a chart file lands on the 320x200 screen from a view: extent, fit, rough picture."""

import argparse
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from chartbuild.camera import View, fit_view, fits, outline_points, screen_extent  # noqa: E402
from chartbuild.chart_file import read_chart                                     # noqa: E402
from chartbuild.preview import render, write_png                                 # noqa: E402


def main(argv=None):
    parser = argparse.ArgumentParser(
        prog="chart_view.py", description=__doc__.strip(),
        epilog="Without view options the chart's own default view is used. The picture is an"
        " approximation of the viewer's frame (flat faces, no labels) for choosing a view; the"
        " viewer's own screenshots are the reference.")
    parser.add_argument("chart", nargs="?", default="nuc.bin", help="chart file (default: %(default)s)")
    for name in ("x", "z", "y", "pitch", "yaw"):
        parser.add_argument(f"--view-{name}", type=int, help=f"override the view's {name}")
    parser.add_argument("--fit", action="store_true",
                        help="find the closest position from which the whole chart fits, keeping"
                        " the pitch and yaw")
    parser.add_argument("--png", metavar="PATH", help="write a rough picture of the frame")
    parser.add_argument("--zoom", type=int, default=3, help="pixel size in the picture (default 3)")
    args = parser.parse_args(argv)

    chart = read_chart(args.chart)
    h = chart.header
    view = View(h.default_x, h.default_z, h.default_y, h.default_pitch, h.default_yaw)
    for name in ("x", "z", "y", "pitch", "yaw"):
        value = getattr(args, f"view_{name}")
        if value is not None:
            setattr(view, name, value)
    if args.fit:
        view, _ = fit_view(chart, view.pitch, view.yaw)
    extent = screen_extent(view, h.projection_shift, outline_points(chart))
    print(f"view: --view-x {view.x} --view-z {view.z} --view-y {view.y}"
          f" --view-pitch {view.pitch} --view-yaw {view.yaw}")
    if extent is None:
        print("part of the chart lies behind the camera")
    else:
        print("screen extent: columns %.0f..%.0f, rows %.0f..%.0f; %s" % (
            extent[0], extent[2], extent[1], extent[3],
            "fits the screen" if fits(extent) else "does NOT fit the screen"))
    if args.png:
        write_png(args.png, render(chart, view), chart.ramps, args.zoom)
        print(f"picture: {args.png}")
    return 0 if fits(extent) else 1


if __name__ == "__main__":
    sys.exit(main())
