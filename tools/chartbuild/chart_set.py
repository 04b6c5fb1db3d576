"""The set of charts that belong together and its index file (nuc.bin -> nuc.set): the heights
and colourings in the order the viewer steps through them, their legends, and the chart file of
each combination."""

import os
import re
import textwrap
from dataclasses import dataclass

from . import heights as H
from .assemble import height_of

SET_SUFFIX = ".set"
MAGIC = "nuclide3d-set"
VERSION = "1"
SEPARATOR = "\t"

# What a reader holds; the builder refuses an index beyond any of these.
MAX_BYTES = 65536
MAX_LINES = 1024
MAX_FIELD_BYTES = 160
MAX_HEIGHTS = 16
MAX_COLOURINGS = 8
MAX_ABOUT_LINES = 8          # per height or colouring
MAX_LEVELS = 8               # per height
MAX_SWATCHES = 15            # per colouring: ramps 1 to 15
MAX_FILE_NAME_BYTES = 64
KEY = re.compile(r"[a-z0-9-]{1,16}\Z")
NUMBER = re.compile(r"-?[0-9]+(\.[0-9]+)?\Z")
ABOUT_WIDTH = 150            # characters per legend line, below MAX_FIELD_BYTES bytes

# The record kinds and their field counts (the kind included).
FIELDS = {"height": 10, "height-about": 3, "height-level": 6, "colouring": 3,
          "colouring-about": 3, "swatch": 6, "chart": 4}


class SetError(ValueError):
    """An index a reader would refuse; the message says why."""


def set_path_for(chart_path):
    """nuc.bin -> nuc.set: the chart's name with its extension replaced."""
    root, extension = os.path.splitext(chart_path)
    if extension == SET_SUFFIX:
        raise ValueError(f"the chart {chart_path!r} would share its name with its set index")
    return root + SET_SUFFIX


def member_path(chart_path, height, colouring):
    """The chart file of one combination beside the main chart: nuc.bin -> nuc-sn-decay.bin."""
    root, extension = os.path.splitext(chart_path)
    return f"{root}-{height}-{colouring}{extension}"


def check_file_name(name):
    """A chart's name as the index gives it: a file beside the index, never a path."""
    size = len(name.encode("utf-8"))
    if not 0 < size <= MAX_FILE_NAME_BYTES:
        raise SetError(f"chart file name {name!r} is not 1 to {MAX_FILE_NAME_BYTES} bytes long")
    if "/" in name or name.startswith(".") or any(ord(c) < 32 or ord(c) == 127 for c in name):
        raise SetError(f"chart file name {name!r} holds a '/', a control character or starts"
                       " with '.'")


@dataclass
class Level:
    """A height the legend names: its word, the height word in the chart, how many columns stand
    there (None: a reference line, not a count), and what it means."""
    word: str
    height: int
    count: int
    meaning: str


@dataclass
class HeightEntry:
    quantity: object         # heights.Quantity
    scale: float             # units of height per unit, as built
    field: int               # the value's field in the data file's =heights line (1 = the tag)
    levels: list             # Level
    note: str = ""           # a sentence the legend adds from the build (the fit's coefficients)


@dataclass
class ColouringEntry:
    colouring: object        # colourings.Colouring
    counts: dict             # ramp -> columns


def _number(value):
    text = f"{value:.6g}"
    if "e" in text:
        raise SetError(f"{value} cannot be written as a plain decimal")
    return text


def _sentence(text):
    return text[0].upper() + text[1:] + "."


def _text_number(value):
    """A number in legend text, with a true minus sign."""
    return _number(value).replace("-", "\u2212")


def _wrap(text):
    return textwrap.wrap(text, width=ABOUT_WIDTH, break_long_words=False, break_on_hyphens=False)


def index_lines(heights, colourings, charts):
    """The index's lines: `heights` and `colourings` (HeightEntry, ColouringEntry) in stepping
    order, `charts` {(height key, colouring key): file name}."""
    lines = [[MAGIC, VERSION],
             ["# nuclide3d chart set: heights (F7) and colourings (F8) in the order the viewer"
              " steps through them, their legends, and the chart of each combination"]]
    for h in heights:
        q = h.quantity
        lines.append(["height", q.name, q.symbol, q.unit, _number(h.scale), str(q.sign),
                      _number(q.low), _number(q.high), str(h.field), q.title])
        for text in _wrap(f"{_sentence(q.description)} {q.reading}." + (f" {h.note}" if h.note
                                                                          else "")):
            lines.append(["height-about", q.name, text])
        for level in h.levels:
            lines.append(["height-level", q.name, level.word, str(level.height),
                          "" if level.count is None else str(level.count), level.meaning])
    for c in colourings:
        k = c.colouring
        lines.append(["colouring", k.name, k.title])
        for text in _wrap(_sentence(k.description)):
            lines.append(["colouring-about", k.name, text])
        for s in k.swatches:
            lines.append(["swatch", k.name, str(s.ramp), str(c.counts.get(s.ramp, 0)), s.colour,
                          s.meaning])
    for h in heights:
        for c in colourings:
            lines.append(["chart", h.quantity.name, c.colouring.name,
                          charts[(h.quantity.name, c.colouring.name)]])
    return lines


def check_index(lines):
    """Raises SetError for anything a reader with the caps above would refuse."""
    if len(lines) > MAX_LINES:
        raise SetError(f"the index has {len(lines)} lines; a reader holds {MAX_LINES}")
    if not lines or lines[0] != [MAGIC, VERSION]:
        raise SetError(f"the index does not start with {MAGIC} {VERSION}")
    heights, colourings = [], []
    about, levels, swatches, charts = {}, {}, {}, set()
    for number, fields in enumerate(lines[1:], 2):
        kind = fields[0]
        if kind.startswith("#"):
            continue
        if kind not in FIELDS:
            raise SetError(f"line {number}: no record of kind {kind!r}")
        if len(fields) != FIELDS[kind]:
            raise SetError(f"line {number}: {kind} has {len(fields)} fields, not {FIELDS[kind]}")
        for text in fields:
            if SEPARATOR in text or any(ord(c) < 32 or ord(c) == 127 for c in text):
                raise SetError(f"line {number}: a field holds a tab or a control character")
            if len(text.encode("utf-8")) > MAX_FIELD_BYTES:
                raise SetError(f"line {number}: a field is longer than {MAX_FIELD_BYTES} bytes")
        if not KEY.match(fields[1]):
            raise SetError(f"line {number}: {fields[1]!r} is not a key")
        if kind == "height":
            for text in fields[4:9]:
                if not NUMBER.match(text):
                    raise SetError(f"line {number}: {text!r} is not a decimal number")
            heights.append(fields[1])
        elif kind == "colouring":
            colourings.append(fields[1])
        elif kind in ("height-about", "colouring-about"):
            about[(kind, fields[1])] = about.get((kind, fields[1]), 0) + 1
        elif kind == "height-level":
            levels[fields[1]] = levels.get(fields[1], 0) + 1
        elif kind == "swatch":
            ramps = swatches.setdefault(fields[1], set())
            if not 1 <= int(fields[2]) <= 15 or fields[2] in ramps:
                raise SetError(f"line {number}: ramp {fields[2]} outside 1 to 15 or named twice")
            ramps.add(fields[2])
        elif kind == "chart":
            check_file_name(fields[3])
            if (fields[1], fields[2]) in charts:
                raise SetError(f"line {number}: a second chart for {fields[1]}, {fields[2]}")
            charts.add((fields[1], fields[2]))
    for name, found, cap in (("heights", heights, MAX_HEIGHTS),
                             ("colourings", colourings, MAX_COLOURINGS)):
        if not found or len(found) > cap or len(set(found)) != len(found):
            raise SetError(f"the index has {len(found)} {name} (1 to {cap}, each once)")
    if any(n > MAX_ABOUT_LINES for n in about.values()):
        raise SetError(f"more than {MAX_ABOUT_LINES} legend lines for one key")
    if any(n > MAX_LEVELS for n in levels.values()):
        raise SetError(f"more than {MAX_LEVELS} levels for one height")
    if charts != {(h, c) for h in heights for c in colourings}:
        raise SetError("the charts do not cover every height with every colouring")


def encode_index(lines):
    """The index's bytes, after check_index."""
    check_index(lines)
    data = ("\n".join(SEPARATOR.join(fields) for fields in lines) + "\n").encode("utf-8")
    if len(data) > MAX_BYTES:
        raise SetError(f"the index is {len(data)} bytes; a reader holds {MAX_BYTES}")
    return data


def height_levels(quantity, scale, drawn, floor_count=None):
    """The levels of a height's legend: what height 0 means, then each mark that columns of the
    chart stand at (caps, the stable nuclides and the unbound ones of the half-life, the sunk
    ones), with their counts. `drawn` is the Drawn of every column."""
    q = quantity
    unit = f" {q.unit}" if q.unit else ""
    count = {}
    for d in drawn:
        count[d.mark] = count.get(d.mark, 0) + 1
    if q.name == "valley":
        zero = Level(H.FLOOR, 0, floor_count, q.zero)
    else:
        zero = Level(H.ZERO, 0, None, q.zero)
    levels = [zero]
    for mark, value, side in ((H.CAP_HIGH, q.high, "above"), (H.CAP_LOW, q.low, "below")):
        words = f"{q.symbol} {side} {_text_number(value)}{unit}, drawn at the cap"
        if count.get(mark):
            levels.append(Level(mark, height_of(q.sign * value, scale), count[mark], words))
    if count.get(H.UNBOUND):
        levels.append(Level(H.UNBOUND, height_of(H.LOG_T_MIN, scale), count[H.UNBOUND],
                            "unbound (p-unst): drawn at the shortest, 10\u207b\u00b2\u2074 s"))
    if count.get(H.STABLE_MARK):
        levels.append(Level(H.STABLE_MARK, height_of(H.stable_tallness(), scale),
                            count[H.STABLE_MARK],
                            f"stable: {H.LOG_T_STABLE_GAP:g} decades above the longest drawn"))
    if count.get(H.SUNK):
        levels.append(Level(H.SUNK, height_of(H.sunk_tallness(q, scale), scale), count[H.SUNK],
                            f"sunk {H.SUNK_DEPTH} units below the lowest value: {q.missing}"))
    return levels
