#!/usr/bin/env bash
# A line of code written in wide characters (Japanese) is reached to its end in the preview,
# with the real program: scrolled sideways as far as it goes, the line ends inside the window
# rather than running on past its right edge, out of reach (wide characters take two columns).
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool dbus-daemon xwininfo
need_pyatspi
own_display preview-wide-characters
window_manager
own_session_bus
own_accessibility_bus

m="$work/menu"
mkdir -p "$m"
/usr/bin/python3 -c 'import sys; open(sys.argv[1], "w").write("# kurz\n" + "日本語の文章" * 30 + "ENDE\n")' "$m/breit.py"
printf 'root = "%s"\nlanguage = "de"\nspace_preview = "builtin"\nclose_delay_ms = 600000\nclose_on_focus_lost = false\n' \
  "$m" >"$config"

start_with_menu
xdotool key --window "$win" --delay 80 Home space
wait_until previewing breit.py || { fail "Space opened no preview of breit.py"; report; }
preview=$(xdotool search --onlyvisible --name '^Vorschau: breit.py$' | head -n1)
wait_until prints box label 日本語 || { fail "the preview shows no line of breit.py: $(read_out)"; report; }

# Sideways with the wheel until the picture no longer changes: as far as it goes.
xdotool mousemove --window "$preview" 200 200
before=""
for _ in $(seq 1 60); do
  for _ in $(seq 1 20); do xdotool click 7; done
  python3 "$tests/x11_grab.py" "$work/preview.png" "$preview" || fail "no picture of the preview"
  now=$(md5sum <"$work/preview.png")
  [ "$now" = "$before" ] && break
  before=$now
done

read -r _ wy _ _ <<<"$(window_box "$preview")"
pw=$(xwininfo -id "$preview" | awk '/Width:/{print $NF}')
read -r _ ly _ lh <<<"$(box label 日本語)"
# Inside the window's own frame; a row as wide as the longest line's columns may leave the
# line's end scrolled past already, and blank.
right=$(python3 "$tests/ink_spans.py" "$work/preview.png" 4 $((ly - wy)) $((pw - 8)) "$lh" | tail -n1 | cut -d' ' -f2)
[ -n "$right" ] && [ "$right" -ge $((pw - 20)) ] &&
  fail "scrolled as far as it goes, the line of wide characters still runs past the preview's right edge (ink at column $right of $pw): its end cannot be reached"

kill -0 "$pid" 2>/dev/null || fail "the program ended"
report
