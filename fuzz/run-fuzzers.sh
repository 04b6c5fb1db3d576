#!/usr/bin/env bash
# Runs each fuzzer for a while over its corpus (new finds go to a scratch copy, not the repo), and
# fails when any of them finds a crash, or works outside TMPDIR, or leaves anything there. Each
# fuzzer runs with a TMPDIR of its own, which is removed after it; an input that crashes one is
# kept as BUILD_DIR/fuzz/artifacts/NAME/crash-*.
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
build=$(cd "$build" && pwd)
crashed=()
untidy=()
for name in "${names[@]}"; do
    [ -n "${max_len[$name]:-}" ] || { echo "no fuzzer named $name"; exit 2; }
    work=$(mktemp -d)
    corpus="$work/corpus"
    private="$work/tmp"
    artifacts="$build/fuzz/artifacts/$name"
    mkdir -p "$corpus" "$private" "$artifacts"
    cp "$here/corpus/$name"/* "$corpus"/
    echo "-- ${name}_fuzzer for ${seconds}s"
    log="$work/log"
    if TMPDIR="$private" "$build/fuzz/${name}_fuzzer" -max_total_time="$seconds" \
        -max_len="${max_len[$name]}" -timeout=10 -print_final_stats=1 \
        -artifact_prefix="$artifacts/" "$corpus" > "$log" 2>&1; then
        tail -n 12 "$log"
        # The fuzzer names its scratch directory: it must lie in TMPDIR and be gone.
        scratch=$(sed -n 's/^nuclide3d fuzzer: scratch directory //p' "$log" | head -n 1)
        case "$scratch" in
            "$private"/*) ;;
            *) echo "${name}_fuzzer: its scratch directory is not in TMPDIR: '$scratch'"
               untidy+=("$name") ;;
        esac
        if [ -n "$(ls -A "$private")" ]; then
            echo "${name}_fuzzer: left in TMPDIR:"
            ls -A "$private"
            untidy+=("$name")
        fi
    else
        tail -n 60 "$log"
        crashed+=("$name")
    fi
    rm -rf "$work"
done
status=0
if [ ${#crashed[@]} -ne 0 ]; then
    echo "fuzzers: crash in ${crashed[*]} (inputs kept in $build/fuzz/artifacts)"
    status=1
fi
if [ ${#untidy[@]} -ne 0 ]; then
    echo "fuzzers: files outside TMPDIR or left in it by ${untidy[*]}"
    status=1
fi
[ $status -ne 0 ] || echo "fuzzers: no crash, nothing left behind"
exit $status
