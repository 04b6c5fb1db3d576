#!/usr/bin/env bash
# Regenerates the README's picture of the web page (docs/nuclide3d-web.png): builds the page,
# serves it from 127.0.0.1 and takes a screenshot of it in headless Chromium.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-dependencies.sh" tests
"$root/scripts/make-web.sh"
npm ci --prefix "$root/tests/web" --no-audit --no-fund > /dev/null
node "$root/tests/web/readme-picture.js"
