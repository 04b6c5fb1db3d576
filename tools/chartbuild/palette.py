"""The chart's colour classes, the ramp each one is drawn in, and the ramp table of the chart file."""

from dataclasses import dataclass

from . import decay as D


@dataclass(frozen=True)
class Colour:
    cls: D.ColourClass
    ramp: int
    base: tuple         # VGA DAC units, 0..63
    english: str        # the legend's words
    french: str


# One base colour per ramp. The viewer fades a coloured base toward black over its 16 shades:
# tops show 15/16 of the base, +x walls 13/16, +z walls 11/16, and the labels are black, so every
# coloured base is light enough for black letters on its top. The stable ramp has a black base,
# which the viewer fades toward white instead: near-black tops with white labels. It is ramp 15
# so that palette index 255, where the crosshair inverts the empty background pixel 0, is white.
# The measured modes use full colours; their pale twins (the same hue mixed about half with
# white) mark nuclides whose half-life is not measured (estimated, a limit, or none), which takes
# in every nuclide never observed. Primordial radionuclides are white columns standing out of the
# black line of the stable ones: a record has one colour ramp, all 15 carry a class, so a
# primordial nuclide's mode could only show by giving up another class; its decay is in the
# readout and the data file.
COLOURS = (
    Colour(D.ColourClass(D.STABLE), 15, (0, 0, 0), "black: stable", "noir : stable"),
    Colour(D.ColourClass(D.PRIMORDIAL), 14, (63, 63, 63),
           "white: primordial radionuclide (in nature since the solar system formed, decays)",
           "blanc : radionucléide primordial (dans la nature depuis la formation du système solaire)"),
    Colour(D.ColourClass(D.BETA_MINUS), 1, (16, 38, 63), "blue: beta-minus decay",
           "bleu : désintégration bêta moins"),
    Colour(D.ColourClass(D.BETA_PLUS), 2, (63, 22, 22), "red: electron capture or beta-plus decay",
           "rouge : capture électronique ou bêta plus"),
    Colour(D.ColourClass(D.ALPHA), 3, (63, 57, 8), "yellow: alpha decay",
           "jaune : désintégration alpha"),
    Colour(D.ColourClass(D.FISSION), 4, (14, 54, 18), "green: spontaneous fission",
           "vert : fission spontanée"),
    Colour(D.ColourClass(D.PROTON), 5, (63, 36, 0), "orange: proton emission",
           "orange : émission de protons"),
    Colour(D.ColourClass(D.NEUTRON), 6, (46, 26, 63), "violet: neutron emission",
           "violet : émission de neutrons"),
    Colour(D.ColourClass(D.BETA_MINUS, True), 7, (38, 54, 63), "pale blue: beta-minus, half-life not measured",
           "bleu pâle : bêta moins, période non mesurée"),
    Colour(D.ColourClass(D.BETA_PLUS, True), 8, (63, 46, 46), "pale red: electron capture/beta-plus, half-life not measured",
           "rouge pâle : capture électronique/bêta plus, période non mesurée"),
    Colour(D.ColourClass(D.ALPHA, True), 9, (63, 62, 42), "pale yellow: alpha, half-life not measured",
           "jaune pâle : alpha, période non mesurée"),
    Colour(D.ColourClass(D.FISSION, True), 10, (42, 60, 44), "pale green: fission, half-life not measured",
           "vert pâle : fission, période non mesurée"),
    Colour(D.ColourClass(D.PROTON, True), 11, (63, 49, 28), "pale orange: protons, half-life not measured",
           "orange pâle : protons, période non mesurée"),
    Colour(D.ColourClass(D.NEUTRON, True), 12, (57, 42, 63),
           "pale violet: neutrons, half-life not measured", "violet pâle : neutrons, période non mesurée"),
    Colour(D.ColourClass(D.UNKNOWN), 13, (40, 40, 40), "grey: no decay mode given",
           "gris : aucun mode de désintégration connu"),
)

COLOUR_OF_CLASS = {c.cls: c for c in COLOURS}
RAMP_OF_CLASS = {c.cls: c.ramp for c in COLOURS}
CLASS_OF_RAMP = {c.ramp: c.cls for c in COLOURS}

BACKGROUND_RAMP = 0
# Calm dark slate: darker than every coloured top, lighter than the near-black stable tops.
BACKGROUND_COLOUR = (7, 10, 17)

TOP_SHADE, WALL_X_SHADE, WALL_Z_SHADE, LABEL_SHADE = 0, 2, 4, 15
DAC_MAX = 63
RAMP_MAX = 15


def ramp_table():
    """The ramp table in file order: the background entry first, then one entry per class."""
    table = [(BACKGROUND_RAMP,) + BACKGROUND_COLOUR]
    for colour in sorted(COLOURS, key=lambda c: c.ramp):
        table.append((colour.ramp,) + colour.base)
    return table


def shade(base, k):
    """Colour of shade k (0..15) of a ramp with the given base, as the viewer programs it."""
    target = (DAC_MAX,) * 3 if all((c & DAC_MAX) == 0 for c in base) else (0, 0, 0)
    return tuple((256 * c + 16 * (k + 1) * (t - c)) // 256 for c, t in zip(base, target))


def palette_colour(index, table=None):
    """Colour of a palette index (ramp * 16 + shade) for a ramp table; index 0 is the background."""
    table = ramp_table() if table is None else table
    if index == 0:
        for entry in table:
            if entry[0] == BACKGROUND_RAMP:
                return tuple(entry[1:])
        return (0, 0, 0)
    colour = None
    for ramp, r, g, b in table:
        if ramp != BACKGROUND_RAMP and (ramp * 16) % 256 == index & 0xF0:
            colour = shade((r, g, b), index & 0x0F)
    return colour if colour is not None else (0, 0, 0)
