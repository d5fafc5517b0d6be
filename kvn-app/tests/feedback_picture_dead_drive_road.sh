#!/usr/bin/env bash
# A picture dropped on the feedback window from a drive that stops answering in the middle of
# its read: the window, also when closed and opened again meanwhile, gives up on it after a
# while, tells that it could not be read and lets the feedback go again, instead of keeping Send
# disabled for as long as the drive hangs; the picture's late answer, once the drive is back,
# attaches nothing.
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool dbus-daemon
need_python_xlib
need_pyatspi
own_display feedback-picture-dead-drive
window_manager
own_session_bus
own_accessibility_bus
. "$tests/link_support.sh"

# A picture larger than the drive's first read: the read past it waits at its gate.
drive="$work/drive"
dead="$work/dead"
mkdir -p "$drive" "$HOME/Desktop"
square_png "$work/Foto.png" 3060d0
head -c 200000 /dev/zero >>"$work/Foto.png"
touch "$dead" "$dead.1" "$dead.2" "$dead.3" "$dead.4"
start_blocking_drive "$drive" "$dead" gates "Foto.png=$work/Foto.png"
printf 'root = "%s"\nlanguage = "de"\nauto_update = false\n' "$HOME/Desktop" >"$config"

form_window() { xdotool search --onlyvisible --name '^Feedback senden$' 2>/dev/null | head -n1; }
prompt="Was fällt dir auf, was wünschst du dir?"
says() { read_out | grep -qxF -- "$(printf 'label\t%s\t' "$1")"; }
send_enabled() { /usr/bin/python3 "$tests/atspi_states.py" Korvelin "push button" Senden 2>/dev/null | grep -qw enabled; }
waiting_at_gate() { ls "$dead".*.waits >/dev/null 2>&1; }
attached() { read_out | grep -q "^image	Bild	"; }
not_attached() { ! attached; }

QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 start_program
wait_for_log "$all_stages"
second_start --task feedback
wait_until prints form_window || { fail "no feedback window"; report; }
fwin=$(form_window)
xdotool windowactivate --sync "$fwin" 2>/dev/null || xdotool windowfocus --sync "$fwin"
click_on text "$prompt"
xdotool type --delay 20 "Das Menü bleibt hängen"
wait_until reads text "$prompt" "Das Menü bleibt hängen" || fail "the typed message is not in the field"
wait_until send_enabled || fail "Send is not enabled for a typed message"

/usr/bin/python3 "$tests/xdnd_source.py" "$fwin" 200 260 "$drive/Foto.png" >"$work/xdnd.out" 2>&1 ||
  fail "the drop was not finished: $(cat "$work/xdnd.out")"
wait_until waiting_at_gate || { fail "the picture's read never reached the drive's gate"; report; }
send_enabled && fail "Send is enabled while the picture is being read"
# Closed and opened again meanwhile, the window that shows the list now is told.
/usr/bin/python3 "$tests/x11_close.py" "$fwin"
wait_until prints_nothing form_window || fail "the feedback window did not close"
second_start --task feedback
wait_until prints form_window || { fail "the feedback window did not open again"; report; }
wait_until send_enabled || fail "a picture from a drive that does not answer keeps Send disabled"
wait_until says "Das Bild ließ sich nicht lesen." || fail "the window does not tell that the picture was not read"

# The drive answers again: the picture given up on stays out of the feedback.
rm -f "$dead" "$dead".[0-9]
holds_for 3 not_attached || fail "the picture given up on was attached when its read ended"
send_enabled || fail "Send is disabled after the late answer"

kill -TERM "$pid"
wait_for_end
report
