#!/usr/bin/env bash
# Runs each fuzzer for a while over its corpus (new finds go to a scratch copy, not the repo).
# Usage: fuzz/run-fuzzers.sh BUILD_DIR SECONDS
set -euo pipefail
build=$1
seconds=$2
here=$(cd "$(dirname "$0")" && pwd)
# The largest input each fuzzer takes: a chart at the record limit (a data file as large), with
# room to spare for a session's saved view, help file and keys.
declare -A max_len=([chart]=60000 [saved_view]=60000 [nuclide_data]=60000 [key_script]=8192 [session]=70000)
for name in chart saved_view nuclide_data key_script session; do
    work=$(mktemp -d)
    cp "$here/corpus/$name"/* "$work"/
    echo "-- ${name}_fuzzer for ${seconds}s"
    "$build/fuzz/${name}_fuzzer" -max_total_time="$seconds" -max_len="${max_len[$name]}" \
        -timeout=10 -print_final_stats=1 "$work" 2>&1 | tail -n 12
    rm -rf "$work"
done
echo "fuzzers: no crash"
