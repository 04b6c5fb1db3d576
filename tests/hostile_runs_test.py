"""The real viewer, headless, run as hostile or unlucky users run it: two viewers choosing at once
in one directory, a standard output whose reader has gone, and key scripts of 16 MiB.

Run by CTest with NUCLIDE3D_EXECUTABLE (the viewer) and NUCLIDE3D_CHART (the built nuc.bin) in the
environment.
"""

import os
import shutil
import struct
import subprocess
import tempfile
import unittest

VIEWER = os.environ["NUCLIDE3D_EXECUTABLE"]
CHART = os.environ["NUCLIDE3D_CHART"]
ROUNDS = 100  # two viewers at once disagreed in about one round of ten, before the lock
LARGEST_SCRIPT = 16 << 20  # the key script's size limit
PEAK_MEMORY_KB = 64 << 10  # a run of the viewer takes some 10 MB, and its script as much again


def headless(directory, keys="keys", **settings):
    environment = dict(os.environ, NUCLIDE3D_VIDEO="headless", NUCLIDE3D_KEYS=keys)
    for name in ("NUCLIDE3D_GOTO", "NUCLIDE3D_DUMP"):
        environment.pop(name, None)
    environment.update(settings)
    return dict(cwd=directory, env=environment)


def read(path):
    with open(path, "rb") as f:
        return f.read()


class Directory:
    """A temporary directory holding the default chart and the key script `keys`."""

    def __init__(self, keys):
        self.temporary = tempfile.TemporaryDirectory()
        self.path = self.temporary.name
        shutil.copy(CHART, os.path.join(self.path, "nuc.bin"))
        with open(os.path.join(self.path, "keys"), "w") as f:
            f.write(keys)

    def __enter__(self):
        return self

    def __exit__(self, *exception):
        self.temporary.cleanup()

    def file(self, name):
        return os.path.join(self.path, name)


class FilesThatAgree(unittest.TestCase):
    def test_two_viewers_choosing_at_once_leave_both_files_from_one(self):
        nuclides = ("56Fe", "235U")
        with Directory("Space\n") as directory:
            # Each alone: the pair of files it leaves.
            pairs = {}
            for nuclide in nuclides:
                done = subprocess.run([VIEWER], stdout=subprocess.DEVNULL,
                                      **headless(directory.path, NUCLIDE3D_GOTO=nuclide))
                self.assertEqual(done.returncode, 0)
                pairs[read(directory.file("config.nz"))] = read(directory.file("config.kiv"))
            self.assertEqual(len(pairs), 2, "the two picks differ")
            self.assertEqual(len(set(pairs.values())), 2, "and so do their views")
            disagreeing = 0
            for _ in range(ROUNDS):
                runs = [subprocess.Popen([VIEWER], stdout=subprocess.DEVNULL,
                                         **headless(directory.path, NUCLIDE3D_GOTO=nuclide))
                        for nuclide in nuclides]
                self.assertEqual([run.wait() for run in runs], [0, 0])
                selection = read(directory.file("config.nz"))
                self.assertIn(selection, pairs)
                if pairs[selection] != read(directory.file("config.kiv")):
                    disagreeing += 1
            self.assertEqual(disagreeing, 0, "rounds whose two files came from different runs")
            self.assertEqual(sorted(os.listdir(directory.path)),
                             ["config.kiv", "config.nz", "keys", "nuc.bin"], "no temporary stays")


class AReaderThatHasGone(unittest.TestCase):
    def test_the_exit_code_is_the_runs_own(self):
        # The viewer's standard output is a pipe whose reader has closed it before the viewer
        # writes its last message.
        cases = [  # (what, keys, nuclide asked for, exit code, (N, Z) chosen)
            ("a pick", "Space\n", "56Fe", 0, (30, 26)),
            ("Esc", "Esc\n", None, 0, None),
            ("an error", "Esc\n", "56Fe", 255, None),
        ]
        for what, keys, nuclide, code, chosen in cases:
            with self.subTest(what), Directory(keys) as directory:
                arguments = [VIEWER] + (["missing.bin"] if code == 255 else [])
                settings = {"NUCLIDE3D_GOTO": nuclide} if nuclide else {}
                reader, writer = os.pipe()
                os.close(reader)
                try:
                    done = subprocess.run(arguments, stdout=writer, stderr=subprocess.PIPE,
                                          **headless(directory.path, **settings))
                finally:
                    os.close(writer)
                self.assertEqual(done.returncode, code, done.stderr)
                selection = directory.file("config.nz")
                self.assertEqual(struct.unpack("<hh", read(selection))
                                 if os.path.exists(selection) else None, chosen)


class LargeKeyScripts(unittest.TestCase):
    def peak_memory_kb(self, first_line, filler):
        """Runs a key script of 16 MiB, `first_line` then `filler` repeated, and returns the run's
        peak resident memory in KB and its exit code. The script is written piece by piece, so
        that this process stays small: the peak of a child counts the memory of its parent at the
        moment it was started."""
        with Directory(first_line) as directory:
            with open(directory.file("keys"), "a") as f:
                for _ in range((LARGEST_SCRIPT - len(first_line)) // len(filler)):
                    f.write(filler)
            self.assertLessEqual(os.path.getsize(directory.file("keys")), LARGEST_SCRIPT)
            run = subprocess.Popen([VIEWER], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                                   **headless(directory.path))
            _, status, usage = os.wait4(run.pid, 0)
            return usage.ru_maxrss, os.waitstatus_to_exitcode(status)

    def test_a_script_costs_at_most_about_its_size(self):
        # Each script ends the run at its first line, and is read and parsed whole before the run
        # starts.
        cases = [("empty lines", "\n"), ("waits", "wait 9\n"), ("keys", "Esc\n")]
        for what, filler in cases:
            with self.subTest(what):
                peak, code = self.peak_memory_kb("Esc\n", filler)
                self.assertEqual(code, 0)
                self.assertLess(peak, PEAK_MEMORY_KB, "peak resident memory, KB")


if __name__ == "__main__":
    unittest.main(verbosity=2)
