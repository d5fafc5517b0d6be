#!/usr/bin/env bash
# The programs menu lists the launchers of the user's and the system's application folders,
# the user's copy of a launcher before the system's, and nothing else those folders hold: the
# desktop's MIME caches and lists, an editor's backup, a file named like a launcher that holds
# no desktop entry. A search in the menu finds none of those either. A program installed into or
# removed from the system's folder while the program runs comes and goes in the shown menu.
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool dbus-daemon
own_display programs-menu
own_session_bus
own_accessibility_bus
window_manager

apps="$XDG_DATA_HOME/applications"
system="$work/system/applications"
export XDG_DATA_DIRS="$work/system"
mkdir -p "$apps/vendor" "$system" "$HOME/Haupt"
: >"$HOME/Haupt/Eins.txt"
launcher() { printf '[Desktop Entry]\nType=Application\nName=%s\nExec=/bin/true\n' "$2" >"$1"; }
launcher "$apps/kvn-mail.desktop" "Post"
launcher "$apps/vendor/kvn-draw.desktop" "Zeichnen"
launcher "$system/kvn-mail.desktop" "Post vom System"
launcher "$system/kvn-calc.desktop" "Rechner"
launcher "$apps/kvn-mail.desktop~" "Sicherung"
printf 'Type=Application\nName=Kaputt\nExec=/bin/true\n' >"$apps/kvn-broken.desktop"
printf '[Desktop Action neu]\nName=Fremd\n[Desktop Entry]\nType=Application\nName=Fremd\nExec=/bin/true\n' \
  >"$system/kvn-foreign.desktop"
: >"$system/kvn-empty.desktop"
printf '[MIME Cache]\ntext/plain=kvn-mail.desktop;\n' >"$apps/mimeinfo.cache"
printf '[MIME Cache]\n' >"$system/mimeinfo.cache"
printf '[Default Applications]\ntext/plain=kvn-mail.desktop\n' >"$apps/mimeapps.list"
printf '[Default Applications]\n' >"$system/defaults.list"
programs_menu_config "$apps"

rows() { read_out | awk -F'\t' '$1 == "list item" {print $2}' | sort | paste -sd'|'; }
rows_are() { [ "$(rows)" = "$1" ]; }

QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 start_program
wait_for_log "$all_stages"
second_start --task menu:0
wait_menu shown || report
focus_menu
wait_until rows_are 'Post|Rechner|Zeichnen' || fail "the programs menu lists: $(rows)"

xdotool type --delay 80 cache
says() { read_out | grep -qxF -- "$(printf 'label\t%s\t' "$1")"; }
wait_until says 'Suche: cache' || fail "the search did not start"
wait_until says 'Keine Treffer' || fail "a search for cache in the programs menu finds: $(rows)"
xdotool key --delay 80 BackSpace BackSpace BackSpace BackSpace BackSpace
wait_until rows_are 'Post|Rechner|Zeichnen' || fail "with the search cleared the programs menu lists: $(rows)"

rm "$system/kvn-calc.desktop"
launcher "$system/kvn-paint.desktop" "Malen"
wait_until rows_are 'Malen|Post|Zeichnen' ||
  fail "with a program installed and another removed in the system's folder, the programs menu lists: $(rows)"

kill -TERM "$pid"
wait_for_end
[ "$status" -eq 0 ] || fail "exit status $status"
report
