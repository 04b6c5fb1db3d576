"""Quantities of the table that a column's height can show: each one's value for a ground state,
and how the value becomes a height (scale, sign, cap, and the depth of a column that has none)."""

import math
from dataclasses import dataclass

from .masses import Masses

KEV_PER_MEV = 1000.0

# A column whose quantity cannot be computed (a neighbour of the formula is not in the table)
# stands this many world units below the lowest height a value can take: outside every value's
# range, so it never reads as a value.
SUNK_DEPTH = 40

# Marks of a column that does not stand at its value: the words of the set index's levels and of
# the data file's =heights line.
CAP_HIGH, CAP_LOW, SUNK, STABLE_MARK, UNBOUND, FLOOR, ZERO = (
    "cap-high", "cap-low", "sunk", "stable", "unbound", "floor", "zero")

# The half-life quantity, in decades of seconds.
LOG_T_MIN = -24.0            # the shortest half-lives (a few ys); p-unst nuclides stand here
LOG_T_MAX = 27.0             # longer half-lives are drawn at this one (about 3e19 years)
LOG_T_STABLE_GAP = 3.0       # stable nuclides stand this many decades above the longest


@dataclass(frozen=True)
class Value:
    number: float
    estimated: bool          # computed from a mass excess (or half-life) from systematics, or
                             # from the mass formula's floor


@dataclass(frozen=True)
class Quantity:
    name: str                # the --height choice and the key in the set index
    symbol: str              # short name in the data file and the panel
    unit: str                # empty for log10 of the half-life
    scale: float             # default world units of height per unit of the quantity
    sign: int                # +1: a larger value stands higher; -1: a smaller one does
    low: float               # the cap: values below `low` are drawn at `low`
    high: float              #   and values above `high` at `high`
    decimals: int            # written to the data file with this many decimals
    title: str               # what it is, in a few words
    description: str         # its definition, for --help and the set index
    reading: str             # why this sign: what the landscape shows
    zero: str                # what height 0 means
    missing: str             # why a column can be sunk: when the quantity cannot be computed

    @property
    def floor(self):
        """The lowest signed value a column can be drawn at (the bottom of the cap)."""
        return self.low if self.sign > 0 else -self.high

    @property
    def top(self):
        return self.high if self.sign > 0 else -self.low


_MISSING_NEIGHBOUR = "a nuclide the formula needs is not in the table"

QUANTITIES = {q.name: q for q in (
    Quantity("valley", "E above valley", "MeV", 0.75, 1, 0.0, 110.0, 3,
             "energy above the valley floor",
             "the mass excess above that of the most bound nuclide of the same mass number,"
             " 0 on the floor. Where the most bound isobar is not in the table (A = 265 to 295)"
             " the floor is estimated from a liquid-drop fit, and the height marked estimated",
             "The valley of stability: the stable nuclides lie on the floor and both slopes rise"
             " away from it; a beta decay runs downhill by its Q value",
             "the valley floor: the most bound nuclide of each mass number", ""),
    Quantity("binding", "B/A", "MeV", 40.0, 1, -3.0, 9.0, 4,
             "binding energy per nucleon",
             "B/A: the energy that would split the atom into Z hydrogen atoms and N neutrons,"
             " per nucleon",
             "The more tightly bound, the higher: the line of stability is the crest, highest at"
             " Fe-56 and Ni-62, and the light nuclides sink into a pit",
             "B/A = 0: the free neutron and hydrogen-1; below it a nuclide is unbound as a whole",
             ""),
    Quantity("half-life", "log10(T/s)", "", 5.0, 1, LOG_T_MIN, LOG_T_MAX, 2,
             "log10 of the half-life in seconds",
             "log10 of the half-life in seconds, the value the evaluation gives (an estimate or a"
             " bound counts with its number); p-unst nuclides stand at the shortest, 10^-24 s,"
             f" and stable ones {LOG_T_STABLE_GAP:g} decades above the longest drawn",
             "The longer a nuclide lives, the higher it stands: the stable nuclides form the"
             " crest, the drip lines the lowlands",
             "a half-life of 1 second",
             "the evaluation gives no half-life value (only a limit, or nothing)"),
    Quantity("mass-excess", "mass excess", "MeV", 1.5, 1, -100.0, 210.0, 3,
             "mass excess",
             "the atomic mass minus A atomic mass units, as energy (AME2020)",
             "The heavier the atom for its A, the higher: the chart tilts up toward the"
             " superheavy nuclides, with the valley of stability cut into the slope",
             "mass excess 0: the atom weighs exactly A atomic mass units, as 12C does", ""),
    Quantity("s2n", "S2n", "MeV", 8.0, 1, -5.0, 40.0, 3,
             "two-neutron separation energy",
             "S2n = M(Z, A-2) + 2 M(n) - M(Z, A): the energy to remove two neutrons",
             "The more tightly bound the last neutron pair, the higher: the landscape steps down"
             " after"
             " the magic neutron numbers 8, 20, 28, 50, 82 and 126, and meets height 0 at the"
             " two-neutron drip line",
             "S2n = 0: the two-neutron drip line", _MISSING_NEIGHBOUR + " (the A-2 isotope)"),
    Quantity("sn", "S(n)", "MeV", 12.0, 1, -5.0, 25.0, 3,
             "one-neutron separation energy",
             "S(n) = M(Z, A-1) + M(n) - M(Z, A): the energy to remove one neutron",
             "The more tightly bound the last neutron, the higher: cliffs after the magic neutron"
             " numbers, a sawtooth of even and odd N, and the neutron drip line where the"
             " landscape falls below height 0",
             "S(n) = 0: the neutron drip line; below it the nuclide is unbound to neutron"
             " emission", _MISSING_NEIGHBOUR + " (the A-1 isotope)"),
    Quantity("sp", "S(p)", "MeV", 12.0, 1, -5.0, 25.0, 3,
             "one-proton separation energy",
             "S(p) = M(Z-1, A-1) + M(1H) - M(Z, A): the energy to remove one proton",
             "The more tightly bound the last proton, the higher: cliffs after the magic proton"
             " numbers, and the proton drip line where the landscape falls below height 0",
             "S(p) = 0: the proton drip line; below it the nuclide is unbound to proton emission",
             _MISSING_NEIGHBOUR + " (the isotone with one proton less)"),
    Quantity("q-alpha", "Q(\u03b1)", "MeV", 12.0, 1, -15.0, 14.0, 3,
             "alpha decay energy",
             "Q(\u03b1) = M(Z, A) - M(Z-2, A-4) - M(4He): the energy an alpha decay releases",
             "Alpha decay stands up as a highland: the more energy it releases (the faster it"
             " is), the higher; the ridge of N = 128 above lead and the superheavy nuclides"
             " stand out, and the nuclides that cannot emit an alpha lie below height 0",
             "Q(\u03b1) = 0: below it alpha decay is impossible",
             _MISSING_NEIGHBOUR + " (the alpha daughter)"),
    Quantity("q-beta-minus", "Q(\u03b2\u2212)", "MeV", 10.0, 1, -20.0, 25.0, 3,
             "beta-minus decay energy",
             "Q(\u03b2\u2212) = M(Z, A) - M(Z+1, A): the energy a beta-minus decay releases",
             "The neutron-rich side rises: the higher a column, the more energy its beta-minus"
             " decay releases; height 0 runs along the valley of stability",
             "Q(\u03b2\u2212) = 0: below it beta-minus decay is impossible",
             _MISSING_NEIGHBOUR + " (the isobar with one proton more)"),
    Quantity("q-ec", "Q(EC)", "MeV", 10.0, 1, -25.0, 20.0, 3,
             "electron capture decay energy",
             "Q(EC) = M(Z, A) - M(Z-1, A): the energy an electron capture releases; positron"
             " emission needs Q(EC) above 1.022 MeV",
             "The proton-rich side rises: the higher a column, the more energy its electron"
             " capture releases; height 0 runs along the valley of stability",
             "Q(EC) = 0: below it electron capture is impossible",
             _MISSING_NEIGHBOUR + " (the isobar with one proton less)"),
    Quantity("shell", "shell effect", "MeV", 15.0, -1, -15.0, 10.0, 3,
             "shell effect: mass excess minus a liquid-drop fit",
             "the measured mass excess minus that of the liquid-drop formula fitted to the"
             " table's measured masses; negative where a nucleus is bound more than the smooth"
             " formula says",
             "Drawn upside down, so that extra binding stands up: the closed shells rise as"
             " ridges along the magic numbers and peaks at doubly magic nuclei such as 208Pb,"
             " seen from any side; nuclides bound less than the formula says sink",
             "shell effect 0: the nucleus is bound exactly as the liquid drop says", ""),
)}

# The order the set lists them in, and the viewer steps through them: the default first, the
# other quantities of the masses, then the half-life.
SET_ORDER = ("valley", "binding", "mass-excess", "shell", "sn", "sp", "s2n", "q-alpha",
             "q-beta-minus", "q-ec", "half-life")
assert sorted(SET_ORDER) == sorted(QUANTITIES)


class MassTable:
    """The values that come from the masses, in MeV, on top of masses.Masses; `excess` maps
    (Z, A) to the mass excess in keV for the colour rules."""

    def __init__(self, states):
        self.masses = Masses(states)
        self.excess = {(s.z, s.a): s.mass_excess_kev for s in states}

    @staticmethod
    def _value(energy):
        return None if energy is None else Value(energy.kev / KEV_PER_MEV, energy.estimated)

    def energy(self, name, z, a):
        """The Value in MeV of a quantity from the masses, or None where one is missing."""
        m = self.masses
        source = {
            "valley": m.above_floor, "binding": m.binding_per_nucleon,
            "mass-excess": m.mass_excess, "s2n": m.separation_2n,
            "sn": m.separation_neutron, "sp": m.separation_proton, "q-alpha": m.q_alpha,
            "q-beta-minus": m.q_beta_minus, "q-ec": m.q_ec, "shell": m.shell_effect,
        }[name]
        return self._value(source(z, a))


def log_half_life(state):
    """log10 of the half-life in seconds, None for a stable nuclide or one with no half-life. A
    p-unst nuclide counts as the shortest drawn."""
    if state.particle_unstable:
        return Value(LOG_T_MIN, state.half_life_estimated)
    seconds = state.half_life_s
    if seconds is None or seconds <= 0:
        return None
    return Value(math.log10(seconds), state.half_life_estimated)


def quantity_value(name, state, masses):
    """The Value of a quantity for one ground state, or None where it has none."""
    if name == "half-life":
        return log_half_life(state)
    if name not in QUANTITIES:
        raise ValueError(f"unknown height quantity {name!r}")
    return masses.energy(name, state.z, state.a)


@dataclass(frozen=True)
class Drawn:
    """How one column shows a quantity: its value, the signed value it stands at (a larger one
    stands higher), and the mark when it does not stand at its value."""
    value: Value             # None where the nuclide has none
    tallness: float
    mark: str = ""           # "", CAP_HIGH, CAP_LOW, SUNK, STABLE_MARK, UNBOUND


def sunk_tallness(quantity, scale):
    """Where a column without a value stands: SUNK_DEPTH world units below the floor."""
    return quantity.floor - SUNK_DEPTH / scale


def stable_tallness():
    return LOG_T_MAX + LOG_T_STABLE_GAP


def draw(quantity, state, masses, scale=None):
    """The Drawn column of a ground state for a quantity, at `scale` (default: its own)."""
    scale = scale or quantity.scale
    value = quantity_value(quantity.name, state, masses)
    if value is None:
        if quantity.name == "half-life" and state.stable:
            return Drawn(None, stable_tallness(), STABLE_MARK)
        return Drawn(None, sunk_tallness(quantity, scale), SUNK)
    number, mark = value.number, ""
    if number > quantity.high:
        number, mark = quantity.high, CAP_HIGH
    elif number < quantity.low:
        number, mark = quantity.low, CAP_LOW
    if quantity.name == "half-life" and state.particle_unstable:
        mark = UNBOUND
    return Drawn(value, quantity.sign * number, mark)


def value_text(quantity, value):
    """A value as the data file writes it: its decimals, '#' when estimated; empty for None."""
    if value is None:
        return ""
    text = f"{value.number:.{quantity.decimals}f}"
    if text.startswith("-") and float(text) == 0:
        text = text[1:]
    return text + ("#" if value.estimated else "")
