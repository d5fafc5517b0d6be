#!/usr/bin/env bash
# The rows' icons are looked up and decoded for the size they are drawn at, with the real
# program: at twice the scale, and at twice the menu size, a text file's row takes the theme's
# 36 px icon for its 36 pixels, not the 32 or 16 px one enlarged.
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool dbus-daemon
own_display row-icon-edge
window_manager --config-file /dev/null
own_session_bus
own_accessibility_bus

m="$work/menu"
mkdir -p "$m"
: >"$m/Eins.txt"
theme="$XDG_DATA_HOME/icons/hicolor"
sizes=(16 32 36)
colours=(00ff00 ff0000 0000ff)
dirs=()
for size in "${sizes[@]}"; do dirs+=("${size}x${size}/mimetypes"); done
for i in "${!sizes[@]}"; do
  mkdir -p "$theme/${dirs[i]}"
  square_png "$theme/${dirs[i]}/text-plain.png" "${colours[i]}" "${sizes[i]}"
done
{
  printf '[Icon Theme]\nName=Hicolor\nDirectories=%s\n' "$(IFS=,; echo "${dirs[*]}")"
  for dir in "${dirs[@]}"; do printf '[%s]\nSize=%s\nType=Fixed\n' "$dir" "${dir%%x*}"; done
} >"$theme/index.theme"

# Which of the theme's icons the menu shows, by its colour, and how many pixels it takes.
shown_icon() {
  local i count
  for i in "${!sizes[@]}"; do
    count=$(menu_pixels_near "${colours[i]}")
    [ "$count" -gt 100 ] && { echo "${sizes[i]} px icon on $count pixels"; return 0; }
  done
  return 1
}

for run in "scale 2:2:100" "menu size 200 %:1:200"; do
  IFS=: read -r name scale percent <<<"$run"
  printf 'root = "%s"\nlanguage = "de"\nsize_percent = %s\nclose_delay_ms = 600000\nclose_on_focus_lost = false\n' \
    "$m" "$percent" >"$config"
  QT_SCALE_FACTOR=$scale start_with_menu
  wait_until prints shown_icon || fail "$name: the text file's row shows no icon of the theme"
  shown=$(shown_icon)
  [ "$shown" = "36 px icon on 1296 pixels" ] || fail "$name: the text file's row shows the theme's $shown, not its 36 px icon on 36 × 36 pixels"
  kill -TERM "$pid"
  wait_for_end
  [ "$status" -eq 0 ] || fail "$name: exit status $status"
done
report
