#!/usr/bin/env bash
# Names that look like markup, previewed with Space in the real program: the preview's title
# line names a file "<u>Notiz …" as it is, tag and all, not underlined with the tag taken for
# formatting, and so does the list of an archive for its member "<u>Mitglied …".
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool xwininfo dbus-daemon
need_pyatspi
own_display preview-title-markup
window_manager --config-file /dev/null
own_session_bus
own_accessibility_bus

m="$work/menu"
name="<u>Notiz mit einem Namen.txt"
mkdir -p "$m"
printf 'Inhalt\n' >"$m/$name"
member="<u>Mitglied mit einem Namen.txt"
python3 - "$m/Paket.zip" "$member" <<'PY'
import sys, zipfile
with zipfile.ZipFile(sys.argv[1], "w") as archive:
    archive.writestr(sys.argv[2], "Inhalt\n")
PY
printf 'root = "%s"\nlanguage = "de"\nclose_delay_ms = 600000\nclose_on_focus_lost = false\n' "$m" >"$config"

start_with_menu
select_row "$name" || report
xdotool key --window "$win" space
wait_until previewing "$name" || { fail "no preview of $name"; report; }
preview=$(xdotool search --onlyvisible --name "^Vorschau: $name\$" | head -n1)
titled_line() { box label "$name" >/dev/null; }
wait_until titled_line || { fail "the preview names no '$name': $(read_out | grep -F Notiz)"; report; }
run=$(underline_of "$name" "$preview") || fail "no picture of the preview"
[ "${run:-0}" -lt 25 ] || fail "the preview's title underlines the name (a dark line of $run px): the tag '<u>' taken for markup"

# The archive beside it: the open preview follows the row the keys select.
select_row Paket.zip || report
wait_seconds=5 wait_until previewing Paket.zip || xdotool key --window "$win" space
wait_until previewing Paket.zip || { fail "no preview of Paket.zip"; report; }
preview=$(xdotool search --onlyvisible --name "^Vorschau: Paket.zip\$" | head -n1)
listed() { box label "$member" >/dev/null; }
wait_until listed || { fail "the archive's list shows no '$member': $(read_out | grep -F Mitglied)"; report; }
run=$(underline_of "$member" "$preview") || fail "no picture of the archive's preview"
[ "${run:-0}" -lt 25 ] || fail "the archive's list underlines its member (a dark line of $run px): the tag '<u>' taken for markup"
report
