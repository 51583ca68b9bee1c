#!/usr/bin/env bash
# Runs clang-tidy with the checks in .clang-tidy over the project's own files, through the release build's compile
# database; exits non-zero on any warning. A tool to run by hand: a whole run takes about 25 minutes on 4 cores.
#   scripts/tidy.sh [JOBS]     JOBS defaults to the number of cores
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
. "$root/scripts/common.sh"
cd "$root"
command -v run-clang-tidy-19 >/dev/null || die "run-clang-tidy-19 is missing (package clang-tidy-19)"
[ -f build/release/compile_commands.json ] || cmake --preset release >/dev/null || die "configuring release failed"

log=$(mktemp)
trap 'rm -f "$log"' EXIT
status=0
run-clang-tidy-19 -p build/release -quiet -j "${1:-$(jobs)}" "^$root/(src|tests|bench|fuzz|standins)/" >"$log" 2>&1 \
    || status=$?
warnings=$(grep -E '^[^ ]+:[0-9]+:[0-9]+: (warning|error):' "$log" | sort -u || true)
if [ -n "$warnings" ]; then
    grep -v -E '^[0-9]+ warnings? generated\.$|^Suppressed [0-9]+ warnings|^Use -header-filter|^Use -system-headers' "$log"
    die "clang-tidy: $(wc -l <<<"$warnings") distinct warnings"
fi
[ "$status" -eq 0 ] || { cat "$log"; die "run-clang-tidy-19 failed"; }
echo "velmora: clang-tidy found nothing"
