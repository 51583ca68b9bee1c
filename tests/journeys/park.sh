#!/usr/bin/env bash
# The parks through the real program: the first visit from the first scene and the resumed one, flights that cross
# cells and shift the origin, a long one of ten crossings and more, the water, the ceiling, the old park's walls, touch controls alone, repeatability,
# and going in and out without growth.
set -uo pipefail
velmora=$1
. "$(dirname "$0")/journey.sh"

# Off the ground and away, above the hills: Space climbs from a hover, Shift and W fly off, Space and W climb in
# flight, W flies on.
takeoff='until active /Canvas/Controls
hold Space
wait 6
hold LeftShift W
wait 2
hold Space W
wait 4.5
hold W'

data=$work/first
play first --data-dir "$data" --memory 4096 <<S
$to_menu
tap /Canvas/ParkButton
until scene HowToUseExplorePark
tap /Canvas/ConfirmButton
until scene ExploreVelmora
$takeoff
$(for i in $(seq 1 12); do echo "wait 4"; echo "print /Player"; echo "print"; done)
tap /Canvas/Controls/FactButton
wait 1.5
print /Canvas/FactsPanel/Fact
print /Player
S
check first '
player = [l for l in lines if l.get("name") == "Player"]
x = [p["position"][0] for p in player]
steps = [b - a for a, b in zip(x, x[1:])]
# Forward all the way, but for the shifts, each of which takes two cells back.
assert sum(1 for s in steps if s < -300) >= 1, ("no origin shift", x)
travelled = sum(s for s in steps if s > 0)
assert travelled > 3 * 200, ("fewer than three crossings", travelled)
assert all(p["components"]["AnimationController"]["state"] in ("Ptera|Flight", "Ptera|Glide") for p in player[2:]), \
    [p["components"]["AnimationController"]["state"] for p in player]
assert any(l.get("name") == "Fact" and l["components"]["Text"]["text"] for l in lines), "no fact"
# The loaded ground reaches at least a cell beyond the player on every side, all the way.
for at, roots in zip(player, [l for l in lines if "roots" in l]):
    cells = [r["position"] for r in roots["roots"] if r["name"].startswith("Park_")]
    x, z = at["position"][0], at["position"][2]
    assert min(c[0] for c in cells) < x - 200 and max(c[0] for c in cells) > x + 200 - 200, ("x", x, cells)
    assert min(c[2] for c in cells) < z - 200 and max(c[2] for c in cells) + 200 > z + 200, ("z", z, cells)
open("'"$work"'/last", "w").write(json.dumps(player[-1]["position"]))'

# A long flight streams without a fault: ten crossings and more, and origin shifts on the way, with nothing logged.
play crossings --scene ExploreVelmora --data-dir "$work/crossings" <<S
$takeoff
$(for i in $(seq 1 140); do echo "wait 1"; echo "print /Player"; done)
S
check crossings '
x = [l["position"][0] for l in lines if l["name"] == "Player"]
steps = [b - a for a, b in zip(x, x[1:])]
assert sum(1 for s in steps if s < -300) >= 2, ("fewer than two origin shifts", x)
travelled = sum(s for s in steps if s > 0)
assert travelled > 10 * 200, ("fewer than ten crossings", travelled)'

# An origin shift cannot be seen: on the frame that the world moves back, the camera moves with the player.
play shift --scene ExploreVelmora --data-dir "$work/shift" <<S
$takeoff
wait 5.5
$(for i in $(seq 1 240); do echo "wait 0.0167"; echo "print /Player"; echo "print /Main Camera"; done)
S
check shift '
player = [l["position"] for l in lines if l["name"] == "Player"]
camera = [l["position"] for l in lines if l["name"] == "Main Camera"]
jumps = [i for i in range(1, len(player)) if abs(player[i][0] - player[i - 1][0]) > 100]
assert jumps, ("no shift in the window", player[0], player[-1])
for i in jumps:
    before = [c - p for c, p in zip(camera[i - 1], player[i - 1])]
    after = [c - p for c, p in zip(camera[i], player[i])]
    assert all(abs(a - b) < 1 for a, b in zip(before, after)), ("the camera lagged the shift", before, after)'

# The flyer starts on a lake shore, facing the water: diving into the lake bounces it back up, whatever it is told.
play water --scene ExploreVelmora --data-dir "$work/water" <<S
until active /Canvas/Controls
hold Space
wait 2
hold LeftShift W
wait 1.5
hold LeftShift
$(for i in $(seq 1 24); do echo "wait 0.5"; echo "print /Player"; done)
S
check water '
over = [l for l in lines if 250 < l["position"][0] < 350]
assert over, "never over the lake"
low = min(l["position"][1] for l in over)
assert -8 < low < 0, ("it should dip into the water and no deeper", low)
bounced = [l for l in over if l["components"]["AnimationController"]["parameters"]["State"] == 2]
assert bounced, "the water never sent it up while its keys said dive"
after = [l["position"][1] for l in over[over.index(bounced[0]):]]
assert max(after) > 0, ("it stayed under water", after)'

# The next start resumes where the last one quit, above the ground.
play again --data-dir "$data" --memory 4096 <<S
$to_menu
tap /Canvas/ParkButton
until scene ExploreVelmora
until active /Player
print /Player
S
check again '
last = json.load(open("'"$work"'/last"))
now = lines[-1]["position"]
assert abs(now[0] - last[0]) < 0.01 and abs(now[2] - last[2]) < 0.01, (now, last)
assert now[1] > 0, now'

# The same seed and script print the same positions, bit for bit, in both parks.
for park in ExploreVelmora ExploreVelmoraOld; do
    for run in 1 2; do
        play "$park-$run" --scene "$park" --seed 7 --data-dir "$work/$park-$run" <<S
$takeoff
hold W D
$(for i in $(seq 1 6); do echo "wait 3"; echo "print /Player"; done)
S
    done
    cmp -s "$work/$park-1.out" "$work/$park-2.out" || { echo "$park: two runs differ"; failures=$((failures + 1)); }
done

# Climbing for ever meets the ceiling: the flyer is pushed back down below it.
play ceiling --scene ExploreVelmora --data-dir "$work/ceiling" <<S
until active /Canvas/Controls
hold Space
$(for i in $(seq 1 40); do echo "wait 1"; echo "print /Player"; done)
S
check ceiling '
y = [l["position"][1] for l in lines]
top = max(y)
assert 100 < top < 125, ("the climb should reach the ceiling of 110 and no further", top)
assert y[-1] < top - 1 or min(y[y.index(top):]) < top - 1, ("never pushed down", y)'

# The old park turns the flyer back at its walls, towards its middle.
play walls --scene ExploreVelmoraOld --data-dir "$work/walls" <<S
$takeoff
$(for i in $(seq 1 30); do echo "wait 2"; echo "print /Player"; done)
S
check walls '
z = [l["position"][2] for l in lines]
far = max(z)
assert 300 < far < 400, ("the north wall stands at 390", far)
assert z[-1] < far - 150, ("not turned back", z)'

# Touch controls alone, in a 1280 x 720 window: the take-off button, the stick pushed up, then to the right, and the
# dive button.
play touch --scene ExploreVelmora --data-dir "$work/touch" <<'S'
until active /Canvas/Controls
print /Player
point 1180 500
hold Mouse0
wait 4
hold
wait 0.2
print /Player
point 140 490
hold Mouse0
wait 6
hold
wait 0.2
print /Player
point 235 580
hold Mouse0
wait 3
hold
wait 0.2
print /Player
point 1188 628
hold Mouse0
wait 8
hold
wait 0.2
print /Player
S
check touch '
start, up, on, turned, down = [l["position"] for l in lines]
assert up[1] > start[1] + 3, ("the take-off button did not lift the flyer", start, up)
assert abs(on[0] - up[0]) + abs(on[2] - up[2]) > 3, ("the stick did not fly it on", up, on)
assert lines[3]["euler"][1] != lines[2]["euler"][1], "the stick did not turn it"
assert down[1] < turned[1] - 2, ("the dive button did not bring it down", turned, down)'

# In and out of the park: no object is left behind, and ten visits take no more memory than two.
visits() {
    echo "until scene MainMenu"
    for i in $(seq 1 "$1"); do
        printf 'tap /Canvas/ParkButton\nuntil active /Canvas/MenuButton\nwait 2\nprint\n'
        printf 'tap /Canvas/MenuButton\nuntil scene MainMenu\nwait 0.5\nprint\n'
    done
}
for n in 2 10; do
    cp -r "$data" "$work/visits-$n"
    visits "$n" > "$work/visits-$n.script"
    # The run's peak resident memory, in kilobytes, as its parent sees it.
    python3 - "$work/visits-$n" "$velmora" --headless --no-sound --scene MainMenu --data-dir "$work/visits-$n" \
        --memory 4096 --script "$work/visits-$n.script" <<'P' || { echo "journey 'visits-$n' failed"; failures=$((failures + 1)); }
import resource, subprocess, sys
run = subprocess.run(sys.argv[2:], stdout=open(sys.argv[1] + ".out", "w"), stderr=subprocess.DEVNULL)
open(sys.argv[1] + ".rss", "w").write(str(resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss))
sys.exit(run.returncode)
P
done
check visits-10 '
for scene in ("ExploreVelmora", "MainMenu"):
    counts = {len(l["roots"]) for l in lines if l["scene"] == scene}
    assert len(counts) == 1, (scene, "root objects change from visit to visit", counts)
two, ten = (int(open("'"$work"'/visits-%d.rss" % n).read()) for n in (2, 10))
assert ten <= two * 1.05, ("memory grows with the visits", two, ten)'

# On foot: the same world walked by the first-person motor, saved under a name of its own.
play on-foot --scene ParkOnFoot --data-dir "$work/on-foot" <<'S'
until active /Player
wait 1
print /Player
hold W
wait 10
hold W Space
wait 0.5
hold W
wait 2
print /Player
S
check on-foot '
start, walked = lines[0]["position"], lines[-1]["position"]
assert walked[2] > start[2] + 20, ("did not walk", start, walked)
assert abs(walked[1] - start[1]) < 15, ("left the ground", start, walked)'
grep -q '"ParkOnFoot_AG_1"' "$work/on-foot/preferences.json" || { echo "the walk was not saved under its own name"; failures=$((failures + 1)); }

# A damaged record: the loading screen stays, with its way back to the menu; the log names the key, and the record
# is left as it was.
mkdir -p "$work/damaged"
cat > "$work/damaged/preferences.json" <<'J'
{"ints": {"HowToExploreValidation": 1}, "floats": {},
 "strings": {"ExploreVelmora_AG_1": "1/1/1/2/1/2/-1/1/0/1/1/True/True/True/False/0;100/nan/290"}}
J
cat > "$work/damaged.script" <<'S'
until scene ExploreVelmora
wait 3
print /LoadingScreen
tap /LoadingScreen/BackButton
until scene MainMenu
S
"$velmora" --headless --no-sound --scene ExploreVelmora --data-dir "$work/damaged" --script "$work/damaged.script" \
    > "$work/damaged.out" 2> "$work/damaged.err" || { echo "journey 'damaged' failed"; failures=$((failures + 1)); }
grep -q 'ExploreVelmora_AG_1' "$work/damaged.err" || { echo "the log does not name the damaged key"; failures=$((failures + 1)); }
grep -q '100/nan/290' "$work/damaged/preferences.json" || { echo "the damaged record was not kept"; failures=$((failures + 1)); }
check damaged 'assert lines[0]["active"], "the loading screen went away"'

finish
