#!/usr/bin/env bash
# SIGINT and SIGTERM quit properly: every quit callback runs and the preferences are saved.
set -uo pipefail
velmora=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

# interrupt NAME SCENE SECONDS SIGNAL: starts SCENE in its own data folder, sends SIGNAL after SECONDS and fails
# unless the program then quits with status 0.
interrupt() {
    "$velmora" --headless --no-sound --scene "$2" --data-dir "$work/$1" 2> "$work/$1.err" &
    local pid=$!
    sleep "$3"
    kill -"$4" "$pid"
    wait "$pid"
    local status=$?
    if [ "$status" -ne 0 ]; then echo "$1: exit status $status"; cat "$work/$1.err"; failures=$((failures + 1)); fi
}

for signal in INT TERM; do
    interrupt "menu-$signal" Startup 2 "$signal"
    if ! grep -q '"musicState": 1' "$work/menu-$signal/preferences.json" 2>/dev/null; then
        echo "start, SIG$signal: the preferences were not saved"; failures=$((failures + 1))
    fi
    # In the park, a signal saves where the player is.
    interrupt "park-$signal" ExploreVelmora 12 "$signal"
    if ! grep -q '"ExploreVelmora_AG_1"' "$work/park-$signal/preferences.json" 2>/dev/null; then
        echo "park, SIG$signal: the player's place was not saved"; failures=$((failures + 1))
    fi
done
[ "$failures" -eq 0 ]
