#!/usr/bin/env bash
# Installs the Debian packages the build, the viewer and the tests need, if any is missing.
# Usage: scripts/install-dependencies.sh [viewer|tests]
set -euo pipefail

viewer_packages=(cmake g++ make libsdl2-dev zlib1g-dev python3 console-data)
# dpkg-dev finds the Debian package's dependencies; lintian and desktop-file-utils check it.
test_packages=(libgtest-dev libbenchmark-dev clang clang-format libclang-rt-14-dev python3-pil
               python3-xlib imagemagick xvfb xauth xdotool dpkg-dev lintian desktop-file-utils)

packages=("${viewer_packages[@]}")
if [ "${1:-tests}" = tests ]; then packages+=("${test_packages[@]}"); fi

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
