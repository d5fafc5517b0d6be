#!/usr/bin/env bash
# Notices longer than a level's footer line, in the real program and a level of the default
# width: the question that Delete asks before the trash and the offer to undo a paste go on to
# as many lines as they need, the level growing by them and staying on the screen; each shows
# whole as the footer's tooltip too, and a screen reader reads the whole text. Reopened, the
# level's footer has its first height again.
set -u
exe="$1"
. "$(dirname "$0")/run_support.sh"
tests="$(cd "$(dirname "$0")" && pwd)"
need_tools Xvfb openbox xdotool xwininfo xprop xclip
. "$tests/tray_support.sh"
window_manager
own_accessibility_bus
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1

desktop="$HOME/Schreibtisch"
mkdir -p "$desktop"
for name in Einkaufsliste.txt Notizen.txt Zettel.txt; do printf 'x\n' >"$desktop/$name"; done
printf 'XDG_DESKTOP_DIR="$HOME/Schreibtisch"\n' >"$XDG_CONFIG_HOME/user-dirs.dirs"
printf 'language = "en"\n' >"$config"
question='Move “Einkaufsliste.txt” to the trash? Press the key again'
pasted='“Paste Test.txt” copied to “Schreibtisch” · Undo (Ctrl+Z)'
hint='Just type to search'
read -r screen_width screen_height < <(xwininfo -root | awk '/Width:/{w=$NF} /Height:/{h=$NF} END{print w, h}')

# Whether a screen reader finds an element of that role with that whole name.
reads() { read_out | grep -qxF "$1	$2	"; }
window_height() { xwininfo -id "$win" | awk '/Height:/{print $NF}'; }
# The other shown window of the program than the menu: the tooltip; "x y width height".
tooltip_box() {
  local w
  for w in $(xdotool search --onlyvisible --pid "$pid" --name '^Korvelin$' 2>/dev/null); do
    [ "$w" = "$win" ] && continue
    xwininfo -id "$w" | awk '/Absolute upper-left X/{x=$NF} /Absolute upper-left Y/{y=$NF} /Width:/{w=$NF} /Height:/{h=$NF} END{print x, y, w, h}'
    return 0
  done
  return 1
}

# The footer's notice (role $1, text $2) shows whole: the element a screen reader finds lies
# on the screen and shows as many lines as the text needs at its width (the tooltip holds it
# on one line), and resting the pointer on it shows the whole text as the tooltip. What falls
# short is told in $why. The pointer goes onto the notice as soon as its box is known, so a
# slow machine still sees the tooltip within the notice's time; a notice that passes first
# ends the look (the caller asks again) instead of a wait for a tooltip that cannot come.
notice_whole() {
  local role="$1" text="$2" fx fy fw fh tx ty tw th lines needed=2
  why=""
  read -r fx fy fw fh < <(/usr/bin/python3 "$tests/atspi_box.py" Korvelin "$role" "$text") ||
    { why="no $role reads '$text': $(read_out | tail -n 3 | tr '\n' '|')"; return 1; }
  python3 "$tests/x11_grab.py" "$work/screen.png" || { why="no picture of the screen"; return 1; }
  xdotool mousemove $((fx + fw / 2)) $((fy + fh / 2))
  sleep 0.1
  xdotool mousemove $((fx + fw / 2 + 2)) $((fy + fh / 2))
  tooltip_read=""
  wait_until tooltip_or_gone "$role" "$text"
  [ "$((fy + fh))" -le "$screen_height" ] || why="$why; the footer ends at $((fy + fh)), below the screen"
  if [ -z "$tooltip_read" ]; then
    why="$why; no tooltip reads the whole notice"
  elif [ "$tooltip_read" = gone ]; then
    why="$why; the notice passed before its tooltip was read"
  elif ! read -r tx ty tw th < <(tooltip_box); then
    why="$why; no tooltip window shows"
  else
    [ -n "${KVN_PICTURE_DIR:-}" ] && python3 "$tests/x11_grab.py" "$KVN_PICTURE_DIR/notice_lines_${role// /_}.png"
    [ "$tx" -ge 0 ] && [ "$((tx + tw))" -le "$screen_width" ] && [ "$ty" -ge 0 ] &&
      [ "$((ty + th))" -le "$screen_height" ] || why="$why; the tooltip at $tx,$ty ${tw}x$th leaves the screen"
    needed=$(( (tw - 14 + fw - 1) / fw ))
  fi
  # Within the box, off the level's frame below it.
  lines=$(python3 "$tests/ink_rows.py" "$work/screen.png" "$fx" $((fy + 2)) "$fw" $((fh - 4)) | cut -d' ' -f1)
  [ "$lines" -ge "$needed" ] && [ "$lines" -ge 2 ] ||
    why="$why; the footer, ${fw}x$fh, shows $lines lines of text, which needs $needed at that width"
  xdotool mousemove $((screen_width - 10)) 10
  why="${why#; }"
  [ -z "$why" ]
}
# For wait_until: the tooltip reads the notice ($tooltip_read "shown"), or the notice has gone.
tooltip_or_gone() {
  local out
  out=$(read_out)
  if grep -qxF "tool tip	$2	" <<<"$out"; then tooltip_read=shown
  elif ! grep -qxF "$1	$2	" <<<"$out"; then tooltip_read=gone
  else return 1
  fi
}

start_watcher
start_program
wait_for_log "$all_stages"
wait_for_items 1
tray activate "$(tray_item 1)"
wait_menu shown || report
# The opening's hint, as high as it needs (its level grown, if need be, once it settled).
hint_height() {
  reads label "$hint" || return 1
  /usr/bin/python3 "$tests/atspi_box.py" Korvelin label "$hint" | cut -d' ' -f4
}
wait_until hint_height >/dev/null || fail "no label reads the opening's hint '$hint'"
first_height=$(window_height)
for _ in $(seq 1 20); do sleep 0.1; now=$(window_height); [ "$now" = "$first_height" ] && break; first_height=$now; done
first_hint=$(hint_height)

# Delete on Einkaufsliste.txt asks. The question passes after five seconds (a Delete then asks
# again instead of moving the file), so a look it cuts short is tried again.
xdotool key --delay 60 Down
whole=""
for _ in 1 2 3 4 5; do
  if ! reads label "$question"; then
    xdotool key Delete
    wait_until reads label "$question" || break
  fi
  if notice_whole label "$question"; then whole=1; break; fi
done
[ -n "$whole" ] || fail "the trash question does not show whole: $why"
[ -f "$desktop/Einkaufsliste.txt" ] || fail "asking moved Einkaufsliste.txt to the trash"
[ "$(window_height)" -gt "$first_height" ] || fail "the level did not grow for the question's lines"

# Another program copied a file: Ctrl+V pastes it and offers to undo that.
mkdir -p "$work/quelle"
printf 'x\n' >"$work/quelle/Paste Test.txt"
printf 'copy\nfile://%s' "$work/quelle/Paste%20Test.txt" |
  xclip -quiet -selection clipboard -t x-special/gnome-copied-files -i >/dev/null 2>&1 &
started_pids+=("$!")
wait_until clipboard_has x-special/gnome-copied-files ||
  fail "xclip does not offer the copied file"
xdotool key ctrl+v
wait_until test -f "$desktop/Paste Test.txt" || fail "Ctrl+V did not paste the copied file"
wait_until reads "push button" "$pasted" || fail "no undo offer reads '$pasted': $(read_out | tail -n 3 | tr '\n' '|')"
notice_whole "push button" "$pasted" || fail "the paste notice does not show whole: $why"

# Closed and opened again, the level keeps no room of the notices before: its hint is as high
# as at the first opening.
xdotool key Escape
wait_menu hidden "after Escape"
tray activate "$(tray_item 1)"
wait_menu shown || report
wait_until hint_height >/dev/null || fail "reopened, no label reads the hint"
[ "$(hint_height)" = "$first_hint" ] || fail "reopened, the hint is $(hint_height) high, $first_hint at the first opening"

kill -TERM "$pid"
wait_for_end
report
