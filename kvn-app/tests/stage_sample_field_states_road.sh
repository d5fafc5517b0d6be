#!/usr/bin/env bash
# The settings window's sample of the link question, as a screen reader sees it: its name field
# only shows a name and reads as read only, not editable, each time the demo plays.
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool dbus-daemon
need_pyatspi
own_display stage-sample-field-states
window_manager --config-file /dev/null
own_session_bus
own_accessibility_bus

printf 'language = "de"\nclose_on_focus_lost = false\nask_on_link_drop = true\n' >"$config"
start_settings_window
focus_settings
# The states of the showing text element holding $1.
states_of() {
  /usr/bin/python3 - "$1" <<'PY' 2>/dev/null
import sys
import pyatspi
def find(node):
    try:
        if node.getRole() == pyatspi.ROLE_TEXT and node.getState().contains(pyatspi.STATE_SHOWING):
            text = node.queryText()
            if text.getText(0, text.characterCount) == sys.argv[1]:
                return node
        for i in range(node.childCount):
            found = node.getChildAtIndex(i) and find(node.getChildAtIndex(i))
            if found is not None:
                return found
    except Exception:
        pass
    return None
desktop = pyatspi.Registry.getDesktop(0)
for i in range(desktop.childCount):
    app = desktop.getChildAtIndex(i)
    if app is not None and app.name == "Korvelin":
        node = find(app)
        if node is not None:
            print(" ".join(sorted(pyatspi.stateToString(s) for s in node.getState().getStates())))
            sys.exit(0)
sys.exit(1)
PY
}
read -r win_x win_y win_w win_h <<<"$(xwininfo -id "$sw" | awk '/Absolute upper-left X/{x=$NF} /Absolute upper-left Y/{y=$NF} /Width:/{w=$NF} /Height:/{h=$NF} END{print x, y, w, h}')"
rest_pointer() { xdotool mousemove $((win_x + 40)) $((win_y + win_h - 40)); }
rest_pointer
wait_until /usr/bin/python3 "$tests/atspi_press.py" Korvelin "page tab" Bedienen || { fail "no Interaction page"; report; }
for round in 1 2; do
  place=$(wait_until /usr/bin/python3 "$tests/atspi_element.py" Korvelin "check box" "Bei Links nachfragen") ||
    { fail "no row 'Bei Links nachfragen'"; break; }
  # shellcheck disable=SC2086
  xdotool mousemove $place
  wait_until prints states_of Dornbeck || { fail "round $round: the sample shows no name field"; break; }
  states=$(states_of Dornbeck)
  case " $states " in
    *" read only "*) ;;
    *) fail "round $round: the sample's name field does not read read only: $states" ;;
  esac
  case " $states " in
    *" editable "*) fail "round $round: the sample's name field reads editable: $states" ;;
  esac
  rest_pointer
  wait_until prints_nothing states_of Dornbeck || fail "round $round: the sample stays after the pointer left"
done
report
