#!/usr/bin/env bash
# A screen reader hears the list of additional folders on the Folder page when Tab brings the
# keys to it, as it hears every other control it passes: the list takes the focus under its
# name, with its rows inside it, and hands it to the row the keys are on.
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool dbus-daemon
need_pyatspi
own_display folder-list-reader
window_manager --config-file /dev/null
own_session_bus
listen_to_focus

mkdir -p "$HOME/Menü" "$HOME/Eins" "$HOME/Zwei"
printf 'language = "de"\nroot = "%s"\n\n[[extra_paths]]\npath = "%s"\n\n[[extra_paths]]\npath = "%s"\n' \
  "$HOME/Menü" "$HOME/Eins" "$HOME/Zwei" >"$config"
QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 start_program --settings
wait_for_log "$all_stages"
wait_settings_window
focus_settings

last_focused_is() { [ "$(last_focused)" = "$(printf '%s\t%s' "$1" "$2")" ]; }
click_on "page tab" "Ordner"
xdotool key --window "$sw" Tab
wait_until last_focused_is "push button" "Ändern …" ||
  fail "Tab from the page list did not reach the Change button: $(last_focused | tr '\t' ' ')"
told_before=$(wc -l <"$work/focused")
xdotool key --window "$sw" Tab
# The list under its name, then the row the keys are on: none is chosen yet, so the first.
wait_until last_focused_is "list item" Eins ||
  fail "Tab brought the keys to the list of additional folders, but a screen reader was last told of: $(last_focused | tr '\t' ' ')"
tail -n +"$((told_before + 1))" "$work/focused" | grep -qxF "$(printf 'list\tZusätzliche Ordner')" ||
  fail "Tab to the list of additional folders did not tell its name: $(tail -n +"$((told_before + 1))" "$work/focused" | tr '\t\n' ' |')"
# Its rows are read as the list's own.
/usr/bin/python3 - <<'PY' || fail "the folder rows are not inside the list of additional folders"
import sys
import pyatspi
desktop = pyatspi.Registry.getDesktop(0)
def find(node):
    if node.getRoleName() == "list" and node.name == "Zusätzliche Ordner":
        return node
    for i in range(node.childCount):
        child = node.getChildAtIndex(i)
        found = find(child) if child is not None else None
        if found is not None:
            return found
    return None
for i in range(desktop.childCount):
    app = desktop.getChildAtIndex(i)
    if app is not None and app.name == "Korvelin":
        lst = find(app)
        names = []
        def rows(node):
            for j in range(node.childCount):
                c = node.getChildAtIndex(j)
                if c is None:
                    continue
                if c.getRoleName() == "list item":
                    names.append(c.name)
                rows(c)
        if lst is not None:
            rows(lst)
        sys.exit(0 if names == ["Eins", "Zwei"] else 1)
sys.exit(1)
PY
# The keys still move the selection: Down chooses the first folder, whose options show.
xdotool key --window "$sw" Down
wait_until read_out_has "label	Optionen für „Eins“	" || fail "Down in the list did not choose the first folder"

kill -TERM "$pid"
wait_for_end
report
