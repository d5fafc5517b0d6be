#!/usr/bin/env bash
# The app icon's own picture chosen on a drive that stops answering halfway through its copy,
# with the real program under openbox: the settings window still answers a screen reader
# while the copy waits, the picture is taken once the drive answers again, and a copy that
# waits does not keep the program from ending on SIGTERM.
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool dbus-daemon
need_fuse
need_pyatspi
own_display app-icon-dead-drive
window_manager
own_session_bus
own_accessibility_bus

# A picture larger than the drive's first read: each opening's reads past it wait at its gate.
drive="$work/drive"
dead="$work/dead"
mkdir -p "$drive" "$work/bin"
square_png "$work/bild.png" 3080c0
head -c 200000 /dev/zero >>"$work/bild.png"
touch "$dead" "$dead.1" "$dead.2" "$dead.3" "$dead.4"
start_blocking_drive "$drive" "$dead" gates "bild.png=$work/bild.png"
printf '%s\n' "$drive/bild.png" >"$work/pick"
cat >"$work/bin/zenity" <<ZEN
#!/bin/sh
cat "$work/pick"
ZEN
chmod +x "$work/bin/zenity"
export PATH="$work/bin:$PATH"

sample_desktop
printf 'language = "de"\nclose_on_focus_lost = false\n' >"$config"
folder=$(dirname "$config")
waiting() { ls "$dead".*.waits >/dev/null 2>&1; }
answers() { timeout 10 /usr/bin/python3 "$tests/atspi_element.py" Korvelin "push button" "Bild wählen …" >/dev/null; }

start_settings_window
click_on "combo box" "Symbol"
wait_until /usr/bin/python3 "$tests/atspi_element.py" Korvelin "list item" "Eigenes Bild" >/dev/null ||
  fail "the icon choices did not open"
click_on "list item" "Eigenes Bild"
wait_until waiting || { fail "the copy of the chosen picture did not begin"; report; }
answers || fail "the settings window does not answer while the picture's copy waits for the drive"

rm -f "$dead".?
wait_until cmp -s "$work/bild.png" "$folder/app-symbol.png" || fail "the chosen picture was not copied: $(ls "$folder")"
config_setting_is app_icon custom || fail "app_icon after the copy: $(config_setting app_icon)"
read_out | grep -qF "Das Bild ließ sich nicht lesen." && fail "the copied picture is said to be unreadable"

# A second copy that waits when the program is told to end.
rm -f "$dead".*.waits
touch "$dead".{1..9}
click_on "push button" "Bild wählen …"
wait_until waiting || { fail "the second copy did not begin"; report; }
kill -TERM "$pid"
wait_until main_thread_ended "$pid" || fail "the program did not end on SIGTERM while the copy waits: state $(process_state "$pid")"
rm -f "$dead"
report
