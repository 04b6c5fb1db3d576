#!/usr/bin/env bash
# Runs each fuzzer for a while over its corpus (new finds go to a scratch copy, not the repo), and
# fails when any of them finds a crash.
# Usage: fuzz/run-fuzzers.sh BUILD_DIR SECONDS [NAME...]   (the names: fuzz/run-fuzzers.sh --list)
set -euo pipefail
# The largest input each fuzzer takes: a chart at the record limit (a data file as large), with
# room to spare for a session's saved view, help file and keys.
declare -A max_len=([chart]=60000 [saved_view]=60000 [nuclide_data]=60000 [key_script]=8192 [session]=70000)
all=(chart saved_view nuclide_data key_script session)
if [ "${1:-}" = --list ]; then
    printf '%s\n' "${all[@]}"
    exit 0
fi
build=$1
seconds=$2
shift 2
names=("$@")
[ ${#names[@]} -ne 0 ] || names=("${all[@]}")
here=$(cd "$(dirname "$0")" && pwd)
crashed=()
for name in "${names[@]}"; do
    [ -n "${max_len[$name]:-}" ] || { echo "no fuzzer named $name"; exit 2; }
    work=$(mktemp -d)
    cp "$here/corpus/$name"/* "$work"/
    echo "-- ${name}_fuzzer for ${seconds}s"
    log="$work.log"
    if "$build/fuzz/${name}_fuzzer" -max_total_time="$seconds" -max_len="${max_len[$name]}" \
        -timeout=10 -print_final_stats=1 "$work" > "$log" 2>&1; then
        tail -n 12 "$log"
    else
        tail -n 60 "$log"
        crashed+=("$name")
    fi
    rm -rf "$work" "$log"
done
if [ ${#crashed[@]} -ne 0 ]; then
    echo "fuzzers: crash in ${crashed[*]}"
    exit 1
fi
echo "fuzzers: no crash"
