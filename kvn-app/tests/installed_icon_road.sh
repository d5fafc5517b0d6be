#!/usr/bin/env bash
# A program's icon installed into the icon theme while the program runs, after its launcher was
# shown with the stand-in icon (as a package puts its launcher in place before its icons): the
# programs menu shows the icon the next time it opens, without a restart.
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool dbus-daemon
own_display installed-icon
own_session_bus
own_accessibility_bus
window_manager

apps="$XDG_DATA_HOME/applications"
icons="$XDG_DATA_HOME/icons/hicolor/48x48/apps"
export XDG_DATA_DIRS="$work/system"
mkdir -p "$apps" "$icons" "$work/system/applications" "$HOME/Haupt"
: >"$HOME/Haupt/Eins.txt"
printf '[Icon Theme]\nName=Hicolor\nDirectories=48x48/apps\n[48x48/apps]\nSize=48\nType=Fixed\n' \
  >"$XDG_DATA_HOME/icons/hicolor/index.theme"
# A 48 x 48 picture of one colour.
square() {
  /usr/bin/python3 - "$1" "$2" <<'PY'
import struct, sys, zlib
rows = b"".join(b"\0" + bytes.fromhex(sys.argv[2]) * 48 for _ in range(48))
def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
with open(sys.argv[1], "wb") as f:
    f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", 48, 48, 8, 2, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b""))
PY
}
square "$icons/kvn-old.png" ff0000
launcher() { printf '[Desktop Entry]\nType=Application\nName=%s\nExec=/bin/true\nIcon=%s\n' "$2" "$3" >"$apps/$1"; }
launcher kvn-old.desktop "Altes Programm" kvn-old
launcher kvn-new.desktop "Neues Programm" kvn-new
programs_menu_config "$apps"

# Pixels of the shown menu within a few steps of the colour.
shows() { [ "$(menu_pixels_near "$1")" -gt 100 ]; }
show_programs() {
  second_start --task menu:0
  wait_menu shown || report
  focus_menu
}
reopened_with() {
  xdotool key Escape
  wait_menu hidden || return 1
  show_programs
  local deadline=$((SECONDS + 5))
  while [ "$SECONDS" -lt "$deadline" ]; do shows "$1" && return 0; sleep 0.2; done
  return 1
}

QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 start_program
wait_for_log "$all_stages"
show_programs
wait_until shows ff0000 || { fail "the installed icon of Altes Programm is not drawn"; report; }
wait_for_log "^Kein Symbol für .*/kvn-new\.desktop: kein Symbol im Symbolthema$"

square "$icons/kvn-new.png" 0000ff
wait_seconds=120 wait_until reopened_with 0000ff ||
  fail "the programs menu still shows Neues Programm without the icon installed meanwhile"

kill -TERM "$pid"
wait_for_end
[ "$status" -eq 0 ] || fail "exit status $status"
report
