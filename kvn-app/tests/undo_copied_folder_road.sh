#!/usr/bin/env bash
# Ctrl+Z after a folder was copied into the menu, with the real program: when a file was
# written into the copy since, the copy and that file stay and the notice says "Inzwischen
# geändert, nicht zurückgenommen"; a copy only looked at in the menu is taken back.
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool dbus-daemon xclip
own_display undo-copied-folder
window_manager --config-file /dev/null
own_session_bus
own_accessibility_bus

m="$work/menu"
mkdir -p "$m/Projekt/Teil"
printf 'a\n' >"$m/Projekt/a.txt"
printf 't\n' >"$m/Projekt/Teil/t.txt"
printf 'root = "%s"\nlanguage = "de"\nhide_file_extensions = false\nclose_delay_ms = 600000\nclose_on_focus_lost = false\n' \
  "$m" >"$config"
trash="$XDG_DATA_HOME/Trash"

start_with_menu
press() { xdotool key --window "$win" --delay 80 "$@"; }
reads() { read_out | grep -qF -- "$1"; }
labels() { read_out | awk -F'\t' '$1 == "label" && $2 != "" {print $2}' | tr '\n' '|'; }
files() { find "$m" "$trash" -mindepth 1 -printf '%P ' 2>/dev/null; }

press Home
wait_until row_selected Projekt || fail "Home did not select Projekt"
press ctrl+c
wait_until clipboard_has text/uri-list || fail "Ctrl+C put no folder on the clipboard"
press ctrl+v
wait_until reads "„Projekt 2“ nach „menu“ kopiert" || fail "Ctrl+V made no copy: $(files)"

# Another program writes into the copy; Ctrl+Z leaves it with what was written.
printf 'eine Stunde Arbeit\n' >"$m/Projekt 2/Teil/neu.txt"
press ctrl+z
wait_until reads "Inzwischen geändert, nicht zurückgenommen" ||
  fail "Ctrl+Z after a file was written into the copied folder says nothing: $(labels)"
[ "$(cat "$m/Projekt 2/Teil/neu.txt" 2>/dev/null)" = "eine Stunde Arbeit" ] ||
  fail "Ctrl+Z took the copy with the file written into it since to the trash: $(files)"

# A copy opened in the menu and left as it was goes back to the trash.
press Home
wait_until row_selected Projekt || fail "Home did not select Projekt again"
press ctrl+v
wait_until reads "„Projekt 3“ nach „menu“ kopiert" || fail "the second Ctrl+V made no copy: $(files)"
press End
wait_until row_selected "Projekt 3" || fail "End did not select Projekt 3"
press Right
wait_until row_selected Teil || fail "Right did not open Projekt 3"
press Left
press ctrl+z
wait_until test ! -e "$m/Projekt 3" || fail "Ctrl+Z did not take back the copy only looked at: $(files)"
[ -f "$trash/files/Projekt 3/Teil/t.txt" ] || fail "the copy taken back is not in the trash: $(files)"
[ -f "$m/Projekt 2/Teil/neu.txt" ] || fail "the second Ctrl+Z touched the first copy: $(files)"

kill -TERM "$pid"
wait_for_end
report
