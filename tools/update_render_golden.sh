#!/bin/sh
# Rebuilds the tests and rewrites tests/golden/render_frames.txt from the current renderer.
# Usage: tools/update_render_golden.sh [build-dir] [image-dir]
# With an image directory, every golden scene is also written there as a .ppm picture.
set -e
here=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$here/build}
cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j2 --target nuclide3d_tests
if [ -n "$2" ]; then
    mkdir -p "$2"
    export NUCLIDE3D_GOLDEN_IMAGES="$2"
fi
NUCLIDE3D_UPDATE_GOLDEN=1 "$build/tests/nuclide3d_tests" --gtest_filter='GoldenFrames.*'
cat "$here/tests/golden/render_frames.txt"
