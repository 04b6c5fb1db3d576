#!/usr/bin/env bash
# Builds and runs every test: the checks of the tree (layers, formatting), the optimised build,
# the build under the address and undefined-behaviour sanitizers, and short runs of the fuzzers
# over their corpora.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
jobs=$(nproc)

"$root/scripts/install-dependencies.sh" tests

# Every ctest run adds its count to the summary printed at the end.
passed=0
run_ctest() {
    local log
    log=$(mktemp)
    (cd "$1" && ctest --output-on-failure -j"$jobs") | tee "$log"
    local count
    count=$(sed -n 's/.*tests passed, 0 tests failed out of \([0-9]*\).*/\1/p' "$log")
    rm -f "$log"
    passed=$((passed + ${count:-0}))
}

echo "== Checks of the tree"
"$root/scripts/check-layers.sh"
"$root/scripts/check-format.sh"
passed=$((passed + 2))

echo "== Optimised build"
cmake -S "$root" -B "$root/build" -DCMAKE_BUILD_TYPE=Release -DNUCLIDE3D_TESTS=ON \
      -DNUCLIDE3D_BENCHMARKS=ON > /dev/null
cmake --build "$root/build" -j"$jobs"
run_ctest "$root/build"

echo "== Sanitizer build (address, undefined behaviour)"
cmake -S "$root" -B "$root/build-asan" -DCMAKE_BUILD_TYPE=Debug -DNUCLIDE3D_SANITIZE=ON \
      -DNUCLIDE3D_TESTS=ON \
      -DNUCLIDE3D_BENCHMARKS=OFF > /dev/null
cmake --build "$root/build-asan" -j"$jobs"
run_ctest "$root/build-asan"

echo "== Fuzzers"
CXX=clang++ cmake -S "$root" -B "$root/build-fuzz" -DCMAKE_BUILD_TYPE=Debug \
      -DNUCLIDE3D_FUZZERS=ON > /dev/null
cmake --build "$root/build-fuzz" -j"$jobs"
"$root/fuzz/run-fuzzers.sh" "$root/build-fuzz" "${NUCLIDE3D_FUZZ_SECONDS:-20}"
passed=$((passed + 2))

echo "tests: $passed passed, 0 failed"
