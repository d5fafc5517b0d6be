#!/usr/bin/env bash
# The notice that the program now lives in the tray, shown at a first start under a policy
# that pins a dark menu background for the light look: its texts stay dark on its light
# page, readable, instead of taking the white text meant for the menu's dark background.
set -u
exe="$1"
. "$(dirname "$0")/policy_namespace.sh"
under_policy_text "$exe" 'color_background = "#202040"\n'

tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool xwininfo dbus-daemon
need_pyatspi
[ -f /etc/korvelin/policy.toml ] || { fail "the policy is not in place"; report; }
. "$tests/tray_support.sh"
window_manager
own_accessibility_bus
start_watcher
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 LANGUAGE=de LANG=de_DE.UTF-8
mkdir -p "$HOME/Desktop"

# The words the headline's box shows apart from the page behind them.
headline_words() {
  local wx wy x y w h
  /usr/bin/python3 "$tests/x11_grab.py" "$work/notice.png" "$notice" 2>/dev/null || return 1
  read -r wx wy _ _ <<<"$(window_box "$notice")"
  read -r x y w h <<<"$(box label "Korvelin läuft jetzt im Infobereich")"
  [ -n "${h:-}" ] || return 1
  /usr/bin/python3 "$tests/ink_spans.py" "$work/notice.png" $((x - wx)) $((y - wy)) "$w" "$h" | wc -l
}
headline_readable() { [ "$(headline_words)" -ge 3 ]; }

start_program
wait_for_log "$all_stages"
close_question_for_notice
notice=$(shown_of_size "520 250")
wait_until headline_readable ||
  fail "the notice's headline shows $(headline_words) words on its page: its text is not readable"

kill -TERM "$pid"
wait_for_end
report
