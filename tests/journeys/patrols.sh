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
survey() {  # survey MINUTE: the roots at the minute's start and end
    echo "print"
    for i in $(seq 1 60); do echo "wait 1"; done
    echo "print"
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
roots = [l["roots"] for l in map(json.loads, filter(lambda l: l.startswith("{"), open(sys.argv[1]))) if "roots" in l]
for minute, (first, last) in enumerate(zip(roots[::2], roots[1::2])):
    active = lambda rs: {r["name"] for r in rs if r["active"] and r["name"].startswith("Park_")}
    for cell in sorted(active(first) & active(last)):
        print(minute, cell)
P
    "$moves" track | play "$name" --scene "$scene" --data-dir "$work/$name"
}

# For each tracked minute (each begins with a print of the roots): the dinosaurs active all the way through.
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
starts = [i for i, l in enumerate(lines) if "roots" in l] + [len(lines)]
for minute, (begin, end) in enumerate(zip(starts, starts[1:])):
    seen = defaultdict(list)
    tracked_lines = [l for l in lines[begin + 1:end] if l["name"] not in ("World", "Player")]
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

endless() {  # a minute where it starts; a flight east that shifts the origin; a flight back west over the cells left
    echo "until active /Canvas/Controls"
    $1 0
    printf 'hold Space\nwait 6\nhold LeftShift W\nwait 2\nhold Space W\nwait 4.5\nhold W\n'
    for i in $(seq 1 40); do printf 'wait 0.5\nprint /Player\n'; done
    printf 'hold\nwait 20\n'
    $1 1
    printf 'hold Space\nwait 3\nhold A\nwait 6\nhold W\nwait 16\nhold\nwait 20\n'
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
x = [l["position"][0] for l in lines if l.get("name") == "Player"]
assert any(abs(b - a) > 100 for a, b in zip(x, x[1:])), ("no origin shift before the second minute", x)'
for park in ExploreVelmoraOld ParkOnFoot; do
    tour "$park" on_the_ground "$park"
    check "$park" "$patrols"
done

finish
