#!/usr/bin/env bash
# A menu folder that lies inside a repository, with .gitignore files respected: the repository's
# own .gitignore above the menu folder decides what the menu shows, and editing it (in place,
# or as an editor saves it, through a renamed copy) changes the open levels at once and the
# menu opened again, not only after a restart.
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool dbus-daemon
own_display gitignore-above-menu
window_manager --config-file /dev/null
own_session_bus
own_accessibility_bus

r="$work/repo"
m="$r/notes/menu"
mkdir -p "$r/.git" "$m/Ordner"
# Windows line ends, as a .gitignore written on another system has them.
printf '*.log\r\nbuild/\r\n' >"$r/.gitignore"
for name in a.log main.c liesmich.txt Ordner/b.log Ordner/c.md; do printf 'x\n' >"$m/$name"; done
mkdir "$m/build"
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
# The repository's .gitignore saved the way editors do: a new file renamed over the old one.
save_gitignore() {
  printf '%b' "$1" >"$r/.gitignore.neu"
  mv "$r/.gitignore.neu" "$r/.gitignore"
}

start_with_menu
wait_until rows_are 'Ordner|liesmich.txt|main.c|' || fail "the repository's .gitignore is not followed: $(rows)"

printf '*.log\nbuild/\n*.txt\n' >"$r/.gitignore"
wait_until rows_are 'Ordner|main.c|' ||
  fail "the menu did not follow the repository's .gitignore edited in place: $(rows)"

select_row Ordner || report
press Right
wait_until rows_are 'Ordner|main.c|c.md|' || fail "Ordner opens with $(rows)"
save_gitignore 'build/\n*.txt\n'
wait_until rows_are 'Ordner|a.log|main.c|b.log|c.md|' ||
  fail "the open levels did not follow the repository's .gitignore saved anew: $(rows)"

press Escape Escape
wait_menu hidden "after Escape"
save_gitignore '*.c\n'
second_start
wait_menu shown || report
focus_menu
wait_until rows_are 'build|Ordner|a.log|liesmich.txt|' ||
  fail "the menu opened again does not follow the repository's .gitignore: $(rows)"

kill -TERM "$pid"
wait_for_end
report
