#!/usr/bin/env bash
# Builds the web page build/web/: index.html with its script and style, the program as
# nuclide3d.js and nuclide3d.wasm, and nuclide3d.data with the default chart, its data file, its
# chart set and the help. Any static web server serves the folder, for example
#   python3 -m http.server --bind 127.0.0.1 --directory build/web
# Nothing is downloaded: Debian's emscripten brings its C and C++ libraries prebuilt.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-dependencies.sh" web
# Debian's emcc finds Debian's acorn (node-acorn) there.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
jobs=$(nproc)
[ "$jobs" -gt 2 ] && jobs=2  # the machines are shared
# The toolchain file directly (emcmake would hand CMake an option today's Node.js refuses); the
# redraw's plain forms, as on any processor without SSE2.
cmake -S "$root" -B "$root/build-web" -DCMAKE_BUILD_TYPE=Release -DNUCLIDE3D_PLAIN_FORMS=ON \
    -DCMAKE_TOOLCHAIN_FILE=/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake \
    -DCMAKE_CROSSCOMPILING_EMULATOR="$(command -v node)" > /dev/null
cmake --build "$root/build-web" -j"$jobs" --target web_page
rm -rf "$root/build/web"
mkdir -p "$root/build/web"
cp -rp "$root/build-web/page/." "$root/build/web/"
echo "The page is in build/web/ ($(du -sh "$root/build/web" | cut -f1))."
