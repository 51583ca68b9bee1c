#!/usr/bin/env bash
# Installs what is missing, builds the release program and starts it with the given options.
set -euo pipefail
root=$(cd "$(dirname "$0")" && pwd)
. "$root/scripts/common.sh"
install_missing
cd "$root"
build_preset release >&2
exec "$root/build/release/velmora" "$@"
