#!/usr/bin/env bash
# Seeded random play from the first scene: taps anywhere, held keys and mouse buttons, pointer moves and waits, for
# a number of minutes of game time (the second argument, 2 by default; the third is the seed), in sittings of two
# minutes over one data folder, so that a tap on Quit only ends its sitting. Nothing may crash, leak, hang or log an
# error or warning, the play must get beyond the first scene, and game time must run outside the parks' pauses.
set -uo pipefail
velmora=$1
minutes=${2:-2}
seed=${3:-1}
. "$(dirname "$0")/journey.sh"

python3 - "$minutes" "$seed" "$work" <<'P'
import random, sys
minutes, seed, work = float(sys.argv[1]), int(sys.argv[2]), sys.argv[3]
sitting, out = 0, None
def begin():
    global sitting, out
    sitting += 1
    out = open(f"{work}/sitting-{sitting:03}.txt", "w")
    print("grant camera", file=out)
begin()
rng = random.Random(seed)
keys = ["W", "A", "S", "D", "Space", "LeftShift", "K", "1", "2", "3", "4", "5", "6", "7", "E", "Mouse0", "Mouse1",
        "Mouse2"]
t = 0.0
while t < minutes * 60:
    if t >= sitting * 120:
        print("hold", file=out)
        begin()
    r = rng.random()
    if r < 0.35:
        print(f"tap {rng.randrange(0, 1280)} {rng.randrange(0, 720)}", file=out)
    elif r < 0.55:
        print("hold " + " ".join(rng.sample(keys, rng.randrange(0, 4))), file=out)
    elif r < 0.7:
        print(f"point {rng.randrange(0, 1280)} {rng.randrange(0, 720)}", file=out)
    else:
        wait = round(rng.uniform(0.05, 3), 2)
        print(f"wait {wait}", file=out)
        print("print", file=out)
        t += wait
print("hold", file=out)
P
for sitting in "$work"/sitting-*.txt; do
    name=$(basename "$sitting" .txt)
    play "$name" --seed "$seed" --memory 4096 --data-dir "$work/data" < "$sitting"
    cat "$work/$name.out" >> "$work/random.out"
done
check random '
assert lines, "the play printed nothing"
scenes = {l["scene"] for l in lines}
print("scenes reached:", ", ".join(sorted(scenes)))
assert len(scenes) > 1, ("it never left the first scene", scenes)
# Game time runs wherever no pause panel can show: a pause must never outlive the park it was made in.
parks = {"ExploreVelmora", "ExploreVelmoraOld", "ParkOnFoot"}
for a, b in zip(lines, lines[1:]):
    if a["scene"] not in parks and b["scene"] not in parks and b["time"] < a["time"] + 0.04:
        raise AssertionError(("game time stood still outside a park", a["scene"], a["time"], b["scene"], b["time"]))'
finish
