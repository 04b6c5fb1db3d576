#!/usr/bin/env bash
# Builds and runs every test: the optimised build, the build under the address and undefined-
# behaviour sanitizers, and short runs of the fuzzers over their corpora.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
jobs=$(nproc)

"$root/scripts/install-dependencies.sh" tests

echo "== Optimised build"
cmake -S "$root" -B "$root/build" -DCMAKE_BUILD_TYPE=Release > /dev/null
cmake --build "$root/build" -j"$jobs"
(cd "$root/build" && ctest --output-on-failure -j"$jobs")

echo "== Sanitizer build (address, undefined behaviour)"
cmake -S "$root" -B "$root/build-asan" -DCMAKE_BUILD_TYPE=Debug -DNUCLIDE3D_SANITIZE=ON \
      -DNUCLIDE3D_BENCHMARKS=OFF > /dev/null
cmake --build "$root/build-asan" -j"$jobs"
(cd "$root/build-asan" && ctest --output-on-failure -j"$jobs")

echo "== Fuzzers"
CXX=clang++ cmake -S "$root" -B "$root/build-fuzz" -DCMAKE_BUILD_TYPE=Debug \
      -DNUCLIDE3D_FUZZERS=ON > /dev/null
cmake --build "$root/build-fuzz" -j"$jobs"
"$root/fuzz/run-fuzzers.sh" "$root/build-fuzz" "${NUCLIDE3D_FUZZ_SECONDS:-20}"
