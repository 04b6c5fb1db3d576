#!/usr/bin/env bash
# Builds and runs every test: the checks of the tree (layers, formatting), the optimised build, the
# web page in headless Chromium, the build under the address and undefined-behaviour sanitizers,
# the build of the plain forms (no SSE2), and short runs of the fuzzers over their corpora. Every
# stage runs even after a failure. The total counts each ctest test once per build it runs in (a
# skipped test as skipped), each test of the web page once, each fuzzer and each check of the tree
# as one, and a build or step that fails as one failure; the last line is "N passed, N failed"
# (", N skipped" when there are any), and the exit code is non-zero on any failure.
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
jobs=$(nproc)
[ "$jobs" -gt 2 ] && jobs=2  # the machines are shared

passed=0
failed=0
skipped=0
failures=()

fail() {
    failed=$((failed + 1))
    failures+=("$1")
}

# One step that counts as one test: passes when the command exits 0.
step() {
    local name=$1
    shift
    if "$@"; then passed=$((passed + 1)); else fail "$name"; fi
}

# A step that only prepares others (a configure or a build): counted only when it fails.
prepare() {
    local name=$1
    shift
    "$@" || {
        fail "$name"
        return 1
    }
}

# Adds each test case of a JUnit report (ctest's, or Node.js's test runner's) to the totals.
# Arguments: the report, what ran (for the failure list), and the runner's exit status.
add_junit_counts() {
    local report=$1
    local what=$2
    local status=$3
    local counts
    if ! counts=$(python3 - "$report" <<'EOF'
import sys
import xml.etree.ElementTree as tree
cases = tree.parse(sys.argv[1]).getroot().iter("testcase")
ran = passed = failed = skipped = 0
for case in cases:
    ran += 1
    status = case.get("status")
    if status in ("notrun", "disabled") or case.find("skipped") is not None:
        skipped += 1
    elif status == "fail" or case.find("failure") is not None:
        failed += 1
    else:
        passed += 1
print(passed, failed, skipped, ran)
EOF
    ); then
        fail "$what: no report"
        return
    fi
    local p f s n
    read -r p f s n <<< "$counts"
    passed=$((passed + p))
    failed=$((failed + f))
    skipped=$((skipped + s))
    if [ "$f" -ne 0 ]; then failures+=("$f test(s) in $what"); fi
    # A runner failing without a failed test (no test found, a fault of its own) still fails.
    if [ "$status" -ne 0 ] && [ "$f" -eq 0 ]; then fail "$what"; fi
    if [ "$n" -eq 0 ]; then fail "$what: no test ran"; fi
}

# Runs ctest in a build directory and adds each test it ran, from its JUnit report.
run_ctest() {
    local build=$1
    shift
    local report="$build/ctest-report.xml"
    rm -f "$report"
    (cd "$build" && ctest --output-on-failure -j"$jobs" --output-junit "$report" "$@")
    add_junit_counts "$report" "ctest in $(basename "$build")" $?
}

# Builds the web page and runs its tests in headless Chromium against the optimised build's
# viewer, chart and timing run; each test case counts once.
run_web_tests() {
    prepare "build the web page" "$root/scripts/make-web.sh" || return
    prepare "npm ci in tests/web" npm ci --prefix "$root/tests/web" --no-audit --no-fund || return
    local report="$root/build/web-tests-report.xml"
    rm -f "$report"
    (cd "$root/tests/web" && node --test --test-timeout=120000 --test-reporter=spec \
        --test-reporter-destination=stdout \
        --test-reporter=junit --test-reporter-destination="$report" page.test.js)
    add_junit_counts "$report" "the web page's tests" $?
}

# Configures and builds one build directory, then runs its tests.
build_and_test() {
    local build=$1
    local configure=$2
    shift 2
    local options
    read -r -a options <<< "$configure"
    prepare "configure $(basename "$build")" \
        cmake -S "$root" -B "$build" "${options[@]}" > /dev/null || return
    prepare "build $(basename "$build")" cmake --build "$build" -j"$jobs" || return
    run_ctest "$build" "$@"
}

echo "== Dependencies"
prepare "install the dependencies" "$root/scripts/install-dependencies.sh" tests

echo "== Checks of the tree"
step "layers" "$root/scripts/check-layers.sh"
step "format" "$root/scripts/check-format.sh"

echo "== Optimised build"
build_and_test "$root/build" \
    "-DCMAKE_BUILD_TYPE=Release -DNUCLIDE3D_TESTS=ON -DNUCLIDE3D_BENCHMARKS=ON \
     -DNUCLIDE3D_PLAIN_FORMS=OFF"

# The browser build, its page served from 127.0.0.1 and driven in headless Chromium: its frames
# against the optimised build's, its keys, search, choice, saved view, help, screenshot and speed.
echo "== Web page (the browser build, headless Chromium)"
run_web_tests

echo "== Sanitizer build (address, undefined behaviour)"
build_and_test "$root/build-asan" \
    "-DCMAKE_BUILD_TYPE=Debug -DNUCLIDE3D_SANITIZE=ON -DNUCLIDE3D_TESTS=ON \
     -DNUCLIDE3D_BENCHMARKS=OFF -DNUCLIDE3D_PLAIN_FORMS=OFF"

# The plain forms of the redraw's SSE2 and x86-64 steps, which other processors build, under every
# test: the golden frames and the comparison of the two redraws among them.
echo "== Plain forms (no SSE2)"
build_and_test "$root/build-plain" \
    "-DCMAKE_BUILD_TYPE=Release -DNUCLIDE3D_TESTS=ON -DNUCLIDE3D_BENCHMARKS=OFF \
     -DNUCLIDE3D_PLAIN_FORMS=ON"

echo "== Fuzzers"
if CXX=clang++ prepare "configure build-fuzz" cmake -S "$root" -B "$root/build-fuzz" \
        -DCMAKE_BUILD_TYPE=Debug -DNUCLIDE3D_FUZZERS=ON > /dev/null &&
    prepare "build build-fuzz" cmake --build "$root/build-fuzz" -j"$jobs"; then
    for fuzzer in $("$root/fuzz/run-fuzzers.sh" --list); do
        step "fuzzer $fuzzer" "$root/fuzz/run-fuzzers.sh" "$root/build-fuzz" \
            "${NUCLIDE3D_FUZZ_SECONDS:-20}" "$fuzzer"
    done
fi

if [ "$failed" -ne 0 ]; then
    echo "== Failed"
    printf '  %s\n' "${failures[@]}"
fi
summary="$passed passed, $failed failed"
if [ "$skipped" -ne 0 ]; then summary+=", $skipped skipped"; fi
echo "$summary"
[ "$failed" -eq 0 ]
