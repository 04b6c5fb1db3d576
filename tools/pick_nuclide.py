#!/usr/bin/env python3
"""Example calling program: start the viewer, wait for it, and report the nuclide the user chose.

The viewer hands its choice back the way it always has: it runs in a working directory, and when
the user presses Space over a column it writes N and Z to config.nz (two little-endian signed
16-bit words) and ends with exit code 0. Esc also ends with 0 but writes nothing, so this program
removes config.nz before it starts the viewer. Exit code 255 means an error, whose message the
viewer printed.

Usage: pick_nuclide.py [--viewer PATH] [--directory DIR] [CHART]
Prints "N=30 Z=26 A=56" and exits 0 on a choice, prints "no nuclide chosen" and exits 1 on Esc,
and exits 2 when the viewer failed.
"""

import argparse
import os
import struct
import subprocess
import sys


def main(argv=None):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("chart", nargs="?", help="chart file (the viewer's default is nuc.bin)")
    parser.add_argument("--viewer", default="nuclide3d", help="path of the nuclide3d executable")
    parser.add_argument("--directory", default=".", help="the viewer's working directory")
    args = parser.parse_args(argv)

    selection = os.path.join(args.directory, "config.nz")
    if os.path.exists(selection):
        os.remove(selection)
    command = [args.viewer] + ([args.chart] if args.chart else [])
    finished = subprocess.run(command, cwd=args.directory, stdout=subprocess.PIPE)
    message = finished.stdout.decode("utf-8", "replace").replace("\r\n", "\n").strip("\a\n")

    if finished.returncode != 0:
        print(f"the viewer failed (exit code {finished.returncode}): {message}", file=sys.stderr)
        return 2
    if not os.path.exists(selection):
        print("no nuclide chosen")
        return 1
    with open(selection, "rb") as f:
        n, z = struct.unpack("<hh", f.read(4))
    print(f"N={n} Z={z} A={n + z}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
