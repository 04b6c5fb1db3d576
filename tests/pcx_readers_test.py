#!/usr/bin/python3
"""The screenshot opened by image software nobody here wrote: ImageMagick and Pillow.

Runs the real viewer headless on a small chart with the keys F4 then Esc, then decodes
kiv3dscr.pcx with both readers and compares every pixel with the program's own last frame (dumped
at exit, crosshair included) after taking the crosshair out again: each pixel must show the
palette entry of its index, the six-bit DAC values times four.

Usage: pcx_readers_test.py PATH_TO_NUCLIDE3D
       pcx_readers_test.py --check PCX INDEXES PALETTE   (a file a test wrote, against the
       64000 palette indexes and the 768 six-bit DAC values it expects)
Run it with Debian's /usr/bin/python3, the interpreter that sees Debian's python3-pil.
"""

import os
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tools"))
from chartbuild.chart_file import Chart, ChartHeader, write_chart  # noqa: E402

WIDTH, HEIGHT = 320, 200
BACKGROUND = (10, 20, 30)  # the chart's ramp-0 entry: palette index 0, the empty pixel
CONVERT = "/usr/bin/convert"  # Debian's ImageMagick, whatever else is first on the PATH


def write_test_chart(path):
    """A four-column chart in front of the camera, through the chart builder's writer."""
    ramps = [(0,) + BACKGROUND] + [(r, r * 4 + 3, 63 - r * 3, (r * 11) % 64) for r in range(1, 16)]
    columns = [  # x, height, z, ramp, linkX, linkZ
        (0, -8, 0, 1, 1, 2), (8, -16, 0, 5, 0xFFFF, 3),
        (0, -4, 8, 9, 3, 0xFFFF), (8, -12, 8, 13, 0xFFFF, 0xFFFF)]
    header = ChartHeader(neutron_scale=1, proton_scale=1, cell_width=8, cell_depth=8,
                         projection_shift=8, default_x=12, default_z=-40, default_y=30,
                         default_pitch=-60, default_yaw=0)
    write_chart(Chart(header, ramps, [c[:4] for c in columns], [c[4:] for c in columns]), path)


def toggle_crosshair(pixels):
    """Inverts the crosshair: column 160 rows 90..109, row 100 columns 150..169 (centre twice)."""
    for row in range(90, 110):
        pixels[row * WIDTH + 160] ^= 0xFF
    for column in range(150, 170):
        pixels[100 * WIDTH + column] ^= 0xFF


def expected_rgb(indexes, palette):
    return bytes(palette[i * 3 + c] * 4 for i in indexes for c in range(3))


def first_difference(got, want):
    for i, (a, b) in enumerate(zip(got, want)):
        if a != b:
            pixel = i // 3
            return "pixel (%d, %d): got %d, want %d" % (pixel % WIDTH, pixel // WIDTH, a, b)
    return "lengths %d and %d" % (len(got), len(want))


def decoding_failures(pcx, indexes, palette):
    """What ImageMagick and Pillow see in the file that differs from the expected pixels."""
    failures = []
    want = expected_rgb(indexes, palette)

    # ImageMagick
    magick = subprocess.run([CONVERT, pcx, "-depth", "8", "rgb:-"], capture_output=True)
    if magick.returncode != 0:
        failures.append("ImageMagick cannot read the file: %r" % magick.stderr)
    elif magick.stdout != want:
        failures.append("ImageMagick: " + first_difference(magick.stdout, want))
    size = subprocess.run([CONVERT, pcx, "-format", "%w %h", "info:"], capture_output=True)
    if size.stdout.strip() != b"320 200":
        failures.append("ImageMagick size: %r" % size.stdout)

    # Pillow
    from PIL import Image
    with Image.open(pcx) as image:
        if image.format != "PCX" or image.size != (WIDTH, HEIGHT) or image.mode != "P":
            failures.append("Pillow sees %s %s %s" % (image.format, image.size, image.mode))
        elif image.tobytes() != indexes:
            failures.append("Pillow indexes: " + first_difference(image.tobytes(), indexes))
        got = image.convert("RGB").tobytes()
        if got != want:
            failures.append("Pillow: " + first_difference(got, want))
    return failures


def check_file(arguments):
    """--check PCX INDEXES PALETTE: a screenshot written by a test, against its screen and DAC."""
    pcx, indexes_file, palette_file = arguments
    with open(indexes_file, "rb") as f:
        indexes = f.read()
    with open(palette_file, "rb") as f:
        palette = f.read()
    return decoding_failures(pcx, indexes, palette)


def run_program(executable, work, keys):
    """Runs the viewer in WORK with a key script; returns its exit code, last frame and palette."""
    script = os.path.join(work, "keys.txt")
    with open(script, "w") as f:
        f.write(keys)
    dump = os.path.join(work, "dump")
    os.makedirs(dump, exist_ok=True)
    environment = dict(os.environ, NUCLIDE3D_VIDEO="headless", NUCLIDE3D_KEYS=script,
                       NUCLIDE3D_DUMP=dump)
    run = subprocess.run([executable], cwd=work, env=environment, capture_output=True)
    with open(os.path.join(dump, "screen.bin"), "rb") as f:
        frame = f.read()
    with open(os.path.join(dump, "palette.bin"), "rb") as f:
        palette = f.read()
    return run.returncode, frame, palette


def run_viewer(executable):
    """F4 then Esc on a small chart; the file against the frame the program had."""
    failures = []
    with tempfile.TemporaryDirectory() as work:
        write_test_chart(os.path.join(work, "nuc.bin"))
        # The frame as the program shows it, crosshair included, without any F4.
        code, shown, palette = run_program(executable, work, "Esc\n")
        if code != 0 or len(shown) != WIDTH * HEIGHT or len(palette) != 768:
            return ["nuclide3d ended with %d, frame of %d bytes" % (code, len(shown))]
        code, after, _ = run_program(executable, work, "F4\nEsc\n")
        if code != 0:
            return ["nuclide3d ended with %d after F4" % code]
        if after != shown:
            failures.append("F4 changed the frame on the screen")
        frame = bytearray(shown)
        toggle_crosshair(frame)
        indexes = bytes(frame)
        if tuple(palette[0:3]) != BACKGROUND or 0 not in indexes:
            failures.append("the chart's background is not in the frame")
        failures += decoding_failures(os.path.join(work, "kiv3dscr.pcx"), indexes, palette)
    return failures


def main():
    if len(sys.argv) == 5 and sys.argv[1] == "--check":
        failures = check_file(sys.argv[2:])
    elif len(sys.argv) == 2:
        failures = run_viewer(os.path.abspath(sys.argv[1]))
    else:
        sys.exit("usage: pcx_readers_test.py NUCLIDE3D | --check PCX INDEXES PALETTE")
    for failure in failures:
        print("FAIL:", failure)
    if failures:
        sys.exit(1)
    print("ImageMagick and Pillow read the screenshot as expected")


if __name__ == "__main__":
    main()
