#!/usr/bin/env bash
# Installs what is missing, builds release and sanitized trees, checks formatting and runs every test in both.
set -euo pipefail
root=$(cd "$(dirname "$0")" && pwd)
. "$root/scripts/common.sh"
install_missing
cd "$root"

sources() { git ls-files --cached --others --exclude-standard -- '*.cpp' '*.hpp'; }
unformatted=$(sources | xargs -r clang-format-19 --dry-run 2>&1 | grep -c 'warning:' || true)
if [ "$unformatted" -ne 0 ]; then
    sources | xargs -r clang-format-19 --dry-run 2>&1 | head -20
    die "formatting: $unformatted places differ from .clang-format (clang-format-19 -i fixes them)"
fi

build_preset release
build_preset sanitize
ctest --preset release -j "$(jobs)"
ctest --preset sanitize -j "$(jobs)"
