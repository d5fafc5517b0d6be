#!/usr/bin/env bash
# A picture shown at its own size in the preview, with the real program: its pixels and no
# others, so no dark line along an edge of it, whatever picture and text were shown before.
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool dbus-daemon
own_display preview-picture-edges
window_manager --config-file /dev/null
own_session_bus
own_accessibility_bus

m="$work/menu"
mkdir -p "$m"
magenta_png "$m/Breit.png" 300 200
magenta_png "$m/Klein.png" 100 50
magenta_png "$m/Schmal.png" 61 41
printf 'eins\nzwei\n' >"$m/Text.txt"
printf 'root = "%s"\nlanguage = "de"\nspace_preview = "builtin"\nhide_file_extensions = false\nclose_delay_ms = 600000\nclose_on_focus_lost = false\n' \
  "$m" >"$config"

start_with_menu '^\[vorwärmen\] '
press() { xdotool key --delay 80 "$@"; }
# Rows: Breit.png, Klein.png, Schmal.png, Text.txt; each picture reached from another entry, and
# from a text.
press Down space
wait_until previewing Breit.png || { fail "Space on Breit.png showed no preview of it"; report; }
for step in "Down Klein.png 100 50" "Down Schmal.png 61 41" "Down Text.txt" "Up Schmal.png 61 41" "Up Klein.png 100 50" \
    "Up Breit.png 300 200"; do
  read -r key name size <<<"$step"
  press "$key"
  wait_until previewing "$name" || { fail "the preview did not follow to $name"; continue; }
  [ -n "$size" ] || continue
  wait_until shown_clean "$name" "$size" \
    || fail "$name after $key is not shown clean at its size: $(picture_edges "$name" | tr '\n' ' ')"
done
press Escape
wait_until prints_nothing xdotool search --onlyvisible --name '^Vorschau: ' || fail "Escape did not close the preview"

kill -TERM "$pid"
wait_for_end
report
