#!/usr/bin/env bash
# Web pages written in the charset their head or server declares, Shift-JIS in a meta charset
# tag, Windows-1251 in the Content-Type header alone, pasted into the menu: the link dialog
# names the link after the title as the page shows it, and Return saves it under that name,
# not under a row of replacement marks or the host's name.
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool dbus-daemon xclip
need_pyatspi
own_display link-title-charset
window_manager
own_session_bus
own_accessibility_bus
. "$tests/link_support.sh"

m="$work/menu"
mkdir -p "$m"
printf 'x\n' >"$m/a.txt"
printf 'root = "%s"\nlanguage = "de"\nclose_delay_ms = 600000\nclose_on_focus_lost = false\nauto_update = false\n' \
  "$m" >"$config"
start_link_site
python3 - "$work/www" <<'PY'
import sys
page = "<html><head>{}<title>{}</title></head><body></body></html>"
open(sys.argv[1] + "/japan", "wb").write(page.format('<meta charset="Shift_JIS">', "日本語のページ").encode("shift_jis"))
open(sys.argv[1] + "/kyrillisch.cp1251", "wb").write(page.format("", "Кириллица").encode("cp1251"))
PY

start_with_menu
for pair in "japan|日本語のページ" "kyrillisch.cp1251|Кириллица"; do
  address="$site/${pair%|*}" name=${pair#*|}
  focus_menu
  offer_text "$address"
  xdotool key --window "$win" ctrl+v
  wait_until dialog_shown || { fail "Ctrl+V of $address opened no link dialog"; report; }
  wait_until name_is "$name" || fail "the link dialog names $address '$(name_field)', not $name"
  xdotool key Return
  wait_until test -f "$m/$name.url" || fail "Return saved no $name.url: $(ls "$m" | tr '\n' ' ')"
  wait_until dialog_hidden || fail "the dialog stayed after Return"
  wait_menu shown || second_start
  wait_menu shown || report
done

kill -TERM "$pid"
wait_for_end
report
