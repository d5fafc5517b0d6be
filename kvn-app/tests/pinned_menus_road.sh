#!/usr/bin/env bash
# The administrator's policy pins the additional menus (other_roots): in the settings window
# the pinned menu can still be chosen under "Einstellungen für", but its own settings live in
# the pinned list, so its rows show as set by the organization and take no change from the
# pointer or a screen reader; closing the window restarts nothing. The main menu's rows stay
# free. "Als eigenes Menü …" on a folder row of the menu opens the window on that folder, where
# the pinned list takes it in as nothing, and its close restarts nothing either. The program reads
# only the system's policy file; the test lays its own into a private mount namespace (an overlay
# on /etc), then maps back to its own user.
set -u
exe="$1"
if [ -z "${KVN_POLICY_NAMESPACE:-}" ]; then
  layer=$(mktemp -d)
  firma=$(mktemp -d)
  chmod 755 "$layer" "$firma"
  mkdir -p "$layer/korvelin"
  printf 'other_roots = [{ path = "%s", name = "Firma" }]\n' "$firma" >"$layer/korvelin/policy.toml"
  . "$(dirname "$0")/policy_namespace.sh"
  run_under_policy "$layer" "$exe" "$firma"
fi

tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool xwininfo dbus-daemon
need_python_xlib
[ -f /etc/korvelin/policy.toml ] || { fail "the policy is not in place"; report; }
own_display pinned-menus
window_manager --config-file /dev/null
own_session_bus
own_accessibility_bus

mkdir -p "$HOME/Menü/Projekte" "$HOME/Eigen"
printf 'language = "de"\nroot = "%s"\nclose_on_focus_lost = false\nother_roots = [{ path = "%s", name = "Eigen" }]\n' \
  "$HOME/Menü" "$HOME/Eigen" >"$config"
start_settings_window
wait_for_log '^Richtlinie: /etc/korvelin/policy\.toml \(other_roots\)$'
focus_settings

pin="Beim Öffnen anheften"
states() { /usr/bin/python3 "$tests/atspi_states.py" Korvelin "check box" "$pin" 2>/dev/null; }
locked() { local shown; shown=$(states) && ! grep -qw enabled <<<"$shown"; }
free() { states | grep -qw enabled; }
unchecked() { local shown; shown=$(states) && ! grep -qw checked <<<"$shown"; }
click_on() {
  local at
  at=$(wait_until /usr/bin/python3 "$tests/atspi_element.py" Korvelin "$1" "$2") || { fail "no $1 '$2' on the screen"; return 1; }
  xdotool mousemove $at click 1
}
choose_menu() {
  click_on "combo box" "Einstellungen für"
  click_on "list item" "$1"
}

wait_until /usr/bin/python3 "$tests/atspi_press.py" Korvelin "page tab" "Öffnen und Schließen" \
  || fail "no Opening and closing page to choose"
wait_until free || fail "the main menu's switch is locked: $(states)"

choose_menu Firma
wait_until locked || fail "the pinned menu's switch is not shown as locked: $(states)"
cp "$config" "$work/config.before"
# A screen reader's toggle is answered once it has run.
/usr/bin/python3 "$tests/atspi_element.py" Korvelin "check box" "$pin" toggle
unchecked || fail "a screen reader changed the pinned menu's switch: $(states)"
# A click, then one on the page list: once the other page shows, the first was handled.
read -r px py < <(/usr/bin/python3 "$tests/atspi_element.py" Korvelin "check box" "$pin")
xdotool mousemove "$px" "$py"
wait_until sh -c "/usr/bin/python3 '$tests/atspi_texts.py' Korvelin 2>/dev/null | grep -qF 'Von der Firma festgelegt, hier nicht änderbar.'" \
  || fail "the pinned menu's row does not say that the organization set it"
xdotool click 1
click_on "page tab" "Inhalt"
wait_until sh -c "/usr/bin/python3 '$tests/atspi_texts.py' Korvelin 2>/dev/null | grep -q '^panel	Inhalt'" || fail "the Content page did not show"
click_on "page tab" "Öffnen und Schließen"
wait_until locked || fail "the pinned menu's switch is not back: $(states)"
unchecked || fail "a click changed the pinned menu's switch: $(states)"
cmp -s "$config" "$work/config.before" || fail "config.toml was written: $(cat "$config")"

# Back on the main menu the same row is free again.
choose_menu Hauptmenü
wait_until free || fail "the main menu's switch stays locked after the pinned menu: $(states)"

# Asked for again, the same program shows it: the close restarted nothing.
reopen_settings_in_same_program
grep -q '^Beendet: Neustart' "$log" && fail "closing the window restarted the program for a change that was never kept"

# A folder of the menu asked to become a menu of its own: the pinned list keeps it out.
/usr/bin/python3 "$tests/x11_close.py" "$sw"
wait_until settings_closed || fail "the settings window did not close"
second_start
wait_menu shown || report
read -r fx fy < <(wait_until /usr/bin/python3 "$tests/atspi_element.py" Korvelin "list item" Projekte)
[ -n "${fy:-}" ] || { fail "no row Projekte in the menu"; report; }
xdotool mousemove "$fx" "$fy" click 3
click_on "menu item" "Als eigenes Menü …"
wait_settings_window
separate() { /usr/bin/python3 "$tests/atspi_states.py" Korvelin "check box" "Als eigenes Menü" 2>/dev/null; }
wait_until prints separate || fail "the folder's rules do not show"
grep -qw checked <<<"$(separate)" && fail "the folder shows as a menu of its own beside the pinned ones"
cmp -s "$config" "$work/config.before" || fail "config.toml was written: $(cat "$config")"
reopen_settings_in_same_program
grep -q '^Beendet: Neustart' "$log" && fail "closing the window restarted the program for a separate menu the policy keeps out"

kill -TERM "$pid"
wait_for_end
report
