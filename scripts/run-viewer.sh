#!/usr/bin/env bash
# Builds the viewer and the default chart with its set, prepares the working directory run/ (kept
# between runs: the saved view and config.nz stay there) and opens the viewer in it. Arguments go to
# the viewer.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

"$root/scripts/install-dependencies.sh" viewer
cmake -S "$root" -B "$root/build" -DCMAKE_BUILD_TYPE=Release > /dev/null
cmake --build "$root/build" -j"$(nproc)" --target nuclide3d chart help_files

mkdir -p "$root/run"
# The chart with its data file, its chart set (the index and the charts it names) and the help.
for path in "$root"/build/nuc.bin "$root"/build/nuc.txt "$root"/build/nuc.set \
    "$root"/build/nuc-*.bin "$root"/build/kivo3den.hlp "$root"/build/kivo3dfr.hlp; do
    if [ -f "$path" ]; then cp -p "$path" "$root/run/${path##*/}"; fi
done
cd "$root/run"
exec "$root/build/nuclide3d" "$@"
