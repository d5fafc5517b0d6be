#!/usr/bin/env bash
# "korvelin --set-root" while the administrator's policy pins the menu folder: the running
# program is not restarted, the user's config.toml is not written, and the menu opens with a
# notice that the folder is pinned. The program reads only the system's policy file; the test
# lays its own into a private mount namespace (an overlay on /etc), then maps back to its own
# user.
set -u
exe="$1"
if [ -z "${KVN_POLICY_NAMESPACE:-}" ]; then
  layer=$(mktemp -d)
  firma=$(mktemp -d)
  chmod 755 "$layer" "$firma"
  mkdir -p "$layer/korvelin"
  printf 'root = "%s"\n' "$firma" >"$layer/korvelin/policy.toml"
  export KVN_PINNED_ROOT="$firma"
  . "$(dirname "$0")/policy_namespace.sh"
  run_under_policy "$layer" "$exe" "$firma"
fi

tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool xwininfo dbus-daemon
[ -f /etc/korvelin/policy.toml ] || { fail "the policy is not in place"; report; }
own_display set-root-pinned
window_manager --config-file /dev/null
own_session_bus
own_accessibility_bus
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
readable() { /usr/bin/python3 "$tests/atspi_texts.py" Korvelin 2>/dev/null; }
reads() { readable | grep -qF -- "$1"; }

printf 'Eins\n' >"$KVN_PINNED_ROOT/Eins.txt"
mine="$HOME/Eigener Ordner"
mkdir -p "$mine"
printf 'language = "de"\nclose_on_focus_lost = false\n' >"$config"
start_program
wait_for_log "$all_stages"
wait_for_log '^Richtlinie: /etc/korvelin/policy\.toml \(root\)$'
cp "$config" "$work/config.before"
first=$pid

second_start --set-root "$mine"
grep -qxF "Menüordner von der Firma festgelegt, nicht geändert: $mine" "$work/stderr.run" \
  || fail "the second start does not say that the folder is pinned: $(cat "$work/stderr.run")"
wait_for_log '^Menüordner von der Firma festgelegt: --set-root nicht übernommen$'
wait_menu shown || fail "the menu did not open to say that the folder is pinned"
wait_until reads "Von der Firma festgelegt, hier nicht änderbar." \
  || fail "the menu does not say that the folder is pinned: $(readable | tr '\n' '|')"
cmp -s "$config" "$work/config.before" || fail "config.toml was written: $(cat "$config")"
grep -q '^Beendet: Neustart' "$log" && fail "the program restarted for a change that cannot take effect"
kill -0 "$first" 2>/dev/null || fail "the running program ended"

# The same again, with the menu open: still no restart, no write.
second_start --set-root "$mine"
wait_for_count '^Menüordner von der Firma festgelegt: --set-root nicht übernommen$' 2
cmp -s "$config" "$work/config.before" || fail "config.toml was written by the second try"
grep -q '^Beendet: Neustart' "$log" && fail "the second try restarted the program"

kill -TERM "$first"
pid=$first
wait_for_end
[ "$status" -eq 0 ] || fail "exit status $status"

# With no program running the start itself runs on, with the pinned folder, and its menu says so.
start_program --set-root "$mine"
wait_for_count "$all_stages" 2
wait_for_count "^Menüordner von der Firma festgelegt, nicht geändert: $mine\$" 1
cmp -s "$config" "$work/config.before" || fail "config.toml was written by the first start"
second_start
wait_menu shown || fail "the menu did not open"
wait_until reads "Von der Firma festgelegt, hier nicht änderbar." \
  || fail "the first start's menu does not say that the folder is pinned: $(readable | tr '\n' '|')"
kill -TERM "$pid"
wait_for_end
report
