#!/usr/bin/env bash
# Switching the preview quickly through videos while the desktop's thumbnail cache is on a
# drive that stopped answering, with the real program: each preview still shows its size, and
# the switches do not leave one more thread blocked on the cache each.
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool dbus-daemon
need_fuse
need_pyatspi
own_display preview-switch-dead-thumbnail-cache
window_manager
own_session_bus
own_accessibility_bus

m="$work/menu"
dead="$work/dead"
films=12
mkdir -p "$m"
for ((i = 1; i <= films; i++)); do head -c "$i" /dev/zero >"$m/$(printf 'film-%02d.mp4' "$i")"; done
thumbnail_cache_on_blocking_drive

start_preview_while_thumbnail_cache_hangs "$m"
press() { xdotool key --window "$win" --delay 80 "$@"; }
for ((i = 1; i <= films; i++)); do
  name=$(printf 'film-%02d.mp4' "$i")
  [ "$i" -gt 1 ] && press Down
  wait_until previewing "$name" || { fail "the preview did not follow to $name"; report; }
  # Read as a user reads it, before going on.
  wait_until size_shown "$i B" || fail "the preview of $name shows no size while the thumbnail cache hangs"
done
# One look-up may hang on the cache, and a few short-lived ones may still be ending.
wait_seconds=20 wait_until threads_at_most "$pid" probe 3 ||
  fail "$(threads_named "$pid" probe) probe threads after $films previews while the thumbnail cache hangs"

end_while_drive_hangs
report
