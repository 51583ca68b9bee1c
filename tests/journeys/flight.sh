#!/usr/bin/env bash
# The player's flyer through the real program: climbing, it is pushed back down from its ceiling (12 m in
# FlightTest) each time its keys come back; flying at the limit wall, it is turned round towards the park's middle and
# its keys are locked for the turn.
set -uo pipefail
velmora=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

play() {  # play NAME < script: runs the script in FlightTest, keeps its printed lines in $work/NAME.out
    local name=$1
    cat > "$work/$name.script"
    if ! "$velmora" --headless --no-sound --scene FlightTest --script "$work/$name.script" --data-dir "$work/data" \
        > "$work/$name.out" 2> "$work/$name.err"; then
        echo "journey '$name' failed:"; tail -5 "$work/$name.err"; failures=$((failures + 1))
    fi
    if grep -E '^(error|warning):' "$work/$name.err" | grep -q .; then
        echo "journey '$name' logged problems:"; grep -E '^(error|warning):' "$work/$name.err"; failures=$((failures + 1))
    fi
}

check() {  # check NAME PYTHON: runs PYTHON over the flyer's printed lines (as `lines`); it raises on a fault
    if ! python3 - "$work/$1.out" "$2" <<'P'; then
import json, sys
lines = [json.loads(l) for l in open(sys.argv[1]) if l.startswith("{")]
state = lambda l: l["components"]["AnimationController"]["parameters"]["State"]
exec(sys.argv[2])
P
        echo "journey '$1': the check failed"; failures=$((failures + 1))
    fi
}

# Space held all along: up to the ceiling, down, and up again once the second's lock is over.
{ echo "hold Space"; for i in $(seq 1 40); do echo "wait 0.25"; echo "print Pteranodon"; done; } | play ceiling
check ceiling '
heights = [l["position"][1] for l in lines]
assert max(heights) < 13, max(heights)
first = next(i for i, h in enumerate(heights) if h > 12)
assert state(lines[first]) == -3 or state(lines[first + 1]) == -3, [state(l) for l in lines[first:first + 2]]
low = min(heights[first:first + 6])
assert low < heights[first] - 1.5, (heights[first], low)
assert max(heights[first + 6:]) > 11.5, "it never rose again after the push"'

# Up, then forward into the wall 30 m ahead, Shift and W held through the turn.
{ echo "hold Space"; echo "wait 2.5"; echo "hold LeftShift W"
  for i in $(seq 1 28); do echo "wait 0.25"; echo "print Pteranodon"; done; } | play wall
check wall '
z = [l["position"][2] for l in lines]
yaw = [l["euler"][1] for l in lines]
assert z[1] > z[0] and yaw[0] in (0, 360), (z[:2], yaw[0])
turned = next(i for i, l in enumerate(lines) if l["components"]["FlyingDinoController"]["IsRotating"])
assert z[turned] > 39, z[turned]
assert state(lines[turned]) == 1, "the keys were not locked for the turn"
assert abs(yaw[-1] - 180) < 1, yaw[-1]
assert z[-1] < z[-3] < z[-5] < 30, z[-5:]'

[ "$failures" -eq 0 ]
