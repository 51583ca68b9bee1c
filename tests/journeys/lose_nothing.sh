#!/usr/bin/env bash
# Killed at any moment around its save at quit, the program leaves the preferences as they were or as the quit
# writes them, whole, and the next start enters the park. The second argument is the number of kills (5 by
# default).
set -uo pipefail
velmora=$1
kills=${2:-5}
. "$(dirname "$0")/journey.sh"

data=$work/data
visit='until active /Player
hold Space
wait 1'
play first --scene ExploreVelmora --data-dir "$data" <<< "$visit"
echo "$visit" > "$work/visit.script"

# How long a whole visit takes here, so that the kills fall around its end, where it saves.
start=$(date +%s%N)
"$velmora" --headless --no-sound --scene ExploreVelmora --data-dir "$data" --script "$work/visit.script" 2> /dev/null
whole=$((($(date +%s%N) - start) / 1000000))

for i in $(seq 1 "$kills"); do
    cp "$data/preferences.json" "$work/before.json"
    "$velmora" --headless --no-sound --scene ExploreVelmora --data-dir "$data" --script "$work/visit.script" \
        2> /dev/null &
    pid=$!
    sleep "$(python3 -c "import random; print(random.uniform(0.6, 1.05) * $whole / 1000)")"
    kill -KILL "$pid" 2> /dev/null
    wait "$pid" 2> /dev/null
    if ! python3 - "$data/preferences.json" "$work/before.json" <<'P'; then
import json, sys
now = json.load(open(sys.argv[1]))
before = json.load(open(sys.argv[2]))
assert set(now) == {"ints", "floats", "strings"}, now.keys()
# The old file, or a whole new one: every key the old one had, the park's place among them.
for part in before:
    assert set(before[part]) <= set(now[part]), (part, set(before[part]) - set(now[part]))
record = now["strings"]["ExploreVelmora_AG_1"]
assert record.count("/") == 17 and ";" in record, record
P
        echo "kill $i: the preferences are damaged"; failures=$((failures + 1))
    fi
done

play after --scene ExploreVelmora --data-dir "$data" <<'S'
until active /Player
print /Player
S
finish
