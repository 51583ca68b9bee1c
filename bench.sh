#!/usr/bin/env bash
# Installs what is missing, builds the release tree and prints each figure as a line "name value".
set -euo pipefail
root=$(cd "$(dirname "$0")" && pwd)
. "$root/scripts/common.sh"
install_missing
cd "$root"
build_preset release >&2
for b in "$root"/build/release/bench/velmora_bench_*; do
    [ -x "$b" ] && "$b"
done
