#!/usr/bin/python3
"""The viewer in a real X window on a private Xvfb server.

Checks the window's 4:3 picture, keys arriving as scan-code set-1 bytes, the idle CPU load, the
70 Hz frame pace, the text screen, and the two orderly ends (Esc, and the window manager's close
request, which Xvfb lacks, so the test sends WM_DELETE_WINDOW itself).

Run by CTest with Debian's /usr/bin/python3 (it needs Debian's python3-xlib); exit code 77 means
Xvfb is not installed and the test is skipped. Screenshots go to --artifacts as PNG files.
"""
import argparse
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import time
import unittest
import zlib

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
    header = struct.pack('<hh2xhhBhhhhhH', 1, 1, 16, 16, 8, 0, 0, 0, 0, 0, len(ramps))
    assert len(header) == 23
    body = b''.join(struct.pack('<BBBB', *ramp) for ramp in ramps)
    body += b''.join(struct.pack('<hhhB', *entry) for entry in entries)
    body += b''.join(struct.pack('<HH', *link) for link in links)
    with open(path, 'wb') as out:
        out.write(header + body)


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
        return wait_until(lambda: (windows_of(self.pid) or [None])[0], timeout, 'the window')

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
        self.assertLess(seconds, frames / 70 * 1.25)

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
    ARGS, rest = parser.parse_known_args()
    for name in ('viewer', 'probe', 'artifacts'):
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
