#!/usr/bin/env bash
# config.toml edited with sed while the program runs reaches the running program, and a
# setting the administrator pinned in /etc/korvelin/policy.toml stays as pinned. The program
# reads only the system's policy file; the test lays its own into a private mount namespace
# (an overlay on /etc), then maps back to its own user so the display and bus still know it.
set -u
exe="$1"
. "$(dirname "$0")/policy_namespace.sh"
under_policy_text "$exe" 'root_name = "Firma"\n'

. "$(dirname "$0")/run_support.sh"
need_display
[ -f /etc/korvelin/policy.toml ] || { fail "the policy is not in place"; report; }

printf 'transparency_percent = 20\nroot_name = "Mine"\n' >"$config"
start_program
wait_for_log "$all_stages"
wait_for_log '^Richtlinie: /etc/korvelin/policy\.toml \(.*root_name.*\)$'

# The watcher may not be watching yet at the first edit: edit again until it reports.
for _ in $(seq 1 30); do
  sed -i -e 's/^transparency_percent = .*/transparency_percent = 55/' -e 's/^root_name = .*/root_name = "Edited"/' "$config"
  for _ in $(seq 1 20); do
    grep -q '^config.toml geändert' "$log" && break 2
    sleep 0.1
  done
done
wait_for_log '^config.toml geändert'
grep -qx 'config.toml geändert, übernommen: transparency_percent' "$log" \
  || fail "the edit did not change exactly the unpinned setting: $(grep '^config.toml geändert' "$log")"

kill -TERM "$pid"
wait_for_end
[ "$status" -eq 0 ] || fail "exit status $status"
grep -qx 'Beendet: Signal SIGTERM' "$log" || fail "no end line"
report
