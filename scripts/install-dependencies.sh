#!/usr/bin/env bash
# Installs the Debian packages a task needs, if any is missing.
# Usage: scripts/install-dependencies.sh [viewer|package|web|tests]
#   viewer   what builds and runs the viewer and its default chart
#   package  the viewer's, and what builds its Debian package (scripts/make-package.sh)
#   web      what builds the web page (scripts/make-web.sh): Emscripten, CMake, Python, Node.js
#   tests    everything: the viewer's, the package's, the web page's and the test toolchain (the
#            default), with Chromium for the page's tests
set -euo pipefail

viewer_packages=(cmake g++ make libsdl2-dev zlib1g-dev python3 console-data)
# dpkg-dev finds the Debian package's dependencies (dpkg-shlibdeps).
package_packages=(dpkg-dev)
# lintian, desktop-file-utils and appstream check the package; Pillow also makes the icons.
test_packages=(libgtest-dev libbenchmark-dev clang clang-format libclang-rt-14-dev python3-pil
               python3-xlib imagemagick xvfb xauth xdotool lintian desktop-file-utils appstream)

# Debian's emscripten builds the page with no download (its C and C++ libraries come prebuilt);
# the page's build runs on the building machine's compiler, CMake and Python as the viewer's does.
web_packages=(emscripten cmake g++ make python3)
# Chromium runs the page's tests headless.
web_test_packages=(chromium)

group=${1:-tests}
packages=()
case "$group" in
    viewer) packages+=("${viewer_packages[@]}") ;;
    package) packages+=("${viewer_packages[@]}" "${package_packages[@]}") ;;
    web) packages+=("${web_packages[@]}") ;;
    tests)
        packages+=("${viewer_packages[@]}" "${package_packages[@]}" "${test_packages[@]}"
                   "${web_packages[@]}" "${web_test_packages[@]}")
        ;;
    *)
        echo "usage: $0 [viewer|package|web|tests]" >&2
        exit 2
        ;;
esac
# Node.js and npm (emscripten needs Node.js; the page's tests install their driver with npm):
# any installed Node.js with npm serves; Debian's otherwise.
if [ "$group" = web ] || [ "$group" = tests ]; then
    command -v node > /dev/null || packages+=(nodejs)
    command -v npm > /dev/null || packages+=(npm)
fi

missing=()
for package in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
        missing+=("$package")
    fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
as_root=()
if [ "$(id -u)" -ne 0 ]; then as_root=(sudo); fi
export DEBIAN_FRONTEND=noninteractive
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -q
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q "${missing[@]}"
