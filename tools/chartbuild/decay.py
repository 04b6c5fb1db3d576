"""Colour class of each ground state from its evaluated decay: stable, primordial, the dominant mode."""

import re
from dataclasses import dataclass

from .nubase import SECONDS_PER_YEAR

# Decay modes a column can be coloured by.
BETA_MINUS = "beta-"
BETA_PLUS = "beta+/EC"
ALPHA = "alpha"
FISSION = "SF"
PROTON = "p"
NEUTRON = "n"
MODES = (BETA_MINUS, BETA_PLUS, ALPHA, FISSION, PROTON, NEUTRON)

# The other colour classes.
STABLE = "stable"
PRIMORDIAL = "primordial"
UNKNOWN = "unknown"

# Keys of the decay field and the mode they count for, tried in this order: the first prefix
# that starts the key decides. Delayed emission after a beta decay (B-n, B-2n, B-A, B-SF, B+p,
# B+2p, B+A, ...) is a branch of that beta decay; double beta decay (2B-, 2B+) and double
# electron capture (2EC) are beta decays; EC, e+ and EC+B+ are the two parts of B+ and their sum.
# Two or three protons (2p, 3p) count as proton emission, two to four neutrons as neutron
# emission.
KEY_PREFIXES = (
    ("2B-", BETA_MINUS), ("B-", BETA_MINUS),
    ("2B+", BETA_PLUS), ("B+", BETA_PLUS), ("2EC", BETA_PLUS), ("EC", BETA_PLUS),
    ("e+", BETA_PLUS),
    ("SF", FISSION),
    ("A", ALPHA),
    ("2p", PROTON), ("3p", PROTON), ("p", PROTON),
    ("2n", NEUTRON), ("3n", NEUTRON), ("4n", NEUTRON), ("n", NEUTRON),
)
# Cluster emission (14C, 24Ne, 28Mg+30Mg, ...) counts as alpha decay: the emission of a nucleus.
CLUSTER_KEY = re.compile(r"\d+[A-Z][a-z]?(\+\d+[A-Z][a-z]?)*")

# The beta-decay keys that state the whole decay; other keys starting like them are branches.
PRIMARY_BETA_KEYS = ("B-", "B+", "EC", "EC+B+")
FULL_INTENSITY = 100.0

# Primordial: found in nature and long-lived enough to have survived since the solar system
# formed, 4.57 Gy ago. Below 1e8 years a nuclide would keep less than 2^-45 of its amount, so a
# natural abundance means it is made anew in a decay chain (230Th, 231Pa, 234U), not primordial.
PRIMORDIAL_YEARS = 1e8

# The shortest half-life of a nuclide the table measures to decay mostly (at least half) by a
# single beta decay, in seconds: 35Na, 1.5 ms. No beta decay is faster.
FASTEST_BETA_S = 1.5e-3

RULES = """\
How a ground state gets its colour, the first rule that applies deciding:
  1. half-life "stbl": stable.
  2. a natural abundance (IS=) and a half-life above 1e8 years: primordial, found in nature and
     old enough to have survived since the solar system formed, whatever its decay. (230Th,
     231Pa and 234U are in nature only as daughters in the uranium chains: their mode decides.)
  3. half-life "p-unst" (unbound): the particle mode the decay field lists first (p, 2p: proton
     emission; n, 2n: neutron emission); with none listed, the particle with the smaller
     separation energy computed from the table's own mass excesses.
  4. no decay mode listed: unknown, no decay data (grey).
  5. otherwise the dominant decay mode.
Pale: a mode's colour is pale when the half-life is not measured: estimated from systematics
("#"), only a limit ("<", ">", or a limit in its uncertainty column), "p-unst", or none; or when
the nuclide was never observed (no year of discovery). Every never-observed nuclide is pale or
grey.
Reading the decay field: each entry is a key with an intensity in %. "=V" and "~V" state V;
"<V" and ">V" state the bound V itself; "?" and "=?" and a bare key state no intensity.
Entries fold into six modes: B- 2B- and the delayed B-n B-2n B-3n B-4n B-p B-d B-t B-A B-SF
are beta-minus; B+ EC e+ EC+B+ 2B+ 2EC and the delayed B+p B+2p B+3p B+A B+pA B+SF are
electron capture and beta-plus; A and cluster emission (14C, 24Ne, ...) are alpha; SF is
fission; p 2p 3p are proton emission; n 2n 3n 4n are neutron emission. A mode's intensity is
the largest one its entries state. A delayed branch (B-n, B+p, ...) is a part of its beta
decay: the beta decay has at least the branch's intensity, but the branch does not state the
beta decay's own. Modes with no stated intensity share equally what the stated ones leave of
100 %. The dominant mode is the one with the largest intensity. A tie between a beta decay and
another mode goes to the other mode when the half-life is below 1.5 ms, the shortest half-life
of any nuclide the table measures to decay mostly by beta decay (35Na): no beta decay is that
fast (249No, 57 us, "B+ ?;A ?", is alpha). Any other tie goes to the mode listed first."""


class DecayError(ValueError):
    """A decay key that belongs to no mode."""


def mode_of_key(key):
    for prefix, mode in KEY_PREFIXES:
        if key.startswith(prefix):
            return mode
    if CLUSTER_KEY.fullmatch(key):
        return ALPHA
    raise DecayError(f"decay key {key!r} belongs to no mode")


def is_delayed(key):
    """A particle emitted after a beta decay (B-n, B+p, ECp, ...): a branch of that decay."""
    return key.startswith(("B-", "B+", "EC")) and key not in PRIMARY_BETA_KEYS


def mode_intensities(decays):
    """{mode: intensity in %} of the decay entries, in the order the modes are first listed."""
    stated, at_least, listed = {}, {}, []
    for entry in decays:
        mode = mode_of_key(entry.key)
        if mode not in listed:
            listed.append(mode)
        if entry.intensity is None:
            continue
        bucket = at_least if is_delayed(entry.key) else stated
        bucket[mode] = max(bucket.get(mode, 0.0), entry.intensity)
    unstated = [m for m in listed if m not in stated]
    share = max(0.0, FULL_INTENSITY - sum(stated.values())) / len(unstated) if unstated else 0.0
    return {m: max(stated.get(m, share), at_least.get(m, 0.0)) for m in listed}


def dominant_mode(decays, half_life_s=None):
    """The mode with the largest intensity; None without entries. A tie goes to the mode listed
    first, except that a beta decay gives way to another mode when `half_life_s` is shorter than
    any beta decay (FASTEST_BETA_S)."""
    intensities = mode_intensities(decays)
    if not intensities:
        return None
    top = max(intensities.values())
    tied = [mode for mode, value in intensities.items() if value == top]
    if len(tied) > 1 and half_life_s is not None and half_life_s < FASTEST_BETA_S:
        tied = [mode for mode in tied if mode not in (BETA_MINUS, BETA_PLUS)] or tied
    return tied[0]


def ties(states):
    """(state, within the beta speed limit, changed by it) of each state whose dominant mode is
    a tie."""
    found = []
    for state in states:
        if state.stable or not state.decays:
            continue
        intensities = mode_intensities(state.decays)
        top = max(intensities.values())
        tied = [mode for mode, value in intensities.items() if value == top]
        if len(tied) < 2:
            continue
        fast = (state.half_life_s is not None and state.half_life_s < FASTEST_BETA_S
                and any(mode in (BETA_MINUS, BETA_PLUS) for mode in tied))
        found.append((state, fast, dominant_mode(state.decays, state.half_life_s) != tied[0]))
    return found


PALE_SUFFIX = " (not measured)"


@dataclass(frozen=True)
class ColourClass:
    kind: str                   # a mode, or STABLE, PRIMORDIAL, UNKNOWN
    pale: bool = False          # the half-life is not measured, or the nuclide never observed

    @property
    def name(self):
        return f"{self.kind}{PALE_SUFFIX}" if self.pale else self.kind


def half_life_measured(state):
    """The table gives the half-life as a measured value: a number (maybe '~'), not a value from
    systematics, not a limit alone, not p-unst, not missing."""
    text = state.half_life_text
    return (bool(text) and not state.half_life_estimated and not state.particle_unstable
            and not state.stable and text[0] not in "<>")


def unbound_particle(state, mass_excess):
    """PROTON or NEUTRON for a particle-unstable state with no particle mode listed: the one
    with the smaller separation energy; `mass_excess` maps (Z, A) to keV."""
    own = mass_excess.get((state.z, state.a))
    separation = {}
    for mode, daughter, particle in ((NEUTRON, (state.z, state.a - 1), (0, 1)),
                                     (PROTON, (state.z - 1, state.a - 1), (1, 1))):
        if own is not None and daughter in mass_excess and particle in mass_excess:
            separation[mode] = mass_excess[daughter] + mass_excess[particle] - own
    if not separation:
        return None
    return min(separation, key=separation.get)


def primordial(state):
    """Found in nature (an abundance) with a half-life above PRIMORDIAL_YEARS."""
    seconds = state.half_life_s
    return (state.abundance is not None and not state.stable and seconds is not None
            and seconds > PRIMORDIAL_YEARS * SECONDS_PER_YEAR)


def colour_class(state, mass_excess):
    """The ColourClass of a ground State; `mass_excess` maps (Z, A) to keV for the whole table."""
    if state.stable:
        return ColourClass(STABLE)
    if primordial(state):
        return ColourClass(PRIMORDIAL)
    pale = not half_life_measured(state) or not state.observed
    if state.particle_unstable:
        listed = [mode_of_key(e.key) for e in state.decays]
        particles = [m for m in listed if m in (PROTON, NEUTRON)]
        mode = particles[0] if particles else unbound_particle(state, mass_excess)
        return ColourClass(mode, pale) if mode else ColourClass(UNKNOWN)
    mode = dominant_mode(state.decays, state.half_life_s)
    if mode is None:
        return ColourClass(UNKNOWN)
    return ColourClass(mode, pale)
