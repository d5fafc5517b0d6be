#!/usr/bin/env bash
# Text typed into a settings field and not yet left (no Return, no Tab) with the real program:
# the window closed by its frame's close button keeps it in config.toml, and so does the
# program's end by SIGTERM with the window open.
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool dbus-daemon
need_python_xlib
own_display settings-typed
window_manager --config-file /dev/null
own_session_bus
own_accessibility_bus

mkdir -p "$HOME/Menü"
printf 'language = "de"\nroot = "%s"\nclose_on_focus_lost = false\n' "$HOME/Menü" >"$config"

# Types TEXT over what the field LABEL of the page PAGE holds, without leaving the field.
type_into() {
  local page=$1 label=$2 text=$3 at
  /usr/bin/python3 "$tests/atspi_press.py" Korvelin "page tab" "$page" || fail "no page '$page'"
  at=$(wait_until /usr/bin/python3 "$tests/atspi_element.py" Korvelin text "$label") || { fail "no field '$label'"; return 1; }
  xdotool mousemove $at click 1 key ctrl+a
  xdotool type --delay 60 "$text"
  field_reads() { read_out | grep -qxF -- "$(printf 'text\t%s\t%s' "$label" "$text")"; }
  wait_until field_reads || fail "the field '$label' does not show '$text'"
}
setting_is() { [ "$(config_setting "$1")" = "$2" ]; }
settings_gone() { [ -z "$(xdotool search --onlyvisible --name '^Einstellungen$' 2>/dev/null)" ]; }

start_settings_window
type_into Inhalt Ausblenden "*.tmp"
setting_is exclude - || fail "the typed text was taken before the field was left: $(config_setting exclude)"
/usr/bin/python3 "$tests/x11_close.py" "$sw"
wait_until settings_gone || fail "the frame's close did not close the settings window"
wait_until setting_is exclude "['*.tmp']" || { fail "the text typed into Ausblenden was lost at the close: exclude = $(config_setting exclude)"; report; }

# A changed filter takes effect by a restart at the close.
wait_for_log 'Beendet: Neustart' || fail "the changed filter did not restart the program at the close"
before=$pid
wait_for_end
wait_for_restarted "$before"
pid=$restarted
wait_for_count "$all_stages" 2
"$exe" --settings 2>>"$work/stderr.second" || fail "the second start's request failed"
wait_settings_window
type_into Inhalt Ausblenden "*.bak"
kill -TERM "$pid"
wait_for_end
setting_is exclude "['*.bak']" \
  || fail "the text typed into Ausblenden was lost at the program's end: exclude = $(config_setting exclude)"
report
