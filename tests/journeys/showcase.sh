#!/usr/bin/env bash
# The showcase through the real program: the way there and back, the skin key, the two patrols, and the panel,
# whose changes reach the dinosaur in view. With a display (or xvfb-run), pictures of the panel's changes go to
# $VELMORA_SHOTS (a temporary folder by default).
set -uo pipefail
velmora=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
shots=${VELMORA_SHOTS:-$work/shots}
failures=0
# The display's own libraries keep a little memory to the end, which sanitized builds would report.
export LSAN_OPTIONS="suppressions=$(cd "$(dirname "$0")/.." && pwd)/desktop/leaks.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"

play() {  # play NAME ARGS... < script: runs the script, keeps its printed lines in $work/NAME.out
    local name=$1
    shift
    cat > "$work/$name.script"
    if ! "$velmora" --no-sound --script "$work/$name.script" --data-dir "$work/data" "$@" \
        > "$work/$name.out" 2> "$work/$name.err"; then
        echo "journey '$name' failed:"; grep -v '^warning\|^error' "$work/$name.err" | tail -5
        failures=$((failures + 1))
    fi
}

check() {  # check NAME PYTHON: runs PYTHON over the printed lines (as `lines`, parsed); it raises on a fault
    if ! python3 - "$work/$1.out" "$2" <<'P'; then
import json, sys
lines = [json.loads(l) for l in open(sys.argv[1]) if l.startswith("{")]
exec(sys.argv[2])
P
        echo "journey '$1': the check failed"; failures=$((failures + 1))
    fi
}

play there-and-back --headless --scene MainMenu <<'S'
until scene MainMenu
tap /Canvas/ShowcaseButton
until scene Showcase
wait 0.5
tap /Canvas/MenuButton
until scene MainMenu
S

play skin-key --headless --scene Showcase <<'S'
wait 0.2
hold K
wait 0.1
hold
wait 0.1
print Tyrannosaurus Rex
hold K
wait 0.1
hold
wait 0.1
hold K
wait 0.1
hold
wait 0.1
print Tyrannosaurus Rex
S
check skin-key '
skins = [l["components"]["rex_cs"]["BodySkin"] for l in lines]
assert skins == ["SkinB", "SkinA"], skins'

# Two rounds of four points each way: forward 0, 1, 2, 3 and back again; the default way 0, 3, 2, 1.
{ for i in $(seq 1 150); do echo "wait 1"; echo "print Patrol Raptor A"; echo "print Patrol Raptor B"; done; } |
    play patrols --headless --scene Showcase
check patrols '
def visits(name):
    seen = []
    for l in lines:
        if l["name"] == name:
            i = l["components"]["NPCPatrol"]["_currentPatrolIndex"]
            if not seen or seen[-1] != i: seen.append(i)
    return seen[:9]
assert visits("Patrol Raptor A") == [0, 1, 2, 3, 0, 1, 2, 3, 0], visits("Patrol Raptor A")
assert visits("Patrol Raptor B") == [0, 3, 2, 1, 0, 3, 2, 1, 0], visits("Patrol Raptor B")'

panel_script() {
    cat <<S
wait 0.5
point 400 300
wait 0.1
screenshot $shots/1-closed.png
point 10 300
wait 0.1
point 160 300
wait 0.1
tap 160 460
tap 160 480
tap 160 480
tap 160 400
tap 160 440
tap 210 500
tap 120 300
wait 0.2
screenshot $shots/2-changed.png
print Ankylosaurus
print Main Camera
tap 120 280
wait 0.2
tap 160 520
wait 0.5
screenshot $shots/3-next-dinosaur.png
print Main Camera
S
}
mkdir -p "$shots"
if [ -n "${DISPLAY:-}" ]; then
    panel_script | play panel --scene Showcase --size 1280x720
elif command -v xvfb-run > /dev/null; then
    panel_script | xvfb-run -a -s "-screen 0 1280x720x24" \
        "$velmora" --no-sound --script /dev/stdin --data-dir "$work/data" --scene Showcase --size 1280x720 \
        > "$work/panel.out" 2> "$work/panel.err" || { echo "journey 'panel' failed"; failures=$((failures + 1)); }
else
    panel_script | grep -v '^screenshot' | play panel --headless --scene Showcase
fi
check panel '
anky = lines[0]["components"]["anky_cs"]
assert (anky["BodySkin"], anky["EyesSkin"], anky["LodLevel"], anky["AI"]) == ("SkinB", "Type2", "Lod_0", True), anky
assert abs(anky["scale"] - 0.25) > 0.05, anky["scale"]
camera = lines[1]["components"]
assert camera["camera_cs"]["wireframe"] and camera["Camera"]["wireframe"], camera
assert camera["camera_cs"]["cammode"] == 0
after = lines[2]["components"]["camera_cs"]
assert (after["cammode"], after["dino"], after["fullname"]) == (1, 1, "Argentinosaurus"), after'

[ "$failures" -eq 0 ]
