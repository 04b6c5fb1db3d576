#!/usr/bin/env python3
"""Writes the fuzzers' seed inputs into fuzz/corpus: the default chart and charts at the record
limit for the chart fuzzer, sessions for the session fuzzer, key scripts for the parser's fuzzer.

Usage: fuzz/make_seeds.py DEFAULT_CHART
DEFAULT_CHART is the chart tools/build_chart.py writes (the build's nuc.bin). Run it again when
the default chart changes, then let the fuzzers grow the corpora and minimise them (-merge=1).
"""

import os
import struct
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
CORPUS = os.path.join(HERE, "corpus")
LARGEST_RECORD_COUNT = 5254
LARGEST_RAMP_COUNT = 202
NO_LINK = 0xFFFF

# Scan codes (set 1) of the keys the sessions press; the release is the code with bit 7 set.
ESC, ENTER, SPACE, H, F1, F2, F4 = 0x01, 0x1C, 0x39, 0x23, 0x3B, 0x3C, 0x3E
HOME, UP, RIGHT, DEL, STAR = 0x47, 0x48, 0x4D, 0x53, 0x37


def chart(entries, links, ramps, header=(10, 10, 8, 8, 8, 0, 0, 0, 0, 0), trailing=0):
    neutron, proton, width, depth, shift, dx, dz, dy, pitch, yaw = header
    out = struct.pack("<hh2shhBhhhhhH", neutron, proton, b"\0\0", width, depth, shift, dx, dz, dy,
                      pitch, yaw, len(ramps))
    out += b"".join(struct.pack("<BBBB", *ramp) for ramp in ramps)
    out += b"".join(struct.pack("<hhhB", *entry) for entry in entries)
    out += b"".join(struct.pack("<HH", *pair) for pair in links)
    return out + b"\x5a" * trailing


def ramps(count):
    return [(i % 16, (i * 5) % 64, (i * 11) % 64, (i * 17) % 64) for i in range(count)]


def grid_chart(columns, rows, ramp_count, trailing=0):
    """A grid of columns x rows boxes of 8 units, each linked to its +x and +z neighbours."""
    entries, links = [], []
    for z in range(rows):
        for x in range(columns):
            index = z * columns + x
            entries.append((x * 8, -((x * 7 + z * 13) % 40), z * 8, (x + z) % 16))
            links.append((index + 1 if x + 1 < columns else NO_LINK,
                          index + columns if z + 1 < rows else NO_LINK))
    header = (8, 8, 8, 8, 8, columns * 4, -40, -200, -60, 0)
    return chart(entries, links, ramps(ramp_count), header, trailing)


def row_chart(count, ramp_count):
    """Columns of 6 units side by side along x, as far as a signed 16-bit x reaches."""
    entries = [(i * 6, -(i % 23), 0, i % 16) for i in range(count)]
    links = [(i + 1 if i + 1 < count else NO_LINK, NO_LINK) for i in range(count)]
    return chart(entries, links, ramps(ramp_count), (6, 6, 6, 6, 8, 0, -40, -100, -40, 0))


def iron_chart(neutron_scale=10):
    """Fe-56 (N 30, Z 26) right below the default camera, which looks straight down on it."""
    entries = [(300, 0, 260, 1), (310, 0, 260, 1), (300, 0, 270, 1)]
    links = [(1, 2), (NO_LINK, NO_LINK), (NO_LINK, NO_LINK)]
    header = (neutron_scale, 10, 10, 10, 8, 305, 265, 100, -256, 0)
    return chart(entries, links, [(0, 0, 0, 0), (1, 63, 0, 0)], header)


def presses(*codes):
    """Each key pressed in one poll and released in the next."""
    return bytes(b for code in codes for b in (code, code | 0x80))


# Kinds byte of a session: saved view in bits 0-1 and English help in bits 2-3 (0 a regular file,
# 1 absent, 2 a FIFO, 3 a link to /dev/zero), bits 4-5 what is planted where Space and F4 write (1
# FIFOs, 2 links, 3 a directory as config.kiv), bit 6 error.err as a file, bit 7 as a link.
def session(kinds, chart_bytes, view, help_text, keys):
    return (bytes([kinds]) + struct.pack("<HHH", len(chart_bytes), len(view), len(help_text)) +
            chart_bytes + view + help_text + keys)


def write(folder, name, data):
    os.makedirs(os.path.join(CORPUS, folder), exist_ok=True)
    with open(os.path.join(CORPUS, folder, name), "wb") as f:
        f.write(data)


def main():
    with open(sys.argv[1], "rb") as f:
        default = f.read()
    largest = grid_chart(74, 71, LARGEST_RAMP_COUNT, trailing=10)  # 74 x 71 = 5254 records
    assert (len(largest) - 23 - 4 * LARGEST_RAMP_COUNT) // 11 == LARGEST_RECORD_COUNT
    write("chart", "default.bin", default)
    write("chart", "grid5254.bin", largest)
    write("chart", "row5254.bin", row_chart(LARGEST_RECORD_COUNT, 16))
    write("chart", "row5255.bin", row_chart(LARGEST_RECORD_COUNT + 1, 16))

    view = struct.pack("<BBhhhhhhh", 1, 1, 8, 8, -100, 300, -50, 0, -200)
    help_text = b"Help\r\nSecond line\r\n" + b"x" * 100 + b"\rlast"
    write("session", "default-help-shot.bin",
          session(0x01, default, b"", help_text, presses(F1, ESC, HOME, F4, SPACE)))
    write("session", "iron-shot.bin", session(0x01, iron_chart(), b"", b"", presses(SPACE)))
    write("session", "iron-planted-fifos.bin",
          session(0x19, iron_chart(), b"", b"", presses(F4, SPACE)))
    write("session", "iron-planted-links.bin",
          session(0x25, iron_chart(), b"", help_text, presses(H, ESC, F4, SPACE)))
    write("session", "iron-view-is-a-directory.bin",
          session(0x31, iron_chart(), b"", b"", presses(SPACE)))
    write("session", "zero-scale-dump.bin",
          session(0x41, iron_chart(0), b"", b"", presses(SPACE)))
    write("session", "zero-scale-link.bin",
          session(0x81, iron_chart(0), b"", b"", presses(SPACE)))
    write("session", "grid-walls-labels.bin",
          session(0x00, grid_chart(20, 12, 16), view, help_text,
                  presses(DEL, STAR, RIGHT, UP, F2, ESC, ENTER, F4, SPACE)))
    write("session", "largest-unusual-files.bin",
          session(0x0E, largest, b"", b"", presses(F1, RIGHT, F4, ESC)))

    write("key_script", "all-forms.keys",
          b"# every form of line\nEsc\n+Up\n-Up\n0xE0 0x48\n\nwait 3\nwait 0\nSpace F4 # two\n")
    write("key_script", "names.keys", b"F1\nh\nKpPlus\n+Ctrl\nLeft\n-Ctrl\nDel\r\n")
    write("key_script", "refused.keys", b"Esc\nwait -1\nwait 0x10\nFlyAway\n")


if __name__ == "__main__":
    main()
