#!/usr/bin/env bash
# The preview's open button in Greek, with the real program: a file of a short name whose
# application has a name of middle length ("Άνοιγμα με Tabellenkalkulation", wider than half
# the header). Where the title leaves the room, the button shows its label whole, its last
# letter at its right end, instead of cutting it with "…" beside free room in the header.
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool dbus-daemon xwininfo
need_pyatspi
own_display preview-open-button
window_manager
own_session_bus
own_accessibility_bus

m="$work/menu"
mkdir -p "$m"
printf 'Name,Wert\nAnton,1\n' >"$m/Tabelle.csv"
mkdir -p "$XDG_DATA_HOME/applications"
printf '[Desktop Entry]\nType=Application\nName=Tabellenkalkulation\nExec=true %%f\nMimeType=text/csv;\n' \
  >"$XDG_DATA_HOME/applications/tabellen.desktop"
printf '[Default Applications]\ntext/csv=tabellen.desktop\n' >"$XDG_CONFIG_HOME/mimeapps.list"
printf 'root = "%s"\nlanguage = "el"\nspace_preview = "builtin"\nhide_file_extensions = false\nclose_delay_ms = 600000\nclose_on_focus_lost = false\n' \
  "$m" >"$config"

start_with_menu
preview_window() { xdotool search --onlyvisible --name '^Προεπισκόπηση: Tabelle.csv$' 2>/dev/null | head -n1; }
label='Άνοιγμα με Tabellenkalkulation'
xdotool key --delay 80 Home space
wait_until prints preview_window || { fail "Space did not preview Tabelle.csv"; report; }
pwin=$(preview_window)
# "COLUMN TOP BOTTOM" of the label's last glyph (ink_edge.py) inside the button's face.
label_end() {
  local bx by bw bh px py
  read -r bx by bw bh <<<"$(box 'push button' "$label")"
  read -r px py <<<"$(window_corner "$pwin")"
  [ -n "${bh:-}" ] && [ -n "${py:-}" ] || return 1
  python3 "$tests/x11_grab.py" "$work/preview.png" "$pwin" 2>/dev/null || return 1
  python3 "$tests/ink_edge.py" "$work/preview.png" $((bx - px + 10)) $((by - py + 4)) $((bw - 20)) $((bh - 8)) right >"$work/end"
  [ -s "$work/end" ]
}
# A letter's ink is taller than an ellipsis' dot, which spans two or three lines.
whole_label() { label_end && [ $(($(cut -d' ' -f3 "$work/end") - $(cut -d' ' -f2 "$work/end"))) -ge 4 ]; }
wait_until whole_label ||
  fail "the open button cuts \"$label\" (box $(box 'push button' "$label"), last glyph's ink $(cat "$work/end" 2>/dev/null)) beside the short title"
[ -n "${KVN_PICTURE_DIR:-}" ] && cp "$work/preview.png" "$KVN_PICTURE_DIR/preview_open_button.png"

kill -TERM "$pid"
wait_for_end
report
