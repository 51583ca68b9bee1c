#!/usr/bin/env bash
# SIGINT and SIGTERM quit properly: every quit callback runs and the preferences are saved.
set -uo pipefail
velmora=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
for signal in INT TERM; do
    data=$work/$signal
    "$velmora" --headless --no-sound --scene MainMenu --data-dir "$data" 2> "$work/$signal.err" &
    pid=$!
    sleep 2
    kill -"$signal" "$pid"
    wait "$pid"
    status=$?
    if [ "$status" -ne 0 ]; then echo "SIG$signal: exit status $status"; cat "$work/$signal.err"; failures=$((failures + 1)); fi
    if ! grep -q '"musicState": 1' "$data/preferences.json" 2>/dev/null; then
        echo "SIG$signal: the preferences were not saved"; failures=$((failures + 1))
    fi
done
# In the park, a signal saves where the player is.
for signal in INT TERM; do
    data=$work/park-$signal
    "$velmora" --headless --no-sound --scene ExploreVelmora --data-dir "$data" 2> "$work/park-$signal.err" &
    pid=$!
    sleep 12
    kill -"$signal" "$pid"
    wait "$pid"
    status=$?
    if [ "$status" -ne 0 ]; then echo "park, SIG$signal: exit status $status"; failures=$((failures + 1)); fi
    if ! grep -q '"ExploreVelmora_AG_1"' "$data/preferences.json" 2>/dev/null; then
        echo "park, SIG$signal: the player's place was not saved"; failures=$((failures + 1))
    fi
done
[ "$failures" -eq 0 ]
