"""Turns each data source into chart columns: which nuclides, their decay mode and drawn quantity."""

import math
from dataclasses import dataclass

from .assemble import Column
from .decay_estimate import estimate_mode
from .masses import load_periodictable
from .nubase import read_nubase


@dataclass
class Quantity:
    name: str
    description: str
    scale: float         # default world units of height per unit of the quantity
    unit: str


# Quantities of the mass table that can be drawn as heights; a larger value stands higher.
QUANTITIES = {
    "binding": Quantity("binding", "binding energy per nucleon: the valley of stability stands"
                        " highest, Ni-62 and Fe-56 at the top", 35.0, "MeV"),
    "mass-excess": Quantity("mass-excess", "mass excess: the classic valley, stable nuclides at"
                            " the bottom and the exotic ones up the slopes", 1.5, "MeV"),
    "s2n": Quantity("s2n", "two-neutron separation energy: steps down after the magic neutron"
                    " numbers 50, 82, 126 (nuclides without an A-2 isotope in the table are"
                    " left out)", 8.0, "MeV"),
}


def quantity_value(masses, name, z, a):
    if name == "binding":
        return masses.binding_per_nucleon(z, a)
    if name == "mass-excess":
        return masses.mass_excess(z, a)
    if name == "s2n":
        return masses.separation_2n(z, a)
    raise ValueError(f"unknown height quantity {name!r}")


def mass_table_columns(masses, abundance, quantity):
    """Columns of every nuclide that has a mass (and a value of the quantity)."""
    columns = []
    for z, a in masses.keys():
        value = quantity_value(masses, quantity, z, a)
        if value is None:
            continue
        columns.append(Column(z=z, a=a, mode=estimate_mode(masses, z, a, abundance.get((z, a))),
                              tallness=value))
    return columns


def periodictable_columns(quantity):
    masses, abundance = load_periodictable()
    return mass_table_columns(masses, abundance, quantity)


# Heights of the NUBASE source: log10 of the half-life in seconds, with the particle-unstable
# at the floor and the stable above the longest measured half-lives.
LOG_T_MIN = -22.0           # shortest half-life drawn (a few tens of ys)
LOG_T_MAX = 26.0            # longest half-life drawn (about 3e18 years)
LOG_T_PARTICLE_UNSTABLE = -24.0
LOG_T_STABLE = 30.0
HALF_LIFE_SCALE = 6.0       # world units of height per decade of half-life


def half_life_tallness(state):
    """Decades of half-life above the particle-unstable floor (0); a missing half-life
    counts as the shortest drawn one."""
    if state.stable:
        log_t = LOG_T_STABLE
    elif state.particle_unstable:
        log_t = LOG_T_PARTICLE_UNSTABLE
    elif state.half_life_s is None or state.half_life_s <= 0:
        log_t = LOG_T_MIN
    else:
        log_t = min(max(math.log10(state.half_life_s), LOG_T_MIN), LOG_T_MAX)
    return log_t - LOG_T_PARTICLE_UNSTABLE


def nubase_columns(path):
    return [Column(z=s.z, a=s.a, mode=s.mode, tallness=half_life_tallness(s))
            for s in read_nubase(path)]

