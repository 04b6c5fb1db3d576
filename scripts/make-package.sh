#!/usr/bin/env bash
# Builds the Debian package build/nuclide3d_VERSION_ARCH.deb: the optimised build and everything
# `cmake --install` installs, under /usr. Install it with `sudo apt install ./build/nuclide3d_*.deb`.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
# The viewer's packages and dpkg-dev (dpkg-shlibdeps), nothing of the test toolchain.
"$root/scripts/install-dependencies.sh" package
cmake -S "$root" -B "$root/build" -DCMAKE_BUILD_TYPE=Release > /dev/null
cmake --build "$root/build" -j"$(nproc)" --target package
