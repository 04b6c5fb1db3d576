"""Checks each decay mode a state lists against the masses (the decay must release energy) and the
entry's own sum of intensities, so the chart flags a contradicted mode instead of repeating it."""

import re
from dataclasses import dataclass

from . import masses as M
from . import notation as T

# A mode is contradicted when its energy release plus this many standard deviations stays below
# what it needs: the masses rule it out well beyond their uncertainties.
SIGMAS = 3.0
# The primary modes' stated intensities may sum above 100 % by rounding; beyond this (after each
# is lowered by its own uncertainty) the entry contradicts itself.
SUM_TOLERANCE = 0.5

_CLUSTER = re.compile(r"(?P<a>\d+)(?P<symbol>[A-Z][a-z]?)")


@dataclass(frozen=True)
class Contradiction:
    key: str            # the decay key as the table writes it, or "sum"
    reason: str         # in words, with the figures


def _emissions(key):
    """(the charge a beta decay takes from the nucleus, [(dZ, dA)] of the nuclei given off, the
    energy the decay needs beyond them in keV), or None for keys not checked (fission, unknown
    keys)."""
    beta_minus = {"B-": [], "B-n": [(0, 1)], "B-2n": [(0, 2)], "B-3n": [(0, 3)], "B-4n": [(0, 4)],
                  "B-p": [(1, 1)], "B-d": [(1, 2)], "B-t": [(1, 3)], "B-A": [(2, 4)]}
    beta_plus = {"B+p": [(1, 1)], "B+2p": [(2, 2)], "B+3p": [(3, 3)], "B+A": [(2, 4)]}
    particles = {"p": (1, 1), "2p": (2, 2), "3p": (3, 3), "n": (0, 1), "2n": (0, 2),
                 "3n": (0, 3), "4n": (0, 4), "A": (2, 4)}
    if key in beta_minus:
        return -1, beta_minus[key], 0.0          # the daughter has Z + 1
    if key in ("B+", "EC", "EC+B+"):
        return 1, [], 0.0
    if key == "e+":
        return 1, [], M.POSITRON_THRESHOLD_KEV
    if key in beta_plus:
        return 1, beta_plus[key], 0.0
    if key == "2B-":
        return -2, [], 0.0
    if key in ("2B+", "2EC"):
        return 2, [], 0.0
    if key in particles:
        return 0, [particles[key]], 0.0
    return None


def release(masses, z, a, charge_loss, emitted, parent=None):
    """The energy a decay releases: the parent (the ground state of (Z, A) unless given) less the
    daughter's ground state and the emitted nuclei (atomic masses; a beta decay changes Z by
    -charge_loss)."""
    dz_total = charge_loss + sum(dz for dz, _ in emitted)
    da_total = sum(da for _, da in emitted)
    parent = parent or masses.mass_excess(z, a)
    daughter = masses.mass_excess(z - dz_total, a - da_total)
    if parent is None or daughter is None:
        return None
    q = parent - daughter
    for dz, da in emitted:
        particle = masses.mass_excess(dz, da)
        if particle is None:
            return None
        q = q - particle
    return q


def check_modes(state, masses, symbols):
    """The Contradictions of a state's decay field (a ground state's or an excited state's).
    `symbols` maps element symbols to Z (for clusters)."""
    found = []
    if state.mass_excess_kev is None:
        return found                            # a state found not to exist
    parent = M.Energy(state.mass_excess_kev, M.uncertainty_of(state.mass_uncertainty_text),
                      state.mass_estimated)
    keys = [e.key for e in state.decays]
    stated = [e for e in state.decays if e.intensity is not None]
    for entry in state.decays:
        if entry.intensity == 0 or entry.relation == "<":
            continue                            # stated as not observed, or only bounded
        key = entry.key
        rule = _emissions(key)
        cluster = _CLUSTER.fullmatch(key)
        if rule is None and cluster and cluster.group("symbol") in symbols:
            rule = (0, [(symbols[cluster.group("symbol")], int(cluster.group("a")))], 0.0)
        if rule is None:
            continue
        charge_loss, emitted, needed = rule
        if key == "B+" and "EC" in keys:
            needed = M.POSITRON_THRESHOLD_KEV  # beside EC, B+ is the positron part alone
        q = release(masses, state.z, state.a, charge_loss, emitted, parent)
        if q is None or q.kev + SIGMAS * q.uncertainty >= needed:
            continue
        name = "Q(EC)" if charge_loss == 1 and not emitted else "Q"
        mode = T.key_text(key, positron_part=needed > 0)
        if needed > 0:
            why = (f"{mode} needs {name} above {needed:.0f} keV (two electron masses);"
                   f" {name} = {T.energy(q)}")
        else:
            why = f"{mode} releases no energy: Q = {T.energy(q)}"
        found.append(Contradiction(key, why))
    # Delayed branches are parts of their beta decay; beside B+ and e+, EC and e+ are the two
    # parts of B+ (beside EC alone, B+ is the positron part and the two add up).
    parts = {"e+"} | ({"EC"} if "B+" in keys and "e+" in keys else set())
    primary = [e for e in stated if e.key not in parts and (
        not e.key.startswith(("B-", "B+", "EC")) or e.key in ("B-", "B+", "EC", "EC+B+"))]
    low = sum(max(0.0, e.intensity - _uncertainty_value(e)) for e in primary
              if e.relation == "=")
    if low > 100.0 + SUM_TOLERANCE:
        found.append(Contradiction("sum", f"the stated intensities add up to {low:.4g} %,"
                                          " more than 100 %"))
    return found


def _uncertainty_value(entry):
    """An intensity's uncertainty in % (written in units of its last digits)."""
    u = entry.uncertainty
    if not u or not u.isdigit():
        return 0.0
    value = entry.value.replace("#", "")
    mantissa, _, exponent = value.lower().partition("e")
    decimals = len(mantissa.partition(".")[2])
    return int(u) * 10.0 ** (-decimals + (int(exponent) if exponent else 0))
