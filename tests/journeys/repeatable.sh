#!/usr/bin/env bash
# The same script and seed give the same output, twice.
set -euo pipefail
velmora=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
printf 'wait 1\nprint\n' > "$work/script"
first=$("$velmora" --headless --script "$work/script" --data-dir "$work/data")
second=$("$velmora" --headless --script "$work/script" --data-dir "$work/data")
[ -n "$first" ] || { echo "no output"; exit 1; }
[ "$first" = "$second" ] || { printf 'runs differ:\n%s\n%s\n' "$first" "$second"; exit 1; }
echo "$first" | grep -q '"time":1' || { echo "expected one second of game time: $first"; exit 1; }
