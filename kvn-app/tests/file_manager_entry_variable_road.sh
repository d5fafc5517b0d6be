#!/usr/bin/env bash
# "Als Menüordner festlegen" chosen in the file manager on a folder whose name holds a set
# variable ("Kasse $USER"): config.toml would give it back as another folder ("Kasse anna"), so
# the menu would show that one or none. The folder is refused and logged and the menu keeps
# its folder; a folder of a plain name is taken.
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool dbus-daemon
own_display file-manager-entry-variable
window_manager --config-file /dev/null
own_session_bus

export USER=anna
odd="$HOME/Kasse \$USER"
mkdir -p "$HOME/Menü" "$HOME/Kasse anna" "$odd" "$HOME/Neu"
printf 'root = "%s"\nlanguage = "de"\n' "$HOME/Menü" >"$config"
start_program
wait_for_log "$all_stages"
script="$XDG_DATA_HOME/nautilus/scripts/Als Menüordner festlegen"
wait_until test -x "$script" || { fail "the file manager's entry was not installed"; report; }

# The entry as Nautilus runs it on the folder $1.
choose_in_file_manager() { (cd "$HOME" && NAUTILUS_SCRIPT_SELECTED_FILE_PATHS="$1"$'\n' "$script") >>"$work/entry.out" 2>&1; }

choose_in_file_manager "$odd"
wait_for_log '^(Zweiter Start: )?Pfad nicht übernommen, sein Name würde als Variable gelesen: .*/Kasse \$USER$' ||
  fail "the refusal was not logged: $(cat "$work/entry.out")"
config_setting_is root "$HOME/Menü" || fail "config.toml names another menu folder: $(config_setting root)"

# The second start asks the program to start again, as after any "--set-root".
wait_for_restarted "$pid"
choose_in_file_manager "$HOME/Neu"
wait_until config_setting_is root "$HOME/Neu" || fail "the plain folder was not taken: $(config_setting root)"
wait_for_restarted "$restarted"
report
