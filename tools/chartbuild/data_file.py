"""The nuclide data file written beside the chart: one tab-separated line per column, as evaluated,
each followed by its companion lines: the nuclide's further values, its text, and its isomers."""

import os
import re

from . import heights as H
from . import presentation as P


DATA_SUFFIX = ".txt"
SOURCE = ("data: NUBASE2020, F.G. Kondev et al., Chinese Physics C 45, 030001 (2021);"
          " masses AME2020")
COLUMNS = ("N", "Z", "symbol", "A", "name", "half-life", "unit", "uncertainty", "decay modes",
           "abundance", "colour", "height quantity", "height", "height unit")
HEADER_MARK = "#"
FIELD_SEPARATOR = "\t"

# Companion lines: their first field is a tag, never a number, and none has 14 fields, so a reader
# that takes lines of exactly 14 fields whose first field is N skips them.
VALUES_TAG, TEXT_TAG, HEIGHTS_TAG, ISOMER_TAG = "=nuclide", "=text", "=heights", "=isomer"
VALUES_COLUMNS = ("N", "Z", "spin and parity", "mass excess", "its uncertainty", "discovery year",
                  "S(n)", "its uncertainty", "S(p)", "its uncertainty", "Q(alpha)",
                  "its uncertainty", "Q(beta-)", "its uncertainty", "Q(EC)", "its uncertainty",
                  "flags")
TEXT_COLUMNS = ("N", "Z", "name", "colour class", "half-life", "decay modes", "abundance",
                "spin and parity", "mass excess", "discovery", "separation energies", "Q-values",
                "notes", "isomers")
# The =heights line: the value of every height quantity of the chart set, in the set's order, in
# the quantity's unit, then the marks of the columns that do not stand at their value.
HEIGHTS_COLUMNS = ("N", "Z") + tuple(H.QUANTITIES[key].symbol for key in H.SET_ORDER) + ("marks",)
ISOMER_COLUMNS = ("N", "Z", "state", "name", "excitation", "its uncertainty", "half-life", "unit",
                  "uncertainty", "spin and parity", "discovery year", "decay modes", "flags",
                  "excitation text", "half-life text", "decay modes text", "spin and parity text",
                  "notes")
NUCLIDE_FIELDS = 14
LONGEST_FIELD = 160      # bytes of UTF-8; the viewer's line reader keeps this much of a field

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


def _energy_fields(energy):
    """The value and uncertainty of an Energy in keV, '#' on the value when it is estimated;
    two empty fields for None."""
    if energy is None:
        return ("", "")
    value = f"{energy.kev:.3f}".replace("-0.000", "0.000") + ("#" if energy.estimated else "")
    return (value, f"{energy.uncertainty:.3f}")


def heights_field(key):
    """The field of a quantity's value in the =heights line, counting the tag as 1."""
    return 4 + H.SET_ORDER.index(key)


def heights_line(state, drawn):
    """The =heights line of a ground state; `drawn` maps each quantity's key to its Drawn."""
    values = [H.value_text(H.QUANTITIES[key], drawn[key].value) for key in H.SET_ORDER]
    marks = " ".join(f"{key}:{drawn[key].mark}" for key in H.SET_ORDER if drawn[key].mark)
    return (HEIGHTS_TAG, str(state.n), str(state.z), *values, marks)


def companions(state, cls, masses, symbols, drawn=None):
    """The companion lines of a ground state (its values, its text, its heights when `drawn`
    maps every quantity to its Drawn, one line per isomer), and (name, reason) of each mode of
    the state or its isomers found contradicted."""
    n, z = str(state.n), str(state.z)
    flags, texts, contradictions = P.describe_ground_state(state, cls, masses, symbols)
    flagged = [(state.name, c.reason) for c in contradictions]
    values = [VALUES_TAG, n, z, state.spin_parity, state.mass_text, state.mass_uncertainty_text,
              str(state.discovery_year or "")]
    for energy in (masses.separation_neutron(state.z, state.a),
                   masses.separation_proton(state.z, state.a), masses.q_alpha(state.z, state.a),
                   masses.q_beta_minus(state.z, state.a), masses.q_ec(state.z, state.a)):
        values += _energy_fields(energy)
    values.append(" ".join(flags))
    lines = [tuple(values), (TEXT_TAG, n, z, *texts)]
    if drawn is not None:
        lines.append(heights_line(state, drawn))
    for isomer in state.isomers:
        i_flags, i_texts, i_contradictions = P.describe_isomer(isomer, state, masses, symbols)
        flagged += [(isomer.label, c.reason) for c in i_contradictions]
        lines.append((ISOMER_TAG, n, z, str(isomer.index), isomer.label, isomer.excitation_text,
                      isomer.excitation_uncertainty, isomer.half_life_text, isomer.half_life_unit,
                      isomer.half_life_uncertainty, isomer.spin_parity,
                      str(isomer.discovery_year or ""), raw_decays(isomer), " ".join(i_flags),
                      *i_texts))
    for line in lines:
        _check_fields(state, line)
    return lines, flagged


def raw_decays(state):
    """The decay field as the evaluation writes it, entries joined by ';'."""
    entries = ([state.abundance] if state.abundance else []) + state.decays
    return ";".join(f"{e.key}{e.relation}{e.value}" + (f" {e.uncertainty}" if e.uncertainty else "")
                    if e.relation else f"{e.key} {e.value}".rstrip() for e in entries)


def _check_fields(state, fields):
    if len(fields) == NUCLIDE_FIELDS and not fields[0][:1].isdigit():
        raise ValueError(f"a companion line of {state.name} has {NUCLIDE_FIELDS} fields")
    for text in fields:
        if FIELD_SEPARATOR in text or "\n" in text or "\r" in text:
            raise ValueError(f"a field of {state.name} holds a tab or a line end: {text!r}")
        if len(text.encode("utf-8")) > LONGEST_FIELD:
            raise ValueError(f"a field of {state.name} is longer than {LONGEST_FIELD} bytes:"
                             f" {text!r}")


def record(state, colour_name, quantity, value):
    """The fields of one line; `value` is the height quantity's Value, or None."""
    height = ""
    if value is not None:
        height = f"{value.number:.{quantity.decimals}f}" + ("#" if value.estimated else "")
    fields = (str(state.n), str(state.z), state.symbol, str(state.a), state.name,
              state.half_life_text, state.half_life_unit, state.half_life_uncertainty,
              decay_text(state), percent(state.abundance) if state.abundance else "",
              colour_name, quantity.symbol, height, quantity.unit if value is not None else "")
    _check_fields(state, fields)
    return fields


def header_lines():
    """The header: the nuclide line's columns and the source, then each companion line's."""
    return [HEADER_MARK + FIELD_SEPARATOR.join(COLUMNS) + FIELD_SEPARATOR + SOURCE] + [
        HEADER_MARK + FIELD_SEPARATOR.join((tag,) + columns)
        for tag, columns in ((VALUES_TAG, VALUES_COLUMNS), (TEXT_TAG, TEXT_COLUMNS),
                             (HEIGHTS_TAG, HEIGHTS_COLUMNS), (ISOMER_TAG, ISOMER_COLUMNS))]


def encode_data(rows):
    """The file's bytes: the header lines, then one line per row of fields, UTF-8, LF ends."""
    lines = header_lines()
    lines += [FIELD_SEPARATOR.join(fields) for fields in rows]
    return ("\n".join(lines) + "\n").encode("utf-8")


