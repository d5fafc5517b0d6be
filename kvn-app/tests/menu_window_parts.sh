#!/usr/bin/env bash
# The menu window's own parts with the real program: a level of long names is as wide as its
# rows need (the window's measuring row), so no name is cut; a custom program icon shows in the
# first level's header; a settled search is announced to screen readers, read through AT-SPI
# as a screen reader reads it. The test runs its own display, window manager, session bus and
# accessibility bus. With KVN_PICTURE_DIR set, the picture of the menu is kept there.
set -u
exe="$1"
. "$(dirname "$0")/run_support.sh"
tests="$(cd "$(dirname "$0")" && pwd)"
need_tools Xvfb openbox xdotool xwininfo dbus-daemon
own_display window-parts
window_manager
own_session_bus

listen_to_announcements

# Long names that end in a tall letter: cut, a name would end in the dots of an ellipsis.
desktop="$HOME/Schreibtisch"
mkdir -p "$desktop"
for name in "Ein sehr langer Name eines Dokuments über die Jahresplanung mit dem Protokoll" \
            "Noch ein ziemlich langer Dateiname für die Abrechnung der Reisekosten im April" \
            "Kurzprotokoll"; do
  printf 'x\n' >"$desktop/$name"
done
printf 'XDG_DESKTOP_DIR="$HOME/Schreibtisch"\n' >"$XDG_CONFIG_HOME/user-dirs.dirs"
printf 'language = "de"\nwidth_max_percent = 300\napp_icon = "custom"\n' >"$config"
# The program icon: a magenta square, a colour nothing else of the menu has.
python3 - "$XDG_CONFIG_HOME/korvelin/app-symbol.png" <<'PY'
import struct, sys, zlib
def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
rows = b"".join(b"\0" + b"\xff\x00\xff\xff" * 64 for _ in range(64))
with open(sys.argv[1], "wb") as out:
    out.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", 64, 64, 8, 6, 0, 0, 0))
              + chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b""))
PY

QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 start_program
wait_for_log "$all_stages"
second_start
wait_menu shown || report
read -r width height < <(xwininfo -id "$win" | awk '/Width:/{w=$NF} /Height:/{h=$NF} END{print w, h}')

# Each row's name: where its ink ends and how tall the ink of its last two columns is. The
# header's icon: how many of its pixels are magenta. Polled: the icon comes from a thread.
measure() {
  python3 "$tests/x11_grab.py" "$work/menu.png" "$win" || { fail "no picture of the menu"; return 1; }
  python3 "$tests/name_ends.py" "$work/menu.png"
}
deadline=$((SECONDS + 30))
while :; do
  measure >"$work/ends" || break
  [ "$(sed -n 's/^icon //p' "$work/ends")" -ge 100 ] && break
  [ "$SECONDS" -lt "$deadline" ] || break
  sleep 0.2
done
[ -n "${KVN_PICTURE_DIR:-}" ] && cp "$work/menu.png" "$KVN_PICTURE_DIR/menu_window_parts.png"
icon=$(sed -n 's/^icon //p' "$work/ends")
[ "${icon:-0}" -ge 100 ] || fail "the header shows no program icon ($icon magenta pixels)"
mapfile -t rows < <(sed -n 's/^row //p' "$work/ends")
[ "${#rows[@]}" -eq 3 ] || fail "${#rows[@]} rows of names, 3 expected: $(cat "$work/ends")"
for row in "${rows[@]}"; do
  read -r y right tall <<<"$row"
  [ "$tall" -ge 6 ] || fail "the name in the row at y $y is cut (its last ink is $tall px tall)"
  [ "$right" -le $((width - 12)) ] || fail "the name in the row at y $y runs to x $right of $width"
done
# As wide as the longest row needs: wider than the old 300 px level, narrower than the 900 px
# the maximum allows.
[ "$width" -gt 500 ] && [ "$width" -lt 900 ] || fail "the menu is $width px wide"

# A search that has settled for half a second is announced: "2 Treffer".
xdotool type --delay 80 protokoll
wait_for_announcement '^2 Treffer$'
kill -0 "$pid" 2>/dev/null || fail "the program ended"
report
