#!/usr/bin/env bash
# Where a drop on the live menu lands, as a user sees it. Files another program drags over a
# folder row frame that row, open it beside the level (which grows the menu upward), and go
# into that folder; over a file row or the level's background they go into the level's folder.
# The copy-or-move question names the folder they go to. An entry dragged inside the menu and
# held on a folder row opens nothing, during the drag or after the release. The questions stand
# above the menu, on screen, with and without a compositor. A browser's drop keeps the page's
# title.
set -u
exe="$1"
. "$(dirname "$0")/run_support.sh"
tests="$(cd "$(dirname "$0")" && pwd)"
need_tools Xvfb openbox xdotool xwininfo xprop dbus-daemon
need_python_xlib
. "$tests/tray_support.sh"
window_manager
own_accessibility_bus

desktop="$HOME/Desktop"
mkdir -p "$desktop/Archiv/Alt" "$desktop/Projekte/Neu"
# Projekte is much taller than the level it stands in.
for n in $(seq 1 15); do printf '%s\n' "$n" >"$desktop/Projekte/Plan $n.txt"; done
printf 'n\n' >"$desktop/Notiz.txt"
printf 'z\n' >"$desktop/Zettel.txt"
printf '[Desktop Entry]\nType=Application\nName=Fremd\nExec=/bin/true %%F\n' >"$desktop/Fremd.desktop"
printf 'XDG_DESKTOP_DIR="$HOME/Desktop"\n' >"$XDG_CONFIG_HOME/user-dirs.dirs"
printf 'language = "de"\ndrop_action = "copy"\nclose_on_focus_lost = false\n' >"$config"
src="$work/quelle"
mkdir -p "$src"

press() { xdotool key --delay 60 "$@"; }
rows_are() { [ "$(row_lines | wc -l)" = "$1" ]; }
row_y() { row_lines | sed -n "${1}p"; }
geometry() { xwininfo -id "$win" | awk -v k="$1" 'index($0, k) {print $NF}'; }
titled() { xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n1; }
dialog_window() { titled 'Kopieren oder verschieben'; }
dialog_shown() { [ -n "$(dialog_window)" ]; }
dialog_gone() { [ -z "$(dialog_window)" ]; }
questions() { read_out | cut -f2 | grep 'verschieben?$'; }
# Whether a screen reader reads this question in the copy-or-move dialog now.
question_is() { read_out | cut -f2 | grep -qxF "$1"; }

# The pixels of the frame's colour (the light look's blue accent) in the band of level 0's row
# whose middle line is y: a frame around the row draws two long lines of them.
accent_pixels() {
  python3 "$tests/x11_grab.py" "$work/drag.png" "$win" 2>/dev/null || { echo 0; return; }
  python3 - "$work/drag.png" "$tests" "$1" "$level_width" <<'PY'
import sys
source = open(sys.argv[2] + "/row_bands.py").read().split("def main():")[0]
exec(source)
middle, right = int(sys.argv[3]), int(sys.argv[4])
width, height, lines = read_rgb(sys.argv[1])
count = 0
for y in range(max(0, middle - 12), min(height, middle + 13)):
    for x in range(min(width, right)):
        count += all(abs(lines[y][3 * x + i] - (0x00, 0x7a, 0xff)[i]) < 40 for i in range(3))
print(count)
PY
}
has_frame() { [ "$(accent_pixels "$1")" -gt 150 ]; }

# Drags the files over the menu from its top right corner to (x, y) and rests there until
# `release`; the drag source runs in the background.
held="$work/release"
drag_hold() {
  rm -f "$held"
  /usr/bin/python3 "$tests/xdnd_source.py" "$win" "$1" "$2" "${@:3}" --from="$(( level_width - 5 )),5" \
    --hold="$held" >"$work/xdnd.out" 2>&1 &
  drag_pid=$!
  started_pids+=("$drag_pid")
  wait_until grep -qx accepted "$work/xdnd.out" || fail "the menu did not take the drag: $(cat "$work/xdnd.out")"
}
release() {
  touch "$held"
  wait "$drag_pid" || fail "the drop was not finished: $(cat "$work/xdnd.out")"
}

# A dialog over the menu: above it in the window manager's stacking order, and inside the
# screen.
dialog_above_menu() {
  local stacking menu_at dialog_at
  stacking=$(xprop -root _NET_CLIENT_LIST_STACKING | sed 's/.*# //; s/, /\n/g')
  menu_at=$(printf '%s\n' "$stacking" | grep -nix "$(printf '0x%x' "$win")" | cut -d: -f1)
  dialog_at=$(printf '%s\n' "$stacking" | grep -nix "$(printf '0x%x' "$1")" | cut -d: -f1)
  [ -n "$menu_at" ] && [ -n "$dialog_at" ] && [ "$dialog_at" -gt "$menu_at" ]
}
dialog_on_screen() {
  xwininfo -id "$1" | awk '/Absolute upper-left X:/{x=$NF} /Absolute upper-left Y:/{y=$NF}
    /Width:/{w=$NF} /Height:/{h=$NF} END{exit !(x >= 0 && y >= 0 && x + w <= 1280 && y + h <= 800)}'
}
check_dialog_place() {  # window, what it is
  wait_until dialog_above_menu "$1" || fail "$2 is beneath the menu: $(xprop -root _NET_CLIENT_LIST_STACKING)"
  dialog_on_screen "$1" || fail "$2 is not inside the screen: $(xwininfo -id "$1" | grep -E 'Absolute|Width|Height' | tr '\n' ' ')"
}
answer() {  # window, key
  [ -n "$1" ] || return
  xdotool windowactivate --sync "$1" 2>/dev/null
  press "$2"
}
# The menu afresh, with level 0 alone.
reopen() {
  tray activate "$(tray_item 1)"
  wait_menu hidden "before opening it afresh"
  tray activate "$(tray_item 1)"
  wait_menu shown "opened afresh" || report
}

start_watcher
QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 start_program
wait_for_log "$all_stages"
wait_for_items 1
tray activate "$(tray_item 1)"
wait_menu shown || report
level_width=$(geometry Width:)
# Folders first: Archiv, Projekte, Fremd, Notiz.txt, Zettel.txt.
wait_until rows_are 5 || fail "level 0 shows $(row_lines | wc -l) rows, 5 expected"
projekte_y=$(row_y 2)
fremd_y=$(row_y 3)
notiz_y=$(row_y 4)

# Onto the folder row, twice: while the files rest there the row wears the frame and Projekte
# opens beside the level; the question asks to copy them into Projekte, and Return does.
for name in Foto.png Brief.txt; do
  printf '%s\n' "$name" >"$src/$name"
  top=$(geometry 'Absolute upper-left Y:')
  height=$(geometry Height:)
  drag_hold 40 "$projekte_y" "$src/$name"
  grown() { [ "$(geometry Height:)" -gt "$height" ]; }
  wait_until grown || fail "Projekte did not open under $name"
  # The menu grew upward: level 0's rows stand lower in the window by as much as it moved up.
  projekte_framed() {
    shift_y=$(( top - $(geometry 'Absolute upper-left Y:') ))
    has_frame $(( projekte_y + shift_y ))
  }
  wait_until projekte_framed ||
    fail "no drop frame on the Projekte row under $name ($(accent_pixels $(( projekte_y + shift_y ))) pixels)"
  has_frame $(( notiz_y + shift_y )) && fail "a drop frame on the Notiz.txt row while $name rests on Projekte"
  release
  wait_until dialog_shown || fail "the drop of $name on Projekte opened no question"
  wait_until question_is "„$name“ nach „Projekte“ kopieren oder verschieben?" ||
    fail "the question for $name dropped on Projekte: $(questions)"
  answer "$(dialog_window)" Return
  wait_until test -f "$desktop/Projekte/$name" || fail "$name did not go into Projekte: $(ls "$desktop" | tr '\n' ' ')"
  [ ! -e "$desktop/$name" ] || fail "$name went into the level's folder"
  wait_until dialog_gone || fail "the question stayed open after Return"
  reopen
done

# Onto a file row and onto the level's background (its footer): no frame on any row, and the
# files go into the level's folder. Their names sort after every row.
footer_y=$(( $(geometry Height:) - 10 ))
for drop in "Zugabe.txt $notiz_y" "Zuletzt.txt $footer_y"; do
  set -- $drop
  printf '%s\n' "$1" >"$src/$1"
  drag_hold 40 "$2" "$src/$1"
  has_frame "$notiz_y" && fail "a drop frame on the Notiz.txt row under $1"
  has_frame "$projekte_y" && fail "a drop frame on the Projekte row while $1 rests elsewhere"
  release
  wait_until dialog_shown || fail "the drop of $1 opened no question"
  wait_until question_is "„$1“ nach „Desktop“ kopieren oder verschieben?" || fail "the question for $1: $(questions)"
  answer "$(dialog_window)" Return
  wait_until test -f "$desktop/$1" || fail "$1 did not go into the level's folder"
  wait_until dialog_gone || fail "the question stayed open after Return"
  reopen
done

# An entry dragged inside the menu and held on a folder row, well past the open delay: no
# level opens while it is held nor after the release; the question stands above the menu,
# inside the screen.
for compositor in none running; do
  if [ "$compositor" = running ]; then
    /usr/bin/python3 "$tests/compositor_stand_in.py" >"$work/compositor.out" 2>&1 &
    started_pids+=("$!")
    wait_until grep -q ready "$work/compositor.out" || fail "the compositor stand-in did not start"
    # Off the menu: a menu shown by the tray hovers the row under a resting pointer, and the
    # last drag left it on Projekte, which would open before a slow test presses.
    xdotool mousemove --window "$win" 40 -40
    reopen
  fi
  xdotool mousemove --window "$win" 40 "$notiz_y" mousedown 1
  for step in 1 2 3 4 5 6 7 8; do
    xdotool mousemove --window "$win" 40 $(( notiz_y - step * (notiz_y - projekte_y) / 8 ))
    sleep 0.05
  done
  # Six times the open delay, and the pointer still on the row.
  sleep 0.7
  [ "$(geometry Width:)" = "$level_width" ] || fail "a level opened during the drag ($compositor)"
  xdotool mouseup 1
  wait_until dialog_shown || fail "dragging Notiz.txt onto Projekte did not ask ($compositor)"
  dialog=$(dialog_window)
  if [ -n "$dialog" ]; then
    wait_until question_is "„Notiz.txt“ nach „Projekte“ kopieren oder verschieben?" ||
      fail "the question for Notiz.txt: $(questions)"
    # The open delay passes many times over while the question is open.
    for _ in $(seq 1 10); do
      [ "$(geometry Width:)" = "$level_width" ] || break
      sleep 0.1
    done
    [ "$(geometry Width:)" = "$level_width" ] || fail "a level opened after the release ($compositor)"
    check_dialog_place "$dialog" "the copy-or-move question ($compositor)"
    answer "$dialog" Escape
    wait_until dialog_gone || fail "Escape did not cancel the question"
  fi
  [ -f "$desktop/Notiz.txt" ] && [ ! -e "$desktop/Projekte/Notiz.txt" ] || fail "a cancelled question moved Notiz.txt"
done

# Files dropped on a launcher that is not trusted: its question stands above the menu.
printf 'l\n' >"$src/Lesen.txt"
/usr/bin/python3 "$tests/xdnd_source.py" "$win" 40 "$fremd_y" "$src/Lesen.txt" >"$work/xdnd.out" 2>&1 ||
  fail "the drop on Fremd was not finished: $(cat "$work/xdnd.out")"
launcher_shown() { [ -n "$(titled 'Unbekannter Programmstarter')" ]; }
wait_until launcher_shown || fail "the untrusted launcher did not ask"
if launcher_shown; then
  check_dialog_place "$(titled 'Unbekannter Programmstarter')" "the launcher question"
  answer "$(titled 'Unbekannter Programmstarter')" Escape
fi

# A browser offers a dragged link as "text/x-moz-url" with its page title and as
# "text/uri-list" with the address alone: the link dialog proposes the page's title.
wait_menu shown
/usr/bin/python3 "$tests/xdnd_source.py" "$win" 40 "$notiz_y" --browser "https://example.org/gezogen" "Gezogene Seite" \
  >"$work/xdnd.out" 2>&1 || fail "the browser's drop was not finished: $(cat "$work/xdnd.out")"
link_shown() { [ -n "$(titled 'Link speichern')" ]; }
wait_until link_shown || fail "the browser's drop opened no link dialog"
name_proposed() { read_out | grep -qxF "$(printf 'text\tName\tGezogene Seite')"; }
wait_until name_proposed || fail "the link dialog does not propose the page's title: $(read_out | grep -i name)"
if link_shown; then
  check_dialog_place "$(titled 'Link speichern')" "the link dialog"
  answer "$(titled 'Link speichern')" Escape
fi

kill -0 "$pid" 2>/dev/null || fail "the program ended"
kill -TERM "$pid"
wait_for_end
report
