#!/usr/bin/env bash
# Folders whose names look like markup ("<u>…") on the settings window's Folder page: the menu
# folder's name and the additional folder's row show the names as they are, tag and all, not
# underlined with the tag taken for formatting.
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool xwininfo dbus-daemon
need_pyatspi
own_display folder-page-markup
window_manager --config-file /dev/null
own_session_bus
own_accessibility_bus

root="$HOME/<u>Menü im Ordner"
extra="$HOME/<u>Zusatzordner mit Namen"
mkdir -p "$root" "$extra"
: >"$root/a.txt"
: >"$extra/b.txt"
printf 'language = "de"\nclose_on_focus_lost = false\nappearance = "light"\nroot = "%s"\nextra_paths = [{ path = "%s" }]\n' \
  "$root" "$extra" >"$config"
start_settings_window
focus_settings
wait_until /usr/bin/python3 "$tests/atspi_press.py" Korvelin "page tab" Ordner || fail "no Folder page to choose"
read -r win_x win_y _ <<<"$(window_box "$sw")"
xdotool mousemove $((win_x + 40)) $((win_y + 40))

# The longest dark line across the element a screen reader finds by role and name.
underline_in() {
  local bx by bw bh
  read -r bx by bw bh <<<"$(box "$1" "$2")"
  [ -n "${bh:-}" ] || { echo "none"; return; }
  /usr/bin/python3 "$tests/x11_grab.py" "$work/page.png" "$sw" 2>/dev/null || { echo "none"; return; }
  longest_dark_run "$work/page.png" $((bx - win_x)) $((bx - win_x + bw)) $((by - win_y)) $((by - win_y + bh + 2))
}
wait_until sh -c "/usr/bin/python3 '$tests/atspi_texts.py' Korvelin 2>/dev/null | grep -q '^label	<u>Menü im Ordner	'" ||
  { fail "the Folder page does not name the menu folder: $(read_out | grep -i 'menü')"; report; }
for element in "label	<u>Menü im Ordner" "list item	<u>Zusatzordner"; do
  run=$(underline_in "${element%%	*}" "${element#*	}")
  case "$run" in
    none) fail "no place of '${element#*	}' on the page" ;;
    *) [ "$run" -lt 25 ] || fail "the page underlines '${element#*	}' (a dark line of $run px): the tag '<u>' taken for markup" ;;
  esac
done
report
