#!/usr/bin/env bash
# The settings window opened by a second start and closed by the window manager's close, ten
# times, with a desktop wallpaper behind the stage's sample: what a closed window drew stays
# in no store of the running program, whose resident set after the tenth close stays near
# the one after the second.
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool dbus-daemon
need_python_xlib
# AddressSanitizer holds freed memory back for a while: the resident set says nothing then.
if ldd "$exe" 2>/dev/null | grep -q libasan; then echo "the resident set means nothing under AddressSanitizer"; exit 77; fi
own_display settings-closes
window_manager --config-file /dev/null
own_session_bus

sample_desktop Projekte
plasma_wallpaper
printf 'language = "de"\n' >"$config"
start_program
main=$pid
wait_for_log "$all_stages" || report

resident_kb() { awk '/^VmRSS:/ {print $2}' "/proc/$main/status"; }
settings_windows() { xdotool search --onlyvisible --pid "$main" --name '^Einstellungen$' 2>/dev/null; }
no_settings_window() { [ -z "$(settings_windows)" ]; }
# The window drawn to the end, its wallpaper and sample in: two pictures of it alike.
drawn_still() {
  /usr/bin/python3 "$tests/x11_grab.py" "$work/now.png" "$sw" 2>/dev/null || return 1
  if cmp -s "$work/now.png" "$work/before.png"; then return 0; fi
  mv "$work/now.png" "$work/before.png"
  return 1
}
# What the window's close lets go is freed in the turns after it: two readings alike.
settled_kb() {
  local last=-1 now
  for _ in $(seq 1 100); do
    now=$(resident_kb)
    if [ $((now - last)) -le 100 ] && [ $((last - now)) -le 100 ]; then echo "$now"; return; fi
    last=$now
    sleep 0.2
  done
  echo "$now"
}

after=()
for round in $(seq 1 10); do
  "$exe" --settings 2>>"$work/stderr.second" || { fail "the second start's request failed (round $round)"; report; }
  wait_settings_window
  rm -f "$work/before.png"
  wait_until drawn_still || fail "the settings window does not come to rest (round $round)"
  /usr/bin/python3 "$tests/x11_close.py" "$sw"
  wait_until no_settings_window || { fail "the settings window did not close (round $round)"; report; }
  after+=("$(settled_kb)")
done
echo "resident set after each close: ${after[*]} kB"
# Each window kept its wallpaper (sharp and blurred) and its sample pictures once, 2.5 MB a
# window, 20 MB over these eight; what stays now is 0.1-0.2 MB a window (the window's icon and
# the like in the pictures' store, which keeps the last ones asked for), and the allocator's
# own ups and downs: 8 MB holds that with room to spare and fails a picture kept per window.
grown=$(((after[9] - after[1]) / 1024))
[ "$grown" -lt 8 ] || fail "the resident set grew $grown MB from the second close to the tenth: ${after[*]} kB"
report
