"""Shared by the chart builder's tests: paths, charts built once, and an independent file reader."""

import os
import subprocess
import sys
import tempfile

TESTS_DIR = os.path.dirname(os.path.abspath(__file__))
TOOLS_DIR = os.path.dirname(TESTS_DIR)
FIXTURE_NUBASE = os.path.join(TESTS_DIR, "fixtures", "nubase_sample.txt")
CARRIED_NUBASE = os.path.join(TOOLS_DIR, "nubase2020", "nubase_4.mas20.txt")
BUILD_CHART = os.path.join(TOOLS_DIR, "build_chart.py")

if TOOLS_DIR not in sys.path:
    sys.path.insert(0, TOOLS_DIR)

# Every file the tests write goes below one directory, removed when the run ends.
_SCRATCH = tempfile.TemporaryDirectory(prefix="chart-builder-tests-")

# The ramps of the chart's colour classes, as the legend in the README lists them.
LEGEND_RAMPS = {
    "stable": 15, "primordial": 14, "beta-": 1, "beta+/EC": 2, "alpha": 3, "SF": 4, "p": 5,
    "n": 6, "beta- (not measured)": 7, "beta+/EC (not measured)": 8, "alpha (not measured)": 9,
    "SF (not measured)": 10, "p (not measured)": 11, "n (not measured)": 12, "unknown": 13,
}


def scratch_dir():
    """A fresh empty directory for one test."""
    return tempfile.mkdtemp(dir=_SCRATCH.name)


def run_builder(*args):
    """Runs build_chart.py as a user would; returns the CompletedProcess."""
    return subprocess.run([sys.executable, BUILD_CHART, *args], capture_output=True, text=True)


def read_le(data, offset, size, signed):
    return int.from_bytes(data[offset:offset + size], "little", signed=signed)


def read_chart_file(path):
    """Reads a chart file by its byte offsets alone, without the builder's own code.

    Returns a dict with the header words, the ramp entries, and per record
    (x, height, z, ramp, linkX, linkZ), plus the trailing byte count.
    """
    with open(path, "rb") as f:
        data = f.read()
    header = {
        "neutronScale": read_le(data, 0, 2, True),
        "protonScale": read_le(data, 2, 2, True),
        "cellWidth": read_le(data, 6, 2, True),
        "cellDepth": read_le(data, 8, 2, True),
        "projectionShift": data[10],
        "defaultX": read_le(data, 11, 2, True),
        "defaultZ": read_le(data, 13, 2, True),
        "defaultY": read_le(data, 15, 2, True),
        "defaultPitch": read_le(data, 17, 2, True),
        "defaultYaw": read_le(data, 19, 2, True),
        "rampCount": read_le(data, 21, 2, False),
    }
    ramp_base = 23
    ramps = [tuple(data[ramp_base + 4 * i:ramp_base + 4 * i + 4]) for i in range(header["rampCount"])]
    entry_base = ramp_base + 4 * header["rampCount"]
    n = (len(data) - entry_base) // 11
    link_base = entry_base + 7 * n
    records = []
    for i in range(n):
        e = entry_base + 7 * i
        k = link_base + 4 * i
        records.append((read_le(data, e, 2, True), read_le(data, e + 2, 2, True),
                        read_le(data, e + 4, 2, True), data[e + 6],
                        read_le(data, k, 2, False), read_le(data, k + 2, 2, False)))
    return {"header": header, "ramps": ramps, "records": records,
            "trailing": len(data) - link_base - 4 * n, "size": len(data)}


def read_data_lines(path):
    """Every line of the data file, split by tabs alone."""
    with open(path, "rb") as f:
        text = f.read().decode("utf-8")
    lines = text.split("\n")
    assert lines[-1] == "", "the file ends with a line end"
    return [line.split("\t") for line in lines[:-1]]


def read_data_file(path):
    """The data file as (the first header line's fields, the nuclide lines' field lists): as a
    reader of the 14-field lines sees it, skipping the other header lines and the companion
    lines."""
    lines = read_data_lines(path)
    return lines[0], [fields for fields in lines[1:] if len(fields) == 14 and fields[0].isdigit()]


def read_companions(path):
    """{(tag, N, Z): [field lists]} of the companion lines (=nuclide, =text, =isomer)."""
    found = {}
    for fields in read_data_lines(path):
        if fields[0].startswith("="):
            found.setdefault((fields[0], int(fields[1]), int(fields[2])), []).append(fields)
    return found


class BuiltChart:
    """A chart built once per test run through the command line: its path, the chart as read
    back, and the data file as read back."""
    _cache = {}

    @classmethod
    def get(cls, *args):
        if args not in cls._cache:
            directory = scratch_dir()
            path = os.path.join(directory, "nuc.bin")
            result = run_builder("-q", "-o", path, *args)
            if result.returncode != 0:
                raise AssertionError(f"build_chart.py {args} failed: {result.stderr}")
            cls._cache[args] = (path, read_chart_file(path),
                                read_data_file(os.path.join(directory, "nuc.txt")))
        return cls._cache[args]


def read_set_index(path):
    """The set index as a dict, read by its documented layout alone: the first line, then
    records of tab-separated fields by their first field; comment lines skipped."""
    with open(path, "rb") as f:
        text = f.read().decode("utf-8")
    assert text.endswith("\n") and "\r" not in text
    lines = [line.split("\t") for line in text[:-1].split("\n")]
    index = {"first": lines[0], "heights": [], "colourings": [], "about": {}, "levels": {},
             "swatches": {}, "charts": {}, "size": len(text.encode("utf-8")), "lines": lines}
    for fields in lines[1:]:
        kind = fields[0]
        if kind.startswith("#"):
            continue
        if kind == "height":
            key, symbol, unit, scale, sign, low, high, field, title = fields[1:]
            index["heights"].append({"key": key, "symbol": symbol, "unit": unit,
                                     "scale": float(scale), "sign": int(sign), "low": float(low),
                                     "high": float(high), "field": int(field), "title": title})
        elif kind in ("height-about", "colouring-about"):
            index["about"].setdefault((kind, fields[1]), []).append(fields[2])
        elif kind == "height-level":
            key, word, height, count, meaning = fields[1:]
            index["levels"].setdefault(key, []).append(
                (word, int(height), int(count) if count else None, meaning))
        elif kind == "colouring":
            index["colourings"].append({"key": fields[1], "title": fields[2]})
        elif kind == "swatch":
            key, ramp, count, colour, meaning = fields[1:]
            index["swatches"].setdefault(key, []).append((int(ramp), int(count), colour, meaning))
        elif kind == "chart":
            index["charts"][(fields[1], fields[2])] = fields[3]
        else:
            raise AssertionError(f"unknown record {kind!r}")
    return index


class BuiltSet:
    """The whole chart set built once per test run through the command line: the directory, the
    build's report, the index as read back, and each chart as read back by its file name."""
    _built = None

    @classmethod
    def get(cls):
        if cls._built is None:
            directory = scratch_dir()
            result = run_builder("--set", "-o", os.path.join(directory, "nuc.bin"))
            if result.returncode != 0:
                raise AssertionError(f"build_chart.py --set failed: {result.stderr}")
            index = read_set_index(os.path.join(directory, "nuc.set"))
            charts = {name: read_chart_file(os.path.join(directory, name))
                      for name in index["charts"].values()}
            cls._built = (directory, result.stdout, index, charts)
        return cls._built
