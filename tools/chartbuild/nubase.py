"""Reads a NUBASE2020 ASCII table: each ground state with its excited states (isomers), their mass
excess, half-life, spin and parity, year of discovery and decay modes as stated."""

import math
import re
from dataclasses import dataclass, field

# Fixed columns of the table, as 0-based slices of a line (the table's header counts from 1).
LINE_WIDTH = 209
COL_A = slice(0, 3)
COL_Z = slice(4, 7)
COL_STATE = slice(7, 8)
COL_NAME = slice(11, 16)
COL_MASS_EXCESS = slice(18, 31)
COL_MASS_UNCERTAINTY = slice(31, 42)
COL_EXCITATION = slice(42, 54)
COL_EXCITATION_UNCERTAINTY = slice(54, 65)
COL_HALF_LIFE = slice(69, 78)
COL_UNIT = slice(78, 80)
COL_HALF_LIFE_UNCERTAINTY = slice(81, 88)
COL_SPIN_PARITY = slice(88, 102)
COL_DISCOVERY = slice(114, 118)
DECAY_START = 119              # the decay field runs to the end of the line

GROUND_STATE = "0"
# Excited states: 1 and 2 are isomers, 3 to 6 further isomers or levels and resonances the table
# lists with them (letters m n p q r x). 8 and 9 are isobaric analogue states, which are not kept.
EXCITED_STATES = "123456"
NON_EXISTENT = "non-exist"     # the excitation field of a reported state that does not exist
STABLE_TEXT = "stbl"
PARTICLE_UNSTABLE_TEXT = "p-unst"
ESTIMATE_MARK = "#"
BOUND_MARKS = "<>~"
ABUNDANCE_KEY = "IS"
UNKNOWN_INTENSITY = "?"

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

# One entry of the decay field: a key (B-, B+p, 2p, IS, 24Ne+26Ne, ...), a relation (= ~ < >)
# or none, and a value: '?' or a number, perhaps ending in '#'. A number may be followed by its
# uncertainty (last digits, or +a-b) and by a note in brackets, such as [gs=0,m=100].
_NUMBER = r"\d[\d.]*(?:[eE][-+]?\d+)?"
_ENTRY = re.compile(r"(?P<key>[^=<>~?\s;]+)\s*(?P<relation>[=<>~])?\s*"
                    rf"(?P<value>\?|{_NUMBER}#?)?")
_UNCERTAINTY = re.compile(rf"\s*(?P<text>(?:{_NUMBER}|\+{_NUMBER}-{_NUMBER})#?)(?=\s|\[|$)")
_NOTE = re.compile(r"\s*\[[^\]]*\]")


class NubaseError(ValueError):
    """A line of the table that cannot be read; the message names the line."""


@dataclass
class DecayEntry:
    """One entry of the decay field as written: key, relation, value, uncertainty."""
    key: str
    relation: str = ""          # '=', '~', '<', '>' or '' (a bare mode)
    value: str = ""             # a number (perhaps ending in '#'), '?' or ''
    uncertainty: str = ""

    @property
    def intensity(self):
        """The stated intensity in %, or None when the entry states none ('?' or a bare mode)."""
        if not self.value or self.value == UNKNOWN_INTENSITY:
            return None
        return float(self.value.rstrip(ESTIMATE_MARK))


@dataclass
class State:
    """One line of the table: a ground state, or an excited state of a nuclide."""
    z: int
    a: int
    name: str                   # as the table writes it: 56Fe, 1n, 180Tam
    mass_excess_kev: float      # None for an excited state found not to exist
    mass_estimated: bool        # the mass excess comes from systematics ('#')
    half_life_text: str         # the value field as written: 609.8, 8300#, stbl, p-unst, <4.5, ''
    half_life_unit: str
    half_life_uncertainty: str  # as written; may hold a limit such as <30ns when the value is empty
    decays: list = field(default_factory=list)   # DecayEntry, without the abundance
    abundance: DecayEntry = None                 # the IS= entry, None when not natural
    mass_text: str = ""         # the mass excess and its uncertainty as written, keV: -60607.1, 81790#
    mass_uncertainty_text: str = ""
    spin_parity: str = ""       # as written: 0+, 9/2-*, (3/2+), 5/2+#, 0+ T=3
    discovery_year: int = None  # None: not observed by the time of the evaluation
    index: int = 0              # 0 for the ground state, 1 to 6 for an excited state
    letter: str = ""            # m, n, p, q, r, x for an excited state
    excitation_text: str = ""   # keV above the ground state, as written (excited states)
    excitation_uncertainty: str = ""
    isomers: list = field(default_factory=list)  # the excited states, in the table's order

    @property
    def n(self):
        return self.a - self.z

    @property
    def symbol(self):
        symbol = self.name.lstrip("0123456789")
        return symbol[:-len(self.letter)] if self.letter else symbol

    @property
    def label(self):
        """The usual notation: 56Fe for a ground state; 180mTa, 178m2Hf for the first, second, ...
        excited state (the table's 180Tam, 178Hfn)."""
        if self.index == 0:
            return self.name
        return f"{self.a}m{self.index if self.index > 1 else ''}{self.symbol}"

    @property
    def excitation_kev(self):
        """The excitation energy in keV (0 for a ground state), None when the table gives none."""
        text = self.excitation_text.replace(ESTIMATE_MARK, "").strip()
        if self.index == 0:
            return 0.0
        try:
            return float(text)
        except ValueError:
            return None

    @property
    def exists(self):
        """False for an excited state that was reported but, the evaluation finds, does not exist."""
        return NON_EXISTENT not in self.excitation_text

    @property
    def excitation_estimated(self):
        return ESTIMATE_MARK in self.excitation_text

    @property
    def observed(self):
        """Observed by the time of the evaluation: the table gives a year of discovery."""
        return self.discovery_year is not None

    @property
    def stable(self):
        return self.half_life_text.rstrip(ESTIMATE_MARK) == STABLE_TEXT

    @property
    def particle_unstable(self):
        return self.half_life_text.rstrip(ESTIMATE_MARK) == PARTICLE_UNSTABLE_TEXT

    @property
    def half_life_estimated(self):
        """The half-life comes from systematics ('#')."""
        return ESTIMATE_MARK in self.half_life_text

    @property
    def half_life_s(self):
        """The half-life in seconds, or None when the value field holds no number."""
        return half_life_seconds(self.half_life_text, self.half_life_unit)


# The name kept for the states a chart draws.
GroundState = State


def half_life_seconds(value_text, unit_text):
    """Seconds of a half-life value field and its unit; None for stbl, p-unst and an empty field.

    A limit (<, >) or an approximation (~) counts with its number; '#' is dropped.
    """
    text = value_text.replace(ESTIMATE_MARK, "").strip()
    if text in ("", STABLE_TEXT, PARTICLE_UNSTABLE_TEXT):
        return None
    value = float(text.lstrip(BOUND_MARKS).strip())
    unit = unit_text.strip()
    if unit in SECONDS_PER_UNIT:
        return value * SECONDS_PER_UNIT[unit]
    if unit in EV_PER_WIDTH_UNIT:
        return HBAR_EV_S * math.log(2) / (value * EV_PER_WIDTH_UNIT[unit])
    raise ValueError(f"unknown half-life unit {unit!r}")


def parse_decays(text):
    """The entries of a decay field, in the order written.

    Entries are separated by ';'. Where the separator is missing ('B+p ? 2p ?'), each key
    still makes an entry of its own.
    """
    entries = []
    for piece in text.split(";"):
        rest = piece.strip()
        while rest:
            match = _ENTRY.match(rest)
            if match is None or not match.group("key"):
                raise ValueError(f"unreadable decay entry {piece.strip()!r}")
            entry = DecayEntry(match.group("key"), match.group("relation") or "",
                               match.group("value") or "")
            rest = rest[match.end():]
            if entry.value and entry.value != UNKNOWN_INTENSITY:
                uncertainty = _UNCERTAINTY.match(rest)
                if uncertainty:
                    entry.uncertainty = uncertainty.group("text")
                    rest = rest[uncertainty.end():]
                note = _NOTE.match(rest)
                if note:
                    rest = rest[note.end():]
            entries.append(entry)
            rest = rest.strip()
    return entries


def _number(text):
    return float(text.replace(ESTIMATE_MARK, "").strip())


def parse_state(line, line_number=0):
    """One table line as a State (ground or excited), or None for header lines and the
    isobaric analogue states."""
    if not line.strip() or line.startswith("#"):
        return None
    line = line.rstrip("\r\n").ljust(LINE_WIDTH)
    index = line[COL_STATE]
    if index != GROUND_STATE and index not in EXCITED_STATES:
        return None
    try:
        mass_text = line[COL_MASS_EXCESS].strip()
        name = line[COL_NAME].strip()
        letter = line[16].strip() if index != GROUND_STATE else ""
        year = line[COL_DISCOVERY].strip()
        if not mass_text and index != GROUND_STATE:
            mass_excess = None      # a state once reported, since found not to exist
        else:
            mass_excess = _number(mass_text)
        state = State(
            z=int(line[COL_Z]), a=int(line[COL_A]), name=name + letter,
            mass_excess_kev=mass_excess, mass_estimated=ESTIMATE_MARK in mass_text,
            half_life_text=line[COL_HALF_LIFE].strip(), half_life_unit=line[COL_UNIT].strip(),
            half_life_uncertainty=line[COL_HALF_LIFE_UNCERTAINTY].strip(),
            mass_text=mass_text, mass_uncertainty_text=line[COL_MASS_UNCERTAINTY].strip(),
            spin_parity=" ".join(line[COL_SPIN_PARITY].split()),
            discovery_year=int(year) if year else None, index=int(index), letter=letter,
            excitation_text=line[COL_EXCITATION].strip(),
            excitation_uncertainty=line[COL_EXCITATION_UNCERTAINTY].strip())
        half_life_seconds(state.half_life_text, state.half_life_unit)   # a readable number and unit
        for entry in parse_decays(line[DECAY_START:]):
            if entry.key == ABUNDANCE_KEY:
                state.abundance = entry
            else:
                state.decays.append(entry)
        if state.a < 1 or state.z < 0 or state.z > state.a:
            raise ValueError(f"impossible Z = {state.z}, A = {state.a}")
    except ValueError as error:
        raise NubaseError(f"NUBASE line {line_number}: {error}: {line.rstrip()!r}") from None
    return state


def parse_line(line, line_number=0):
    """One table line as a ground State, or None for header lines, isomers and other levels."""
    state = parse_state(line, line_number)
    return state if state is not None and state.index == 0 else None


def read_nubase(path):
    """All ground states of the table at `path`, in file order, each with its excited states
    (those listed after it with the same A and Z) in `isomers`."""
    states = []
    with open(path, encoding="latin-1") as table:
        for number, line in enumerate(table, start=1):
            state = parse_state(line, number)
            if state is None:
                continue
            if state.index == 0:
                states.append(state)
            elif states and (states[-1].z, states[-1].a) == (state.z, state.a):
                states[-1].isomers.append(state)
            else:
                raise NubaseError(f"NUBASE line {number}: an excited state without its ground"
                                  f" state: {line.rstrip()!r}")
    return states
