#!/usr/bin/env bash
# A window of 800x600, smaller than the interface's design and of another shape: the how-to screens' panels, title
# and button lie inside the window, and the menu's moon is drawn round (the backdrop keeps its picture's aspect).
set -uo pipefail
velmora=$1
. "$(dirname "$0")/journey.sh"
# The display's own libraries keep a little memory to the end, which sanitized builds would report.
export LSAN_OPTIONS="suppressions=$(cd "$(dirname "$0")/.." && pwd)/desktop/leaks.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"

play park-howto --size 800x600 --data-dir "$work/park" <<S
$to_menu
tap /Canvas/ParkButton
until scene HowToUseExplorePark
print /Canvas/Title
print /Canvas/Keys
print /Canvas/Touch
print /Canvas/ConfirmButton
S
play table-howto --size 800x600 --data-dir "$work/table" <<S
$to_menu
tap /Canvas/ARButton
until scene HowToUseAR
print /Canvas/Title
print /Canvas/Guide
print /Canvas/ConfirmButton
S
for howto in park-howto table-howto; do
    check "$howto" '
assert len(lines) >= 3, lines
for l in lines:
    x, y, w, h = l["components"]["UiRect"]["screenRect"]
    assert 0 <= x and x + w <= 800 and 0 <= y and y + h <= 600, (l["scene"], l["name"], "runs off the window", (x, y, w, h))'
done

play menu --window --size 800x600 --data-dir "$work/menu" <<S
$to_menu
wait 0.5
screenshot $work/menu.png
S
check menu '
import struct, zlib
def load(path):  # an 8-bit RGB or RGBA PNG, as the program writes them: width, height and a pixel reader
    data, pos, idat = open(path, "rb").read(), 8, b""
    while pos < len(data):
        n, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body, pos = data[pos + 8:pos + 8 + n], pos + 12 + n
        if kind == b"IHDR":
            w, h, depth, kind = struct.unpack(">IIBB", body[:10])
            bpp = {2: 3, 6: 4}[kind]
        elif kind == b"IDAT":
            idat += body
    raw, stride, rows, prev = zlib.decompress(idat), w * bpp, [], bytearray(w * bpp)
    for y in range(h):
        f, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a, b, c = (line[i - bpp], prev[i], prev[i - bpp]) if i >= bpp else (0, prev[i], 0)
            p = a + b - c
            line[i] = (line[i] + (0, a, b, (a + b) // 2, a if abs(p - a) <= min(abs(p - b), abs(p - c))
                                  else b if abs(p - b) <= abs(p - c) else c)[f]) & 255
        rows.append(line)
        prev = line
    return w, h, lambda x, y: rows[y][x * bpp:x * bpp + 3]
w, h, pixel = load("'"$work/menu.png"'")
assert (w, h) == (800, 600), (w, h)
# The moon is the one bright thing in the sky left of the title.
moon = [(x, y) for y in range(250) for x in range(230) if pixel(x, y)[0] >= 120]
width = max(x for x, y in moon) - min(x for x, y in moon) + 1
height = max(y for x, y in moon) - min(y for x, y in moon) + 1
assert len(moon) > 500 and abs(width - height) <= 2, ("the moon is not round", width, height)'
finish
