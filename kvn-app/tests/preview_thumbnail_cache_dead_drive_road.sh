#!/usr/bin/env bash
# The preview of a video while the desktop's thumbnail cache is on a drive that stopped
# answering, with the real program: the first preview shows the video's size at once, and so
# does the next one, instead of "Wird geladen …" for as long as the drive hangs; the program
# still ends when asked to.
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool dbus-daemon
need_fuse
need_pyatspi
own_display preview-thumbnail-cache-dead-drive
window_manager
own_session_bus
own_accessibility_bus

m="$work/menu"
dead="$work/dead"
mkdir -p "$m"
printf 'x' >"$m/a-film.mp4"
printf 'xy' >"$m/b-film.mp4"
thumbnail_cache_on_blocking_drive

start_preview_while_thumbnail_cache_hangs "$m"
press() { xdotool key --window "$win" --delay 80 "$@"; }
wait_until previewing a-film.mp4 || { fail "no preview of a-film.mp4"; report; }
wait_until size_shown "1 B" ||
  fail "the preview of a-film.mp4 shows no size while the thumbnail cache hangs: $(read_out | cut -f2 | grep -x 'Wird geladen …')"
press Down
wait_until previewing b-film.mp4 || { fail "the preview did not follow to b-film.mp4"; report; }
wait_until size_shown "2 B" || fail "the preview of b-film.mp4 shows no size while the thumbnail cache hangs"

end_while_drive_hangs
report
