#!/usr/bin/env bash
# A link launcher (Type=Link) whose file address names a folder or a ZIP archive opens as the
# next level, as a symbolic link to either does: the folder's and the archive's entries show
# beside it. The address is percent-encoded where the name holds a space. A launcher pointed
# at another folder from outside while its level is open no longer shows the old folder there.
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool dbus-daemon python3
own_display desktop-link-folders
window_manager --config-file /dev/null
own_session_bus
own_accessibility_bus

m="$work/menu"
mkdir -p "$m" "$work/Mein Ziel/Unter" "$work/Anders"
printf 'x\n' >"$work/Mein Ziel/Unter/tief.txt"
printf 'x\n' >"$work/Mein Ziel/drinnen.txt"
printf 'x\n' >"$work/Anders/anders.txt"
python3 - "$work/paket.zip" <<'PY'
import sys, zipfile
with zipfile.ZipFile(sys.argv[1], "w") as z:
    z.writestr("im-paket.txt", "x\n")
PY
link() { printf '[Desktop Entry]\nType=Link\nName=%s\nURL=%s\n' "$2" "$3" >"$m/$1"; }
: >"$m/--- Ziele"  # a level with a separator is read again whole, not patched
link ordner.desktop "Zum Ziel" "file://$work/Mein%20Ziel"
link paket.desktop "Zum Paket" "file://$work/paket.zip"
printf 'root = "%s"\nlanguage = "de"\nclose_delay_ms = 600000\nclose_on_focus_lost = false\n' "$m" >"$config"

start_with_menu
press() { xdotool key --window "$win" --delay 80 "$@"; }
reads() { read_out | awk -F'\t' '{print $2}' | grep -qxF -- "$1"; }
# Opens the level of a row of level 0 with the keys and waits until it shows the given text.
open_level() {
  press Home
  local tries
  for tries in 1 2 3 4; do row_selected "$1" && break; press Down; done
  row_selected "$1" || { fail "no row $1: $(rows)"; return 1; }
  press Right
  wait_until reads "$2" || fail "the link launcher $1 does not open as a level showing $2: $(rows)"
}
open_level "Zum Ziel" drinnen.txt
press Left
open_level "Zum Paket" im-paket.txt
press Left

# Pointed elsewhere by a rename over it, as editors save a file.
open_level "Zum Ziel" drinnen.txt
printf '[Desktop Entry]\nType=Link\nName=Zum Ziel\nURL=file://%s/Anders\n' "$work" >"$m/.ordner.new"
mv "$m/.ordner.new" "$m/ordner.desktop"
shows_old() { reads drinnen.txt; }
wait_until eval '! shows_old' || fail "the open level of a link launcher pointed elsewhere still shows its old folder: $(rows)"
press Left
open_level "Zum Ziel" anders.txt

kill -TERM "$pid"
wait_for_end
[ "$status" -eq 0 ] || fail "exit status $status"
report
