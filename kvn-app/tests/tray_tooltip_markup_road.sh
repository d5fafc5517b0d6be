#!/usr/bin/env bash
# Menus named like markup ("<u>Fett</u>", "<b>Fett</b> <img src=…>") in the X11 tray, where the
# toolkit draws the icons' tool tips itself: each tool tip shows the name as written, on one
# line, and the program loads no picture that a name points to. A name wider than the screen
# still wraps to stay on it.
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool xwininfo xprop xdpyinfo dbus-daemon
. "$tests/tray_support.sh"
window_manager

# A red picture where the main menu's name points.
python3 - "$work/rot.png" <<'PY'
import struct, sys, zlib
side = 48
raw = b"".join(b"\0" + b"\xff\x00\x00" * side for _ in range(side))
def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
with open(sys.argv[1], "wb") as out:
    out.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", side, side, 8, 2, 0, 0, 0))
              + chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b""))
PY
mkdir -p "$HOME/Desktop" "$HOME/Eins" "$HOME/Zwei"
cat >"$config" <<TOML
root = "$HOME/Desktop"
language = "de"
root_name = '<b>Fett</b> <img src="$work/rot.png">'
other_roots = [{ path = "$HOME/Eins", name = "Fett", tray_icon = true },
               { path = "$HOME/Zwei", name = "<u>Fett</u>", tray_icon = true }]
TOML

tooltip() {
  local id
  for id in $(xdotool search --onlyvisible --class '^Korvelin$' 2>/dev/null); do
    xprop -id "$id" _NET_WM_WINDOW_TYPE 2>/dev/null | grep -q _NET_WM_WINDOW_TYPE_TOOLTIP && echo "$id"
  done | head -n1
}
# Width, height and red pixels of the tool tip of a docked icon.
tip_of() {
  xdotool mousemove 0 0
  wait_until prints_nothing tooltip || { fail "a tool tip stays"; return 1; }
  xdotool mousemove --window "$1" 8 8 sleep 0.2 mousemove --window "$1" 10 10
  wait_until prints tooltip || { fail "no tool tip over the icon $1"; return 1; }
  grab_tip() { /usr/bin/python3 "$tests/x11_grab.py" "$work/tip.png" "$(tooltip)" 2>/dev/null; }
  wait_until grab_tip || { fail "the tool tip cannot be grabbed"; return 1; }
  read -r _ _ w h <<<"$(window_box "$(tooltip)")"
  printf '%s %s %s\n' "$w" "$h" "$(/usr/bin/python3 "$tests/png_pixels.py" "$work/tip.png" near:ff0000 | tail -n1)"
}

start_x11_tray
start_program
wait_for_log "$all_stages" || report
wait_until sh -c '[ "$(grep -c "^dock " "$1")" -ge 3 ]' _ "$docks" || { fail "not three icons docked: $(cat "$docks")"; report; }
docked_icon >/dev/null
tips=()
for icon in $(sed -n 's/^dock //p' "$docks"); do
  tip=$(tip_of "$icon") || report
  tips+=("$tip")
done
# One line each, so all as high; the names as written, so all as wide as apart as their lengths.
sorted=$(printf '%s\n' "${tips[@]}" | sort -n)
read -r narrow_w narrow_h _ <<<"$(sed -n 1p <<<"$sorted")"
read -r middle_w middle_h _ <<<"$(sed -n 2p <<<"$sorted")"
read -r wide_w wide_h _ <<<"$(sed -n 3p <<<"$sorted")"
for tip in "${tips[@]}"; do
  [ "${tip##* }" -eq 0 ] || fail "a tool tip shows the picture a name points to (width, height, red pixels: $tip)"
done
[ "$narrow_h" -eq "$middle_h" ] && [ "$middle_h" -eq "$wide_h" ] ||
  fail "the tool tips are not one line each (width, height, red pixels: $(tr '\n' '|' <<<"$sorted"))"
# "<u>Fett</u>" has seven characters more than "Fett".
[ "$middle_w" -ge $((narrow_w + 30)) ] ||
  fail "\"<u>Fett</u>\" shows as markup, as wide as \"Fett\" (width, height, red pixels: $(tr '\n' '|' <<<"$sorted"))"
kill -TERM "$pid"
wait_for_end

long=$(printf 'Ein sehr langer Menüname %.0s' $(seq 1 12))
printf 'root = "%s"\nlanguage = "de"\nroot_name = "%s"\n' "$HOME/Desktop" "$long" >"$config"
: >"$docks"
start_program
wait_for_log "$all_stages" || report
icon=$(docked_icon)
[ -n "$icon" ] || { fail "no icon docked for the long name"; report; }
tip_of "$icon" >/dev/null || report
read -r x _ w _ <<<"$(window_box "$(tooltip)")"
screen_width=$(xdpyinfo | awk '/dimensions:/ {split($2, d, "x"); print d[1]}')
[ "$x" -ge 0 ] && [ $((x + w)) -le "$screen_width" ] ||
  fail "the tool tip of a name wider than the screen goes off it (x $x, width $w, screen $screen_width)"
kill -TERM "$pid"
wait_for_end
report
