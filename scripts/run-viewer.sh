#!/usr/bin/env bash
# Builds the viewer and the default chart, prepares the working directory run/ (kept between runs:
# the saved view and config.nz stay there) and opens the viewer in it. Arguments go to the viewer.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

"$root/scripts/install-dependencies.sh" viewer
cmake -S "$root" -B "$root/build" -DCMAKE_BUILD_TYPE=Release > /dev/null
cmake --build "$root/build" -j"$(nproc)" --target nuclide3d chart help_files

mkdir -p "$root/run"
for file in nuc.bin nuc.txt kivo3den.hlp kivo3dfr.hlp; do
    if [ -f "$root/build/$file" ]; then cp -p "$root/build/$file" "$root/run/$file"; fi
done
cd "$root/run"
exec "$root/build/nuclide3d" "$@"
