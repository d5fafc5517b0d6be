#!/usr/bin/env bash
# A word wider than the preview (a SHA-512 checksum) with the real program: in a plain text, in
# a Markdown paragraph and in a Markdown code line it breaks where it must and stays inside the
# window, whose text view has no sideways scrolling for it; cut off at the edge, its end could
# never be read.
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool dbus-daemon xwininfo
own_display preview-long-words
window_manager --config-file /dev/null
own_session_bus
own_accessibility_bus

m="$work/menu"
mkdir -p "$m"
sum=$(printf 'korvelin' | sha512sum | cut -d' ' -f1)
printf 'Prüfsumme:\n%s  korvelin-3.2.8.tar.gz\nEnde.\n' "$sum" >"$m/a-notiz.txt"
printf '# Notiz\n\nPrüfsumme: %s\n\n```\n%s\n```\n' "$sum" "$sum" >"$m/b-notiz.md"
printf 'root = "%s"\nlanguage = "de"\nspace_preview = "builtin"\nhide_file_extensions = false\nclose_delay_ms = 600000\nclose_on_focus_lost = false\n' \
  "$m" >"$config"

start_with_menu
press() { xdotool key --window "$win" --delay 80 "$@"; }
preview_window() { xdotool search --onlyvisible --name "^Vorschau: $1\$" 2>/dev/null | head -n1; }
# Ink in the window's last 12 columns below its 48 px header: the text view keeps 14 px to
# the right edge, so only text that runs past its width reaches them. The text's own column
# must show its lines first, so a picture taken before they are drawn proves nothing.
margin_ink=""
stays_inside() {
  local p w h lines
  p=$(preview_window "$1")
  [ -n "$p" ] || return 1
  read -r w h < <(xwininfo -id "$p" | awk '/Width:/{w=$NF} /Height:/{h=$NF} END{print w, h}')
  python3 "$tests/x11_grab.py" "$work/shot.png" "$p" 2>/dev/null || return 1
  lines=$(python3 "$tests/ink_rows.py" "$work/shot.png" 14 50 200 $((h - 60)) | cut -d' ' -f1)
  [ "$lines" -ge 3 ] || return 1
  margin_ink=$(python3 "$tests/ink_rows.py" "$work/shot.png" $((w - 12)) 50 11 $((h - 60)))
  [ "$margin_ink" = "0 0" ]
}

press Down space
wait_until prints preview_window a-notiz.txt || fail "Space showed no preview of a-notiz.txt"
wait_until stays_inside a-notiz.txt ||
  fail "the checksum in the plain text runs into the right edge and is cut off (ink lines, height there: $margin_ink)"
press Down
wait_until prints preview_window b-notiz.md || fail "the preview did not follow to b-notiz.md"
wait_until stays_inside b-notiz.md ||
  fail "the checksum in the Markdown runs into the right edge and is cut off (ink lines, height there: $margin_ink)"

kill -TERM "$pid"
wait_for_end
report
