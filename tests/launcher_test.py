#!/usr/bin/python3
"""The launcher nuclide3d-start against a working directory left in every awkward state.

The build is installed with `cmake --install` into a temporary prefix; each case copies that tree,
prepares a home and a working directory in it, and runs the installed launcher, which runs the
installed viewer headless (F4, then Esc). A case either ends with the viewer's run (exit 0, its
screenshot in the working directory, every installed file there as a regular file with the
installed bytes, no temporary left behind) or with one of the launcher's own exit codes and one
line on standard error, without the viewer. Every run has a time limit, so a launcher that hangs
fails instead of blocking. Nothing needs root; everything happens under one temporary directory.

`--launcher SCRIPT` runs the table against another launcher script, in place of the installed one.
"""
import argparse
import os
import resource
import shutil
import signal
import stat
import subprocess
import sys
import tempfile
import unittest

ARGS = None
PRISTINE = None  # the tree `cmake --install` made
TIME_LIMIT = 30  # seconds; a run that takes longer has hung
KEYS = 'F4\nEsc\n'
SCREENSHOT = 'kiv3dscr.pcx'
LONG_AGO = 1000000000  # 2001: the time dpkg gives the files of a package built long ago
PREFIX = 'nuclide3d-start: '
# The launcher's own exit codes.
CANNOT_CREATE = 73
CANNOT_COPY = 74
NO_HOME = 78
# A working directory in the root, where a launcher without a home would put it.
ROOT_WORK = '/.local/share/nuclide3d'


class Setting:
    """One case's tree: the installed prefix, a home, the working directory in it, and the
    current directory the launcher starts in."""

    def __init__(self, root):
        self.root = root
        self.prefix = os.path.join(root, 'usr')
        shutil.copytree(PRISTINE, self.prefix, symlinks=True)
        self.installed = os.path.join(self.prefix, 'share/nuclide3d')
        self.home = os.path.join(root, 'home')
        self.work = os.path.join(self.home, '.local/share/nuclide3d')
        self.cwd = os.path.join(root, 'cwd')
        os.makedirs(self.home)
        os.makedirs(self.cwd)
        self.keys = os.path.join(root, 'keys')
        with open(self.keys, 'w') as f:
            f.write(KEYS)
        self.launcher = os.path.join(self.prefix, 'bin/nuclide3d-start')
        self.env = {'PATH': os.environ['PATH'], 'HOME': self.home, 'NUCLIDE3D_VIDEO': 'headless',
                    'NUCLIDE3D_KEYS': self.keys}
        self.command = [self.launcher]
        self.file_size_limit = None
        self.extra = set()  # names the case leaves in the working directory on purpose

    def installed_bytes(self, name):
        with open(os.path.join(self.installed, name), 'rb') as f:
            return f.read()

    def work_path(self, name):
        return os.path.join(self.work, name)

    def make_work(self):
        os.makedirs(self.work, exist_ok=True)

    def installed_names(self):
        return sorted(os.listdir(self.installed))

    def copy_installed_into_work(self):
        """What an earlier start left: whole copies, with the time of the copy."""
        self.make_work()
        for name in self.installed_names():
            shutil.copyfile(os.path.join(self.installed, name), self.work_path(name))

    def install(self, name, data, when=None):
        """Another version of an installed file, dated like a package's (or left as now)."""
        path = os.path.join(self.installed, name)
        with open(path, 'wb') as f:
            f.write(data)
        if when is not None:
            os.utime(path, (when, when))

    def upgrade(self, when=None):
        """A new version of the chart and its data file, and a chart set's file beside them:
        the loader ignores header bytes 4 and 5, and one half-life changes its last digit."""
        chart = bytearray(self.installed_bytes('nuc.bin'))
        chart[4:6] = bytes([chart[4] ^ 0x5A, chart[5] ^ 0xA5])
        self.install('nuc.bin', bytes(chart), when)
        text = self.installed_bytes('nuc.txt')
        changed = text.replace(b'\t1n\t609.8\t', b'\t1n\t609.9\t', 1)
        assert changed != text
        self.install('nuc.txt', changed, when)
        self.install('nuc.set', b'a chart set beside the chart\n', when)

    def run(self):
        def limits():
            if self.file_size_limit is not None:
                resource.setrlimit(resource.RLIMIT_FSIZE, (self.file_size_limit,) * 2)

        process = subprocess.Popen(self.command, env=self.env, cwd=self.cwd,
                                   stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                                   start_new_session=True, preexec_fn=limits)
        try:
            out, err = process.communicate(timeout=TIME_LIMIT)
        except subprocess.TimeoutExpired:
            os.killpg(process.pid, signal.SIGKILL)
            process.communicate()
            raise AssertionError('the launcher hung for %d s' % TIME_LIMIT)
        finally:
            # Whatever the launcher left running in its session goes with it.
            try:
                os.killpg(process.pid, signal.SIGKILL)
            except ProcessLookupError:
                pass
        return process.returncode, out.decode('cp437'), err.decode('utf-8', 'replace')


def setup_link_to_file(s):
    # The user linked nuc.bin to a chart of their own, made before the installed one.
    s.make_work()
    path = s.work_path('mine.bin')
    with open(path, 'wb') as f:
        f.write(b'the user\'s own chart')
    os.utime(path, (LONG_AGO, LONG_AGO))
    s.extra.add('mine.bin')
    os.symlink('mine.bin', s.work_path('nuc.bin'))


def check_link_to_file(t, s):
    with open(s.work_path('mine.bin'), 'rb') as f:
        t.assertEqual(f.read(), b'the user\'s own chart', 'written through the link')


def setup_link_to_device(s):
    s.make_work()
    os.symlink('/dev/null', s.work_path('nuc.bin'))


def setup_dangling_link(s):
    s.make_work()
    os.symlink('no-such-help', s.work_path('kivo3den.hlp'))


def check_dangling_link(t, s):
    t.assertFalse(os.path.lexists(s.work_path('no-such-help')), 'written through the link')


def setup_fifo(s):
    s.make_work()
    os.mkfifo(s.work_path('nuc.txt'))


def setup_directory(s):
    s.make_work()
    os.mkdir(s.work_path('kivo3dfr.hlp'))
    with open(os.path.join(s.work_path('kivo3dfr.hlp'), 'notes'), 'w') as f:
        f.write('the user\'s notes\n')


def check_directory(t, s):
    # Refused before anything was copied: the directory, its file and nothing else.
    t.assertEqual(os.listdir(s.work), ['kivo3dfr.hlp'])
    t.assertEqual(os.listdir(s.work_path('kivo3dfr.hlp')), ['notes'])


def setup_cut(name):
    def setup(s):
        # A copy cut short by a full disk: newer than the installed file, half its bytes.
        s.copy_installed_into_work()
        os.utime(os.path.join(s.installed, name), (LONG_AGO, LONG_AGO))
        data = s.installed_bytes(name)
        with open(s.work_path(name), 'wb') as f:
            f.write(data[:len(data) // 2])
    return setup


def setup_older_but_different(s):
    # The installed file is older than the copy, of the same size, one byte different.
    s.copy_installed_into_work()
    data = bytearray(s.installed_bytes('nuc.bin'))
    data[4] ^= 0xFF
    s.install('nuc.bin', bytes(data), LONG_AGO)


def setup_upgrade_with_older_times(s):
    s.copy_installed_into_work()
    s.upgrade(LONG_AGO)


def setup_upgrade_cut_by_size_limit(s):
    # The data file does not fit under the limit, the chart does: neither is to be replaced.
    s.copy_installed_into_work()
    s.upgrade()
    s.file_size_limit = (len(s.installed_bytes('nuc.bin')) + len(s.installed_bytes('nuc.txt'))) // 2
    assert len(s.installed_bytes('nuc.bin')) < s.file_size_limit < len(s.installed_bytes('nuc.txt'))
    s.before = {}
    for name in s.installed_names():
        with open(s.work_path(name), 'rb') as f:
            s.before[name] = f.read()


def check_upgrade_cut_by_size_limit(t, s):
    # The upgrade changed the installed nuc.set too: an old copy means it was not replaced alone.
    t.assertIn('nuc.set', s.before)
    for name in s.before:
        with open(s.work_path(name), 'rb') as f:
            t.assertTrue(f.read() == s.before[name], name + ' was replaced alone')
    t.assertEqual(sorted(os.listdir(s.work)), sorted(s.before), 'a temporary was left')


def setup_abandoned_temporary(s):
    # What a start killed while copying leaves behind.
    s.make_work()
    os.makedirs(s.work_path('.nuclide3d-start.k3Jx9QaZ0p'))
    with open(s.work_path('.nuclide3d-start.k3Jx9QaZ0p/nuc.txt'), 'wb') as f:
        f.write(s.installed_bytes('nuc.txt')[:1000])


def setup_env(**changes):
    def setup(s):
        for key, value in changes.items():
            if value is None:
                s.env.pop(key, None)
            else:
                s.env[key] = value
    return setup


def check_nothing_in_cwd(t, s):
    t.assertEqual(os.listdir(s.cwd), [], 'the launcher wrote into the current directory')


def setup_cdpath(s):
    # Started by a relative name from the prefix, with CDPATH naming a directory that has a bin/
    # of its own: a cd through CDPATH would land there, and print where it went.
    decoy = os.path.join(s.root, 'decoy')
    os.makedirs(os.path.join(decoy, 'bin'))
    s.cwd = s.prefix
    s.command = ['bin/nuclide3d-start']
    s.env['CDPATH'] = decoy


# name, set-up, exit code, the line's words (refused runs), a further check
CASES = [
    ('link to a file at nuc.bin', setup_link_to_file, 0, None, check_link_to_file),
    ('link to a device at nuc.bin', setup_link_to_device, 0, None, None),
    ('dangling link at a help file', setup_dangling_link, 0, None, check_dangling_link),
    ('FIFO at nuc.txt', setup_fifo, 0, None, None),
    ('directory at a help file', setup_directory, CANNOT_CREATE, 'is a directory', check_directory),
    ('cut data file', setup_cut('nuc.txt'), 0, None, None),
    ('cut chart', setup_cut('nuc.bin'), 0, None, None),
    ('older but different installed chart', setup_older_but_different, 0, None, None),
    ('upgrade with older times', setup_upgrade_with_older_times, 0, None, None),
    ('upgrade cut by a file-size limit', setup_upgrade_cut_by_size_limit, CANNOT_COPY,
     'cannot copy', check_upgrade_cut_by_size_limit),
    ('abandoned temporary directory', setup_abandoned_temporary, 0, None, None),
    ('HOME unset', setup_env(HOME=None), NO_HOME, 'no home', check_nothing_in_cwd),
    ('HOME empty', setup_env(HOME=''), NO_HOME, 'no home', check_nothing_in_cwd),
    ('HOME relative', setup_env(HOME='home'), NO_HOME, 'no home', check_nothing_in_cwd),
    ('XDG_DATA_HOME relative', setup_env(XDG_DATA_HOME='data'), 0, None, check_nothing_in_cwd),
    ('XDG_DATA_HOME=-x', setup_env(XDG_DATA_HOME='-x'), 0, None, check_nothing_in_cwd),
    ('CDPATH set', setup_cdpath, 0, None, None),
]


class Launcher(unittest.TestCase):
    def check_viewer_ran(self, s, code, out, err):
        self.assertEqual(code, 0, out + err)
        # F4 wrote the screenshot, so the viewer ran in the working directory with the chart.
        self.assertTrue(os.path.isfile(s.work_path(SCREENSHOT)), out + err)
        for name in sorted(os.listdir(s.installed)):
            info = os.lstat(s.work_path(name))
            self.assertTrue(stat.S_ISREG(info.st_mode), name + ' is not a regular file')
            with open(s.work_path(name), 'rb') as f:
                self.assertTrue(f.read() == s.installed_bytes(name), name + ' differs')
        expected = set(os.listdir(s.installed)) | {SCREENSHOT} | s.extra
        self.assertEqual(sorted(set(os.listdir(s.work)) - expected), [], 'left in ' + s.work)

    def check_refused(self, s, code, out, err, expected_code, words):
        self.assertEqual(code, expected_code, out + err)
        self.assertEqual(len(err.splitlines()), 1, err)
        self.assertTrue(err.startswith(PREFIX), err)
        self.assertIn(words, err)
        self.assertEqual(out, '', 'the viewer ran')

    def test_cases(self):
        for name, setup, expected_code, words, check in CASES:
            with self.subTest(name), tempfile.TemporaryDirectory(prefix='nuclide3d-launcher-') \
                    as root:
                s = Setting(root)
                setup(s)
                root_work_before = os.path.lexists(ROOT_WORK)
                try:
                    code, out, err = s.run()
                finally:
                    if not root_work_before:
                        self.assertFalse(os.path.lexists(ROOT_WORK),
                                         'the launcher made ' + ROOT_WORK)
                if expected_code == 0:
                    self.check_viewer_ran(s, code, out, err)
                else:
                    self.check_refused(s, code, out, err, expected_code, words)
                if check:
                    check(self, s)

    def test_viewer_inherits_no_lock_and_the_default_file_size_signal(self):
        """A stand-in in the viewer's place notes what it inherits and starts the viewer: the
        launcher's lock on the working directory would make a second start wait for this viewer
        to end, an ignored SIGXFSZ would change how the viewer meets a file-size limit, and its
        standard error must still reach the caller."""
        with tempfile.TemporaryDirectory(prefix='nuclide3d-launcher-') as root:
            s = Setting(root)
            viewer = os.path.join(s.prefix, 'bin/nuclide3d')
            os.rename(viewer, viewer + '.real')
            report = os.path.join(root, 'report')
            with open(viewer, 'w') as f:
                f.write('#!/bin/sh\n'
                        'grep ^SigIgn: /proc/$$/status > %s\n'
                        'for fd in /proc/$$/fd/*; do readlink "$fd"; done >> %s\n'
                        'echo the stand-in\\\'s line >&2\n'
                        'exec "$0.real" "$@"\n' % (report, report))
            os.chmod(viewer, 0o755)
            code, out, err = s.run()
            self.check_viewer_ran(s, code, out, err)
            self.assertIn("the stand-in's line", err)
            with open(report) as f:
                ignored, *descriptors = f.read().splitlines()
            sigxfsz = 25
            self.assertFalse(int(ignored.split()[1], 16) & (1 << (sigxfsz - 1)), ignored)
            self.assertNotIn(os.path.realpath(s.work), descriptors)


def main():
    global ARGS, PRISTINE
    parser = argparse.ArgumentParser()
    parser.add_argument('--build', required=True, help='the built build directory')
    parser.add_argument('--cmake', required=True)
    parser.add_argument('--launcher', help='another launcher script to run in place of the installed')
    ARGS, rest = parser.parse_known_args()
    with tempfile.TemporaryDirectory(prefix='nuclide3d-launcher-') as work:
        PRISTINE = os.path.join(work, 'installed')
        done = subprocess.run([ARGS.cmake, '--install', ARGS.build, '--prefix', PRISTINE],
                              capture_output=True, text=True)
        if done.returncode != 0:
            print('cmake --install failed:\n' + done.stdout + done.stderr)
            return 1
        if ARGS.launcher:
            shutil.copyfile(ARGS.launcher, os.path.join(PRISTINE, 'bin/nuclide3d-start'))
        program = unittest.main(argv=[sys.argv[0]] + rest, exit=False, verbosity=2)
        return 0 if program.result.wasSuccessful() else 1


if __name__ == '__main__':
    sys.exit(main())
