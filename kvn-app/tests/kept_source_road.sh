#!/usr/bin/env bash
# A move onto another file system whose source cannot be deleted (a folder the user may only
# read): the copy arrives and the source stays. The notice says it was copied, not that
# nothing arrived, and Ctrl+Z takes the copy back, leaving the source.
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool dbus-daemon xclip
need_rights_bound
other_file_system_folder
own_display kept-source
window_manager --config-file /dev/null
own_session_bus
own_accessibility_bus

m="$work/menu"
q="$other_folder/Quelle"
mkdir -p "$m/Ziel" "$q"
printf 'z\n' >"$m/Ziel/da.txt"
printf 'a\n' >"$q/Akte.txt"
chmod 555 "$q"
ln -s "$q" "$m/Fremd"
printf 'root = "%s"\nlanguage = "de"\nhide_file_extensions = false\nclose_delay_ms = 600000\nclose_on_focus_lost = false\n' \
  "$m" >"$config"

QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 start_program_bound_by_rights
wait_for_log "$all_stages"
second_start
wait_menu shown || report
focus_menu
press() { xdotool key --window "$win" --delay 80 "$@"; }
labels() { read_out | tr '\t\n' ' |'; }

select_row Fremd || report
press Right
wait_until row_selected Akte.txt || { fail "Right did not open Fremd on Akte.txt"; report; }
press ctrl+x
wait_until clipboard_has text/uri-list || fail "Ctrl+X put no file on the clipboard"
press Left
select_row Ziel || report
press Right
wait_until row_selected da.txt || fail "Right did not open Ziel on da.txt"
press ctrl+v
wait_until test -f "$m/Ziel/Akte.txt" || { fail "Ctrl+V did not copy Akte.txt into Ziel"; report; }
[ -f "$q/Akte.txt" ] || fail "the source that could not be deleted is gone"
said() { read_out | grep -oE '„Akte.txt“ nach „Ziel“ kopiert|nicht eingefügt' | head -n1; }
wait_until prints said || fail "no notice after the paste: $(labels)"
[ "$(said)" = "„Akte.txt“ nach „Ziel“ kopiert" ] || fail "the notice does not say Akte.txt was copied: $(labels)"
press ctrl+z
wait_until test ! -e "$m/Ziel/Akte.txt" || fail "Ctrl+Z did not take the copy back: $(ls "$m/Ziel" | tr '\n' ' ')"
[ -f "$q/Akte.txt" ] || fail "Ctrl+Z took the source too"

chmod 755 "$q"
kill -TERM "$pid"
wait_for_end
report
