#!/usr/bin/env bash
# The engine computes in integers only: its object code holds no floating-point arithmetic or
# conversion instruction.
set -euo pipefail
library=$1
found=$(objdump -d "$library" | grep -E '\s(add|sub|mul|div|sqrt|min|max|comi|ucomi)(ss|sd|ps|pd)\s|\scvt|\sf(add|mul|div|sub|ld|st)' || true)
if [ -n "$found" ]; then
    echo "floating-point instructions in the engine:"
    echo "$found" | head -20
    exit 1
fi
echo "no floating-point instruction in $(basename "$library")"
