"""Quantities of the table that a column's height can show, each computed for one ground state."""

import math
from dataclasses import dataclass

KEV_PER_MEV = 1000.0
NEUTRON = (0, 1)            # (Z, A)
HYDROGEN = (1, 1)


@dataclass(frozen=True)
class Value:
    number: float
    estimated: bool          # computed from a mass excess (or half-life) from systematics


@dataclass(frozen=True)
class Quantity:
    name: str                # the --height choice
    symbol: str              # short name in the data file
    unit: str
    scale: float             # default world units of height per unit of the quantity
    decimals: int            # written to the data file with this many decimals
    description: str


QUANTITIES = {q.name: q for q in (
    Quantity("binding", "B/A", "MeV", 40.0, 4,
             "binding energy per nucleon: the nuclides on the line of stability are bound"
             " most tightly and stand highest, up to Fe-56 and Ni-62; the light ones stand"
             " lowest"),
    Quantity("valley", "E above valley", "MeV", 0.75, 3,
             "energy above the valley floor: the mass excess above that of the most bound"
             " nuclide of the same mass number, 0 on the floor; the valley of stability"),
    Quantity("half-life", "log10(T/s)", "", 5.0, 2,
             "log10 of the half-life in seconds: stable nuclides stand highest, the"
             " shortest-lived lowest"),
    Quantity("mass-excess", "mass excess", "MeV", 1.5, 3,
             "mass excess: the mass minus A atomic mass units, as energy"),
    Quantity("s2n", "S2n", "MeV", 8.0, 3,
             "two-neutron separation energy: steps down after the magic neutron numbers"
             " 50, 82 and 126; nuclides without the A-2 isotope in the table are left out"),
)}

# Heights of the half-life quantity, in decades of seconds.
LOG_T_MIN = -24.0            # the shortest half-lives (a few ys) and unbound nuclides
LOG_T_MAX = 27.0             # longer half-lives are drawn at this one (about 3e19 years)
LOG_T_STABLE_GAP = 3.0       # stable nuclides stand this many decades above the longest
LOG_T_UNKNOWN_GAP = 3.0      # no half-life: this many decades below the shortest


class MassTable:
    """Mass excesses (keV) of the ground states by (Z, A), with their systematics marks."""

    def __init__(self, states):
        self.excess = {(s.z, s.a): s.mass_excess_kev for s in states}
        self.estimated = {(s.z, s.a): s.mass_estimated for s in states}
        self.floor = {}
        for (z, a), excess in self.excess.items():
            if a not in self.floor or excess < self.floor[a][0]:
                self.floor[a] = (excess, (z, a))

    def _value(self, kev, keys):
        return Value(kev / KEV_PER_MEV, any(self.estimated[k] for k in keys))

    def binding_per_nucleon(self, z, a):
        """From Z hydrogen atoms and N neutrons, so the electrons balance; 0 for n and 1H."""
        keys = [(z, a), NEUTRON, HYDROGEN]
        if any(k not in self.excess for k in keys):
            return None
        n = a - z
        kev = z * self.excess[HYDROGEN] + n * self.excess[NEUTRON] - self.excess[(z, a)]
        return self._value(kev / a, [(z, a)])

    def above_valley_floor(self, z, a):
        excess, lowest = self.floor[a]
        return self._value(self.excess[(z, a)] - excess, [(z, a), lowest])

    def mass_excess(self, z, a):
        return self._value(self.excess[(z, a)], [(z, a)])

    def separation_2n(self, z, a):
        keys = [(z, a - 2), NEUTRON, (z, a)]
        if any(k not in self.excess for k in keys):
            return None
        kev = self.excess[(z, a - 2)] + 2 * self.excess[NEUTRON] - self.excess[(z, a)]
        return self._value(kev, keys)


def log_half_life(state):
    """log10 of the half-life in seconds for the height, None for a stable nuclide or one with
    no half-life. A p-unst nuclide counts as the shortest drawn."""
    if state.particle_unstable:
        return Value(LOG_T_MIN, state.half_life_estimated)
    seconds = state.half_life_s
    if seconds is None or seconds <= 0:
        return None
    return Value(math.log10(seconds), state.half_life_estimated)


def half_life_tallness(state):
    """Decades above the floor: stable highest, then the half-lives from the longest to the
    shortest, then the nuclides with no half-life."""
    if state.stable:
        return LOG_T_MAX + LOG_T_STABLE_GAP - LOG_T_MIN + LOG_T_UNKNOWN_GAP
    value = log_half_life(state)
    if value is None:
        return 0.0
    return min(max(value.number, LOG_T_MIN), LOG_T_MAX) - LOG_T_MIN + LOG_T_UNKNOWN_GAP


def quantity_value(name, state, masses):
    """The Value of a quantity for one ground state, or None where it has none."""
    z, a = state.z, state.a
    if name == "binding":
        return masses.binding_per_nucleon(z, a)
    if name == "valley":
        return masses.above_valley_floor(z, a)
    if name == "mass-excess":
        return masses.mass_excess(z, a)
    if name == "s2n":
        return masses.separation_2n(z, a)
    if name == "half-life":
        return log_half_life(state)
    raise ValueError(f"unknown height quantity {name!r}")


def tallness(name, state, masses):
    """The drawn value of the quantity (a larger one stands higher), or None to leave the
    nuclide out."""
    if name == "half-life":
        return half_life_tallness(state)
    value = quantity_value(name, state, masses)
    return None if value is None else value.number
