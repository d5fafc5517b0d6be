#!/usr/bin/env bash
# The administrator's policy pins a menu folder that is not there: the menu says that it
# cannot read it, but offers no other menu folder to choose, which would only be written into
# config.toml and restart the program into the same pinned folder. The program reads only the
# system's policy file; the test lays its own into a private mount namespace (an overlay on
# /etc), then maps back to its own user.
set -u
exe="$1"
if [ -z "${KVN_POLICY_NAMESPACE:-}" ]; then
  layer=$(mktemp -d)
  chmod 755 "$layer"
  mkdir -p "$layer/korvelin"
  printf 'root = "%s/Firmenmenü"\n' "$layer" >"$layer/korvelin/policy.toml"
  . "$(dirname "$0")/policy_namespace.sh"
  run_under_policy "$layer" "$exe"
fi

tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool xwininfo dbus-daemon
[ -f /etc/korvelin/policy.toml ] || { fail "the policy is not in place"; report; }
own_display pinned-root-gone
window_manager --config-file /dev/null
own_session_bus
own_accessibility_bus

mkdir -p "$HOME/Menü"
printf 'language = "de"\nroot = "%s"\nclose_on_focus_lost = false\n' "$HOME/Menü" >"$config"
start_with_menu '^Richtlinie: /etc/korvelin/policy\.toml \(root\)$'

# The offer comes with the level's status line, in the same filling.
unreadable() { read_out | grep -q '^label	Nicht lesbar: '; }
wait_until unreadable || fail "the menu does not say that its folder is missing: $(read_out)"
read_out | grep -q 'Anderen Menüordner wählen' && fail "the menu offers another menu folder than the pinned one"

kill -TERM "$pid"
wait_for_end
report
