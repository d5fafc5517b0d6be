#!/usr/bin/env bash
# A web link in a menu folder the user may not write: its site icon comes from the site into
# the cache and shows on its row, and each copy the folder refuses is logged with the file's
# path first and the system's reason after it.
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool xwininfo dbus-daemon
need_python_xlib
. "$tests/link_support.sh"
need_rights_bound
own_display link-icon-read-only
window_manager
own_session_bus

start_link_site
menu="$HOME/Haupt"
mkdir -p "$menu"
printf '[InternetShortcut]\nURL=%s/artikel\n' "$site" >"$menu/Artikel.url"
chmod 555 "$menu"
trap 'chmod 755 "$menu" 2>/dev/null; cleanup_run' EXIT
printf 'root = "%s"\nlanguage = "de"\nclose_on_focus_lost = false\nclose_delay_ms = 600000\n' "$menu" >"$config"

# Pixels of the shown menu near the site's icon colour.
icon_shown() {
  python3 "$tests/x11_grab.py" "$work/menu.png" "$win" 2>/dev/null || return 1
  [ "$(python3 "$tests/png_pixels.py" "$work/menu.png" near:ff4000 | tail -n1)" -gt 100 ]
}
refused='^Linksymbol nicht gespeichert \('

start_program_bound_by_rights
wait_for_log "$all_stages"
second_start
wait_menu shown || report
wait_until icon_cached || fail "the site's icon was not fetched into the cache"
wait_until icon_shown || fail "the row shows no site icon"
wait_for_log "$refused"
copy="$menu/.kvn-linksymbole/"
while IFS= read -r line; do
  case "$line" in
    "Linksymbol nicht gespeichert ($copy"*"): "?*) ;;
    *) fail "a refused copy is logged as: $line" ;;
  esac
done < <(grep -E "$refused" "$log")

kill -TERM "$pid"
wait_for_end
[ "$status" -eq 0 ] || fail "exit status $status"
report
