#!/usr/bin/python3
"""The viewer in a real X window on a private Xvfb server.

Checks the window's 4:3 picture, its icon and class, keys arriving as scan-code set-1 bytes, the
command keys typed into the window acting on the view (judged by the viewer's F4 screenshots and
the files Space writes), the idle CPU load, the 70 Hz frame pace, the text screen, the two
orderly ends (Esc, and the window manager's close request, which Xvfb lacks, so the test sends
WM_DELETE_WINDOW itself), and on the default chart the title naming the nuclide under the
crosshair and the search line typed into the window.

Run by CTest with Debian's /usr/bin/python3 (it needs Debian's python3-xlib); exit code 77 means
Xvfb is not installed and the test is skipped. Screenshots go to --artifacts as PNG files.
"""
import argparse
import os
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import time
import unittest
import zlib

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'tools'))
from chartbuild import chart_file  # noqa: E402

SKIPPED = 77
WINDOW_TITLE = 'nuclide3d'
CREDITS = '3D engine programmed by Orvandel.'
SCREEN_SIZE = (1280, 1024)

# The test chart's colours: ramp 0 is the background, ramp 15 from black makes palette entry 255
# white, so the crosshair (255 - 0 on the background) is white on dark blue.
BACKGROUND_SIX_BIT = (0, 0, 20)
BACKGROUND = tuple(v * 255 // 63 for v in BACKGROUND_SIX_BIT)
WHITE = (255, 255, 255)
BLACK = (0, 0, 0)
TEXT_GREEN = (0, 170, 0)
TEXT_GREY = (170, 170, 170)

ARGS = None
XDISPLAY = None  # the Xlib connection
DISPLAY_NAME = None


# ---- Files the viewer reads ---------------------------------------------------------------------

def write_chart(path):
    """A small valid chart: a 4 x 4 block of columns placed behind the camera, so that the frame
    is the background with the crosshair whatever the renderer draws."""
    ramps = [(0,) + BACKGROUND_SIX_BIT, (15, 0, 0, 0), (1, 63, 0, 0), (2, 0, 50, 0)]
    size = 4
    entries, links = [], []
    for gz in range(size):
        for gx in range(size):
            entries.append((gx * 16, -(gx + gz) * 4, gz * 16 - 2000, 1 + (gx + gz) % 2))
            links.append((gz * size + gx + 1 if gx + 1 < size else 0xFFFF,
                          (gz + 1) * size + gx if gz + 1 < size else 0xFFFF))
    write_chart_file(path, (1, 1, 16, 16, 8, 0, 0, 0, 0, 0), ramps, entries, links)


def write_chart_file(path, header_fields, ramps, entries, links):
    """A chart file through the chart builder's writer: the header (scales, cell sizes,
    projection shift, default view), the ramp table, the records and their links."""
    chart_file.write_chart(chart_file.Chart(chart_file.ChartHeader(*header_fields), ramps, entries, links),
                           path)


def write_help(path):
    with open(path, 'wb') as out:
        out.write(b'nuclide3d help\r\n' + b'\xdb' * 40 + b'\r\nAny key returns.\r\n')


# ---- The X server -------------------------------------------------------------------------------

def start_xvfb():
    """Starts Xvfb on a display number it picks itself (-displayfd), so parallel runs never clash."""
    read_end, write_end = os.pipe()
    server = subprocess.Popen(
        ['Xvfb', '-displayfd', str(write_end), '-screen', '0',
         '%dx%dx24' % SCREEN_SIZE, '-nolisten', 'tcp', '-noreset'],
        pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write_end)
    number = b''
    deadline = time.time() + 20
    while not number.endswith(b'\n') and time.time() < deadline:
        chunk = os.read(read_end, 16)
        if not chunk:
            break
        number += chunk
    os.close(read_end)
    if not number.strip().isdigit():
        server.kill()
        raise RuntimeError('Xvfb did not report its display number')
    return server, ':' + number.strip().decode()


def child_environment():
    env = dict(os.environ)
    env['DISPLAY'] = DISPLAY_NAME
    env.pop('NUCLIDE3D_VIDEO', None)
    env.pop('WAYLAND_DISPLAY', None)
    env['SDL_VIDEODRIVER'] = 'x11'
    # The sanitizer build: leaks inside the X and GL libraries are not the program's.
    env['ASAN_OPTIONS'] = (env.get('ASAN_OPTIONS', '') + ':detect_leaks=0').lstrip(':')
    return env


# ---- Windows and pictures -----------------------------------------------------------------------

def windows_of(pid):
    """The viewable top-level windows that the process with this id owns."""
    from Xlib import X
    pid_atom = XDISPLAY.intern_atom('_NET_WM_PID')
    found = []
    for window in XDISPLAY.screen().root.query_tree().children:
        try:
            prop = window.get_full_property(pid_atom, X.AnyPropertyType)
            if prop is None or pid not in prop.value:
                continue
            if window.get_attributes().map_state == X.IsViewable:
                found.append(window)
        except Exception:  # the window went away meanwhile
            continue
    return found


def wait_until(predicate, timeout, what):
    deadline = time.time() + timeout
    while time.time() < deadline:
        value = predicate()
        if value:
            return value
        time.sleep(0.05)
    raise AssertionError('timed out waiting for ' + what)


class Picture:
    def __init__(self, window):
        from Xlib import X
        geometry = window.get_geometry()
        self.width, self.height = geometry.width, geometry.height
        image = window.get_image(0, 0, self.width, self.height, X.ZPixmap, 0xFFFFFFFF)
        self.data = image.data  # 32 bits per pixel, blue first

    def at(self, x, y):
        offset = (y * self.width + x) * 4
        blue, green, red = self.data[offset], self.data[offset + 1], self.data[offset + 2]
        return (red, green, blue)

    def save_png(self, path):
        rows = b''.join(
            b'\x00' + b''.join(bytes(self.at(x, y)) for x in range(self.width))
            for y in range(self.height))

        def chunk(kind, payload):
            return (struct.pack('>I', len(payload)) + kind + payload +
                    struct.pack('>I', zlib.crc32(kind + payload) & 0xFFFFFFFF))

        with open(path, 'wb') as out:
            out.write(b'\x89PNG\r\n\x1a\n')
            out.write(chunk(b'IHDR', struct.pack('>IIBBBBB', self.width, self.height, 8, 2, 0, 0, 0)))
            out.write(chunk(b'IDAT', zlib.compress(rows, 6)))
            out.write(chunk(b'IEND', b''))


def picture_rect(width, height):
    """The 4:3 rectangle the picture fills in a window of this size."""
    if width * 3 > height * 4:
        w, h = height * 4 // 3, height
    else:
        w, h = width, width * 3 // 4
    return (width - w) // 2, (height - h) // 2, w, h


def window_point(rect, source_x, source_y, source_width, source_height):
    """The window pixel at the centre of a source pixel of a picture shown in rect."""
    x, y, w, h = rect
    return (x + (2 * source_x + 1) * w // (2 * source_width),
            y + (2 * source_y + 1) * h // (2 * source_height))


def send_close_request(window):
    from Xlib import X, protocol
    protocols = XDISPLAY.intern_atom('WM_PROTOCOLS')
    delete = XDISPLAY.intern_atom('WM_DELETE_WINDOW')
    event = protocol.event.ClientMessage(
        window=window, client_type=protocols, data=(32, [delete, X.CurrentTime, 0, 0, 0]))
    window.send_event(event, event_mask=X.NoEventMask)
    XDISPLAY.flush()


def resize(window, width, height):
    window.configure(x=0, y=0, width=width, height=height)  # all on screen, for GetImage
    XDISPLAY.sync()


def focus(window):
    from Xlib import X
    window.set_input_focus(X.RevertToParent, X.CurrentTime)
    XDISPLAY.sync()


def keycode(name):
    from Xlib import XK
    code = XDISPLAY.keysym_to_keycode(XK.string_to_keysym(name))
    assert code != 0, 'no key for ' + name
    return code


def key_down(name):
    from Xlib import X
    from Xlib.ext import xtest
    xtest.fake_input(XDISPLAY, X.KeyPress, keycode(name))
    XDISPLAY.sync()


def key_up(name):
    from Xlib import X
    from Xlib.ext import xtest
    xtest.fake_input(XDISPLAY, X.KeyRelease, keycode(name))
    XDISPLAY.sync()


def press(chord):
    """Presses and releases a key, or keys joined by '+' (held in order, released in reverse),
    through the XTEST extension as a keyboard would."""
    names = chord.split('+')
    for name in names:
        key_down(name)
        time.sleep(0.02)
    for name in reversed(names):
        key_up(name)
        time.sleep(0.02)


def process_state(pid):
    with open('/proc/%d/stat' % pid) as stat:
        return stat.read().rsplit(')', 1)[1].split()[0]


def cpu_seconds(pid):
    with open('/proc/%d/stat' % pid) as stat:
        fields = stat.read().rsplit(')', 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf('SC_CLK_TCK')


# ---- Running programs ---------------------------------------------------------------------------

class Running:
    """A program started in the test's directory, its output collected in a file."""

    def __init__(self, command, directory, env=None):
        self.output_path = os.path.join(directory, 'output-%d.txt' % time.monotonic_ns())
        self.output = open(self.output_path, 'wb')
        self.process = subprocess.Popen(command, cwd=directory, env=env or child_environment(),
                                        stdout=self.output, stderr=subprocess.STDOUT)
        self.pid = self.process.pid

    def text(self):
        with open(self.output_path, 'rb') as out:
            return out.read().decode('utf-8', 'replace')

    def wait_for_output(self, needle, timeout=15):
        return wait_until(lambda: needle in self.text(), timeout, repr(needle) + ' in the output')

    def window(self, timeout=15):
        """The program's window. The first window that SDL maps is at times replaced by another
        one a few milliseconds later (when the renderer wants a different kind of window), so a
        window counts only once it is still there a moment after it was first seen."""
        def settled():
            first = windows_of(self.pid)
            if not first:
                return None
            time.sleep(0.2)
            again = windows_of(self.pid)
            return again[0] if again and again[0].id == first[0].id else None
        return wait_until(settled, timeout, 'the window')

    def finish(self, timeout=15):
        try:
            code = self.process.wait(timeout)
        finally:
            if self.process.poll() is None:
                self.process.kill()
                self.process.wait()
            self.output.close()
        return code, self.text()

    def kill(self):
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait()
        self.output.close()


class WindowTestCase(unittest.TestCase):
    def setUp(self):
        self.directory = tempfile.mkdtemp(prefix='nuclide3d-window-')
        write_chart(os.path.join(self.directory, 'nuc.bin'))
        write_help(os.path.join(self.directory, 'kivo3den.hlp'))
        self.running = []

    def tearDown(self):
        for program in self.running:
            program.kill()
        shutil.rmtree(self.directory, ignore_errors=True)

    def start(self, command):
        program = Running(command, self.directory)
        self.running.append(program)
        return program

    def start_viewer(self):
        return self.start([ARGS.viewer, 'nuc.bin'])

    def shown(self, window, name=None):
        picture = Picture(window)
        if name:
            picture.save_png(os.path.join(ARGS.artifacts, name + '.png'))
        return picture

    def wait_for_frame(self, window, name=None):
        """The first frame: the crosshair's white at the centre of the 4:3 picture."""
        def crosshair_shown():
            picture = Picture(window)
            rect = picture_rect(picture.width, picture.height)
            return picture.at(*window_point(rect, 160, 95, 320, 200)) == WHITE
        wait_until(crosshair_shown, 15, 'the crosshair')
        return self.shown(window, name)

    def assert_frame(self, picture):
        """The graphics frame: background, and the crosshair's bars (not its centre pixel)."""
        rect = picture_rect(picture.width, picture.height)
        point = lambda x, y: picture.at(*window_point(rect, x, y, 320, 200))
        for x, y in [(160, 90), (160, 109), (150, 100), (169, 100), (160, 95)]:
            self.assertEqual(point(x, y), WHITE, 'crosshair pixel (%d, %d)' % (x, y))
        for x, y in [(160, 100), (160, 89), (160, 110), (149, 100), (170, 100), (0, 0),
                     (319, 199), (161, 95)]:
            self.assertEqual(point(x, y), BACKGROUND, 'background pixel (%d, %d)' % (x, y))
        return rect


class ViewerWindow(WindowTestCase):
    def test_picture_is_four_by_three_and_letterboxed(self):
        viewer = self.start_viewer()
        window = viewer.window()
        picture = self.wait_for_frame(window, 'viewer-960x720')
        self.assertEqual((picture.width, picture.height), (960, 720))
        self.assert_frame(picture)
        # Wider than 4:3: bars left and right; taller: bars above and below. The window shows
        # the frame again after each resize without the program drawing a new one.
        for width, height, bar in [(1200, 600, (100, 300)), (640, 800, (320, 40))]:
            resize(window, width, height)
            wait_until(lambda: Picture(window).width == width and
                       Picture(window).at(*bar) == BLACK and
                       Picture(window).at(width // 2, height // 2) != BLACK,
                       10, 'the picture after resizing to %dx%d' % (width, height))
            time.sleep(0.3)
            picture = self.shown(window, 'viewer-%dx%d' % (width, height))
            rect = self.assert_frame(picture)
            self.assertEqual(rect[2] * 3, rect[3] * 4)
            self.assertEqual(picture.at(*bar), BLACK)
        focus(window)
        press('Escape')
        code, output = viewer.finish()
        self.assertEqual(code, 0, output)

    def test_window_shows_the_icon_and_its_class(self):
        """The window carries the 64 x 64 desktop icon pixel for pixel, and the class name by
        which a desktop matches it to the menu entry (StartupWMClass of nuclide3d.desktop)."""
        from PIL import Image
        from Xlib import X
        viewer = self.start_viewer()
        window = viewer.window()
        self.assertEqual(window.get_wm_class(), (WINDOW_TITLE, WINDOW_TITLE))
        icon = window.get_full_property(XDISPLAY.intern_atom('_NET_WM_ICON'), X.AnyPropertyType)
        self.assertIsNotNone(icon, 'the window has no icon')
        with Image.open(ARGS.icon) as picture:
            expected = picture.convert('RGBA')
        width, height = icon.value[0], icon.value[1]
        self.assertEqual((width, height), expected.size)
        # Each pixel is one ARGB word; a fully transparent pixel's colour does not count.
        shown = [(v >> 16 & 255, v >> 8 & 255, v & 255, v >> 24)
                 for v in icon.value[2:2 + width * height]]
        visible = lambda pixels: [p if p[3] else (0, 0, 0, 0) for p in pixels]
        self.assertEqual(visible(shown), visible(expected.getdata()))
        focus(window)
        press('Escape')
        code, output = viewer.finish()
        self.assertEqual(code, 0, output)

    def test_idle_viewer_sleeps(self):
        viewer = self.start_viewer()
        self.wait_for_frame(viewer.window())
        time.sleep(0.5)
        before = cpu_seconds(viewer.pid)
        time.sleep(3)
        used = cpu_seconds(viewer.pid) - before
        print('idle viewer: %.2f s of CPU in 3 s (%.1f%% of a core)' % (used, used / 3 * 100))
        self.assertLess(used / 3, 0.05)

    def test_esc_ends_with_the_credits(self):
        viewer = self.start_viewer()
        window = viewer.window()
        self.wait_for_frame(window)
        focus(window)
        press('Escape')
        code, output = viewer.finish()
        self.assertEqual(code, 0, output)
        self.assertIn(CREDITS, output)
        self.assertEqual(windows_of(viewer.pid), [])

    def test_close_request_ends_in_order(self):
        viewer = self.start_viewer()
        window = viewer.window()
        self.wait_for_frame(window)
        send_close_request(window)
        code, output = viewer.finish()
        self.assertEqual(code, 0, output)
        self.assertEqual(output.strip(), CREDITS)

    def test_help_shows_text_in_the_window_and_any_key_returns(self):
        viewer = self.start_viewer()
        window = viewer.window()
        self.wait_for_frame(window)
        focus(window)
        press('F1')
        picture = wait_until(lambda: self.text_screen_shown(window), 10, 'the help text')
        picture.save_png(os.path.join(ARGS.artifacts, 'viewer-help.png'))
        rect = picture_rect(picture.width, picture.height)
        point = lambda x, y: picture.at(*window_point(rect, x, y, 640, 400))
        # Row 1 holds 40 full blocks in light grey: cells 0 to 39 filled, cell 40 black.
        self.assertEqual(point(4, 24), TEXT_GREY)
        self.assertEqual(point(39 * 8 + 4, 24), TEXT_GREY)
        self.assertEqual(point(40 * 8 + 4, 24), BLACK)
        press('a')
        self.assert_frame(wait_until(lambda: self.frame_shown(window), 10, 'the frame again'))
        # From the help screen a close request first closes the help, then ends the program.
        press('F1')
        wait_until(lambda: self.text_screen_shown(window), 10, 'the help text again')
        send_close_request(window)
        code, output = viewer.finish()
        self.assertEqual(code, 0, output)
        self.assertIn(CREDITS, output)

    def text_screen_shown(self, window):
        picture = Picture(window)
        rect = picture_rect(picture.width, picture.height)
        title_row = [picture.at(*window_point(rect, x, 8, 640, 400)) for x in range(0, 112)]
        return picture if TEXT_GREEN in title_row and BACKGROUND not in title_row else None

    def frame_shown(self, window):
        picture = Picture(window)
        rect = picture_rect(picture.width, picture.height)
        return picture if picture.at(*window_point(rect, 0, 0, 320, 200)) == BACKGROUND else None

    def test_exits_before_the_graphics_mode_need_no_display(self):
        with open(os.path.join(self.directory, 'short.bin'), 'wb') as out:
            out.write(b'\x01\x00' * 5)
        env = child_environment()
        env['DISPLAY'] = ':4095'  # no server there: any attempt to open a window would fail
        cases = [(['a', 'b'], 'Too many arguments.'), (['missing.bin'], "Can't open file."),
                 (['short.bin'], 'Chart file too short.')]
        for arguments, message in cases:
            with self.subTest(arguments=arguments):
                result = subprocess.run([ARGS.viewer] + arguments, cwd=self.directory, env=env,
                                        capture_output=True, timeout=30)
                self.assertEqual(result.returncode, 255, result)
                self.assertEqual(result.stdout.decode().strip(), message)
                self.assertEqual(result.stderr, b'')

    def test_without_a_display_the_viewer_ends_with_a_message(self):
        env = child_environment()
        env['DISPLAY'] = ':4095'
        result = subprocess.run([ARGS.viewer, 'nuc.bin'], cwd=self.directory, env=env,
                                capture_output=True, timeout=30)
        self.assertEqual(result.returncode, 255, result)
        self.assertEqual(result.stdout.decode().strip(), "Can't open the window.")
        self.assertIn(b'SDL', result.stderr)


SCREENSHOT_FILE = 'kiv3dscr.pcx'
# Every pixel of the block chart lies below C0h (ramps 0 to 5), so its screenshot is the header,
# the 64000 pixel bytes unchanged, the palette marker and the palette.
SCREENSHOT_SIZE = 128 + 64000 + 1 + 768
PIXELS = slice(128, 128 + 64000)
PALETTE = slice(128 + 64000 + 1, SCREENSHOT_SIZE)

# The block chart: 5 x 5 columns of 16 x 16 units at grid x and z 160 to 224 (N and Z 10 to 14 with
# scales of 16), rising toward the back. The default view stands 60 units above the grid point
# (200, 80), in front of the block, heading along +z and looking 22.5 degrees down: the crosshair
# lies on the middle of the top of column (192, 192), which stands above the ray's path over the
# two lower columns in front of it.
BLOCK_CELL = 16
BLOCK_CORNER = 160
BLOCK_HEIGHTS = [[-4, -6, -4, -8, -5],       # front row, z = 160
                 [-6, -10, -8, -12, -7],
                 [-14, -18, -10, -20, -16],  # the crosshair's column is the middle one
                 [-24, -28, -26, -30, -22],
                 [-34, -40, -36, -44, -38]]  # back row, z = 224
BLOCK_RAMPS = [(0,) + BACKGROUND_SIX_BIT, (1, 63, 0, 0), (2, 0, 50, 0), (3, 20, 20, 63),
               (4, 63, 63, 0), (5, 0, 63, 63), (15, 0, 0, 0)]
BLOCK_VIEW = (200, 80, 60, -64, 0)  # defaultX, defaultZ, defaultY, defaultPitch, defaultYaw
CROSSHAIR_N_Z = (12, 12)


def block_ramp(column, row):
    return 1 + (column + 2 * row) % 5


def write_block_chart(path):
    size = len(BLOCK_HEIGHTS)
    entries, links = [], []
    for row in range(size):
        for column in range(size):
            entries.append((BLOCK_CORNER + column * BLOCK_CELL, BLOCK_HEIGHTS[row][column],
                            BLOCK_CORNER + row * BLOCK_CELL, block_ramp(column, row)))
            links.append((row * size + column + 1 if column + 1 < size else 0xFFFF,
                          (row + 1) * size + column if row + 1 < size else 0xFFFF))
    write_chart_file(path, (BLOCK_CELL, BLOCK_CELL, BLOCK_CELL, BLOCK_CELL, 8) + BLOCK_VIEW,
                     BLOCK_RAMPS, entries, links)


class KeyCommandsInWindow(WindowTestCase):
    """The command keys typed into the window, judged by the viewer's own F4 screenshots and the
    files that Space writes. A key's frame is awaited in the window (it changes, or comes back to
    a frame shown before) before F4 is pressed, since F4 in the same pass as a move would save
    the frame from before the move."""

    def setUp(self):
        super().setUp()
        write_block_chart(os.path.join(self.directory, 'block.bin'))
        self.viewer = self.start([ARGS.viewer, 'block.bin'])
        self.window = self.viewer.window()
        wait_until(lambda: self.frame_point(Picture(self.window), 0, 0) == BACKGROUND, 15,
                   'the first frame')
        focus(self.window)
        self.first_picture = self.window_data()

    @staticmethod
    def frame_point(picture, x, y):
        return picture.at(*window_point(picture_rect(picture.width, picture.height), x, y, 320, 200))

    def window_data(self):
        return Picture(self.window).data

    def tap(self, name):
        """A press shorter than one pass of the frame loop, which a repeating key takes exactly
        once. The X server sends the press and the release to the window one after the other;
        were the viewer to poll between them, the press would span a pass and act twice. So the
        viewer is stopped while the key is typed and both are waiting at its next poll."""
        from Xlib import X
        from Xlib.ext import xtest
        pid = self.viewer.pid
        os.kill(pid, signal.SIGSTOP)
        try:
            wait_until(lambda: process_state(pid) == 'T', 10, 'the viewer to stop')
            xtest.fake_input(XDISPLAY, X.KeyPress, keycode(name))
            xtest.fake_input(XDISPLAY, X.KeyRelease, keycode(name))
            XDISPLAY.sync()
            time.sleep(0.02)  # for the server to write both events out to the viewer
        finally:
            os.kill(pid, signal.SIGCONT)

    def act(self, key, shown=None):
        """Taps a key and waits until the window shows its frame: the given window picture, or
        else any picture other than the one before the key."""
        before = self.window_data()
        self.tap(key)
        if shown is None:
            wait_until(lambda: self.window_data() != before, 10, 'a new frame after ' + key)
        else:
            wait_until(lambda: self.window_data() == shown, 10, 'the frame again after ' + key)

    def screenshot(self):
        """F4, and the file it writes once it is complete."""
        path = os.path.join(self.directory, SCREENSHOT_FILE)
        if os.path.exists(path):
            os.remove(path)
        self.tap('F4')
        wait_until(lambda: os.path.exists(path) and os.path.getsize(path) == SCREENSHOT_SIZE, 10,
                   'the screenshot')
        with open(path, 'rb') as shot:
            data = shot.read()
        self.assertEqual(data[:4], b'\x0a\x05\x01\x08')
        self.assertEqual(data[PIXELS.stop], 0x0C)
        return data

    def save_screenshot_png(self, data, name):
        from PIL import Image
        image = Image.frombytes('P', (320, 200), data[PIXELS])
        image.putpalette(data[PALETTE])
        image.convert('RGB').save(os.path.join(ARGS.artifacts, name + '.png'))

    def assert_shows_the_block(self, data):
        pixels = data[PIXELS]
        ramps = {p >> 4 for p in pixels}
        shades = {p & 15 for p in pixels if p}
        self.assertEqual(ramps, {0, 1, 2, 3, 4, 5}, 'every ramp of the block shows')
        # Tops (shade 0), +x walls (2), +z walls (4) and the labels' ink (15).
        self.assertTrue({0, 2, 4, 15} <= shades, shades)
        self.assertGreater(sum(1 for p in pixels if p), 64000 // 10)
        # The crosshair's pixel lies on its column's top or label.
        self.assertEqual(pixels[100 * 320 + 160] >> 4, block_ramp(2, 2))
        # The window shows the frame the screenshot holds (apart from the crosshair), in the
        # palette's colours widened from six bits.
        palette = data[PALETTE]
        picture = Picture(self.window)
        for y in range(0, 200, 7):
            for x in range(0, 320, 5):
                if 150 <= x <= 169 and 90 <= y <= 109:
                    continue
                index = pixels[y * 320 + x]
                colour = tuple(palette[3 * index + k] // 4 * 255 // 63 for k in range(3))
                self.assertEqual(self.frame_point(picture, x, y), colour, (x, y))

    def test_keys_act_on_the_view(self):
        start = self.screenshot()
        self.save_screenshot_png(start, 'keys-start')
        self.shown(self.window, 'keys-window-start')
        self.assert_shows_the_block(start)

        # A command and the one that undoes it: each changes the frame, the second brings back
        # the very first frame. Grey keys and their keypad twins (NumLock off) act alike.
        pairs = [('Home', 'KP_End'), ('KP_Home', 'End'),            # dash forward, back
                 ('Prior', 'KP_Next'), ('KP_Prior', 'Next'),        # pitch up, down
                 ('v', 'b'),                                        # side steps
                 ('Delete', 'KP_Delete'),                           # labels off, on
                 ('KP_Multiply', 'KP_Multiply'),                    # walls off, on
                 ('BackSpace', 'BackSpace')]                        # about-face twice
        for there, back in pairs:
            with self.subTest(keys=(there, back)):
                self.act(there)
                moved = self.screenshot()
                self.assertNotEqual(moved[PIXELS], start[PIXELS])
                if there == 'Delete':
                    self.save_screenshot_png(moved, 'keys-labels-off')
                    label_ink = {p for p in start[PIXELS] if p & 15 == 15}
                    self.assertFalse(label_ink & set(moved[PIXELS]), 'labels gone')
                if there == 'KP_Multiply':
                    self.assertFalse({p & 15 for p in moved[PIXELS]} & {2, 4}, 'walls gone')
                self.act(back, shown=self.first_picture)
                self.assertEqual(self.screenshot(), start)

        # Keypad + four times makes the climb step a whole unit, which Q and A show.
        for _ in range(4):
            self.tap('KP_Add')
            time.sleep(0.05)
        self.act('q')
        self.assertNotEqual(self.screenshot()[PIXELS], start[PIXELS])
        self.act('a', shown=self.first_picture)
        for _ in range(4):
            self.tap('KP_Subtract')
            time.sleep(0.05)

        # One tap of the grey Left and one of keypad 4 turn the view alike.
        self.act('Left')
        turned = self.screenshot()
        self.assertNotEqual(turned[PIXELS], start[PIXELS])
        self.act('Return', shown=self.first_picture)
        self.act('KP_Left')
        self.assertEqual(self.screenshot(), turned)

        # Cruise, turn, tilt and climb; S stops the cruise; Enter brings back the default view.
        press('Control_L+Up')
        wait_until(lambda: self.window_data() != self.first_picture, 10, 'the cruise')
        for key in ['Right', 'Next', 'v', 'q']:
            self.tap(key)
        self.tap('s')

        def settled():
            earlier = self.window_data()
            time.sleep(0.25)
            return self.window_data() == earlier
        wait_until(settled, 10, 'the cruise to stop')
        stopped = self.screenshot()
        self.assertNotEqual(stopped[PIXELS], start[PIXELS])
        time.sleep(0.2)
        self.assertEqual(self.screenshot(), stopped)
        self.act('Return', shown=self.first_picture)
        self.assertEqual(self.screenshot(), start)

        # Space with nothing under the crosshair (the about-face looks away from the block)
        # beeps and goes on.
        self.act('BackSpace')
        self.tap('space')
        self.viewer.wait_for_output('\a', timeout=10)
        self.act('BackSpace', shown=self.first_picture)
        self.assertFalse(os.path.exists(os.path.join(self.directory, 'config.nz')))

        # Space over the middle column: its N and Z, the default view saved, exit code 0.
        self.tap('space')
        code, output = self.viewer.finish()
        self.assertEqual(code, 0, output)
        self.assertIn('You shot a nuclide !', output)
        with open(os.path.join(self.directory, 'config.nz'), 'rb') as selection:
            self.assertEqual(struct.unpack('<hh', selection.read()), CROSSHAIR_N_Z)
        # The two about-faces since the last Enter added 1024 to the yaw: the same heading,
        # saved as it stands.
        default_x, default_z, default_y, pitch, yaw = BLOCK_VIEW
        with open(os.path.join(self.directory, 'config.kiv'), 'rb') as saved:
            self.assertEqual(saved.read(), struct.pack(
                '<BBhhhhhhh', 1, 1, BLOCK_CELL, BLOCK_CELL, -default_x, default_y, -default_z,
                yaw + 1024, pitch))


def window_title(window):
    """The window's title as a desktop shows it (_NET_WM_NAME), read with xdotool."""
    done = subprocess.run(['xdotool', 'getwindowname', str(window.id)], capture_output=True,
                          env=child_environment(), timeout=10)
    return done.stdout.decode('utf-8').rstrip('\n')


TITLE_FIRST_FRAME = ('nuclide3d \u2014 107Nb (Z 41, N 66) \u2014 286(8) ms, \u03b2\u2212 100 %; '
                     '\u03b2\u2212n 7.4(8) % \u2014 E above valley 24.683 MeV')
# The title after one step of Right.
TITLE_AFTER_RIGHT = ('nuclide3d \u2014 108Nb (Z 41, N 67) \u2014 201(4) ms, \u03b2\u2212 100 %; '
                     '\u03b2\u2212n 6.3(5) %; \u2026 \u2014 E above valley 29.979 MeV')


class TitleOnTheDefaultChart(WindowTestCase):
    """The default chart with its data file: the title names the nuclide under the crosshair, and
    shows the search line while a name is typed."""

    tap = KeyCommandsInWindow.tap  # a press shorter than one pass of the frame loop

    def setUp(self):
        WindowTestCase.setUp(self)
        for name in ('nuc.bin', 'nuc.txt'):
            shutil.copy(os.path.join(os.path.dirname(ARGS.chart), name), self.directory)
        self.viewer = self.start([ARGS.viewer])
        self.window = self.viewer.window()
        focus(self.window)

    def title_becomes(self, expected, what):
        try:
            wait_until(lambda: window_title(self.window) == expected, 10, what)
        except AssertionError:
            self.assertEqual(window_title(self.window), expected, what)

    def test_the_title_names_the_nuclide_under_the_crosshair(self):
        self.title_becomes(TITLE_FIRST_FRAME, 'the first frame named')
        self.tap('Right')
        self.title_becomes(TITLE_AFTER_RIGHT, 'the column after the turn named')
        self.tap('BackSpace')  # about-face: the chart behind the camera
        self.title_becomes('nuclide3d \u2014 no nuclide under the crosshair', 'the background')
        self.tap('F1')
        self.title_becomes('nuclide3d \u2014 help: any key returns to the chart', 'the help')
        self.tap('a')
        self.title_becomes('nuclide3d \u2014 no nuclide under the crosshair', 'back from the help')
        self.tap('BackSpace')
        self.title_becomes(TITLE_AFTER_RIGHT, 'the column again')
        self.tap('Escape')
        code, output = self.viewer.finish()
        self.assertEqual(code, 0, output)

    def type_search(self, name):
        press('slash')
        self.title_becomes('nuclide3d \u2014 go to: _   (a nuclide: 235U, U-235, Fe56, 180mTa, n, '
                           'Sn or Z=50 N=50; Enter flies there, Esc closes)',
                           'the empty search line')
        for c in name:
            press('Shift_L+' + c.lower() if c.isupper() else c)
        self.title_becomes('nuclide3d \u2014 go to: %s_' % name, 'the typed name')
        press('Return')

    def test_typing_a_name_goes_there_and_space_picks_it(self):
        self.title_becomes(TITLE_FIRST_FRAME, 'the first frame named')
        for name, title in [('235U', '235U (Z 92, N 143) \u2014 primordial, 704(1) My'),
                            ('Pb208', '208Pb (Z 82, N 126) \u2014 stable'),
                            ('100Sn', '100Sn (Z 50, N 50) \u2014 1.18(8) s')]:
            self.type_search(name)
            wait_until(lambda: window_title(self.window).startswith('nuclide3d \u2014 ' + title),
                       10, 'the flight to ' + name)
        self.shown(self.window, 'title-search-100Sn')
        # Esc closes a search line without moving or ending; Space then picks 100Sn.
        press('slash')
        press('Escape')
        self.title_becomes('nuclide3d \u2014 100Sn (Z 50, N 50) \u2014 1.18(8) s, \u03b5 100 %; '
                           '\u03b5p < 17 % \u2014 E above valley 32.077 MeV', 'the readout again')
        self.tap('space')
        code, output = self.viewer.finish()
        self.assertEqual(code, 0, output)
        with open(os.path.join(self.directory, 'config.nz'), 'rb') as selection:
            self.assertEqual(struct.unpack('<hh', selection.read()), (50, 50))


class ProbeWindow(WindowTestCase):
    """The platform layer alone (tests/window/window_probe.cpp) in the window."""

    def start_probe(self, mode):
        probe = self.start([ARGS.probe, mode])
        probe.wait_for_output('ready')
        return probe, probe.window()

    @staticmethod
    def polls(output):
        return [line.split()[1:] for line in output.splitlines() if line.startswith('poll')]

    def test_keys_arrive_as_set_one_bytes(self):
        probe, window = self.start_probe('keys')
        focus(window)
        # Grey keys with E0h, their keypad twins without; F11 and Alt+Enter toggle fullscreen
        # and never reach the program (Alt itself does).
        presses = [('Right', 'e0 4d e0 cd'), ('KP_Right', '4d cd'), ('Home', 'e0 47 e0 c7'),
                   ('KP_Home', '47 c7'), ('Prior', 'e0 49 e0 c9'), ('KP_Next', '51 d1'),
                   ('Delete', 'e0 53 e0 d3'), ('KP_Add', '4e ce'), ('KP_Subtract', '4a ca'),
                   ('KP_Multiply', '37 b7'), ('Return', '1c 9c'), ('KP_Enter', 'e0 1c e0 9c'),
                   ('slash', '35 b5'), ('KP_Divide', 'e0 35 e0 b5'), ('Control_L', '1d 9d'),
                   ('Control_R', 'e0 1d e0 9d'), ('a', '1e 9e'), ('F1', '3b bb'), ('F11', ''),
                   ('Alt_L+Return', '38 b8')]
        for key, _ in presses:
            press(key)
        # Held long enough for the keyboard's auto-repeat: repeated makes, one break.
        key_down('Up')
        time.sleep(1.5)
        key_up('Up')
        press('Escape')
        code, output = probe.finish()
        self.assertEqual(code, 0, output)
        stream = ' '.join(byte for poll in self.polls(output) for byte in poll)
        expected = ' '.join(b for _, b in presses if b)
        self.assertTrue(stream.startswith(expected + ' e0 48 e0 48'), stream)
        repeat_part = stream[len(expected):].split(' e0 c8 ')[0].split()
        self.assertEqual(repeat_part, ['e0', '48'] * (len(repeat_part) // 2), stream)
        print('auto-repeat: %d makes of Up before its break' % (len(repeat_part) // 2))
        self.assertTrue(stream.endswith('e0 c8 01 81'), stream)

    def test_close_request_is_esc_at_every_poll(self):
        probe, window = self.start_probe('keys')
        send_close_request(window)
        code, output = probe.finish()
        self.assertEqual(code, 0, output)
        self.assertEqual(self.polls(output), [['01', '81']] * 4)

    def test_retrace_paces_frames_at_70_hz(self):
        probe = self.start([ARGS.probe, 'pace'])
        code, output = probe.finish(timeout=30)
        self.assertEqual(code, 0, output)
        fields = output.split()
        frames = int(fields[fields.index('frames') + 1])
        seconds = int(fields[fields.index('microseconds') + 1]) / 1e6
        print('pace: %d frames in %.3f s = %.1f per second' % (frames, seconds, frames / seconds))
        self.assertGreaterEqual(seconds, frames / 70 - 0.01)
        # The upper bound leaves room for a machine busy with other tests (2.59 s against 2.5 s
        # was seen under a load of 4.5 on 2 cores) while still catching a pace of half the rate.
        self.assertLess(seconds, frames / 70 * 1.6)

    def test_text_screen_in_the_sixteen_colours(self):
        probe, window = self.start_probe('text')
        cell = lambda column, row, dx=4, dy=8: window_point(
            picture_rect(960, 720), column * 8 + dx, row * 16 + dy, 640, 400)

        def text_shown():
            picture = Picture(window)
            return picture if picture.at(*cell(4, 0)) == (0, 0, 170) else None

        picture = wait_until(text_shown, 10, 'the text screen')
        picture.save_png(os.path.join(ARGS.artifacts, 'probe-text.png'))
        self.assertEqual(picture.at(*cell(2, 0)), (255, 255, 85))     # yellow block on red
        self.assertEqual(picture.at(*cell(3, 0)), (255, 85, 85))      # blink bit: no blink
        self.assertEqual(picture.at(*cell(79, 24)), (85, 255, 85))    # the last cell
        self.assertEqual(picture.at(*cell(0, 1)), BLACK)
        x0, y0 = cell(0, 0, 0, 0)
        x1, y1 = cell(1, 0, 0, 0)
        glyph = {picture.at(x, y) for x in range(x0, x1) for y in range(y0, y0 + 27)}
        self.assertEqual(glyph, {(255, 255, 255), (0, 0, 170)})  # 'A': white on blue
        focus(window)
        press('Escape')
        code, output = probe.finish()
        self.assertEqual(code, 0, output)


def main():
    global ARGS, XDISPLAY, DISPLAY_NAME
    parser = argparse.ArgumentParser()
    parser.add_argument('--viewer', required=True)
    parser.add_argument('--probe', required=True)
    parser.add_argument('--artifacts', required=True)
    parser.add_argument('--icon', required=True, help="the 64 x 64 desktop icon (PNG)")
    parser.add_argument('--chart', required=True, help="the default chart, its data file beside it")
    ARGS, rest = parser.parse_known_args()
    for name in ('viewer', 'probe', 'artifacts', 'icon', 'chart'):
        setattr(ARGS, name, os.path.abspath(getattr(ARGS, name)))
    if shutil.which('Xvfb') is None:
        print('Xvfb is not installed: window tests skipped')
        return SKIPPED
    try:
        from Xlib import display
    except ImportError:
        print('python3-xlib is not installed for /usr/bin/python3 (the README test command '
              'installs it)')
        return 1
    os.makedirs(ARGS.artifacts, exist_ok=True)
    server, DISPLAY_NAME = start_xvfb()
    try:
        XDISPLAY = wait_until(lambda: display.Display(DISPLAY_NAME), 10, 'the X server')
        program = unittest.main(argv=[sys.argv[0]] + rest, exit=False, verbosity=2)
        return 0 if program.result.wasSuccessful() else 1
    finally:
        server.terminate()
        server.wait(10)


if __name__ == '__main__':
    sys.exit(main())
