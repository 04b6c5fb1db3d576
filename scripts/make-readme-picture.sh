#!/usr/bin/env bash
# Regenerates the README's pictures: the default chart in its default view (docs/nuclide3d.png)
# and a close look at the labels around iron (docs/nuclide3d-labels.png), each taken by the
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
# A saved view 400 units above Z = 20..26, N = 24..34, looking down: labels on, walls on, cells of
# 9, offsets x = -300, y = 400, z = -200, yaw 0, pitch -200.
python3 -c 'import struct,sys; sys.stdout.buffer.write(struct.pack("<BBhhhhhhh",1,1,9,9,-300,400,-200,0,-200))' \
    > "$work/config.kiv"
shoot nuclide3d-labels.png
