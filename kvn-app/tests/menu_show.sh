#!/usr/bin/env bash
# The menu window of the real program under a window manager: a second start shows it at
# its place in the work area with the menu folder's entries, it fades in and out while a
# compositor runs, closes when another window takes the focus and when the pointer leaves it;
# a second start never closes it, a request for another menu toggles that one. The test runs
# its own display and window manager, so that it never meets the windows of tests running
# beside it. With KVN_PICTURE_DIR set, the picture of the menu is kept there.
set -u
exe="$1"
. "$(dirname "$0")/run_support.sh"
tests="$(cd "$(dirname "$0")" && pwd)"
need_tools Xvfb openbox xdotool xwininfo xprop xev pngcheck
own_display menu-show
window_manager
python3 "$tests/compositor_stand_in.py" >"$work/compositor" 2>&1 &
started_pids+=("$!")
for _ in $(seq 1 200); do grep -q ready "$work/compositor" && break; sleep 0.05; done
grep -q ready "$work/compositor" || fail "the compositor stand-in did not start: $(cat "$work/compositor")"

# The menu folder: the desktop folder the user's folder list names.
desktop="$HOME/Schreibtisch"
mkdir -p "$desktop/Unterordner"
for name in Alpha.txt Beta.txt Gamma.txt; do printf 'x\n' >"$desktop/$name"; done
printf 'XDG_DESKTOP_DIR="$HOME/Schreibtisch"\n' >"$XDG_CONFIG_HOME/user-dirs.dirs"
mkdir -p "$HOME/Musik"
printf 'x\n' >"$HOME/Musik/Lied.txt"
# The hot-key trace (kept for a hot key of modifiers alone) notes the window's focus changes in
# its own file, so the test knows when the program has taken one in.
printf 'use_fading = true\nclose_delay_ms = 300\nlog_timing = true\nhotkey = "control+alt"\ndebug_hotkey = true\n\n[[other_roots]]\npath = "%s"\n' "$HOME/Musik" >"$config"
trace="$XDG_STATE_HOME/Korvelin/Korvelin.hotkey.log"

map_state() { xwininfo -id "$1" 2>/dev/null | sed -n 's/^ *Map State: //p'; }
# After the program has taken in what should leave the menu alone (the callers wait for
# that): it stays shown and does not start to fade out, watched over a second, more than the
# close delay of 300 ms.
stays_shown() {
  for _ in $(seq 1 10); do
    [ "$(menu_window)" = "$win" ] || { fail "$1 closed the menu"; return 1; }
    xprop -id "$win" _NET_WM_WINDOW_OPACITY | grep -q 'not found' || { fail "$1 faded the menu out"; return 1; }
    sleep 0.1
  done
}
# The same for a menu that must not show.
stays_hidden() {
  for _ in $(seq 1 10); do
    [ -z "$(menu_window)" ] || { fail "$1 showed a menu"; return 1; }
    sleep 0.1
  done
}
# Waits until the fade-in has ended: an opaque window carries no opacity; 30 s at most.
wait_faded_in() {
  for _ in $(seq 1 300); do
    xprop -id "$win" _NET_WM_WINDOW_OPACITY | grep -q 'not found' && return 0
    sleep 0.1
  done
  fail "the menu did not end its fade-in: $(xprop -id "$win" _NET_WM_WINDOW_OPACITY)"
  return 1
}
focus_losses() { grep -c 'Fenster: Fokus weg' "$trace" 2>/dev/null; }
# Waits until the trace holds more than n focus losses of the menu window; 30 s at most.
wait_focus_loss() {
  for _ in $(seq 1 300); do
    [ "$(focus_losses)" -gt "$1" ] && return 0
    sleep 0.1
  done
  fail "the program took in no focus loss of the menu ($2)"
  return 1
}
opening='^\[timing\] Hotkey bis erster Frame: [0-9.]+ ms \(Warten [0-9.]+, Ordner [0-9.]+, Hinweise [0-9.]+, Vorbereiten [0-9.]+, Anzeigen [0-9.]+, Fenster [0-9.]+, Fokus [0-9.]+, bis Zeichnen [0-9.]+, Zeichnen [0-9.]+'

start_program
first=$pid
wait_for_log "$all_stages"
wait_for_log '^\[vorwärmen\] [0-9.]+ ms \(Tastatur [0-9.]+, Ebene [0-9.]+, Zeilen [0-9.]+, Bild [0-9.]+, Ablegen [0-9.]+, Glas [0-9.]+, Spalten [0-9.]+, Unterebene [0-9.]+\)$'
[ -z "$(menu_window)" ] || fail "the menu shows before anyone asked for it"

# A second start asks for the menu: it shows, mapped, inside the work area.
second_start
wait_menu shown
wait_for_log "$opening"
[ "$(map_state "$win")" = IsViewable ] || fail "menu window $win is $(map_state "$win")"
read -r wx wy wwidth wheight < <(xwininfo -id "$win" | awk '/Absolute upper-left X/{x=$NF} /Absolute upper-left Y/{y=$NF} /Width:/{w=$NF} /Height:/{h=$NF} END{print x, y, w, h}')
read -r ax ay aw ah < <(xprop -root _NET_WORKAREA | sed 's/.*= //; s/,//g' | awk '{print $1, $2, $3, $4}')
if [ "$wx" -lt "$ax" ] || [ "$wy" -lt "$ay" ] || [ $((wx + wwidth)) -gt $((ax + aw)) ] || [ $((wy + wheight)) -gt $((ay + ah)) ]; then
  fail "menu at ${wx},${wy} ${wwidth}x${wheight} leaves the work area ${ax},${ay} ${aw}x${ah}"
fi
[ "$wwidth" -gt 50 ] && [ "$wheight" -gt 50 ] || fail "menu is only ${wwidth}x${wheight}"
xprop -id "$win" _NET_WM_ICON | grep -q 'Icon (64 x 64)' || fail "the menu window has no icon"
# Faded in: an opaque window carries no opacity.
for _ in $(seq 1 100); do xprop -id "$win" _NET_WM_WINDOW_OPACITY | grep -q 'not found' && break; sleep 0.05; done
xprop -id "$win" _NET_WM_WINDOW_OPACITY | grep -q 'not found' || fail "after the fade-in: $(xprop -id "$win" _NET_WM_WINDOW_OPACITY)"

# The picture shows level 0's entries.
python3 "$tests/x11_grab.py" "$work/menu.png" "$win" || fail "no picture of the menu"
pngcheck -q "$work/menu.png" >/dev/null || fail "the picture is no PNG"
[ -n "${KVN_PICTURE_DIR:-}" ] && cp "$work/menu.png" "$KVN_PICTURE_DIR/menu_show.png"
python3 - "$work/menu.png" <<'PY' || fail "the menu picture is one colour"
import struct, sys, zlib
data = open(sys.argv[1], "rb").read()
width, height = struct.unpack(">II", data[16:24])
pos, idat = 8, b""
while pos < len(data):
    size, kind = struct.unpack(">I4s", data[pos:pos + 8])
    if kind == b"IDAT":
        idat += data[pos + 8:pos + 8 + size]
    pos += 12 + size
raw = zlib.decompress(idat)
colours = {raw[i:i + 3] for i in range(1, len(raw), 3)}
sys.exit(0 if len(colours) > 20 else 1)
PY

# Another window taking the focus closes the menu (the pointer never came near it).
other_window() {
  xev -name other -geometry 200x200+900+100 >/dev/null 2>&1 &
  started_pids+=("$!")
  for _ in $(seq 1 100); do other=$(xdotool search --onlyvisible --name '^other$' 2>/dev/null | head -n1); [ -n "$other" ] && return 0; sleep 0.05; done
  fail "the other window did not show"
}
other_window
xdotool windowactivate "$other" 2>/dev/null
wait_menu hidden
second_start
wait_menu shown

# A second start while the menu is shown leaves it open: it ends only once the program has
# run its request.
wait_faded_in
second_start
stays_shown "a second start"

# Closing fades out: the opacity falls to 0 while the window is still mapped.
xprop -spy -id "$win" _NET_WM_WINDOW_OPACITY >"$work/opacity" 2>/dev/null &
spy=$!
started_pids+=("$spy")
# The spy prints the value it starts with.
for _ in $(seq 1 100); do [ -s "$work/opacity" ] && break; sleep 0.05; done
xdotool windowactivate "$other" 2>/dev/null
wait_menu hidden
for _ in $(seq 1 100); do grep -q ' = 0$' "$work/opacity" && break; sleep 0.05; done
kill "$spy" 2>/dev/null
grep -q ' = 0$' "$work/opacity" || fail "the fade-out did not reach 0: $(cat "$work/opacity")"
# Its steps only fall. How many there are depends on the machine: the fade follows the clock,
# and a loaded one may draw none between the first and the last.
sed -n 's/.* = //p' "$work/opacity" | awk 'NR > 1 && $1 > last { exit 1 } { last = $1 }' ||
  fail "the opacity rose during the fade-out: $(cat "$work/opacity")"

# Open again: with the pointer over it, losing the focus keeps it; the pointer leaving then
# closes it after the close delay.
# (The pointer's arrival reaches the program before the focus loss: the server sends the
# events of one window in order.)
second_start
wait_menu shown
wait_faded_in
read -r wx wy < <(xwininfo -id "$win" | awk '/Absolute upper-left X/{x=$NF} /Absolute upper-left Y/{y=$NF} END{print x, y}')
xdotool mousemove $((wx + 30)) $((wy + 60))
losses=$(focus_losses)
xdotool windowactivate "$other" 2>/dev/null
wait_focus_loss "$losses" "the pointer over the menu"
stays_shown "losing the focus with the pointer over the menu"
xdotool mousemove 1200 700
wait_menu hidden
# Another menu by request: shown, and the same request again closes it.
second_start --task menu:0
wait_menu shown
second_start --task menu:0
wait_menu hidden
# A menu past the configured ones opens nothing.
second_start --task menu:3
stays_hidden "a request for a menu that does not exist"

# An opening a second start asked for counts from that start, not from its request reaching the
# program: a start held 600 ms before it speaks shows a wait of at least that long.
openings=$(grep -Ec "$opening" "$log")
sh -c 'kill -STOP $$; exec "$0"' "$exe" 2>"$work/stderr.run" &
held=$!
started_pids+=("$held")
for _ in $(seq 1 600); do [ "$(awk '{print $3}' "/proc/$held/stat" 2>/dev/null)" = T ] && break; sleep 0.05; done
[ "$(awk '{print $3}' "/proc/$held/stat" 2>/dev/null)" = T ] || fail "the held start did not stop"
sleep 0.6  # the user's request is this much older than the program hears of it
kill -CONT "$held"
wait_menu shown
more_openings() { [ "$(grep -Ec "$opening" "$log")" -gt "$openings" ]; }
wait_until more_openings
waited=$(grep -E "$opening" "$log" | tail -n1 | sed -E 's/.*\(Warten ([0-9.]+),.*/\1/')
awk -v w="$waited" 'BEGIN { exit !(w >= 590) }' || fail "a held second start's opening waited only $waited ms"
xdotool windowactivate "$other" 2>/dev/null
wait_menu hidden
kill -0 "$first" 2>/dev/null || fail "the program ended"
report
