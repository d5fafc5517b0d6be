#!/usr/bin/env bash
# The settings window opened by a second start and closed by the window manager's close, ten
# times: at once after a close (the engine kept), after the closed window's engine went (a
# minute on) and at the moment it goes. Each window shows the General page as the first one
# did, wallpaper and sample in, and switches pages; the program runs on in one process.
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool xwininfo dbus-daemon
need_python_xlib
need_pyatspi
own_display settings-reopen-road
window_manager --config-file /dev/null
own_session_bus
own_accessibility_bus

sample_desktop Projekte
plasma_wallpaper
printf 'language = "de"\nclose_on_focus_lost = false\n' >"$config"
QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 start_program
main=$pid
wait_for_log "$all_stages" || report
rest_loaders=$(qml_loader_threads "$main")

read_out_has() { /usr/bin/python3 "$tests/atspi_texts.py" Korvelin 2>/dev/null | grep -qF -- "$1"; }
settings_windows() { xdotool search --onlyvisible --pid "$main" --name '^Einstellungen$' 2>/dev/null; }
no_settings_window() { [ -z "$(settings_windows)" ]; }
engine_gone() { [ "$(qml_loader_threads "$main")" -le "$rest_loaders" ]; }
# The window once it stands still (the wallpaper, the sample, the page in), the pointer away.
# The stage's sample taskbar with its clock is left out: a minute passes between the windows.
still_picture() {
  local out="$1" w h
  read -r _ _ w h <<<"$(window_box "$sw")"
  xdotool mousemove 0 0
  /usr/bin/python3 "$tests/x11_grab.py" "$work/a.png" "$sw" 2>/dev/null || return 1
  for _ in $(seq 1 100); do
    sleep 0.3
    /usr/bin/python3 "$tests/x11_grab.py" "$work/b.png" "$sw" 2>/dev/null || return 1
    if cmp -s "$work/a.png" "$work/b.png"; then mv "$work/a.png" "$out"; ignored="$((w * 55 / 100)),$((h - 130)),$w,130"; return 0; fi
    mv "$work/b.png" "$work/a.png"
  done
  return 1
}
press_page() {
  wait_until /usr/bin/python3 "$tests/atspi_press.py" Korvelin "page tab" "$1" || fail "no page tab $1 (window $round)"
  wait_until read_out_has "$2" || fail "the page $1 did not show (window $round)"
}

for round in $(seq 1 10); do
  "$exe" --settings 2>>"$work/stderr.second" || { fail "the second start's request failed (window $round)"; report; }
  wait_settings_window
  wait_until read_out_has 'Beim Anmelden starten' || fail "the General page did not show (window $round)"
  if ! still_picture "$work/window$round.png"; then
    fail "the settings window does not come to rest (window $round)"
  elif [ "$round" -gt 1 ]; then
    differs=$(/usr/bin/python3 "$tests/picture_compare.py" "$work/window$round.png" "$work/window1.png" --ignore "$ignored") ||
      fail "window $round looks other than the first: $differs"
  fi
  press_page Farben Akzentfarbe
  press_page Allgemein 'Beim Anmelden starten'
  /usr/bin/python3 "$tests/x11_close.py" "$sw"
  wait_until no_settings_window || { fail "the settings window did not close (window $round)"; report; }
  closed=$SECONDS
  case $round in
    # The next request as the engine's minute ends, so that it comes during the release or
    # just before or after it.
    2 | 6) sleep 59.8 ;;
    4 | 8)
      sleep 55
      wait_seconds=90 wait_until engine_gone || fail "the engine stayed $((SECONDS - closed)) s after the close"
      ;;
  esac
done
kill -0 "$main" 2>/dev/null || fail "the program ended"
errors=$(script_errors) && fail "script errors: $errors"
report
