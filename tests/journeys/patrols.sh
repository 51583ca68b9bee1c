#!/usr/bin/env bash
# The park's animals through the real program, tracked once a second for a minute at a time: in each park every
# patrolling dinosaur of the loaded block walks on from point to point, keeps to its cell and stays on its ground;
# in the endless park the same after an origin shift, and after its cell was released and taken up again.
set -uo pipefail
velmora=$1
. "$(dirname "$0")/journey.sh"
generated=$(dirname "$velmora")/generated
content=$(dirname "$0")/../../content

# One dinosaur a cell name and species: its path, and the path of its first point (which tells its cell).
dinosaurs=$(python3 - "$content" <<'P'
import glob, json, os, sys
for scene in sorted(glob.glob(os.path.join(sys.argv[1], "scenes/Park_*.json"))):
    root = json.load(open(scene))["objects"][0]
    content = root["children"][0]
    for child in content["children"]:
        if "template" in child:
            name = json.load(open(os.path.join(sys.argv[1], "templates", child["template"] + ".json")))["name"]
            print("/%s/%s/%s" % (root["name"], content["name"], name))
P
)
# A script that runs MOVES (a function of the tracking function), first to find the cells active all through each
# tracked minute, then again from the same fresh start, the same run frame for frame, printing the animals of those
# cells once a second.
survey() {  # survey MINUTE: the roots at the minute's start and end, each after the world
    printf 'print /World\nprint\n'
    for i in $(seq 1 60); do echo "wait 1"; done
    printf 'print /World\nprint\n'
}
track() {  # track MINUTE: the world, the roots, then the animals of that minute's cells and their first points
    echo "print /World"
    echo "print"
    for i in $(seq 1 60); do
        grep "^$1 " "$work/$name.cells" | while read -r _ cell; do
            grep "^/$cell/" <<< "$dinosaurs" | while read -r d; do echo "print $d"; echo "print $d Path 0"; done
        done
        echo "wait 1"
    done
}
tour() {  # tour NAME MOVES SCENE: plays MOVES in SCENE twice, as above, each time from a fresh start
    local moves=$2 scene=$3
    name=$1
    "$moves" survey | play "$name-survey" --scene "$scene" --data-dir "$work/$name-survey"
    python3 - "$work/$name-survey.out" > "$work/$name.cells" <<'P'
import json, sys
lines = [json.loads(l) for l in open(sys.argv[1]) if l.startswith("{")]
roots = [l["roots"] for before, l in zip(lines, lines[1:]) if before.get("name") == "World"]
for minute, (first, last) in enumerate(zip(roots[::2], roots[1::2])):
    active = lambda rs: {r["name"] for r in rs if r["active"] and r["name"].startswith("Park_")}
    for cell in sorted(active(first) & active(last)):
        print(minute, cell)
P
    "$moves" track | play "$name" --scene "$scene" --data-dir "$work/$name"
}

# For each tracked minute (each begins with a print of the world): the dinosaurs active all the way through.
patrols='
import math, os
from collections import defaultdict
sizes = {}
def ground(cell, x, z):
    if cell not in sizes:
        t = json.load(open(os.path.join("'"$generated"'", "terrains", cell + ".json")))
        sizes[cell] = (t["resolution"], t["heights"], t["size"])
    n, h, size = sizes[cell]
    u = min(max(x / size[0] * (n - 1), 0), n - 1.0001)
    v = min(max(z / size[2] * (n - 1), 0), n - 1.0001)
    i, j = int(u), int(v)
    fu, fv = u - i, v - j
    a, b, c, d = h[j * n + i], h[j * n + i + 1], h[(j + 1) * n + i], h[(j + 1) * n + i + 1]
    # Each square of samples is two triangles, split as the ground collider splits it.
    t = a + (b - a) * fu + (c - a) * fv if fu + fv <= 1 else d + (c - d) * (1 - fu) + (b - d) * (1 - fv)
    return -10 + size[1] * t
starts = [i for i, l in enumerate(lines) if l.get("name") == "World"] + [len(lines)]
for minute, (begin, end) in enumerate(zip(starts, starts[1:])):
    seen = defaultdict(list)
    tracked_lines = [l for l in lines[begin + 1:end] if l.get("name") not in (None, "World", "Player")]
    for dino, point in zip(tracked_lines[::2], tracked_lines[1::2]):
        seen[dino["name"]].append((dino, point))
    tracked = 0
    for name, samples in seen.items():
        if not all(d["active"] for d, _ in samples):
            continue
        tracked += 1
        where = "minute %d, %s" % (minute, name)
        visits = [d["components"]["NPCPatrol"]["_currentPatrolIndex"] for d, _ in samples]
        changes = sum(1 for a, b in zip(visits, visits[1:]) if a != b)
        assert changes >= 2, (where, "reached fewer than two of its points", visits)
        cell = samples[0][0]["components"]["NPCPatrol"]["_patrolPoints"][0].split("/")[1]
        # A path names the first of the cells of that name: the same animal all minute, or the minute proves nothing.
        steps = [math.dist(a["position"], b["position"]) for (a, _), (b, _) in zip(samples, samples[1:])]
        assert max(steps) < 20, (where, "is another animal from one second to the next", max(steps))
        for d, p in samples:
            # The cell lies on the 200 m grid, around its first point.
            corner = [math.floor(p["position"][k] / 200) * 200 for k in (0, 2)]
            x, y, z = d["position"]
            assert 0 <= x - corner[0] <= 200 and 0 <= z - corner[1] <= 200, (where, "left its cell", d["position"], corner)
        for d, p in samples[3:]:
            corner = [math.floor(p["position"][k] / 200) * 200 for k in (0, 2)]
            x, y, z = d["position"]
            below = y - ground(cell, x - corner[0], z - corner[1])
            # The walkers that ease onto the ground lag it by a few centimetres over a crest.
            assert abs(below) < 0.1, (where, "off its ground by", below, "at", d["time"])
    assert tracked >= 8, ("minute %d: too few dinosaurs in the block" % minute, tracked)
'

# A flight that notes, every half second, where the player is and which cells stand where.
fly() {  # fly SECONDS KEYS...
    local seconds=$1
    shift
    echo "hold $*"
    for i in $(seq 1 "$(python3 -c "print(round($seconds * 2))")"); do printf 'wait 0.5\nlook /Player\nprint\n'; done
}
# A minute where it starts; a flight east that shifts the origin; a flight back west over the cells left. The flyer
# dives to the ground before each tracked minute and stands there, so that its block stands still.
endless() {
    echo "until active /Canvas/Controls"
    $1 0
    fly 6 Space; fly 2 LeftShift W; fly 4.5 Space W; fly 17 W; fly 8 LeftShift; fly 12
    $1 1
    fly 3 Space; fly 12 A; fly 16 W; fly 10; fly 8 LeftShift; fly 12
    $1 2
}
on_the_ground() {
    echo "until active /Player"
    echo "wait 2"
    $1 0
}
tour endless endless ExploreVelmora
check endless "$patrols"
check endless '
import math
# Where each line stands in the world as it was at the start: the origin shifts are where the player jumps.
shift, last, minutes, shifts, present = [0, 0], None, [], [], []
for l in lines:
    if l.get("name") == "World":
        minutes.append(len(shifts))
    if l.get("name") == "Player" and "position" in l:
        if last:
            for k, axis in ((0, 0), (1, 2)):
                shift[k] -= round((l["position"][axis] - last[axis]) / 200) * 200
        last = l["position"]
    if "roots" in l:
        shifts.append(tuple(shift))
        cells = {(math.floor((r["position"][0] + shift[0]) / 200), math.floor((r["position"][2] + shift[1]) / 200))
                 for r in l["roots"] if r["active"] and r["name"].startswith("Park_")}
        present.append(cells)
assert shifts[minutes[1]] != (0, 0), "no origin shift before the second minute"
# The cells of the last minute, where they lie in the world of the start, and whether each was let go on the way.
start = [i for i, l in enumerate(lines) if l.get("name") == "World"][2]
points = [l["position"] for l in lines[start:] if "Path 0" in l.get("name", "")]
s = shifts[minutes[2]]
here = {(math.floor((p[0] + s[0]) / 200), math.floor((p[2] + s[1]) / 200)) for p in points}
way = present[minutes[0]:minutes[2]]
released = [c for c in here if any(c in a and c not in b for a, b in zip(way, way[1:]))]
assert released, ("no cell of the last minute was released and loaded again", sorted(here))'
for park in ExploreVelmoraOld ParkOnFoot; do
    tour "$park" on_the_ground "$park"
    check "$park" "$patrols"
done

finish
