"""The nuclide data file written beside the chart: one tab-separated line per column, as evaluated."""

import os
import re


DATA_SUFFIX = ".txt"
SOURCE = ("data: NUBASE2020, F.G. Kondev et al., Chinese Physics C 45, 030001 (2021);"
          " masses AME2020")
COLUMNS = ("N", "Z", "symbol", "A", "name", "half-life", "unit", "uncertainty", "decay modes",
           "abundance", "colour", "height quantity", "height", "height unit")
HEADER_MARK = "#"
FIELD_SEPARATOR = "\t"

# Decay keys in the usual symbols: B- and B+ are beta decays, a capital A standing alone is
# an alpha particle (cluster keys such as 24Ne keep their element symbols).
_BETA_MINUS, _BETA_PLUS, _ALPHA = "\u03b2\u2212", "\u03b2+", "\u03b1"
_ALPHA_IN_KEY = re.compile(r"A(?![a-z])")


def data_path_for(chart_path):
    """nuc.bin -> nuc.txt: the chart's name with its extension replaced."""
    root, extension = os.path.splitext(chart_path)
    if extension == DATA_SUFFIX:
        raise ValueError(f"the chart {chart_path!r} would share its name with its data file")
    return root + DATA_SUFFIX


def readable_key(key):
    key = key.replace("B-", _BETA_MINUS).replace("B+", _BETA_PLUS)
    return _ALPHA_IN_KEY.sub(_ALPHA, key)


def percent(entry):
    """An intensity as stated: 100 %, ~100 %, <7 %, 89.28(13) %, or ? when none is stated."""
    if entry.intensity is None:
        return "?"
    relation = "" if entry.relation == "=" else entry.relation
    uncertainty = f"({entry.uncertainty})" if entry.uncertainty else ""
    return f"{relation}{entry.value}{uncertainty} %"


def decay_text(state):
    return "; ".join(f"{readable_key(e.key)} {percent(e)}" for e in state.decays)


def record(state, colour_name, quantity, value):
    """The fields of one line; `value` is the height quantity's Value, or None."""
    height = ""
    if value is not None:
        height = f"{value.number:.{quantity.decimals}f}" + ("#" if value.estimated else "")
    fields = (str(state.n), str(state.z), state.symbol, str(state.a), state.name,
              state.half_life_text, state.half_life_unit, state.half_life_uncertainty,
              decay_text(state), percent(state.abundance) if state.abundance else "",
              colour_name, quantity.symbol, height, quantity.unit if value is not None else "")
    for text in fields:
        if FIELD_SEPARATOR in text or "\n" in text or "\r" in text:
            raise ValueError(f"a field of {state.name} holds a tab or a line end: {text!r}")
    return fields


def encode_data(rows):
    """The file's bytes: the header line, then one line per row of fields, UTF-8, LF ends."""
    lines = [HEADER_MARK + FIELD_SEPARATOR.join(COLUMNS) + FIELD_SEPARATOR + SOURCE]
    lines += [FIELD_SEPARATOR.join(fields) for fields in rows]
    return ("\n".join(lines) + "\n").encode("utf-8")


