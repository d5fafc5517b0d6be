#!/usr/bin/env bash
# The stage's drop and drag demos in the real program, on a display and buses of the test's
# own: on the Interaction page, resting the pointer on asking at file drops, asking at link
# drops and dragging entries out each brings its own demo onto the stage (a picture of the
# stage against the one before and against each other), and leaving the row takes it away.
# The toolkit's controls, of which only the demos' dialog copies are built, load with the first
# demo that shows one, not with the window.
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool xwininfo dbus-daemon
need_pyatspi
own_display stage-demos-road
window_manager --config-file /dev/null
own_session_bus
own_accessibility_bus

sample_desktop Projekte
printf 'language = "de"\nclose_on_focus_lost = false\nappearance = "light"\nask_on_file_drop = true\nask_on_link_drop = true\ndrag_drop_items = true\n' >"$config"

start_settings_window
focus_settings
readable() { /usr/bin/python3 "$tests/atspi_texts.py" Korvelin 2>/dev/null; }
reads() { readable | grep -q -- "$1"; }

# The stage is the window's trailing 45 %; its sample area starts 12 px below the top. The
# sample's taskbar with its clock is left out: a minute may pass meanwhile.
read -r win_x win_y win_w win_h <<<"$(xwininfo -id "$sw" | awk '/Absolute upper-left X/{x=$NF} /Absolute upper-left Y/{y=$NF} /Width:/{w=$NF} /Height:/{h=$NF} END{print x, y, w, h}')"
stage_w=$(/usr/bin/python3 -c "print(round(0.45 * $win_w))")
stage_x=$((win_w - stage_w))
stage_picture() {
  /usr/bin/python3 "$tests/x11_grab.py" "$work/$1.full.png" "$sw" 2>/dev/null || return 1
  /usr/bin/python3 "$tests/png_region.py" "$work/$1.full.png" "$stage_x" 12 "$((stage_w - 16))" "$((win_h - 12 - 56 - 60))" >"$work/$1.stage"
}
same() { cmp -s "$work/$1.stage" "$work/$2.stage"; }
# A picture once the stage stands still: two pictures a moment apart alike (the demos end in
# their end pose after their two plays).
still_picture() {
  stage_picture "$1.a" || return 1
  for _ in $(seq 1 100); do
    sleep 0.3
    stage_picture "$1.b" || return 1
    if same "$1.a" "$1.b"; then cp "$work/$1.a.stage" "$work/$1.stage"; return 0; fi
    cp "$work/$1.b.stage" "$work/$1.a.stage"
  done
  return 1
}
# The pointer on the page's sidebar, away from every setting.
rest_pointer() { xdotool mousemove $((win_x + 40)) $((win_y + win_h - 40)); }

# Away from the page's rows before it shows: a row passed on the way would start its demo.
rest_pointer
wait_until /usr/bin/python3 "$tests/atspi_press.py" Korvelin "page tab" Bedienen || fail "no Interaction page to choose"
wait_until reads "Bei Dateien nachfragen" || fail "the Interaction page did not show"
still_picture rest || fail "the stage does not stand still"
# Their import's plugin: a build may link the library itself from the start.
controls_loaded() { grep -q 'QtQuick/Controls/libqtquickcontrols2plugin\.so' "/proc/$pid/maps"; }
controls_loaded && fail "the settings window loaded the toolkit's controls before a demo showed a dialog"

demo=0
for label in "Bei Dateien nachfragen" "Bei Links nachfragen" "Einträge ziehen"; do
  demo=$((demo + 1))
  place=""
  for _ in $(seq 1 50); do
    place=$(/usr/bin/python3 "$tests/atspi_element.py" Korvelin "check box" "$label" 2>/dev/null) && break
    sleep 0.1
  done
  [ -n "$place" ] || { fail "no row '$label' on the page"; continue; }
  read -r px py <<<"$place"
  xdotool mousemove "$px" "$py"
  moving=0
  for _ in $(seq 1 60); do
    stage_picture "demo$demo.moving" || break
    if ! same rest "demo$demo.moving"; then moving=1; break; fi
    sleep 0.1
  done
  [ "$moving" = 1 ] || fail "resting on '$label' shows no demo on the stage"
  still_picture "demo$demo" || fail "the demo of '$label' does not come to its end pose"
  same rest "demo$demo" && fail "the end pose of '$label' shows nothing of its demo"
  rest_pointer
  gone=0
  for _ in $(seq 1 60); do
    stage_picture "after$demo" || break
    if same rest "after$demo"; then gone=1; break; fi
    sleep 0.1
  done
  [ "$gone" = 1 ] || fail "the demo of '$label' stays after the pointer left"
  [ "$demo" = 1 ] && { controls_loaded || fail "the file drop demo showed no copy of its question"; }
done
same demo1 demo2 && fail "the file and link drop demos look alike"
same demo1 demo3 && fail "the file drop and drag-out demos look alike"
same demo2 demo3 && fail "the link drop and drag-out demos look alike"
report
