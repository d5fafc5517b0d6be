#!/usr/bin/env bash
# The Folder rules page's "Remove" of an additional menu's shortcut is offered only while the
# menu has one: without one it reads as unavailable and does nothing; a captured one makes it
# available, and its click removes the shortcut, stored and shown, and makes it unavailable again.
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool dbus-daemon
need_pyatspi
own_display settings-menu-shortcut-remove
window_manager
own_session_bus
own_accessibility_bus
two_other_menus

# The name and states of the Remove after the menu's shortcut picker (the page's other Remove
# takes away the folder).
remove_states() {
  /usr/bin/python3 - <<'PY' 2>/dev/null
import sys
import pyatspi
desktop = pyatspi.Registry.getDesktop(0)
def walk(node, out):
    out.append(node)
    for i in range(node.childCount):
        child = node.getChildAtIndex(i)
        if child is not None:
            walk(child, out)
    return out
for i in range(desktop.childCount):
    application = desktop.getChildAtIndex(i)
    if application is None or application.name != "Korvelin":
        continue
    nodes = walk(application, [])
    for at, node in enumerate(nodes):
        if node.getRoleName() == "push button" and (node.name or "").startswith("Tastenkürzel: "):
            after = next(n for n in nodes[at + 1:] if n.getRoleName() == "push button")
            print(after.name, " ".join(sorted(pyatspi.stateToString(s) for s in after.getState().getStates())))
            sys.exit(0)
sys.exit(1)
PY
}
remove_offered() { remove_states | grep -q '^Entfernen .*\benabled\b'; }
remove_focused() { remove_states | grep -q '^Entfernen .*\bfocused\b'; }
remove_withheld() { remove_states | grep -q '^Entfernen ' && ! remove_offered; }
picker_reads() { read_out_has "push button	Tastenkürzel: $1	"; }
shortcut_stored() { grep -qF "hotkey = \"$1\"" "$config"; }
shortcut_gone() { ! shortcut_stored "$1"; }

start_settings_window
focus_settings
click_on "page tab" "Ordner-Regeln"
click_on "list item" "Eins"
wait_until picker_reads Keins || fail "Eins's shortcut does not read Keins: $(read_out | grep 'Tastenkürzel')"
wait_until remove_withheld || fail "Remove is offered without a shortcut of Eins: $(remove_states)"

click_on "push button" "Tastenkürzel: Keins"
wait_until picker_reads "Kürzel drücken …" || fail "a click on the picker started no capture: $(read_out | grep 'Tastenkürzel')"
xdotool key ctrl+alt+e
wait_until shortcut_stored control+alt+KeyE || fail "Ctrl+Alt+E was not stored: $(grep -F other_roots "$config")"
wait_until remove_offered || fail "Remove is not offered with a shortcut of Eins: $(remove_states)"

# From the picker to its Remove by the keys, as a keyboard user goes.
xdotool key Tab
wait_until remove_focused || fail "Tab from the picker did not reach its Remove: $(remove_states)"
xdotool key space
wait_until shortcut_gone control+alt+KeyE || fail "Remove left the shortcut of Eins: $(grep -F other_roots "$config")"
wait_until picker_reads Keins || fail "after Remove Eins's shortcut reads: $(read_out | grep 'Tastenkürzel')"
wait_until remove_withheld || fail "Remove is still offered after removing the shortcut: $(remove_states)"
report
