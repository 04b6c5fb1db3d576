"""The ways a chart can colour its columns: by decay mode (the default), by half-life in decades,
and by the year of discovery; each with its ramps, base colours and legend."""

import math
from dataclasses import dataclass

from . import decay as D
from . import palette as P
from .heights import LOG_T_MIN


@dataclass(frozen=True)
class Swatch:
    ramp: int
    base: tuple              # VGA DAC units, 0..63
    meaning: str             # the legend's words, without the colour's name
    colour: str              # the colour's name


@dataclass(frozen=True)
class Colouring:
    name: str                # the --colouring choice and the key in the set index
    title: str
    description: str
    swatches: tuple          # Swatch, in legend order
    classify: object         # (state, colour class) -> ramp

    def ramp_table(self):
        """The ramp table in file order: the background first, then the ramps by number."""
        table = [(P.BACKGROUND_RAMP,) + P.BACKGROUND_COLOUR]
        table += [(s.ramp,) + s.base for s in sorted(self.swatches, key=lambda s: s.ramp)]
        return table


# Every colouring draws the stable nuclides black on ramp 15, as the decay colouring does: the
# black line of the valley floor stays where the eye found it when the colouring changes, and
# palette index 255, where the crosshair inverts the empty background, stays white.
STABLE_RAMP = 15
BLACK = (0, 0, 0)
GREY = (40, 40, 40)


# The decay colouring's legend in the notation the panel can show (the help screens keep their
# own words in code page 437).
_DECAY_MEANINGS = {
    D.STABLE: "stable",
    D.PRIMORDIAL: "primordial: in nature since the solar system formed, half-life above"
                  " 10\u2078 years",
    D.BETA_MINUS: "\u03b2\u2212 decay",
    D.BETA_PLUS: "electron capture or \u03b2+ decay (\u03b5)",
    D.ALPHA: "\u03b1 decay (and cluster emission)",
    D.FISSION: "spontaneous fission",
    D.PROTON: "proton emission",
    D.NEUTRON: "neutron emission",
    D.UNKNOWN: "no decay mode in the evaluation",
}
PALE_MEANING = ", half-life not measured or never observed"


def _decay_swatches():
    out = []
    for colour in sorted(P.COLOURS, key=lambda c: c.ramp):
        name = colour.english.split(": ", 1)[0]
        meaning = _DECAY_MEANINGS[colour.cls.kind] + (PALE_MEANING if colour.cls.pale else "")
        out.append(Swatch(colour.ramp, colour.base, meaning, name))
    return tuple(out)


DECAY = Colouring(
    "decay", "decay mode",
    "the evaluated decay: the dominant mode in full colour, pale where the half-life is not"
    " measured or the nuclide never observed; black stable, white primordial",
    _decay_swatches(), lambda state, cls: P.RAMP_OF_CLASS[cls])


# Half-life bands, whole decades of seconds, from the shortest to the longest: the lower bound
# of each band from the second on. Finest where most nuclides are (milliseconds to minutes).
HALF_LIFE_BOUNDS = (-6, -3, -2, -1, 0, 1, 2, 3, 5, 7, 9, 12)
# Hot to cold: the shortest-lived burn red, the longest fade through blue and violet to white
# beside the black stable line. Each base is light enough for black labels on its top and
# stands 12 DAC units or more from every other top (tools/tests/test_colourings.py).
_HALF_LIFE_COLOURS = (
    ((63, 24, 52), "magenta", "below 1 \u00b5s, and unbound (p-unst)"),
    ((63, 22, 22), "red", "1 \u00b5s to 1 ms"),
    ((63, 38, 10), "orange", "1 to 10 ms"),
    ((63, 52, 0), "amber", "10 to 100 ms"),
    ((60, 63, 20), "yellow", "0.1 to 1 s"),
    ((40, 58, 8), "lime", "1 to 10 s"),
    ((14, 52, 18), "green", "10 to 100 s"),
    ((10, 56, 44), "teal", "100 s to 17 min"),
    ((18, 54, 63), "sky blue", "17 min to 28 h"),
    ((24, 40, 63), "blue", "28 h to 4 months"),
    ((42, 34, 63), "violet", "4 months to 32 years"),
    ((54, 44, 63), "lavender", "32 to 32 000 years"),
    ((63, 63, 63), "white", "above 32 000 years (10\u00b9\u00b2 s), not stable"),
)
assert len(_HALF_LIFE_COLOURS) == len(HALF_LIFE_BOUNDS) + 1
NO_HALF_LIFE_RAMP = 14


def half_life_band(state):
    """The band (0 = shortest) of a nuclide's half-life; None for stable and for none given. An
    estimate or a bound counts with its number, as the half-life height does."""
    if state.stable:
        return None
    if state.particle_unstable:
        return 0
    seconds = state.half_life_s
    if seconds is None or seconds <= 0:
        return None
    decades = max(math.log10(seconds), LOG_T_MIN)
    return sum(1 for bound in HALF_LIFE_BOUNDS if decades >= bound)


def _half_life_ramp(state, cls):
    if state.stable:
        return STABLE_RAMP
    band = half_life_band(state)
    return NO_HALF_LIFE_RAMP if band is None else band + 1


HALF_LIFE = Colouring(
    "half-life", "half-life in decades",
    "the half-life the evaluation gives, in bands of whole decades of seconds; an estimate or a"
    " bound counts with its number, as the half-life height does",
    tuple(Swatch(i + 1, base, meaning, colour)
          for i, (base, colour, meaning) in enumerate(_HALF_LIFE_COLOURS))
    + (Swatch(NO_HALF_LIFE_RAMP, GREY, "no half-life value (only a limit, or none)", "grey"),
       Swatch(STABLE_RAMP, BLACK, "stable", "black")),
    _half_life_ramp)


# Eras of discovery of the radioactive nuclides, by the first year of each; the last runs to the
# evaluation (2020). Old to new runs cold to hot, so the latest finds, at the edges of the chart,
# burn brightest.
DISCOVERY_ERAS = (
    (0, "observed by 1929: the natural radioactivity", (42, 34, 63), "violet"),
    (1930, "observed 1930 to 1939", (24, 40, 63), "blue"),
    (1940, "observed 1940 to 1949", (18, 54, 63), "sky blue"),
    (1950, "observed 1950 to 1959", (10, 56, 44), "teal"),
    (1960, "observed 1960 to 1969", (14, 52, 18), "green"),
    (1970, "observed 1970 to 1979", (40, 58, 8), "lime"),
    (1980, "observed 1980 to 1989", (60, 63, 20), "yellow"),
    (1990, "observed 1990 to 1999", (63, 52, 0), "amber"),
    (2000, "observed 2000 to 2009", (63, 38, 10), "orange"),
    (2010, "observed 2010 to 2020", (63, 22, 22), "red"),
)
NEVER_OBSERVED_RAMP = len(DISCOVERY_ERAS) + 1


def discovery_era(state):
    """The era (0 = oldest) of a nuclide's discovery; None when it was never observed."""
    if state.discovery_year is None:
        return None
    return sum(1 for first, *_ in DISCOVERY_ERAS[1:] if state.discovery_year >= first)


def _discovery_ramp(state, cls):
    if state.stable:
        return STABLE_RAMP
    era = discovery_era(state)
    return NEVER_OBSERVED_RAMP if era is None else era + 1


DISCOVERY = Colouring(
    "discovery", "discovery",
    "whether the nuclide has been observed, and when: the radioactive nuclides by the era of"
    " their discovery (the evaluation's year), grey for the never observed, black stable",
    tuple(Swatch(i + 1, base, meaning, colour)
          for i, (_, meaning, base, colour) in enumerate(DISCOVERY_ERAS))
    + (Swatch(NEVER_OBSERVED_RAMP, GREY, "never observed: predicted from systematics", "grey"),
       Swatch(STABLE_RAMP, BLACK, "stable (observed)", "black")),
    _discovery_ramp)


COLOURINGS = {c.name: c for c in (DECAY, HALF_LIFE, DISCOVERY)}
SET_ORDER = ("decay", "half-life", "discovery")
assert sorted(SET_ORDER) == sorted(COLOURINGS)
