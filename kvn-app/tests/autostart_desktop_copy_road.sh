#!/usr/bin/env bash
# "Start at login" switched off and on again in the settings window while the autostart entry is
# the desktop's copy of the program's own application entry (as GNOME Tweaks' and Plasma's
# startup settings add a program: the file from applications/, copied under its name): the
# program wrote that text itself at its installation from a download folder, so the switch
# removes the copy, and switched on again writes its own entry for the installed program.
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool dbus-daemon
need_pyatspi
own_display autostart-desktop-copy
window_manager
own_session_bus
own_accessibility_bus

mkdir -p "$HOME/Haupt" "$HOME/Downloads/korvelin-3.2.8"
: >"$HOME/Haupt/Eins.txt"
printf 'root = "%s"\nlanguage = "de"\nauto_update = false\nclose_on_focus_lost = false\n' "$HOME/Haupt" >"$config"
download="$HOME/Downloads/korvelin-3.2.8/korvelin"
installed="$HOME/.local/bin/korvelin"
application="$XDG_DATA_HOME/applications/korvelin.desktop"
autostart="$XDG_CONFIG_HOME/autostart/korvelin.desktop"
switch='Beim Anmelden starten'
cp "$exe" "$download"

# The first start from the download folder installs the program and hands over to the copy.
QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 exe="$download" start_program
wait_for_end
[ "$status" -eq 0 ] || fail "the start from the download folder ended with $status"
wait_for_log "$all_stages"
pid=$(awk '{print $1}' "$XDG_RUNTIME_DIR/Korvelin/instanz.pid" 2>/dev/null)
started_pids+=("$pid")
[ "$(readlink "/proc/$pid/exe")" = "$installed" ] || { fail "the installed program does not run: $(readlink "/proc/$pid/exe")"; report; }
[ -f "$application" ] || { fail "no application entry at $application"; report; }

mkdir -p "$(dirname "$autostart")"
cp "$application" "$autostart"
exe="$installed" second_start --settings
wait_settings_window
switched_on() { /usr/bin/python3 "$tests/atspi_states.py" Korvelin "check box" "$switch" | grep -qw checked; }
switched_off() { /usr/bin/python3 "$tests/atspi_states.py" Korvelin "check box" "$switch" | grep -qw enabled && ! switched_on; }
wait_until switched_on || fail "'$switch' is off while the desktop starts the program at login"

click_on "check box" "$switch"
gone() { [ ! -e "$autostart" ]; }
wait_until gone || fail "'$switch' switched off left the desktop's copy of the application entry: $(grep -h '^Autostart' "$log" | tail -n1)"
wait_until switched_off || fail "'$switch' does not show off after it was switched off"
! read_out | cut -f2 | grep -qx "$switch ließ sich nicht ändern." ||
  fail "the settings window says '$switch ließ sich nicht ändern.'"

click_on "check box" "$switch"
own_entry() { [ "$(cat "$autostart" 2>/dev/null)" = "$(printf '[Desktop Entry]\nType=Application\nName=Korvelin\nExec="%s"\nX-GNOME-Autostart-enabled=true' "$installed")" ]; }
wait_until own_entry || fail "'$switch' switched on again did not write the entry for $installed: $(cat "$autostart" 2>/dev/null | tr '\n' '|')"
wait_until switched_on || fail "'$switch' does not show on after it was switched on again"

kill -TERM "$pid"
wait_for_end
report
