#!/usr/bin/env bash
# The program's resident set around the settings window, the real program under its own Xvfb,
# openbox and session bus: at rest after the start (the main menu shown and closed once), then
# for each of CYCLES (default 10) openings by a second start's `--settings`, each window drawn,
# closed by the window manager's close: a second after the close, and again once the closed
# window's engine has gone (a minute after the close: the program's engine and the loader thread
# it runs end, then 2 s for the give-back). Prints "rest MB | a second after each close MB ... |
# after each release MB ...", and the same of its anonymous part (the heaps, not the pages of
# program files). The three longest UI-thread steps the program's slow-step log names (16 ms and
# more) follow, with their places, then the openings' own "[timing]" lines: the first, and those
# after a release. The desktop has a wallpaper (a Plasma desktop's, a 1920 × 1080 picture) for
# the stage's backdrop, as a user's desktop does. With "tray" as second argument each window
# is asked for in the tray icon's menu instead (the tests' watcher stand-in as the panel): the
# pointer on the settings entry, a user's 0.3 s, then the click.
# `bash bench/settings_memory.sh [CYCLES] [tray]`; KVN_EXE names another build of the program.
set -u
cd "$(dirname "$0")/.."
exe=${KVN_EXE:-$PWD/build/default/bin/korvelin}
[[ -x $exe ]] || { echo "build it first: cmake --build --preset default --target korvelin" >&2; exit 1; }
cycles=${1:-10}
by=${2:-second-start}
. kvn-app/tests/run_support.sh
tests=$PWD/kvn-app/tests
need_tools Xvfb openbox xdotool
need_python_xlib
if [ "$by" = tray ]; then
  . "$tests/tray_support.sh"
  start_watcher
else
  own_display settings-memory
  own_session_bus
fi
window_manager

sample_desktop Unterordner
plasma_wallpaper
printf 'language = "de"\nlog_timing = true\n' >"$config"
start_program
main=$pid
show_menu_once
sleep 2
resident() { awk '/^VmRSS:/ {printf "%.1f", $2 / 1024}' "/proc/$main/status"; }
# The part of it that is the process's own memory (the heap, the script engine's), not file pages.
anonymous() { awk '/^RssAnon:/ {printf "%.1f", $2 / 1024}' "/proc/$main/status"; }
settings_windows() { xdotool search --onlyvisible --pid "$main" --name '^Einstellungen$' 2>/dev/null; }
no_settings_window() { [ -z "$(settings_windows)" ]; }
# The menus' engines at rest; the settings window's while it is kept.
rest_loaders=$(qml_loader_threads "$main")
released() { [ "$(qml_loader_threads "$main")" -le "$rest_loaders" ]; }
line="rest $(resident) MB | a second after each close"
own="of it anonymous: rest $(anonymous) MB | a second after each close"
after_line="after each release"
after_own="after each release"
for ((i = 0; i < cycles; i++)); do
  if [ "$by" = tray ]; then
    [ "$i" -gt 0 ] || wait_for_items 1
    tray hover "$(tray_item 1)" 'Einstellungen …' || fail "no settings entry in the tray menu"
    sleep 0.3
    tray click "$(tray_item 1)" 'Einstellungen …' || fail "no settings entry in the tray menu"
  else
    "$exe" --settings 2>>"$work/stderr.second" || fail "the second start's request failed"
  fi
  sw=
  for _ in $(seq 1 300); do sw=$(settings_windows | head -n1); [ -n "$sw" ] && break; sleep 0.1; done
  [ -n "$sw" ] || { fail "the settings window did not show"; report; }
  sleep 1
  /usr/bin/python3 "$tests/x11_close.py" "$sw"
  wait_until no_settings_window || { fail "the settings window did not close"; report; }
  sleep 1
  line+=" $(resident)"
  own+=" $(anonymous)"
  # A closed window's engine and types stay a minute for a reopening, then go.
  sleep 55
  wait_seconds=60 wait_until released || fail "the settings window's engine stayed"
  sleep 2
  after_line+=" $(resident)"
  after_own+=" $(anonymous)"
done
echo "$line | $after_line MB"
echo "$own | $after_own MB"
grep -E '^\[langsam\]' "$log" | sed -E 's/.*UI-Thread ([^ ]+) .*längstens ([0-9.]+) ms\)/\2 \1/' |
  awk '!($2 in best) || $1 > best[$2] { best[$2] = $1 } END { for (s in best) print best[s], "ms", s }' | sort -rn | head -n 3
grep -E '^\[timing\] Einstellungen offen' "$log" | sed '1s/^/first opening: /; 2,$s/^/after a release: /'
kill "$main"
report
