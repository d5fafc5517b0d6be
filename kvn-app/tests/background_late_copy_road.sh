#!/usr/bin/env bash
# A background picture chosen on a drive that has stopped answering, then another picture: the
# second one is the menu's background and stays so when the silent drive answers at last; the
# first picture's late copy neither takes its place in config.toml nor overwrites or removes
# its copy in the configuration folder.
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool dbus-daemon
need_fuse
need_pyatspi
own_display background-late-copy
window_manager --config-file /dev/null
own_session_bus
own_accessibility_bus

mkdir -p "$HOME/Menü"
printf 'language = "de"\nroot = "%s"\n' "$HOME/Menü" >"$config"
magenta_png "$work/Alt.png" 64 64
square_png "$HOME/Neu.png" 20c040 32
picture_on_blocking_drive "$work/Alt.png"

zenity_stand_in

press() { wait_until /usr/bin/python3 "$tests/atspi_press.py" Korvelin "$1" "$2" || fail "nothing to press: $1 \"$2\""; }
choose_picture() {
  printf '%s\n' "$1" >"$work/zenity.answer"
  press "push button" "Bild wählen …"
}
copying() { thread_runs "$pid" background-copy; }
copied="$XDG_CONFIG_HOME/korvelin/hintergrund.png"
second_kept() { config_setting_is background_image hintergrund.png && cmp -s "$copied" "$HOME/Neu.png"; }

start_settings_window
press "page tab" "Darstellung"
touch "$dead"
choose_picture "$drive/Alt.png"
wait_until copying || fail "the silent drive's picture is not being copied"
choose_picture "$HOME/Neu.png"
wait_until second_kept || { rm -f "$dead"; fail "the second picture was not taken: $(config_setting background_image)"; report; }

let_late_copy_end background-copy
holds_for 2 second_kept ||
  fail "the first picture's late copy replaced the second: background_image = $(config_setting background_image), $(ls "$XDG_CONFIG_HOME/korvelin" | tr '\n' ' ')"
[ -z "$(ls "$XDG_CONFIG_HOME/korvelin" | grep -v '^hintergrund\.png$' | grep '^hintergrund')" ] ||
  fail "a copy of the first picture stayed: $(ls "$XDG_CONFIG_HOME/korvelin" | tr '\n' ' ')"

kill -0 "$pid" 2>/dev/null || fail "the program ended"
report
