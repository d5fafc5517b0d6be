#!/usr/bin/env bash
# Launchers that name their own file (%k), as portable programs do to find the folder they were
# unpacked into, kept in a folder whose name is not UTF-8 (an old drive's Latin-1 name): opened
# from the menu, their program gets the launcher's real path, byte for byte, and can reach it,
# as a plain argument and inside a shell script alike.
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool dbus-daemon
need_python_xlib
need_pyatspi
own_display launcher-entry-path-bytes
window_manager
own_session_bus
own_accessibility_bus

m="$work/menu"
folder="$m/"$'M\xfcll'
mkdir -p "$folder" "$work/bin"
# Each call leaves its arguments, each ended by a zero byte, in the file named by the first.
stub="$work/bin/stub-program"
printf '#!/bin/sh\nout="$1"; shift\nprintf "%%s\\0" "$@" >"$out.tmp" && mv "$out.tmp" "$out"\n' >"$stub"
chmod +x "$stub"
printf '[Desktop Entry]\nType=Application\nName=Eigen\nExec=%s %s %%k\n' "$stub" "$work/args-plain" >"$folder/eigen.desktop"
printf '[Desktop Entry]\nType=Application\nName=Skript\nExec=sh -c "test -f %%k && %s %s %%k"\n' "$stub" "$work/args-script" \
  >"$folder/skript.desktop"
chmod +x "$folder"/*.desktop
printf 'root = "%s"\nlanguage = "de"\nclose_on_focus_lost = false\nclose_delay_ms = 600000\n' "$m" >"$config"

start_with_menu
xdotool key --window "$win" Home Right
for launcher in eigen:Eigen:plain skript:Skript:script; do
  IFS=: read -r file name kind <<<"$launcher"
  wait_until prints box 'list item' "$name" || { fail "the folder shows no $name: $(rows)"; report; }
  read -r rx ry rw rh < <(box 'list item' "$name")
  xdotool mousemove $((rx + rw / 2)) $((ry + rh / 2)) click 1
  wait_until test -f "$work/args-$kind" || { fail "$name did not start its program (or its path did not lead to it)"; continue; }
  # The recorded path against the launcher's own, both as hex to compare the bytes.
  got=$(od -An -tx1 "$work/args-$kind" | tr -d ' \n')
  want=$(printf '%s\0' "$folder/$file.desktop" | od -An -tx1 | tr -d ' \n')
  [ "$got" = "$want" ] || fail "$name got the path $(tr '\0' '|' <"$work/args-$kind" | cat -v) instead of its own"
done

kill -TERM "$pid"
wait_for_end
[ "$status" -eq 0 ] || fail "exit status $status"
report
