#!/usr/bin/env bash
# Fails when a C++ file of the tree differs from what clang-format 14 makes of it (.clang-format).
# Run `clang-format -i FILE` on each file it lists to fix it.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

formatter=$(command -v clang-format-14 || command -v clang-format || true)
if [ -z "$formatter" ]; then
    echo "format: clang-format 14 is not installed (scripts/install-dependencies.sh tests)"
    exit 1
fi
version=$("$formatter" --version | sed -n 's/.*version \([0-9]*\)\..*/\1/p')
if [ "$version" != 14 ]; then
    echo "format: $formatter is version $version, the tree is formatted with 14"
    exit 1
fi

unformatted=()
while IFS= read -r file; do
    if ! "$formatter" --style=file "$file" | cmp -s - "$file"; then unformatted+=("$file"); fi
done < <(git ls-files --cached --others --exclude-standard -- '*.cpp' '*.h')
if [ ${#unformatted[@]} -ne 0 ]; then
    printf 'format: not formatted: %s\n' "${unformatted[@]}"
    exit 1
fi
echo "format: every C++ file is formatted"
