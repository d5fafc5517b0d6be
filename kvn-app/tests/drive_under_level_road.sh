#!/usr/bin/env bash
# A drive mounted on a folder of the menu, its level open: taken away, the level lists what
# lies beneath it in the mount point, and a file made there shows; mounted again, the level
# lists the drive's files. The same for an additional menu whose folder is the mount point.
# The open level kept the drive's files after it was gone, and nothing after it came back.
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
own_mount_table "$0" "$@"
need_tools Xvfb openbox xdotool dbus-daemon
own_display drive-under-level
window_manager --config-file /dev/null
own_session_bus
own_accessibility_bus

m="$work/menu"
stick="$m/Stick"
mkdir -p "$stick"
printf 'x\n' >"$m/Anton.txt"
own_drive "$stick"
for name in s1.txt s2.txt; do printf 'x\n' >"$stick/$name"; done
cat >"$config" <<TOML
root = "$m"
language = "de"
hide_file_extensions = false
close_delay_ms = 600000
close_on_focus_lost = false
other_roots = [{ path = "$stick", name = "Stick" }]
TOML

start_with_menu
press() { xdotool key --window "$win" --delay 80 "$@"; }
listed() { read_out | grep -qF -- "$(printf 'list item\t%s\t' "$1")"; }
unlisted() { ! listed "$1"; }

select_row Stick || report
press Right
wait_until row_selected s1.txt || { fail "Right did not open Stick"; report; }
umount -l "$stick"
wait_until unlisted s1.txt || fail "with its drive taken away the open level still lists s1.txt: $(rows)"
printf 'x\n' >"$stick/darunter.txt"
wait_until listed darunter.txt || fail "a file made in the bare mount point does not show: $(rows)"
own_drive "$stick"
printf 'x\n' >"$stick/neu.txt"
wait_until listed neu.txt || fail "the drive mounted again: its level does not list neu.txt: $(rows)"
unlisted darunter.txt || fail "the drive mounted again: its level still lists what lies beneath: $(rows)"

press Escape
wait_menu hidden "after Escape"
second_start --task menu:0
wait_menu shown "for the menu Stick" || report
focus_menu
wait_until listed neu.txt || fail "the menu Stick does not list neu.txt: $(rows)"
umount -l "$stick"
wait_until listed darunter.txt || fail "with its drive taken away the menu Stick does not list darunter.txt: $(rows)"
unlisted neu.txt || fail "with its drive taken away the menu Stick still lists neu.txt: $(rows)"
[ -f "$stick/darunter.txt" ] || fail "the file beneath the drive is gone"

kill -TERM "$pid"
wait_for_end
report
