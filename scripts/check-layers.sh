#!/usr/bin/env bash
# Fails when an include points up a layer. Each folder may include itself and the folders below
# it, as the table says (the same table is in the README); an include of a folder the table does
# not allow is reported with its file and line.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

engine="shell interaction render chart runtime data platform"
declare -A may_include=(
    [platform]="platform"
    [data]="data"
    [runtime]="runtime data platform"
    [chart]="chart runtime data platform"
    [render]="render chart runtime data platform"
    [interaction]="interaction render chart runtime data platform"
    [shell]="$engine"
    [support]="support $engine"
    [tests]="tests support $engine"
    [bench]="bench support $engine"
    [fuzz]="fuzz support $engine"
    [tools]="tools"
)
known=" ${!may_include[*]} "

failures=0
cd "$root"
for folder in "${!may_include[@]}"; do
    [ -d "$folder" ] || continue
    allowed=" ${may_include[$folder]} "
    while IFS=: read -r file line text; do
        included=$(sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([^/"]*\)\/.*/\1/p' <<< "$text")
        [ -n "$included" ] || continue
        [[ "$known" == *" $included "* ]] || continue
        if [[ "$allowed" != *" $included "* ]]; then
            echo "$file:$line: $folder/ may not include $included/ (layers only point down): $text"
            failures=$((failures + 1))
        fi
    done < <(git ls-files --cached --others --exclude-standard -- "$folder" |
             grep -E '\.(h|cpp)$' | xargs -r grep -nH '#[[:space:]]*include[[:space:]]*"' || true)
done
if [ "$failures" -ne 0 ]; then
    echo "layers: $failures include(s) pointing up a layer"
    exit 1
fi
echo "layers: every include points down"
