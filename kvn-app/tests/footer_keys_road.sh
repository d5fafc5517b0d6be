#!/usr/bin/env bash
# "Funktionsknöpfe: Unten" chosen on the Header and footer page of the settings window: the
# real menu shows its "…" key in the footer, below the rows, as the sample menu does, and the
# key there opens the app menu; back at "Oben" it stands in the header again.
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool xwininfo dbus-daemon
need_pyatspi
own_display footer-keys
window_manager --config-file /dev/null
own_session_bus
own_accessibility_bus

sample_desktop Projekte
printf 'language = "de"\nclose_on_focus_lost = false\nclose_delay_ms = 600000\n' >"$config"
start_settings_window
focus_settings

place() { /usr/bin/python3 "$tests/atspi_element.py" Korvelin "$1" "$2"; }
shows() { read_out | grep -qxF -- "$1"; }
# The height on the screen of a shown key's middle, and of the last row's.
key_y() { local at; at=$(place "push button" "$1") || return 1; echo "${at#* }"; }
last_row_y() { local at; at=$(place "list item" Gamma.txt) || return 1; echo "${at#* }"; }
choose_keys_place() {
  focus_settings
  click_on "combo box" Funktionsknöpfe
  wait_until place list Funktionsknöpfe >/dev/null || fail "the list of Funktionsknöpfe did not open"
  click_on "list item" "$1"
  wait_until config_setting_is function_keys_position "$2" || fail "\"$1\" not stored: $(config_setting function_keys_position)"
}
click_on "page tab" "Kopf und Fuß"

# Each place: the choice, its stored value, and whether the key stands below the rows.
while read -r choice stored below; do
  choose_keys_place "$choice" "$stored"
  second_start
  wait_menu shown || report
  if y=$(wait_until key_y "Einstellungen und mehr") && rows_end=$(last_row_y); then
    if [ "$below" = yes ]; then
      [ "$y" -gt "$rows_end" ] || fail "the \"…\" key stands at $y, not below the rows ($rows_end), with \"$choice\""
    else
      [ "$y" -lt "$rows_end" ] || fail "the \"…\" key stands at $y, not above the rows ($rows_end), with \"$choice\""
    fi
  else
    fail "no \"…\" key or no row Gamma.txt in the menu with the keys at \"$choice\": $(read_out | awk -F'\t' '$1 == "push button" {print $2}' | tr '\n' '|')"
  fi
  /usr/bin/python3 "$tests/atspi_press.py" Korvelin "push button" "Einstellungen und mehr" || fail "the \"…\" key cannot be pressed with \"$choice\""
  wait_until shows "menu item	Menüposition zurücksetzen	" || fail "the \"…\" key opened no app menu with \"$choice\""
  wait_popup_keys "the app menu with \"$choice\"" app_menu_window
  xdotool key Escape
  focus_menu
  xdotool key Escape
  wait_menu hidden
done <<'PLACES'
Unten bottom yes
Oben top no
PLACES

kill -TERM "$pid"
wait_for_end
report
