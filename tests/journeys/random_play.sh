#!/usr/bin/env bash
# Seeded random play from the first scene: taps anywhere, held keys and mouse buttons, pointer moves and waits, for
# a number of minutes of game time (the second argument, 2 by default; the third is the seed), in sittings of two
# minutes over one data folder, so that a tap on Quit only ends its sitting. Nothing may crash, leak, hang or log an
# error or warning, and the play must get beyond the first scene. After every wait: game time has run unless a pause
# panel shows, outside a fact the music is at its stored level or silent with the switch off, and at most one
# voice-over plays.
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
        for seen in ("/Canvas/Paused", "/PlaylistController", "/VoiceOver_AudioSource"):
            print("look", seen, file=out)
        t += wait
print("hold", file=out)
P
for sitting in "$work"/sitting-*.txt; do
    name=$(basename "$sitting" .txt)
    play "$name" --seed "$seed" --memory 4096 --data-dir "$work/data" < "$sitting"
    echo '{"sitting": "'"$name"'"}' >> "$work/random.out"
    cat "$work/$name.out" >> "$work/random.out"
done
check random '
assert lines, "the play printed nothing"
scenes = {l["scene"] for l in lines if "scene" in l}
print("scenes reached:", ", ".join(sorted(scenes)))
assert len(scenes) > 1, ("it never left the first scene", scenes)
# One step a wait: the scene line, then the pause panel, the kept music and the voice-over, each there or absent.
sittings = []
for l in lines:
    if "sitting" in l:
        sittings.append([])
    elif "roots" in l:
        sittings[-1].append({"scene": l["scene"], "time": l["time"], "looks": []})
    else:
        sittings[-1][-1]["looks"].append(l)
facts = {"ARScene", "ObservationModeNew", "ExploreVelmora", "ExploreVelmoraOld", "ParkOnFoot"}
for steps in sittings:
    last_fact = None
    for a, b in zip([None] + steps, steps):
        paused, music, voice = b["looks"]
        where = (b["scene"], b["time"])
        if a and "absent" in paused and b["time"] < a["time"] + 0.04:
            raise AssertionError(("game time stood still with no pause panel showing", a["scene"], a["time"], where))
        if "absent" not in voice:
            assert voice["components"]["AudioSource"]["playing"] <= 1, ("two voice-overs at once", where)
        if b["scene"] in facts:
            last_fact = b["time"]
        # A fact left in its dip gives the music back over 0.4 s.
        elif last_fact is None or b["time"] > last_fact + 0.5:
            toggler, volume = music["components"]["MusicToggler"], music["components"]["PlaylistController"]["playlistVolume"]
            if toggler["musicOn"]:
                assert abs(volume - toggler["MusicFloat"]) < 1e-4, ("the music is not at its stored level", volume, toggler, where)
            else:
                assert volume <= 0, ("the music plays with its switch off", volume, where)'
finish
