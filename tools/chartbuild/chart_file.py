"""Lays out, checks and writes the chart file: header, ramp table, column entries, neighbour links."""

import os
import struct
import tempfile
from dataclasses import dataclass, field

# Little-endian and packed, as the viewer reads it.
HEADER_FORMAT = "<hh2shhBhhhhhH"
HEADER_SIZE = struct.calcsize(HEADER_FORMAT)     # 23
RAMP_FORMAT = "<BBBB"
ENTRY_FORMAT = "<hhhB"
ENTRY_SIZE = struct.calcsize(ENTRY_FORMAT)       # 7
LINK_FORMAT = "<HH"
LINK_SIZE = struct.calcsize(LINK_FORMAT)         # 4
NO_LINK = 0xFFFF

# What the viewer can hold: its chart table, the storage that keeps the ramp table until the
# palette is set, and the colour ramps of the 256-colour palette.
MAX_RECORDS = 5254
MAX_RAMPS = 202
MAX_RAMP_NUMBER = 15
MAX_PROJECTION_SHIFT = 14
MAX_DAC = 63
INT16 = (-32768, 32767)


class ChartError(ValueError):
    """A chart that the viewer would refuse or misread; the message says why."""


@dataclass
class ChartHeader:
    neutron_scale: int
    proton_scale: int
    cell_width: int
    cell_depth: int
    projection_shift: int
    default_x: int
    default_z: int
    default_y: int
    default_pitch: int
    default_yaw: int


@dataclass
class Chart:
    header: ChartHeader
    ramps: list = field(default_factory=list)     # (ramp number, r, g, b)
    entries: list = field(default_factory=list)   # (x, height, z, ramp)
    links: list = field(default_factory=list)     # (linkX, linkZ), NO_LINK for none


def _check_int16(name, value):
    if not INT16[0] <= value <= INT16[1]:
        raise ChartError(f"{name} = {value} does not fit a signed 16-bit word")


def check_chart(chart):
    """Raises ChartError for anything the viewer would refuse or could not draw correctly."""
    h = chart.header
    n = len(chart.entries)
    if n == 0:
        raise ChartError("the chart has no nuclides")
    if n > MAX_RECORDS:
        raise ChartError(f"the chart has {n} nuclides; the viewer holds at most {MAX_RECORDS}")
    if len(chart.ramps) > MAX_RAMPS:
        raise ChartError(
            f"the ramp table has {len(chart.ramps)} entries; the viewer holds at most {MAX_RAMPS}")
    if len(chart.links) != n:
        raise ChartError(f"{len(chart.links)} link records for {n} nuclides")
    for name in ("neutron_scale", "proton_scale", "cell_width", "cell_depth", "default_x",
                 "default_z", "default_y", "default_pitch", "default_yaw"):
        _check_int16(name, getattr(h, name))
    if h.neutron_scale == 0 or h.proton_scale == 0:
        raise ChartError("a scale word of 0 would make the viewer divide by zero")
    if h.cell_width <= 0 or h.cell_depth <= 0:
        raise ChartError("cell width and depth must be positive")
    if not 0 <= h.projection_shift <= MAX_PROJECTION_SHIFT:
        raise ChartError(f"projection shift {h.projection_shift} is outside 0 to"
                         f" {MAX_PROJECTION_SHIFT}")
    for i, (ramp, r, g, b) in enumerate(chart.ramps):
        if not 0 <= ramp <= MAX_RAMP_NUMBER:
            raise ChartError(f"ramp table entry {i} has ramp number {ramp}, not 0 to 15")
        if not all(0 <= c <= MAX_DAC for c in (r, g, b)):
            raise ChartError(f"ramp table entry {i} has a colour component outside 0 to 63")
    for i, (x, height, z, ramp) in enumerate(chart.entries):
        for name, value in (("x", x), ("height", height), ("z", z)):
            _check_int16(f"{name} of nuclide {i}", value)
        if not 0 <= ramp <= MAX_RAMP_NUMBER:
            raise ChartError(f"nuclide {i} has ramp {ramp}, not 0 to 15")
    for i, pair in enumerate(chart.links):
        for link in pair:
            if link != NO_LINK and not 0 <= link < n:
                raise ChartError(f"nuclide {i} links to record {link}, outside 0 to {n - 1}")


def encode_chart(chart, check=True):
    """The bytes of the chart file, after check_chart unless check is False."""
    if check:
        check_chart(chart)
    h = chart.header
    out = [struct.pack(HEADER_FORMAT, h.neutron_scale, h.proton_scale, b"\0\0", h.cell_width,
                       h.cell_depth, h.projection_shift, h.default_x, h.default_z, h.default_y,
                       h.default_pitch, h.default_yaw, len(chart.ramps))]
    out += [struct.pack(RAMP_FORMAT, *entry) for entry in chart.ramps]
    out += [struct.pack(ENTRY_FORMAT, *entry) for entry in chart.entries]
    out += [struct.pack(LINK_FORMAT, *pair) for pair in chart.links]
    return b"".join(out)


def write_file_atomically(path, data):
    """Writes `data` to `path` through a temporary file beside it: the file is there whole or
    not at all."""
    directory = os.path.dirname(os.path.abspath(path))
    fd, temporary = tempfile.mkstemp(dir=directory, prefix=".nuc-", suffix=".tmp")
    try:
        with os.fdopen(fd, "wb") as out:
            out.write(data)
        # The temporary file is private; the result gets the usual mode of a new file.
        mask = os.umask(0)
        os.umask(mask)
        os.chmod(temporary, 0o666 & ~mask)
        os.replace(temporary, path)
    except BaseException:
        if os.path.exists(temporary):
            os.unlink(temporary)
        raise


def write_chart(chart, path, check=True):
    """Writes the chart to `path`; nothing is written when the chart is refused.

    check=False writes a chart the viewer refuses, for the tests of its refusals.
    """
    data = encode_chart(chart, check)
    write_file_atomically(path, data)
    return len(data)


def read_chart(path):
    """Reads a chart file back, the record count following from the file size."""
    with open(path, "rb") as f:
        data = f.read()
    if len(data) < HEADER_SIZE:
        raise ChartError(f"{path}: shorter than the {HEADER_SIZE}-byte header")
    (ns, ps, _, cw, cd, shift, dx, dz, dy, pitch, yaw, ramp_count) = struct.unpack_from(
        HEADER_FORMAT, data, 0)
    header = ChartHeader(ns, ps, cw, cd, shift, dx, dz, dy, pitch, yaw)
    offset = HEADER_SIZE
    ramps = [struct.unpack_from(RAMP_FORMAT, data, offset + 4 * i) for i in range(ramp_count)]
    offset += 4 * ramp_count
    n = max(len(data) - offset, 0) // (ENTRY_SIZE + LINK_SIZE)
    entries = [struct.unpack_from(ENTRY_FORMAT, data, offset + ENTRY_SIZE * i) for i in range(n)]
    offset += ENTRY_SIZE * n
    links = [struct.unpack_from(LINK_FORMAT, data, offset + LINK_SIZE * i) for i in range(n)]
    return Chart(header, ramps, entries, links)
