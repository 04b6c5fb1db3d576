"""Decay modes, the colour ramp each one is drawn in, and the ramp table of the chart file."""

# Decay modes, named after the colour conventions of printed charts of nuclides.
STABLE = "stable"
BETA_MINUS = "beta-"
BETA_PLUS_EC = "beta+/EC"
ALPHA = "alpha"
PROTON = "p"
FISSION = "SF"
NEUTRON = "n"
UNKNOWN = "unknown"

ALL_MODES = (STABLE, BETA_MINUS, BETA_PLUS_EC, ALPHA, PROTON, FISSION, NEUTRON, UNKNOWN)

# Ramp numbers in the chart file. Stable nuclides use ramp 15 with a black base: that
# block runs from near black to white, so their labels are white and palette index 255
# (where the crosshair turns the empty background pixel 0 into 255) is white too.
RAMP_OF_MODE = {
    BETA_MINUS: 1,
    BETA_PLUS_EC: 2,
    ALPHA: 3,
    PROTON: 4,
    FISSION: 5,
    NEUTRON: 6,
    UNKNOWN: 7,
    STABLE: 15,
}

BACKGROUND_RAMP = 0
# Calm dark slate: darker than every coloured top, lighter than the near-black stable tops.
BACKGROUND_COLOUR = (7, 10, 17)

# Base colours in VGA DAC units (0..63). A non-black base fades toward black over the 16
# shades: top faces take 15/16 of the base, +x walls 13/16, +z walls 11/16 and labels black.
# The bases are bright so that the +z wall is still clearly coloured and black labels read
# well on the tops.
BASE_COLOUR_OF_MODE = {
    BETA_MINUS: (22, 42, 63),    # blue
    BETA_PLUS_EC: (63, 24, 24),  # red
    ALPHA: (63, 58, 12),         # yellow
    PROTON: (63, 40, 4),         # orange
    FISSION: (24, 58, 24),       # green
    NEUTRON: (50, 30, 63),       # violet
    UNKNOWN: (44, 44, 44),       # grey
    STABLE: (0, 0, 0),           # black base: near black to white
}

DAC_MAX = 63
RAMP_MAX = 15


def ramp_table():
    """The ramp table in file order: the background entry first, then one entry per mode."""
    table = [(BACKGROUND_RAMP,) + BACKGROUND_COLOUR]
    for mode in ALL_MODES:
        table.append((RAMP_OF_MODE[mode],) + BASE_COLOUR_OF_MODE[mode])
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
