"""Which columns' top faces a frame of the viewer shows: charts whose ramps spell column numbers,
and the reading of the frames the viewer draws of them."""

from . import palette as P
from .chart_file import Chart

SCREEN_PIXELS = 320 * 200
OTHER_RAMP = 1               # every column that is not numbered
DIGIT_RAMPS = P.RAMP_MAX - OTHER_RAMP   # ramps 2 to 15 spell the digits 0 to 13
TOP_SHADES = (P.TOP_SHADE, P.LABEL_SHADE)   # a top face's own colour and its label's


def digit_count(count):
    """How many variants number `count` columns: base-14 digits of the largest number."""
    digits = 1
    while DIGIT_RAMPS ** digits < count:
        digits += 1
    return digits


def numbered_variants(chart, columns):
    """Charts that differ from `chart` in the ramps alone: in the k-th, the column columns[i]
    takes ramp 2 + the k-th base-14 digit of i, and every other column ramp 1.

    The geometry and the links stay, so the viewer draws the same faces at the same pixels in
    every variant, and a pixel's ramps across the variants spell the number of the column whose
    face it shows. Walls take the ramp of the higher of their two columns; only the top shades
    (the face and its label) count as a column's top face.
    """
    variants = []
    for k in range(digit_count(len(columns))):
        entries = [entry[:3] + (OTHER_RAMP,) for entry in chart.entries]
        for i, column in enumerate(columns):
            digit = (i // DIGIT_RAMPS ** k) % DIGIT_RAMPS
            entries[column] = entries[column][:3] + (OTHER_RAMP + 1 + digit,)
        variants.append(Chart(chart.header, chart.ramps, entries, chart.links))
    return variants


def top_number(frames, pixel):
    """The number i of the numbered column whose top face the frames of the variants show at
    `pixel` (row * 320 + column), or None for a wall, another column or the background."""
    number = 0
    for k, frame in enumerate(frames):
        ramp, shade = frame[pixel] >> 4, frame[pixel] & 15
        if ramp <= OTHER_RAMP or shade not in TOP_SHADES:
            return None
        number += (ramp - OTHER_RAMP - 1) * DIGIT_RAMPS ** k
    return number


def tops_shown(frames, count):
    """The numbers (0 to count - 1) of the numbered columns whose top face has at least one pixel
    in the frames of the variants. The frames must be without the crosshair, which inverts
    pixels."""
    shown = set()
    for pixel in range(SCREEN_PIXELS):
        number = top_number(frames, pixel)
        if number is not None and number < count:
            shown.add(number)
    return shown
