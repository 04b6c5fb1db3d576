#!/usr/bin/env python3
"""Example calling program: start the viewer, wait for it, and report the nuclide the user chose.

The viewer hands its choice back through its working directory: when the user presses Space over a
column it writes N and Z to config.nz (two little-endian signed 16-bit words) and ends with exit
code 0. Esc also ends with 0 but writes nothing, so this program removes config.nz before it starts
the viewer. Exit code 255 means an error, whose message the viewer printed.

After the choice this program looks the nuclide up in the data file beside the chart (nuc.txt for
nuc.bin; its format is in tools/README-chart-builder.md) and prints name, half-life, decay modes
and abundance: from the nuclide's text line when the file has one, else from its 14-field line.
Without a data file, or without a line for the nuclide, it prints the choice alone.

Usage: pick_nuclide.py [--viewer PATH] [--directory DIR] [CHART]
Prints "N=30 Z=26 A=56", then for instance "56Fe: stable; abundance 91.754(106) %", and exits 0
on a choice; prints "no nuclide chosen" and exits 1 on Esc; exits 2 when the viewer failed.
"""

import argparse
import os
import struct
import subprocess
import sys

DEFAULT_CHART = "nuc.bin"
DATA_SUFFIX = ".txt"
HEADER_MARK = "#"
FIELDS = 14          # N Z symbol A name half-life unit uncertainty decay abundance colour height...
TEXT_TAG, TEXT_FIELDS = "=text", 15   # =text N Z name class half-life decays abundance ...
LONGEST_LINE = 4096  # a longer line is not a line of the data file


def data_path(directory, chart):
    root, _ = os.path.splitext(chart or DEFAULT_CHART)
    return os.path.join(directory, root + DATA_SUFFIX)


def find_line(path, n, z, tag=None, count=FIELDS):
    """The fields of the data file's line for (N, Z), or None: the nuclide's line of 14 fields,
    or with a `tag` its companion line of `count` fields starting with the tag. The file is read
    as untrusted: lines that are not what is looked for are skipped."""
    key = [str(n), str(z)] if tag is None else [tag, str(n), str(z)]
    try:
        with open(path, "rb") as f:
            for raw in f:
                if len(raw) > LONGEST_LINE or raw.startswith(HEADER_MARK.encode()):
                    continue
                fields = raw.decode("utf-8", "replace").rstrip("\r\n").split("\t")
                if len(fields) == count and fields[:len(key)] == key:
                    return fields
    except OSError:
        return None
    return None


def half_life_words(value, unit, uncertainty):
    """The half-life as the evaluation states it: stbl and p-unst in words, a value with its
    unit and uncertainty, or a limit alone."""
    if value.rstrip("#") == "stbl":
        return "stable"
    if value.rstrip("#") == "p-unst":
        return "particle-unstable" + (" (estimated)" if value.endswith("#") else "")
    if not value:
        return f"half-life {uncertainty}" if uncertainty else "half-life unknown"
    text = f"{value} {unit}".strip()
    if uncertainty:
        plain = uncertainty[:1].isdigit()
        text += f" \u00b1 {uncertainty}" if plain else f" ({uncertainty})"
    return text


def describe(fields, text=None):
    """The line printed for a nuclide: from its text line (fields after tag, N and Z: name,
    class, half-life, decay modes, abundance, ...) when there is one, else from its 14 fields."""
    if text is not None:
        parts = [part for part in (text[5], text[6], text[7]) if part]
        return f"{text[3]}: " + "; ".join(parts)
    name, value, unit, uncertainty, decays, abundance = (fields[4], fields[5], fields[6],
                                                         fields[7], fields[8], fields[9])
    parts = [half_life_words(value, unit, uncertainty)]
    if decays:
        parts.append(decays)
    if abundance:
        parts.append(f"abundance {abundance}")
    return f"{name}: " + "; ".join(parts)


def main(argv=None):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("chart", nargs="?", help="chart file (the viewer's default is nuc.bin)")
    parser.add_argument("--viewer", default="nuclide3d", help="path of the nuclide3d executable")
    parser.add_argument("--directory", default=".", help="the viewer's working directory")
    args = parser.parse_args(argv)
    sys.stdout.reconfigure(errors="replace")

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
    path = data_path(args.directory, args.chart)
    fields = find_line(path, n, z)
    if fields is not None:
        print(describe(fields, find_line(path, n, z, TEXT_TAG, TEXT_FIELDS)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
