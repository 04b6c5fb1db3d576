#!/usr/bin/env bash
# Installs the Debian packages a task needs, if any is missing.
# Usage: scripts/install-dependencies.sh [viewer|package|tests]
#   viewer   what builds and runs the viewer and its default chart
#   package  the viewer's, and what builds its Debian package (scripts/make-package.sh)
#   tests    everything: the viewer's, the package's and the test toolchain (the default)
set -euo pipefail

viewer_packages=(cmake g++ make libsdl2-dev zlib1g-dev python3 console-data)
# dpkg-dev finds the Debian package's dependencies (dpkg-shlibdeps).
package_packages=(dpkg-dev)
# lintian and desktop-file-utils check the package; Pillow also makes the icons.
test_packages=(libgtest-dev libbenchmark-dev clang clang-format libclang-rt-14-dev python3-pil
               python3-xlib imagemagick xvfb xauth xdotool lintian desktop-file-utils)

group=${1:-tests}
packages=("${viewer_packages[@]}")
case "$group" in
    viewer) ;;
    package) packages+=("${package_packages[@]}") ;;
    tests) packages+=("${package_packages[@]}" "${test_packages[@]}") ;;
    *)
        echo "usage: $0 [viewer|package|tests]" >&2
        exit 2
        ;;
esac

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
