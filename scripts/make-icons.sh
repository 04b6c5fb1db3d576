#!/usr/bin/env bash
# Makes nuclide3d's icons again from the viewer's own picture: the default chart in its default
# view, taken by the viewer's F4 screenshot in a headless run, framed and scaled by
# tools/make_icons.py into packaging/icons (the desktop icons in every size, and the window's icon
# that the build embeds). Run it whenever the default chart or its default view changes, then
# commit packaging/icons.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-dependencies.sh" tests  # Pillow comes with the test packages
cmake -S "$root" -B "$root/build" -DCMAKE_BUILD_TYPE=Release > /dev/null
cmake --build "$root/build" -j"$(nproc)" --target nuclide3d chart
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$root/build/nuc.bin" "$work/"  # no config.kiv: the viewer starts in the default view
printf 'F4\nEsc\n' > "$work/keys"
(cd "$work" && NUCLIDE3D_VIDEO=headless NUCLIDE3D_KEYS=keys "$root/build/nuclide3d" > /dev/null)
/usr/bin/python3 "$root/tools/make_icons.py" "$work/kiv3dscr.pcx" "$root/packaging/icons"
