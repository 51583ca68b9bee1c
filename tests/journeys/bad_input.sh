#!/usr/bin/env bash
# Bad options, scenes, scripts and preference files: the right status and a message that helps.
set -uo pipefail
velmora=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

expect() {  # expect STATUS PATTERN -- ARGS...
    local status=$1 pattern=$2
    shift 3
    local out
    out=$("$velmora" "$@" 2>&1 </dev/null)
    local got=$?
    if [ "$got" -ne "$status" ] || ! grep -q -- "$pattern" <<<"$out"; then
        printf 'velmora %s\n  wanted status %s and "%s", got %s:\n%s\n' "$*" "$status" "$pattern" "$got" "$out"
        failures=$((failures + 1))
    fi
}

printf 'wait 0.1\n' > "$work/ok"
printf 'wait 0.1\nwiat 2\n' > "$work/typo"
expect 2 "--help" -- --bogus
expect 2 "--help" -- --memory lots --headless
expect 2 "WIDTHxHEIGHT" -- --size huge --headless
expect 1 "there is no scene 'Nowhere'; the scenes are:" -- --headless --scene Nowhere --script "$work/ok" --data-dir "$work/d"
expect 1 "there is no scene" -- --headless --scene ../content/scenes/Empty --script "$work/ok" --data-dir "$work/d"
expect 1 "typo:2: unknown line 'wiat'" -- --headless --script "$work/typo" --data-dir "$work/d"
expect 0 "" -- --help
expect 2 "--memory: a whole number of megabytes, at least 0" -- --memory -1 --headless
expect 2 "--memory: a whole number of megabytes, at least 0" -- --memory abc --headless
expect 2 "--seed: a whole number, at least 0" -- --seed -3 --headless
touch "$work/a-file"
expect 2 "data folder $work/a-file is not a folder" -- --headless --script "$work/ok" --data-dir "$work/a-file"
expect 2 "data folder /proc/velmora cannot be made" -- --headless --script "$work/ok" --data-dir /proc/velmora

# A model that is not a glTF file at all is named as such, and the scene goes on.
cp -r "$(dirname "$0")/../../content" "$work/content"
mkdir -p "$work/content/models"
printf 'solid crate\n' > "$work/content/models/Crate.glb"
expect 0 "content/models/Crate.glb: not a glTF file" -- --headless --no-sound --content "$work/content" --scene WindowDemo \
    --script "$work/ok" --data-dir "$work/d"

mkdir -p "$work/broken"
printf '{"ints": [' > "$work/broken/preferences.json"
expect 0 "kept as preferences.json.unreadable-1" -- --headless --script "$work/ok" --data-dir "$work/broken"
cmp -s "$work/broken/preferences.json.unreadable-1" <(printf '{"ints": [') || { echo "the unreadable file was not kept whole"; failures=$((failures + 1)); }

env -u DISPLAY -u WAYLAND_DISPLAY "$velmora" --data-dir "$work/d" >/dev/null 2>"$work/err"
if [ $? -ne 1 ] || ! grep -q -- "--headless" "$work/err"; then echo "without a display it must point to --headless"; failures=$((failures + 1)); fi

[ "$failures" -eq 0 ]
