#!/usr/bin/env bash
# Builds the renderer's benchmark and prints, for every benchmark view, the median of the fast
# redraw next to the median of the reference redraw, measured in the same run on one core, with
# each view's cost against the default view's, and the fast redraw's stages alone.
#   scripts/bench-renderer.sh [--instructions] [build-dir]
# --instructions also counts the instructions per frame of both redraws under callgrind, and of
# the fast redraw's stages on the default view. NUCLIDE3D_BENCH_REPETITIONS sets the repetitions
# (10), NUCLIDE3D_BENCH_CORE the core (1).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
instructions=0
if [ "${1:-}" = "--instructions" ]; then
    instructions=1
    shift
fi
build=${1:-$root/build}
repetitions=${NUCLIDE3D_BENCH_REPETITIONS:-10}
core=${NUCLIDE3D_BENCH_CORE:-1}

cmake --build "$build" -j2 --target nuclide3d_bench nuclide3d_frames chart > /dev/null
results=$(mktemp)
trap 'rm -f "$results" "$results".*' EXIT

echo "Timing on core $core, $repetitions repetitions: $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2-)" >&2
taskset -c "$core" "$build/bench/nuclide3d_bench" --benchmark_filter='^(Redraw|ReferenceRedraw|Stage)/' \
    --benchmark_min_time=0.2 --benchmark_repetitions="$repetitions" \
    --benchmark_report_aggregates_only=true --benchmark_format=json > "$results" 2> /dev/null

if [ "$instructions" = 1 ]; then
    frames="$build/bench/nuclide3d_frames"
    chart="$build/nuc.bin"
    views=$(sed -n 's/^ *{"\([a-z0-9-]*\)", BenchChart.*/\1/p' "$root/bench/render_views.cpp")
    for view in $views; do
        for path in fast reference; do
            # Five frames, the first of which warms the tables; counted from the redraw's entry.
            if [ "$path" = fast ]; then entry='nuclide3d::DrawFrame()'; else entry='nuclide3d::DrawFrameReference()'; fi
            count=$(valgrind --tool=callgrind --callgrind-out-file=/dev/null --toggle-collect="$entry" \
                "$frames" "$chart" "$view" 5 $([ "$path" = reference ] && echo reference) 2>&1 >/dev/null |
                sed -n 's/.*Collected : \([0-9]*\).*/\1/p')
            echo "$view $path $((count / 5))" >> "$results.instructions"
        done
    done
    out="$results.callgrind"
    valgrind --tool=callgrind --callgrind-out-file="$out" --toggle-collect='nuclide3d::DrawFrame()' \
        "$frames" "$chart" default-view 5 > /dev/null 2>&1
    callgrind_annotate --inclusive=yes "$out" 2> /dev/null |
        sed -n 's/^ *\([0-9,]*\) .*nuclide3d::\(DrawFrame\|GatherFacesInView\|SortGatheredFaces\|PrepareCornerTables\|DrawSortedFaces\|ProjectColumn\|FillFaceOnScreen\|FillLargePiece\|FillClippedPiece\|MapLabelRows\)(.*/\2 \1/p' |
        tr -d , | sort -u -k1,1 > "$results.stages"
fi

python3 - "$results" <<'EOF'
import json, os, sys
path = sys.argv[1]
runs = json.load(open(path))["benchmarks"]
median = {}
faces = {}
for run in runs:
    if run.get("aggregate_name") != "median":
        continue
    kind, view = run["run_name"].rsplit("/", 1)
    median[(kind, view)] = run["real_time"]
    faces[view] = int(run.get("faces", 0))
views = [run["run_name"].split("/", 1)[1] for run in runs
         if run["run_name"].startswith("Redraw/") and run.get("aggregate_name") == "median"]
counted = {}
if os.path.exists(path + ".instructions"):
    for line in open(path + ".instructions"):
        view, kind, count = line.split()
        counted[(view, kind)] = int(count)
base = median[("Redraw", views[0])]
print("| view | faces | fast redraw | reference redraw | faster by | fast / default view |"
      + (" instructions, fast | instructions, reference |" if counted else ""))
print("|---|---|---|---|---|---|" + ("---|---|" if counted else ""))
for view in views:
    fast, reference = median[("Redraw", view)], median[("ReferenceRedraw", view)]
    row = "| %s | %d | %.0f µs | %.0f µs | %.1f× | %.1f |" % (
        view, faces[view], fast, reference, reference / fast, fast / base)
    if counted:
        row += " %s | %s |" % (format(counted[(view, "fast")], ","),
                                 format(counted[(view, "reference")], ","))
    print(row)
print()
print("| view | visibility pass and gather | depth sort | faces: corners, cuts, fill |")
print("|---|---|---|---|")
for view in views:
    print("| %s | %.0f µs | %.0f µs | %.0f µs |" % (
        view, median[("Stage/Visibility", view)], median[("Stage/Sort", view)],
        median[("Stage/Faces", view)]))
if os.path.exists(path + ".stages"):
    stages = dict(line.split() for line in open(path + ".stages"))
    frames = 5
    print()
    print("Instructions per frame of the fast redraw on the default view, by stage (inclusive):")
    for name in ["DrawFrame", "GatherFacesInView", "SortGatheredFaces", "PrepareCornerTables",
                 "DrawSortedFaces", "ProjectColumn", "FillFaceOnScreen", "FillLargePiece",
                 "FillClippedPiece", "MapLabelRows"]:
        if name in stages:
            print("  %-20s %s" % (name, format(int(stages[name]) // frames, ",")))
EOF
