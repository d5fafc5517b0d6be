#!/usr/bin/env bash
# An entry's context menu open with the real program while another program adds or removes a
# file above it, or removes the entry itself: the menu closes and opens nothing, instead of
# staying beside the row, now showing another entry, whose "Öffnen" then opens that other file.
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool dbus-daemon
own_display context-moved
window_manager --config-file /dev/null
own_session_bus
own_accessibility_bus
record_opens

menu_name() { read_out | awk -F'\t' '$1 == "popup menu" {print $2}'; }
menu_for() { [ "$(menu_name)" = "$1" ]; }
menu_open() { prints menu_name; }
lists() { case "|$(rows)" in *"|$1|"*) return 0 ;; esac; return 1; }
opened() { cat "$records"/* 2>/dev/null | xargs -r -n1 basename | tr '\n' ' '; }

# Each case: the entry whose menu is open, what the other program does to which file.
while IFS=' ' read -r entry change file; do
  m="$work/menu-$entry-$change"
  mkdir -p "$m"
  for name in Anton Berta Cäsar Dora; do printf 'x\n' >"$m/$name.txt"; done
  printf 'root = "%s"\nlanguage = "de"\nhide_file_extensions = false\nclose_delay_ms = 600000\nclose_on_focus_lost = false\n' \
    "$m" >"$config"
  rm -f "$log" "$records"/*
  start_with_menu '^\[preload\] '
  select_row "$entry"
  # A key sent before the window takes keys is lost: asked again until the menu shows.
  for _ in 1 2 3; do
    xdotool key --window "$win" Menu
    wait_seconds=5 wait_until menu_for "$entry" && break
  done
  if menu_for "$entry"; then
    if [ "$change" = removed ]; then rm "$m/$file"; else printf 'x\n' >"$m/$file"; fi
    if [ "$change" = removed ]; then wait_until eval '! lists "$file"'; else wait_until lists "$file"; fi ||
      fail "$change $file: the level did not follow: $(rows)"
    if ! wait_seconds=10 wait_until eval '! menu_open'; then
      fail "$file $change: the context menu of $entry stayed open, as the menu of $(menu_name)"
      xdotool key --delay 80 Down Return
      wait_until prints opened
      [ -z "$(opened)" ] || fail "$file $change: its Öffnen opened $(opened)instead of $entry"
    fi
  else
    fail "$change $file: the Menu key opened no context menu for $entry"
  fi
  kill -0 "$pid" 2>/dev/null || fail "$change $file: the program ended"
  kill -TERM "$pid"
  wait_for_end
done <<'CASES'
Berta.txt removed Anton.txt
Berta.txt created Aaron.txt
Berta.txt removed Berta.txt
CASES

report
