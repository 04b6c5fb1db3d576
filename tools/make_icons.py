#!/usr/bin/python3
"""Turns a viewer screenshot into nuclide3d's icons.

The screenshot (kiv3dscr.pcx, written by F4) is the 320 x 200 frame in its palette. The icon is
that frame as the window shows it, at 4:3, cut down to the part the chart covers and centred on a
rounded square tile of the frame's background colour. It is written as one PNG per
size into the icon theme's layout (SIZExSIZE/apps/nuclide3d.png) and, at the window icon's size,
as raw RGBA bytes that the build embeds in the executable for the window.

Usage: make_icons.py SCREENSHOT OUTPUT_DIR
Needs Pillow (Debian's python3-pil, seen by /usr/bin/python3).
"""

import argparse
import os
import sys

from PIL import Image, ImageDraw

ICON_NAME = "nuclide3d"
SIZES = (16, 22, 24, 32, 48, 64, 128, 256)
WINDOW_ICON_SIZE = 64  # the size the window shows (platform/window_icon.cpp)
FRAME_SIZE = (320, 200)
# Each frame pixel becomes a 5 x 6 block: 320 x 200 turns into 1600 x 1200, the 4:3 picture.
PIXEL_BLOCK = (5, 6)
EMPTY = 0              # the renderer leaves index 0 where no face is drawn
MARGIN_PARTS = 12      # border around the chart: one part in 12 of its longer side, each side
CORNER_PARTS = 8       # corner radius of the tile: one part in 8 of its side


def frame_rgba(screenshot):
    """The frame in true colour with the empty background transparent, and the background's
    colour; the 6-bit palette is widened to 8 bits."""
    image = Image.open(screenshot)
    if image.mode != "P" or image.size != FRAME_SIZE:
        raise SystemExit(f"{screenshot}: not a {FRAME_SIZE[0]} x {FRAME_SIZE[1]} palette screenshot")
    # The screenshot stores each 6-bit palette component shifted left by two.
    palette = [(value >> 2) * 255 // 63 for value in image.getpalette()[:768]]
    colours = [tuple(palette[3 * i:3 * i + 3]) for i in range(256)]
    rgba = Image.new("RGBA", FRAME_SIZE)
    rgba.putdata([(0, 0, 0, 0) if index == EMPTY else colours[index] + (255,)
                  for index in image.getdata()])
    return rgba, colours[EMPTY]


def square_picture(frame, background):
    """The 4:3 picture of the frame cropped to what is drawn, centred on a rounded square tile of
    the background colour: the window's picture, framed as an icon."""
    width, height = FRAME_SIZE
    block_x, block_y = PIXEL_BLOCK
    picture = frame.resize((width * block_x, height * block_y), Image.NEAREST)
    box = picture.getbbox()  # bounding box of the non-transparent pixels
    if box is None:
        raise SystemExit("the screenshot shows no chart: nothing to make an icon of")
    drawn = picture.crop(box)
    side = max(drawn.size)
    side += 2 * (side // MARGIN_PARTS)
    square = Image.new("RGBA", (side, side), (0, 0, 0, 0))
    ImageDraw.Draw(square).rounded_rectangle(
        (0, 0, side - 1, side - 1), radius=side // CORNER_PARTS, fill=background + (255,))
    square.alpha_composite(drawn, ((side - drawn.width) // 2, (side - drawn.height) // 2))
    return square


def write_icons(square, output):
    written = []
    for size in SIZES:
        icon = square.resize((size, size), Image.LANCZOS)
        directory = os.path.join(output, "hicolor", f"{size}x{size}", "apps")
        os.makedirs(directory, exist_ok=True)
        path = os.path.join(directory, ICON_NAME + ".png")
        icon.save(path, optimize=True)
        written.append(path)
        if size == WINDOW_ICON_SIZE:
            raw = os.path.join(output, f"{ICON_NAME}-{size}x{size}.rgba")
            with open(raw, "wb") as out:
                out.write(icon.tobytes())
            written.append(raw)
    return written


def main(argv=None):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("screenshot", help="the viewer's F4 screenshot (kiv3dscr.pcx)")
    parser.add_argument("output", help="directory that receives hicolor/ and the window icon")
    args = parser.parse_args(argv)
    for path in write_icons(square_picture(*frame_rgba(args.screenshot)), args.output):
        print("wrote", path)
    return 0


if __name__ == "__main__":
    sys.exit(main())
