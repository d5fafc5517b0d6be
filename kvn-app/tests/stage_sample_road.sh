#!/usr/bin/env bash
# The stage's sample menu in the real program, on a display and buses of the test's own: the
# user's Desktop shows with its entries' icons (a launcher's red one); the search demo's hits
# fill the first level; the feedback key keeps off the rows whether the count shows or not;
# on the Folder rules page the sample shows the selected rule folder, each its own; the
# additional folder's demo marks its merged entries without adding them again; and the sample
# taskbar's clock turns with the minute.
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool xwininfo dbus-daemon
need_pyatspi
own_display stage-sample-road
window_manager --config-file /dev/null
own_session_bus
own_accessibility_bus

sample_desktop Projekte
printf 'x\n' >"$HOME/Schreibtisch/Projekte/Plan.txt"
# An additional folder merged into the Desktop: with it the first level shows six rows.
mkdir -p "$HOME/Extra/ExtraSub"
printf 'x\n' >"$HOME/Extra/Zettel.txt"
mkdir -p "$HOME/Musik" "$HOME/Fotos"
# A launcher whose icon is a red square.
/usr/bin/python3 - "$work/red.png" <<'PY'
import struct, sys, zlib
w = h = 48
raw = b"".join(b"\0" + b"\xff\x00\x00\xff" * w for _ in range(h))
def chunk(kind, body):
    return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))
png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0)) \
    + chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b"")
open(sys.argv[1], "wb").write(png)
PY
printf '[Desktop Entry]\nType=Application\nName=Rot\nExec=true\nIcon=%s\n' "$work/red.png" >"$HOME/Schreibtisch/Rot.desktop"
cat >"$config" <<TOML
language = "de"
close_on_focus_lost = false
appearance = "light"

[[extra_paths]]
path = "$HOME/Extra"

[[folder_filter]]
path = "$HOME/Musik"
sort = "date"

[[folder_filter]]
path = "$HOME/Fotos"
hide_extensions = true
TOML

start_settings_window
focus_settings
readable() { /usr/bin/python3 "$tests/atspi_texts.py" Korvelin 2>/dev/null; }
reads() { readable | grep -q -- "$1"; }
page() {
  wait_until /usr/bin/python3 "$tests/atspi_press.py" Korvelin "page tab" "$1" || fail "no page '$1' to choose"
}

# The stage is the window's trailing 45 %; its sample area starts 12 px below the top, and the
# sample's taskbar with its clock is its lowest 60 px.
read -r win_x win_y win_w win_h <<<"$(xwininfo -id "$sw" | awk '/Absolute upper-left X/{x=$NF} /Absolute upper-left Y/{y=$NF} /Width:/{w=$NF} /Height:/{h=$NF} END{print x, y, w, h}')"
stage_w=$(/usr/bin/python3 -c "print(round(0.45 * $win_w))")
stage_x=$((win_w - stage_w))
bar_y=$((win_h - 12 - 56 - 60))
grab() { /usr/bin/python3 "$tests/x11_grab.py" "$work/$1.png" "$sw" 2>/dev/null; }
# A rectangle of the last picture of that name, as text: region NAME X Y W H.
region() { /usr/bin/python3 "$tests/png_region.py" "$work/$1.png" "$2" "$3" "$4" "$5"; }
stage_picture() { grab "$1" && region "$1" "$stage_x" 12 "$((stage_w - 16))" "$((bar_y - 12))" >"$work/$1.stage"; }
same() { cmp -s "$work/$1.stage" "$work/$2.stage"; }
# A picture once the stage stands still: two pictures a moment apart alike.
still_picture() {
  stage_picture "$1.a" || return 1
  for _ in $(seq 1 50); do
    sleep 0.2
    stage_picture "$1" || return 1
    same "$1.a" "$1" && return 0
    cp "$work/$1.stage" "$work/$1.a.stage"
  done
  return 1
}
# Points at the check box of that name and waits (10 s at most) until the stage differs from
# the picture taken at rest (REST, named like extra_rest): its demo has begun.
point_for_demo() {
  local name="$1" rest="$2" place px py
  place=$(wait_until /usr/bin/python3 "$tests/atspi_element.py" Korvelin "check box" "$name") ||
    { fail "no check box '$name' on the page"; return 1; }
  read -r px py <<<"$place"
  xdotool mousemove "$px" "$py"
  for _ in $(seq 1 100); do
    stage_picture "${rest%_rest}_moving" && ! same "$rest" "${rest%_rest}_moving" && return 0
    sleep 0.1
  done
  return 1
}
# The sample's first level stands 12 px in and 36 px down in the stage; its rows begin below
# its 30 px header, 24 px each at the default size.
level_x=$((stage_x + 12))
rows_y=$((12 + 36 + 30 + 4))
# How far the first level's panel reaches below its header, in the picture named.
panel_run() {
  /usr/bin/python3 -c '
import sys
sys.path.insert(0, sys.argv[1])
from png_pixels import read_png
w, h, rows, n = read_png(sys.argv[2])
x, y = int(sys.argv[3]), int(sys.argv[4])
panel = rows[y][x * n:x * n + 3]
run = 0
while y + run < h and all(abs(rows[y + run][x * n + c] - panel[c]) <= 8 for c in range(3)):
    run += 1
print(run)' "$tests" "$work/$1.png" $((level_x + 3)) "$rows_y"
}
# The pointer on the page's sidebar, away from every setting.
rest_pointer() { xdotool mousemove $((win_x + 40)) $((win_y + win_h - 40)); }
rest_pointer

# The Desktop with its own icons: the launcher's red square shows once its icon is loaded.
red_pixels() {
  grab icons || return 1
  /usr/bin/python3 -c '
import sys
sys.path.insert(0, sys.argv[1])
from png_pixels import read_png
w, h, rows, n = read_png(sys.argv[2])
x0, width, y1 = map(int, sys.argv[3:6])
print(sum(1 for row in rows[12:y1] for x in range(x0, x0 + width)
          if row[x * n] > 230 and row[x * n + 1] < 30 and row[x * n + 2] < 30))' \
    "$tests" "$work/icons.png" "$stage_x" "$((stage_w - 16))" "$bar_y"
}
has_red() { [ "$(red_pixels)" -ge 40 ]; }
page Darstellung
wait_until reads "Karten" || fail "the Appearance page did not show"
wait_until has_red || fail "the launcher's icon does not show in the stage ($(red_pixels) red pixels)"

# The additional folder's demo: its entries already stand in the level, marked; the level
# keeps its rows.
page Ordner
wait_until reads "Zusätzliche Ordner" || fail "the Folder page did not show"
place=$(wait_until /usr/bin/python3 "$tests/atspi_element.py" Korvelin "list item" "Extra") \
  || fail "no additional folder 'Extra' on the page"
read -r px py <<<"$place"
xdotool mousemove "$px" "$py" click 1
rest_pointer
wait_until reads "Nur Dateien" || fail "the additional folder's options did not show"
still_picture extra_rest || fail "the stage does not stand still"
point_for_demo "Nur Dateien" extra_rest || fail "pointing at the additional folders shows no demo"
# Through both plays of the demo the level never grows.
rest_reach=$(panel_run extra_rest)
widest=$rest_reach
for _ in $(seq 1 40); do
  grab extra_demo || continue
  reach=$(panel_run extra_demo)
  [ "$reach" -gt "$widest" ] && widest=$reach
  sleep 0.25
done
[ "$widest" = "$rest_reach" ] \
  || fail "the additional folder's demo adds its entries again: the level reaches $widest px below its header, not $rest_reach"
rest_pointer

# The search demo types its letters and lists its hits in the first level: the level reaches a
# row below its header (a collapsed one ends just under it). Measured down its leading edge,
# where the demo's pointer does not come.
page Bedienen
wait_until reads "Auch in Unterordnern suchen" || fail "the Interaction page did not show"
# The demo's end pose: the stage unchanged for 3 s once it moved (its plays pause for less).
end_pose() {
  local still=0
  stage_picture "$1.a" || return 1
  for _ in $(seq 1 200); do
    sleep 0.2
    stage_picture "$1" || return 1
    if same "$1.a" "$1"; then
      still=$((still + 1))
      [ "$still" -ge 15 ] && return 0
    else
      still=0
      cp "$work/$1.stage" "$work/$1.a.stage"
    fi
  done
  return 1
}
still_picture search_rest || fail "the stage does not stand still"
point_for_demo "Auch in Unterordnern suchen" search_rest ||
  fail "pointing at 'Auch in Unterordnern suchen' shows no demo"
end_pose search || fail "the search demo does not come to its end pose"
# "rech" finds "Rechnung.pdf": one row above the bottom bar the feedback key keeps.
[ "$(panel_run search)" -ge $((24 + 22)) ] || fail "the search demo's hits do not show: the level ends $(panel_run search) px below its header"
rest_pointer

# The feedback key with and without the count at the bottom: the six rows look the same.
page "Kopf und Fuß"
wait_until reads "Anzahl unten" || fail "the Header and footer page did not show"
rows_picture() {
  grab "$1" && region "$1" "$level_x" "$rows_y" 120 $((6 * 24)) >"$work/$1.stage"
}
still_rows() {
  rows_picture "$1.a" || return 1
  for _ in $(seq 1 50); do
    sleep 0.2
    rows_picture "$1" || return 1
    same "$1.a" "$1" && return 0
    cp "$work/$1.stage" "$work/$1.a.stage"
  done
  return 1
}
still_rows count_off || fail "the stage does not stand still"
wait_until /usr/bin/python3 "$tests/atspi_press.py" Korvelin "check box" "Anzahl unten" || fail "no 'Anzahl unten' to switch on"
wait_until config_setting_is show_count_of_elements_below true || fail "the count is not switched on"
still_rows count_on || fail "the stage does not stand still"
same count_off count_on || fail "the feedback key covers the rows while the count is off"

# The Folder rules page: no folder selected, the sample's own; each selected rule folder opens
# as the second level with its own rule.
page Ordner-Regeln
wait_until reads "Musik" || fail "the Folder rules page did not show"
still_picture no_rule || fail "the stage does not stand still"
choose_rule() {
  local at
  at=$(wait_until /usr/bin/python3 "$tests/atspi_element.py" Korvelin "list item" "$1") || { fail "no rule folder '$1'"; return 1; }
  read -r px py <<<"$at"
  xdotool mousemove "$px" "$py" click 1
  rest_pointer
}
# Whether the stage, once still, differs from the picture named first.
still_differs() { still_picture "$2" && ! same "$1" "$2"; }
choose_rule Musik
wait_until still_differs no_rule musik || fail "selecting the rule folder 'Musik' leaves the stage as it was"
choose_rule Fotos
wait_until still_differs musik fotos || fail "the rule folders 'Musik' and 'Fotos' show alike"

# The clock turns with the minute while nothing else happens.
clock_picture() { grab "$1" && region "$1" "$stage_x" "$bar_y" "$((stage_w - 16))" 60 >"$work/$1.stage"; }
minute=$(date +%M)
clock_picture clock_before || fail "no picture of the clock"
for _ in $(seq 1 700); do [ "$(date +%M)" != "$minute" ] && break; sleep 0.1; done
turned=0
for _ in $(seq 1 100); do
  clock_picture clock_after && ! same clock_before clock_after && { turned=1; break; }
  sleep 0.1
done
[ "$turned" = 1 ] || fail "the sample clock stays on its minute"
report
