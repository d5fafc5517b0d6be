#!/usr/bin/env bash
# One of the system's applications folders on a network drive that does not answer, with a
# programs menu set up: the program still starts, within its usual wait for a drive, logs the
# drive, and its programs menu shows the launchers of the folders that answer.
set -u
if [ -z "${KVN_OWN_MOUNTS:-}" ] && [ "$(id -u)" -eq 0 ] && unshare --mount --propagation private true 2>/dev/null; then
  KVN_OWN_MOUNTS=1 exec unshare --mount --propagation private "$0" "$@"
fi
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool dbus-daemon
need_fuse
own_display programs-menu-dead-drive
window_manager --config-file /dev/null
own_session_bus
own_accessibility_bus

drive="$work/netz/applications"
dead="$work/dead"
mkdir -p "$drive"
touch "$dead"
end_drive() { rm -f "$dead"; fusermount3 -u -z "$drive" 2>/dev/null; kill -TERM "$a11y_launcher" 2>/dev/null; cleanup_run; }
trap end_drive EXIT
start_blocking_drive "$drive" "$dead" all kvn-net.desktop

apps="$XDG_DATA_HOME/applications"
mkdir -p "$apps" "$work/system/applications" "$HOME/Haupt"
: >"$HOME/Haupt/Eins.txt"
launcher() { printf '[Desktop Entry]\nType=Application\nName=%s\nExec=/bin/true\n' "$2" >"$1"; }
launcher "$apps/kvn-mail.desktop" Post
launcher "$work/system/applications/kvn-calc.desktop" Rechner
export XDG_DATA_DIRS="$work/system:$work/netz"
programs_menu_config "$apps"

rows() { read_out | awk -F'\t' '$1 == "list item" {print $2}' | sort | paste -sd'|'; }
rows_are() { [ "$(rows)" = "$1" ]; }

start_with_menu
# The hang guard names the drive by the start of the folder's path.
logged_drive() {
  local line
  while IFS= read -r line; do
    [[ "$drive/" == "${line#Laufwerk antwortet nicht: }/"* ]] && return 0
  done < <(grep -a '^Laufwerk antwortet nicht: ' "$log")
  return 1
}
logged_drive || fail "the drive that does not answer is not logged"
xdotool key Escape
wait_menu hidden "after Escape"
second_start --task menu:0
wait_menu shown || report
wait_until rows_are 'Post|Rechner' || fail "the programs menu lists: $(rows)"

# The drive answers again, so that the threads that asked it can end with the program.
rm -f "$dead"
kill -TERM "$pid"
wait_for_end
[ "$status" -eq 0 ] || fail "exit status $status"
report
