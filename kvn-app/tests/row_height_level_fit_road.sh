#!/usr/bin/env bash
# Rows taller than 100 %, with the real program: a level of two files shows them full width,
# with no scroll bar beside them, at each size, with and without the title line, with the
# function keys or the search line at the bottom, in the first level and a sub-level (below
# 100 % the icons, and so the rows, narrow). The level's height counted its header, search
# line and keys a heading tall while they are a row tall, so they agreed only at 100 %.
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool dbus-daemon
own_display row-height-level-fit
window_manager --config-file /dev/null
own_session_bus
own_accessibility_bus

m="$work/menu"
mkdir -p "$m/Zwei"
printf 'x\n' >"$m/Zwei/Erste Datei.txt"
printf 'x\n' >"$m/Zwei/Zweite Datei.txt"
printf 'x\n' >"$m/Apfel.txt"

width_of() { awk '{print $3}' <<<"$1"; }
# Whether the row $1 is $2 px wide (the width it has at 100 %, without a scroll bar).
width_is() { [ "$(width_of "$(box "list item" "$1")")" = "$2" ]; }

declare -A wide=()
# Shows the menu with the settings given (lines of config.toml), opens Zwei and checks its rows
# and the first level's against the widths at 100 % of that size ($1); with "search", also
# while a search for "datei" shows both files.
walk() {
  local size="$1" name="$2" search="$3"
  shift 3
  { printf 'root = "%s"\nlanguage = "de"\nhide_file_extensions = false\nclose_delay_ms = 600000\n' "$m"
    printf 'close_on_focus_lost = false\nsize_percent = %s\n' "$size"
    printf '%s\n' "$@"; } >"$config"
  start_with_menu '^\[preload\] '
  select_row Zwei || { kill -TERM "$pid"; wait_for_end; return; }
  xdotool key --window "$win" Right
  wait_until prints box "list item" "Zweite Datei.txt" || fail "$name: Zwei did not open"
  local row
  for row in Apfel.txt "Erste Datei.txt" "Zweite Datei.txt"; do
    if [ -z "${wide[$size $row]:-}" ]; then
      wide[$size $row]=$(width_of "$(box "list item" "$row")")
    else
      wait_seconds=10 wait_until width_is "$row" "${wide[$size $row]}" ||
        fail "$name: $row is $(width_of "$(box "list item" "$row")") px wide beside a scroll bar, ${wide[$size $row]} px at 100 %"
    fi
  done
  if [ "$search" = search ]; then
    xdotool type --delay 80 datei
    wait_until prints box label "Suche: datei" || fail "$name: no search line for datei"
    for row in "Erste Datei.txt" "Zweite Datei.txt"; do
      wait_seconds=10 wait_until width_is "$row" "${wide[$size $row]}" ||
        fail "$name, searching: $row is $(width_of "$(box "list item" "$row")") px wide beside a scroll bar, ${wide[$size $row]} px at 100 %"
    done
  fi
  kill -TERM "$pid"
  wait_for_end
}

walk 100 "100 %" - 'row_height_percent = 100'
walk 100 "150 %" search 'row_height_percent = 150'
walk 100 "200 % with the search line at the bottom" search 'row_height_percent = 200' 'search_bar_position = "bottom"'
walk 100 "150 % without the title, the keys at the bottom" - 'row_height_percent = 150' 'show_directory_title = false' \
  'function_keys_position = "bottom"'
walk 150 "size 150 %, 100 %" - 'row_height_percent = 100'
walk 150 "size 150 %, 150 %" search 'row_height_percent = 150'
report
