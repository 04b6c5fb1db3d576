"""Reads the ground states of a NUBASE2020 ASCII table: proton and mass number, half-life, decay mode."""

import math
from dataclasses import dataclass

from . import palette as P
from .decay_estimate import PRACTICALLY_STABLE_YEARS

LINE_WIDTH = 209
# Fixed columns of the table, as 0-based slices of a line (the table counts from 1).
COL_A = slice(0, 3)
COL_Z = slice(4, 7)
COL_STATE = slice(7, 8)
COL_NAME = slice(11, 16)
COL_HALF_LIFE = slice(69, 78)
COL_UNIT = slice(78, 81)       # two columns, and the blank after them for the width units
COL_DECAY = slice(119, 209)

GROUND_STATE = "0"
STABLE_TEXT = "stbl"
PARTICLE_UNSTABLE_TEXT = "p-unst"
ESTIMATE_MARK = "#"
BOUND_MARKS = "<>~="

SECONDS_PER_YEAR = 365.2422 * 86400
SECONDS_PER_UNIT = {
    "ys": 1e-24, "zs": 1e-21, "as": 1e-18, "fs": 1e-15, "ps": 1e-12, "ns": 1e-9,
    "us": 1e-6, "ms": 1e-3, "s": 1.0, "m": 60.0, "h": 3600.0, "d": 86400.0,
    "y": SECONDS_PER_YEAR, "ky": 1e3 * SECONDS_PER_YEAR, "My": 1e6 * SECONDS_PER_YEAR,
    "Gy": 1e9 * SECONDS_PER_YEAR, "Ty": 1e12 * SECONDS_PER_YEAR, "Py": 1e15 * SECONDS_PER_YEAR,
    "Ey": 1e18 * SECONDS_PER_YEAR, "Zy": 1e21 * SECONDS_PER_YEAR, "Yy": 1e24 * SECONDS_PER_YEAR,
}
# The broadest resonances carry a width instead of a half-life: T = hbar ln 2 / width.
HBAR_EV_S = 6.582119569e-16
EV_PER_WIDTH_UNIT = {"eV": 1.0, "keV": 1e3, "MeV": 1e6}

# First decay-mode keys of the table and the colour mode they are drawn in. A key that
# starts like one of these (B-n, B-2n, B+p, ECp, B+A, ...) belongs to the same mode.
MODE_PREFIXES = (
    ("2B-", P.BETA_MINUS), ("B-", P.BETA_MINUS),
    ("2B+", P.BETA_PLUS_EC), ("B+", P.BETA_PLUS_EC), ("2EC", P.BETA_PLUS_EC),
    ("EC", P.BETA_PLUS_EC), ("e+", P.BETA_PLUS_EC),
    ("SF", P.FISSION),
    ("A", P.ALPHA),
    ("2p", P.PROTON), ("3p", P.PROTON), ("p", P.PROTON),
    ("2n", P.NEUTRON), ("3n", P.NEUTRON), ("4n", P.NEUTRON), ("n", P.NEUTRON),
)
ABUNDANCE_KEY = "IS"


class NubaseError(ValueError):
    """A line of the table that cannot be read; the message names the line."""


@dataclass
class GroundState:
    z: int
    a: int
    name: str
    stable: bool
    particle_unstable: bool
    half_life_s: float      # None when stable, particle-unstable, or not given
    estimated: bool         # the half-life carries '#'
    mode: str               # one of the palette modes

    @property
    def n(self):
        return self.a - self.z


def parse_half_life(value_text, unit_text):
    """(stable, particle_unstable, seconds or None, estimated) from the two half-life fields."""
    text = value_text.strip()
    estimated = ESTIMATE_MARK in text
    text = text.replace(ESTIMATE_MARK, "")
    if text == STABLE_TEXT:
        return True, False, None, estimated
    if text == PARTICLE_UNSTABLE_TEXT:
        return False, True, None, estimated
    text = text.lstrip(BOUND_MARKS).strip()
    if not text:
        return False, False, None, estimated
    value = float(text)
    unit = unit_text.strip()
    if unit in SECONDS_PER_UNIT:
        return False, False, value * SECONDS_PER_UNIT[unit], estimated
    if unit in EV_PER_WIDTH_UNIT:
        return False, False, HBAR_EV_S * math.log(2) / (value * EV_PER_WIDTH_UNIT[unit]), estimated
    raise ValueError(f"unknown half-life unit {unit!r}")


def decay_key(entry):
    """The mode part of one decay entry such as 'B-=100', 'A ?', 'B+=98.3 2', 'p>0'."""
    entry = entry.strip()
    end = len(entry)
    for i, ch in enumerate(entry):
        if ch in "=<>~? ":
            end = i
            break
    return entry[:end]


def first_decay_mode(decay_text):
    """Colour mode of the first decay entry that is not an abundance; None if there is none."""
    for entry in decay_text.split(";"):
        key = decay_key(entry)
        if not key or key == ABUNDANCE_KEY:
            continue
        for prefix, mode in MODE_PREFIXES:
            if key.startswith(prefix):
                return mode
        return P.UNKNOWN
    return None


def has_abundance(decay_text):
    return any(decay_key(entry) == ABUNDANCE_KEY for entry in decay_text.split(";"))


def parse_line(line, line_number=0):
    """One table line as a GroundState, or None for header lines, isomers and other levels."""
    if not line.strip() or line.startswith("#"):
        return None
    line = line.rstrip("\r\n").ljust(LINE_WIDTH)
    try:
        if line[COL_STATE] != GROUND_STATE:
            return None
        a, z = int(line[COL_A]), int(line[COL_Z])
        stable, unbound, seconds, estimated = parse_half_life(line[COL_HALF_LIFE], line[COL_UNIT])
    except ValueError as error:
        raise NubaseError(f"NUBASE line {line_number}: {error}: {line.rstrip()!r}") from None
    decay = line[COL_DECAY]
    mode = first_decay_mode(decay)
    natural = has_abundance(decay)
    only_abundance = mode is None and natural
    practically_stable = natural and seconds is not None and \
        seconds >= PRACTICALLY_STABLE_YEARS * SECONDS_PER_YEAR
    if stable or practically_stable or (only_abundance and seconds is None and not unbound):
        stable, mode = True, P.STABLE
    elif mode is None:
        mode = P.UNKNOWN
    return GroundState(z=z, a=a, name=line[COL_NAME].strip(), stable=stable,
                       particle_unstable=unbound, half_life_s=seconds, estimated=estimated,
                       mode=mode)


def read_nubase(path):
    """All ground states of the table at `path`, in file order."""
    states = []
    with open(path, encoding="latin-1") as table:
        for number, line in enumerate(table, start=1):
            state = parse_line(line, number)
            if state is not None:
                states.append(state)
    return states
