#!/usr/bin/env bash
# config.toml edited while the menu is open, with the real window under a window manager: a new
# title shows in level 0 at once, a larger row size closes the deeper levels and lays the menu
# out anew, a changed listing setting reads the listing again, and a setting that waits for a
# restart is named in the log. The rows follow the desktop's text scale, which a settings
# portal stand-in on the test's own bus answers.
set -u
exe="$1"
. "$(dirname "$0")/run_support.sh"
tests="$(cd "$(dirname "$0")" && pwd)"
need_tools Xvfb openbox xdotool xwininfo dbus-daemon dbus-send
# A display and a session bus of the test's own.
. "$tests/tray_support.sh"
window_manager --config-file /dev/null

printf '{"settings": {"org.gnome.desktop.interface text-scaling-factor": ["d", 1.5]}}\n' >"$portal_state"
start_portal_stand_in
export XDG_CURRENT_DESKTOP=GNOME

menu_folder="$work/menu"
mkdir -p "$menu_folder/Alpha"
for name in Anton Berta Cäsar .versteckt; do printf 'x\n' >"$menu_folder/$name.txt"; done
for name in eins zwei; do printf 'x\n' >"$menu_folder/Alpha/$name.txt"; done
# Only keys and edits change the menu here: it never closes by itself.
cat >"$config" <<TOML
root = "$menu_folder"
close_delay_ms = 600000
close_on_focus_lost = false
hidden_files = "hide"
title_mode = "custom"
root_name = "Erster"
TOML

# Waits (30 s at most) until the condition command succeeds.
width() { xwininfo -id "$win" | awk '/^  Width:/ {print $2}'; }
press() { xdotool key --window "$win" --delay 40 "$@"; }
grab() { python3 "$tests/x11_grab.py" "$work/grab.png" "$win" 2>/dev/null; }
# The first 36 pixel lines of the window: level 0's heading with its title.
heading() {
  grab && python3 -c 'import sys, zlib, struct, hashlib
d = open(sys.argv[1], "rb").read(); pos, idat = 8, b""
while pos < len(d):
    n, kind = struct.unpack(">I4s", d[pos:pos + 8]); body = d[pos + 8:pos + 8 + n]; pos += 12 + n
    if kind == b"IHDR": width = struct.unpack(">I", body[:4])[0]
    if kind == b"IDAT": idat += body
print(hashlib.sha1(zlib.decompress(idat)[:36 * (width * 3 + 1)]).hexdigest())' "$work/grab.png"
}
# Level 0's rows of text (in its first 200 pixels, under the heading): the count, the least
# distance between two, and the places from the first to the last (a dimmed row between them
# has too little ink to count, but takes its place).
level0_rows() {
  local height
  height=$(xwininfo -id "$win" | awk '/^  Height:/ {print $2}')
  grab || return 1
  [ -n "${KVN_PICTURE_DIR:-}" ] && cp "$work/grab.png" "$KVN_PICTURE_DIR/config_apply_$changes.png"
  python3 "$tests/row_bands.py" "$work/grab.png" 30 200 60 $((height - 40)) |
    awk 'NR == 1 {n = $1} NR == 2 {a = $1} NR > 2 && (p == 0 || $1 - z < p) {p = $1 - z} NR > 1 {z = $1}
         END {print n, p, (p > 0 ? int((z - a) / p + 1.5) : n)}'
}
rows_are() { [ "$(level0_rows | cut -d' ' -f3)" = "$1" ]; }
# An edit of config.toml, and the wait until the program took it (the n-th change line).
changes=0
edit() {
  python3 - "$config" "$@" <<'PY'
import re, sys
path, key, value = sys.argv[1:4]
text = open(path, encoding="utf-8").read()
line = f"{key} = {value}"
text, n = re.subn(rf"(?m)^{re.escape(key)} = .*$", line, text)
if n == 0:
    text = line + "\n" + text
open(path + ".new", "w", encoding="utf-8").write(text)
PY
  mv "$config.new" "$config"
  changes=$((changes + 1))
  wait_for_count '^config\.toml geändert' "$changes"
}

start_program
wait_for_log "$all_stages"
wait_for_log '^\[vorwärmen\] '
second_start
wait_menu shown || report
focus_menu

# The desktop's text scale of 1.5 makes the rows 39 px apart (26 px at 1.0).
pitch_is() { local pitch; pitch=$(level0_rows | cut -d' ' -f2); [ "$pitch" -ge "$1" ] && [ "$pitch" -le "$2" ]; }
wait_until pitch_is 36 42 || fail "level 0's rows are $(level0_rows | cut -d' ' -f2) px apart, not the desktop's text scale 1.5 of 26 px"
rows_are 4 || fail "level 0 shows $(level0_rows | cut -d' ' -f3) rows with hidden files hidden, 4 expected"
one_level=$(width)

# The folder opens as the next level.
press Down Right
wider() { [ "$(width)" -gt $((one_level + one_level / 2)) ]; }
wait_until wider || fail "the folder did not open beside level 0"
two_levels=$(width)

# A new title shows at once in level 0; the next level stays open.
before=$(heading)
edit root_name '"Zweiter"'
grep -qx 'config.toml geändert, übernommen: root_name' "$log" || fail "root_name was not taken: $(grep '^config.toml geändert' "$log" | tail -n1)"
new_title() { local now; now=$(heading) && [ -n "$now" ] && [ "$now" != "$before" ]; }
wait_until new_title || fail "level 0 still shows the old title"
[ "$(width)" = "$two_levels" ] || fail "a new title changed the menu's width from $two_levels to $(width)"

# Larger rows close the next level and lay level 0 out for the new size.
edit size_percent 150
single() { local w; w=$(width); [ "$w" -gt $((one_level * 5 / 4)) ] && [ "$w" -lt $((one_level * 7 / 4)) ]; }
wait_until single || fail "after size_percent = 150 the menu is $(width) px wide (one level was $one_level, two $two_levels)"
wait_until pitch_is 55 62 || fail "after size_percent = 150 the rows are $(level0_rows | cut -d' ' -f2) px apart, not about 58"

# Hidden files shown: level 0 reads its folder again and lists the hidden one.
edit hidden_files '"show"'
grep -qx 'config.toml geändert, übernommen: hidden_files' "$log" || fail "hidden_files was not taken: $(grep '^config.toml geändert' "$log" | tail -n1)"
wait_until rows_are 5 || fail "with hidden files shown level 0 shows $(level0_rows | cut -d' ' -f3) rows, 5 expected"

# Another menu waits for a restart, and the log says so.
mkdir -p "$work/other"
printf '\n[[other_roots]]\npath = "%s"\n' "$work/other" >>"$config"
changes=$((changes + 1))
wait_for_count '^config\.toml geändert' "$changes"
grep -qx 'config.toml geändert, wirksam nach einem Neustart: other_roots' "$log" ||
  fail "the new other menu is not named as waiting for a restart: $(grep '^config.toml geändert' "$log" | tail -n1)"

kill -TERM "$pid"
wait_for_end
[ "$status" -eq 0 ] || fail "exit status $status"
report
