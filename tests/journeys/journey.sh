# What every journey shares; sourced with the program's path as $velmora.
#   play NAME ARGS... < script   runs the script headless; its printed lines go to $work/NAME.out, its log to
#                                $work/NAME.err. A failed run, or an error or warning in the log, is a failure.
#                                With --window first among ARGS it runs in a window (off screen without a display),
#                                for its screenshots.
#   check NAME PYTHON            runs PYTHON over NAME's printed lines (as `lines`, parsed); raising is a failure.
#   finish                       exits with the number of failures.
#   $to_menu                     the script lines from the first scene to the menu, for unquoted scripts.
work=$(mktemp -d)
trap '[ -n "${VELMORA_KEEP:-}" ] || rm -rf "$work"' EXIT
failures=0
to_menu='until scene SplashScreen
tap /Canvas/ContinueButton
until scene MainMenu'

play() {
    local name=$1 mode=(--headless)
    shift
    if [ "${1:-}" = --window ]; then mode=(); shift; fi
    cat > "$work/$name.script"
    if ! "$velmora" "${mode[@]}" --no-sound --script "$work/$name.script" "$@" > "$work/$name.out" 2> "$work/$name.err"
    then
        echo "journey '$name' failed:"; tail -5 "$work/$name.err"; failures=$((failures + 1))
    fi
    if grep -E '^(error|warning):' "$work/$name.err" | grep -v 'no sound' | grep -q .; then
        echo "journey '$name' logged problems:"; grep -E '^(error|warning):' "$work/$name.err" | head -5
        failures=$((failures + 1))
    fi
}

check() {
    if ! python3 - "$work/$1.out" "$2" <<'P'; then
import json, sys
lines = [json.loads(l) for l in open(sys.argv[1]) if l.startswith("{")]
exec(sys.argv[2])
P
        echo "journey '$1': the check failed"; failures=$((failures + 1))
    fi
}

finish() { exit "$failures"; }
