#!/usr/bin/env bash
# A picture smaller than the preview's area on a screen at twice the scale, with the real
# program: shown at its own size, one picture pixel to one screen pixel, not at a quarter of it,
# and with no dark row around it, also when it comes back from the pictures the preview keeps.
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool dbus-daemon
own_display preview-scaled-picture-size
window_manager --config-file /dev/null
own_session_bus
own_accessibility_bus
export QT_SCALE_FACTOR=2

m="$work/menu"
mkdir -p "$m"
magenta_png "$m/Breit.png" 300 200
magenta_png "$m/Klein.png" 100 50
printf 'root = "%s"\nlanguage = "de"\nspace_preview = "builtin"\nhide_file_extensions = false\nclose_delay_ms = 600000\nclose_on_focus_lost = false\n' \
  "$m" >"$config"

start_with_menu '^\[vorwärmen\] '
press() { xdotool key --delay 80 "$@"; }

press Down
for step in "space Breit.png 300 200" "Down Klein.png 100 50" "Up Breit.png 300 200"; do
  read -r key name size <<<"$step"
  press "$key"
  wait_until previewing "$name" || { fail "the preview did not show $name"; continue; }
  wait_until shown_clean "$name" "$size" \
    || fail "$name after $key is not shown clean at its $size pixels: $(picture_edges "$name" | tr '\n' ' ')"
done

kill -TERM "$pid"
wait_for_end
report
