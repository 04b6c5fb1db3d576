#!/usr/bin/env bash
# Regenerates the README's pictures: the default chart in its default view (docs/nuclide3d.png)
# and a close look at the valley floor around iron (docs/nuclide3d-labels.png), each taken by the
# viewer's own F4 screenshot in a headless run and scaled to 4:3.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cmake -S "$root" -B "$root/build" -DCMAKE_BUILD_TYPE=Release > /dev/null
cmake --build "$root/build" -j"$(nproc)" --target nuclide3d chart
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$root/build/nuc.bin" "$work/"
printf 'F4\nEsc\n' > "$work/keys"
shoot() {
    (cd "$work" && NUCLIDE3D_VIDEO=headless NUCLIDE3D_KEYS=keys "$root/build/nuclide3d" > /dev/null)
    /usr/bin/convert "$work/kiv3dscr.pcx" -filter point -resize 960x720\! "$root/docs/$1"
    echo "wrote docs/$1"
}
shoot nuclide3d.png
# A saved view 160 units above the valley floor over N = 30, Z = 21, looking 70 degrees down along
# +Z at iron: labels on, walls on, cells of 9, offsets x = -305, y = 160, z = -208, yaw 0,
# pitch -200.
python3 -c 'import struct,sys; sys.stdout.buffer.write(struct.pack("<BBhhhhhhh",1,1,9,9,-305,160,-208,0,-200))' \
    > "$work/config.kiv"
shoot nuclide3d-labels.png
