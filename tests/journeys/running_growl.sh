#!/usr/bin/env bash
# The raptors' running growl is heard: driven at a run in the showcase and asked to growl (Left Shift + W, then 1),
# the Velociraptor and the Troodon sound their growl within the first cycle of the running growl.
set -uo pipefail
velmora=$1
. "$(dirname "$0")/journey.sh"

{
    echo "wait 0.5"
    echo "hold LeftShift W"
    echo "wait 1.5"
    echo "hold LeftShift W 1"
    for i in $(seq 1 45); do echo "wait 0.0167"; echo "print Velociraptor"; echo "print Troodon"; done
} | play growl --scene Showcase --data-dir "$work/data"
check growl '
for name, growls in (("Velociraptor", ("Rap5", "Rap6")), ("Troodon", ("Troo5", "Troo6"))):
    frames = [l for l in lines if l["name"] == name]
    state = lambda l: l["components"]["AnimationController"]["state"].split("|")[1]
    heard = [any(s.rsplit("/", 1)[1] in growls for s in l["components"]["AudioSource"]["sounds"]) for l in frames]
    first = next(i for i, l in enumerate(frames) if state(l) == "RunGrowl")
    cycle = next(i for i in range(first, len(frames)) if state(frames[i]) != "RunGrowl")
    assert any(heard[first:cycle]), (name, "no growl in its first running growl", [state(l) for l in frames[:cycle + 1]])'
finish
