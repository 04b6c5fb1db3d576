"""Runs the real viewer headless in a temporary directory holding a copy of a chart, and reads back
what the run left there: the exit code, standard error, the (N, Z) Space wrote, the dump's last
frame and readout line.

The viewer comes from NUCLIDE3D_EXECUTABLE in the environment, as CTest sets it.
"""

import collections
import os
import shutil
import struct
import subprocess
import tempfile

VIEWER = os.environ["NUCLIDE3D_EXECUTABLE"]

Run = collections.namedtuple("Run", "code stderr chosen screen readout")


def _read(path):
    if not os.path.exists(path):
        return None
    with open(path, "rb") as f:
        return f.read()


def run_headless(keys, chart, chart_name=None, files=(), saved_view=None, env=None):
    """Runs the key script `keys` on a copy of `chart`, named `chart_name` and given as the
    argument if set, else "nuc.bin" with no argument. `files` lists (source, name) pairs copied
    beside the chart, `saved_view` is written as config.kiv, and `env` adds to (or, with a value
    of None, takes from) the environment."""
    with tempfile.TemporaryDirectory() as directory:
        shutil.copy(chart, os.path.join(directory, chart_name or "nuc.bin"))
        for source, name in files:
            shutil.copy(source, os.path.join(directory, name))
        if saved_view is not None:
            with open(os.path.join(directory, "config.kiv"), "wb") as f:
                f.write(saved_view)
        with open(os.path.join(directory, "keys"), "w") as f:
            f.write(keys)
        dump = os.path.join(directory, "dump")
        os.mkdir(dump)
        environment = dict(os.environ, NUCLIDE3D_VIDEO="headless", NUCLIDE3D_KEYS="keys",
                           NUCLIDE3D_DUMP=dump)
        environment.pop("NUCLIDE3D_GOTO", None)
        for name, value in (env or {}).items():
            if value is None:
                environment.pop(name, None)
            else:
                environment[name] = value
        arguments = [VIEWER] + ([chart_name] if chart_name else [])
        done = subprocess.run(arguments, cwd=directory, env=environment, capture_output=True)
        selection = _read(os.path.join(directory, "config.nz"))
        return Run(code=done.returncode,
                   stderr=done.stderr.decode(),
                   chosen=struct.unpack("<hh", selection) if selection is not None else None,
                   screen=_read(os.path.join(dump, "screen.bin")),
                   readout=_read(os.path.join(dump, "readout.txt")))
