#!/usr/bin/env bash
# An additional menu of a repository's folder that respects .gitignore files, inside a main
# menu that does not: editing the repository's .gitignore changes the same folder opened inside
# the main menu, which follows the additional menu's settings, at once, and the additional menu
# at once and shown again.
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool dbus-daemon
own_display gitignore-other-menu
window_manager --config-file /dev/null
own_session_bus
own_accessibility_bus

m="$work/menu"
p="$m/Code"
mkdir -p "$p/.git" "$p/src"
printf '*.log\n' >"$p/.gitignore"
for name in a.log main.c; do printf 'x\n' >"$p/src/$name"; done
cat >"$config" <<TOML
root = "$m"
language = "de"
hide_file_extensions = false
hidden_files = "hide"
close_delay_ms = 600000
close_on_focus_lost = false

[[other_roots]]
path = "$p/src"
name = "Quellen"

[other_roots.settings]
hide_gitignored = true
TOML
press() { xdotool key --window "$win" --delay 80 "$@"; }
show_quellen() {
  second_start --task menu:0
  wait_menu shown "Quellen" || report
  focus_menu
}

QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 start_program
wait_for_log "$all_stages"
second_start
wait_menu shown "main menu" || report
focus_menu
select_row Code || report
press Right
wait_until row_selected src || { fail "Right did not open Code: $(rows)"; report; }
press Right
wait_until rows_are 'Code|src|main.c|' || fail "Code/src opened in the main menu shows $(rows)"
printf 'src/main.c\n' >"$p/.gitignore"
wait_until rows_are 'Code|src|a.log|' ||
  fail "Code/src opened in the main menu did not follow the repository's .gitignore edited: $(rows)"
press Escape Escape Escape
wait_menu hidden "after Escape"

printf '*.log\n' >"$p/.gitignore"
show_quellen
wait_until rows_are 'main.c|' || fail "the menu Quellen does not follow the repository's .gitignore: $(rows)"
printf '*.c\n' >"$p/.gitignore"
wait_until rows_are 'a.log|' || fail "the menu Quellen did not follow the repository's .gitignore edited: $(rows)"
press Escape Escape
wait_menu hidden "after Escape"
printf '*.log\n' >"$p/.gitignore"
show_quellen
wait_until rows_are 'main.c|' || fail "shown again, the menu Quellen does not follow the repository's .gitignore: $(rows)"

kill -TERM "$pid"
wait_for_end
report
