#!/usr/bin/env bash
# A link in the menu folder to a folder inside a repository elsewhere, with .gitignore files
# respected: the level opened through the link hides what the repository's .gitignore hides,
# as the same folder opened along its own path does, and follows that file edited while the
# level is open and after the menu is opened again. The menu folder's own .gitignore is no
# part of that repository.
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool dbus-daemon
own_display gitignore-linked-folder
window_manager --config-file /dev/null
own_session_bus
own_accessibility_bus

m="$work/menu"
r="$work/code/proj"
mkdir -p "$m" "$r/.git" "$r/src"
printf '*.txt\n' >"$m/.gitignore"
printf '*.log\n' >"$r/.gitignore"
for name in main.c debug.log notiz.txt; do printf 'x\n' >"$r/src/$name"; done
ln -s "$r/src" "$m/Quellen"
ln -s "$r" "$m/Projekt"
cat >"$config" <<TOML
root = "$m"
language = "de"
hide_file_extensions = false
hidden_files = "hide"
hide_gitignored = true
close_delay_ms = 600000
close_on_focus_lost = false
TOML
press() { xdotool key --window "$win" --delay 80 "$@"; }
open_row() {
  select_row "$1" || report
  press Right
  wait_until row_selected "$2" || { fail "Right did not open $1: $(rows)"; report; }
}

start_with_menu
open_row Projekt src
open_row src main.c
wait_until rows_are 'Projekt|Quellen|src|main.c|notiz.txt|' || fail "proj/src opens with $(rows)"
press Left Left
wait_until row_selected Projekt || { fail "Left did not go back to Projekt: $(rows)"; report; }

select_row Quellen || report
press Right
wait_until rows_are 'Projekt|Quellen|main.c|notiz.txt|' ||
  fail "the folder opened through the link does not follow its repository's .gitignore: $(rows)"
printf '*.log\n*.c\n' >"$r/.gitignore"
wait_until rows_are 'Projekt|Quellen|notiz.txt|' ||
  fail "the level opened through the link did not follow its repository's .gitignore edited: $(rows)"

press Escape
wait_menu hidden "after Escape"
printf '*.txt\n' >"$r/.gitignore"
second_start
wait_menu shown || report
focus_menu
select_row Quellen || report
press Right
wait_until rows_are 'Projekt|Quellen|debug.log|main.c|' ||
  fail "opened again, the level through the link does not follow its repository's .gitignore: $(rows)"

kill -TERM "$pid"
wait_for_end
report
