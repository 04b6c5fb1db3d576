#!/usr/bin/env bash
# Fails when an include points up a layer, crosses between the groups of a folder that must stay
# apart, or closes a circle of stages. The tables below are the rules; HACKING.md shows them as
# `scripts/check-layers.sh --table` prints them, and a test checks that the two agree.
#   scripts/check-layers.sh           check the tree
#   scripts/check-layers.sh --table   print the tables in Markdown
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
exec python3 - "$@" <<'EOF'
import collections
import os
import re
import subprocess
import sys

# Folders whose files are stages that may not include one another in a circle. runtime/ is not
# among them: its state record includes the state types declared beside each handler, whose
# source files read the record.
STAGE_FOLDERS = {"shell", "interaction", "render", "chart", "data", "platform", "base"}

# Folders from the top down: what each holds and which folders its files may include.
ENGINE = "shell interaction render chart runtime data platform base"
FOLDERS = [
    ("shell", "the top: the process entry, start-up (`StartProgram`) and the frame loop",
     ENGINE),
    ("interaction", "camera and key commands, help viewer, screenshot, selection and saved view, the "
     "chart's data file, the readout, the search and the flight to a nuclide",
     "interaction render chart runtime data platform base"),
    ("render", "the two redraws, stage by stage, and what they share (below)",
     "render chart runtime data platform base"),
    ("chart", "the chart file's layout, its loader, the palette",
     "chart runtime data platform base"),
    ("runtime", "what everything stands on: the program state, the exit and its messages, working "
     "memory, key states and the keyboard poll, interrupt handlers, the divide error, the screen's "
     "geometry", "runtime data platform base"),
    ("data", "built-in tables: sine table, element symbols, label font, screenshot header (and the "
     "help texts with the key list)", "data base"),
    ("platform", "the machine services and the session, the machine model, and one folder per "
     "backend (below)", "platform base"),
    ("base", "plain helpers every layer may use: UTF-8 decoding", "base"),
    ("support", "what tests, benchmarks and fuzzers share: the chart writer, the nuclide-band "
     "chart, the engine started in-process, saved views put into it, the frame checksum, the test "
     "fixtures", "support " + ENGINE),
    ("tests", "tests", "tests support " + ENGINE),
    ("bench", "benchmarks (never a test header)", "bench support " + ENGINE),
    ("fuzz", "fuzzers", "fuzz support " + ENGINE),
    ("tools", "the chart builder with the NUBASE2020 table it reads, the calling-program example, "
     "the icon maker", "tools"),
]

# Groups within a folder: a file belongs to the longest group that starts its path (a file named
# here is a group of its own), and may include only the groups of its folder listed for it.
GROUPS = [
    ("render", "shared by both redraws: fixed-point helpers, the in-view test, the depth sort, the "
     "face set-up with the near-plane cut, the projection, the corner order, the label geometry, "
     "the pick, the crosshair", "render"),
    ("render/redraw.cpp", "the entry: which redraw draws a frame",
     "render render/fast render/reference"),
    ("render/fast", "the fast redraw's stages", "render/fast render"),
    ("render/reference", "the reference redraw's stages", "render/reference render"),
    ("platform", "the services the engine calls (`platform.h`), the key names, the session that "
     "starts a machine with a backend, the settings",
     "platform platform/machine platform/headless platform/window"),
    ("platform/machine", "the machine model: memory, vectors, video, palette, console, files",
     "platform/machine platform"),
    ("platform/headless", "the headless backend: key scripts, the dump",
     "platform/headless platform/machine platform"),
    ("platform/window", "the window backend (SDL2) and its extras: the picture, the keys, the "
     "status border, the icon", "platform/window platform/machine platform"),
    ("platform/web", "the page backend (Emscripten) and its extras: the keys, the page's runs of "
     "the program, the random source; the page's own files in `page/`",
     "platform/web platform/machine platform"),
]


def print_table():
    print("| Folder | Holds | May include |")
    print("|---|---|---|")
    for name, holds, allowed in FOLDERS:
        shown = "everything below" if allowed == ENGINE else \
            ", ".join("`%s/`" % a for a in allowed.split() if a != name) or "itself"
        if name in allowed.split() and allowed != ENGINE:
            shown = "itself, " + shown if shown != "itself" else "itself"
        print("| `%s/` | %s | %s |" % (name, holds, shown))
    print()
    print("| Group | Holds | May include |")
    print("|---|---|---|")
    for name, holds, allowed in GROUPS:
        print("| `%s` | %s | %s |" % (name, holds, ", ".join("`%s`" % a for a in allowed.split())))


if sys.argv[1:] == ["--table"]:
    print_table()
    sys.exit(0)

folder_allows = {name: set(allowed.split()) for name, _, allowed in FOLDERS}
group_allows = {name: set(allowed.split()) for name, _, allowed in GROUPS}


def group_of(path):
    if path in group_allows:
        return path
    best = None
    for name in group_allows:
        if path.startswith(name + "/") and (best is None or len(name) > len(best)):
            best = name
    return best


files = subprocess.run(["git", "ls-files", "--cached", "--others", "--exclude-standard"],
                       capture_output=True, text=True, check=True).stdout.split()
sources = [f for f in files if f.endswith((".h", ".cpp")) and os.path.exists(f)]
include = re.compile(r'^\s*#\s*include\s*"([^"]+)"')
failures = []
edges = collections.defaultdict(set)  # stage -> stages it includes
for path in sources:
    folder = path.split("/", 1)[0]
    if folder not in folder_allows:
        continue
    with open(path, encoding="utf-8", errors="replace") as source:
        for number, line in enumerate(source, 1):
            match = include.match(line)
            if not match or "/" not in match.group(1):
                continue
            target = match.group(1)
            target_folder = target.split("/", 1)[0]
            if target_folder not in folder_allows:
                continue
            where = "%s:%d: " % (path, number)
            if target_folder not in folder_allows[folder]:
                failures.append(where + "%s/ may not include %s/ (layers only point down): %s"
                                % (folder, target_folder, line.strip()))
                continue
            mine, theirs = group_of(path), group_of(target)
            if mine and theirs and folder == target_folder and theirs not in group_allows[mine]:
                failures.append(where + "%s may not include %s: %s" % (mine, theirs, line.strip()))
            # A source file and its header are one stage.
            stage, target_stage = os.path.splitext(path)[0], os.path.splitext(target)[0]
            if stage != target_stage and folder in STAGE_FOLDERS:
                edges[stage].add(target_stage)

# Circles of stages: no stage may include a stage that includes it, directly or through others.
index, low, on_stack, stack, circles = {}, {}, set(), [], []


def visit(stage):
    index[stage] = low[stage] = len(index)
    stack.append(stage)
    on_stack.add(stage)
    for other in sorted(edges.get(stage, ())):
        if other not in index:
            visit(other)
            low[stage] = min(low[stage], low[other])
        elif other in on_stack:
            low[stage] = min(low[stage], index[other])
    if low[stage] == index[stage]:
        members = []
        while True:
            member = stack.pop()
            on_stack.discard(member)
            members.append(member)
            if member == stage:
                break
        if len(members) > 1:
            circles.append(sorted(members))


sys.setrecursionlimit(10000)
for stage in sorted(edges):
    if stage not in index:
        visit(stage)
for circle in circles:
    failures.append("stages that include one another: " + ", ".join(circle))

for failure in failures:
    print(failure)
if failures:
    print("layers: %d include(s) against the layers" % len(failures))
    sys.exit(1)
print("layers: every include points down, and no stage includes one that includes it")
EOF
