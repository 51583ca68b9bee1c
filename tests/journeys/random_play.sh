#!/usr/bin/env bash
# Seeded random play from the first scene: taps anywhere, held keys and mouse buttons, pointer moves and waits,
# for a number of minutes of game time (the second argument, 2 by default; the third is the seed). Nothing may
# crash, leak, hang, log an error or warning, or leave the player in a scene without a way on: every scene it
# reaches must still answer, and the run must end by its script.
set -uo pipefail
velmora=$1
minutes=${2:-2}
seed=${3:-1}
. "$(dirname "$0")/journey.sh"

python3 - "$minutes" "$seed" > "$work/random-play.txt" <<'P'
import random, sys
minutes, seed = float(sys.argv[1]), int(sys.argv[2])
rng = random.Random(seed)
keys = ["W", "A", "S", "D", "Space", "LeftShift", "K", "1", "2", "3", "4", "5", "6", "7", "E", "Mouse0", "Mouse1",
        "Mouse2"]
print("grant camera")
t = 0.0
while t < minutes * 60:
    r = rng.random()
    if r < 0.35:
        print(f"tap {rng.randrange(0, 1280)} {rng.randrange(0, 720)}")
    elif r < 0.55:
        print("hold " + " ".join(rng.sample(keys, rng.randrange(0, 4))))
    elif r < 0.7:
        print(f"point {rng.randrange(0, 1280)} {rng.randrange(0, 720)}")
    else:
        wait = round(rng.uniform(0.05, 3), 2)
        print(f"wait {wait}")
        t += wait
    if rng.random() < 0.05:
        print("print")
print("hold")
print("wait 1")
print("print")
P
play random --seed "$seed" --memory 4096 < "$work/random-play.txt"
check random '
assert lines and lines[-1]["scene"], "the run printed nothing at its end"
scenes = {l["scene"] for l in lines}
print("scenes reached:", ", ".join(sorted(scenes)))
assert len(scenes) > 1, ("it never left the first scene", scenes)'
finish
