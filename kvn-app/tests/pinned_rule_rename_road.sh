#!/usr/bin/env bash
# The administrator's policy pins the folder rules (folder_filter) with a rule for one folder:
# F2 on that folder in the menu leaves the pinned rule where the policy names it, so the
# renamed folder's level shows what the rule hid, as after a restart, and config.toml takes no
# rule; renamed back, the folder is under its rule again. The program reads only the system's
# policy file; the test lays its own into a private mount namespace (an overlay on /etc).
set -u
exe="$1"
if [ -z "${KVN_POLICY_NAMESPACE:-}" ]; then
  layer=$(mktemp -d)
  folder=$(mktemp -d)
  chmod 755 "$layer" "$folder"
  mkdir -p "$layer/korvelin" "$folder/Akten"
  printf 'a\n' >"$folder/Haupt.txt"
  for name in Beleg.pdf Geheim.pdf; do printf 'x\n' >"$folder/Akten/$name"; done
  printf '[[folder_filter]]\npath = "%s/Akten"\nhide = ["Geheim.pdf"]\n' "$folder" >"$layer/korvelin/policy.toml"
  . "$(dirname "$0")/policy_namespace.sh"
  run_under_policy "$layer" "$exe" "$folder"
fi

tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool dbus-daemon
[ -f /etc/korvelin/policy.toml ] || { fail "the policy is not in place"; report; }
own_display pinned-rule-rename
window_manager --config-file /dev/null
own_session_bus
own_accessibility_bus

m=$(sed -n 's|^path = "\(.*\)/Akten"$|\1|p' /etc/korvelin/policy.toml)
printf 'root = "%s"\nlanguage = "de"\nhide_file_extensions = false\nclose_delay_ms = 600000\nclose_on_focus_lost = false\n' \
  "$m" >"$config"

start_with_menu '^Richtlinie: /etc/korvelin/policy\.toml \(folder_filter\)$'
press() { xdotool key --window "$win" --delay 80 "$@"; }
shows_secret() { [[ "$(rows)" == *"|Geheim.pdf|"* ]]; }
hides_secret() { ! shows_secret; }
# Opens the selected folder with Right; its first row is Beleg.pdf.
open_folder() {
  press Right
  wait_until row_selected Beleg.pdf || { fail "Right did not open $1: $(rows)"; report; }
}
rename_to() {
  press F2 ctrl+a
  xdotool type --delay 60 "$2"
  press Return
  wait_until test -d "$m/$2" || { fail "F2 did not rename $1: $(ls "$m" | tr '\n' ' ')"; report; }
  wait_until row_selected "$2" || { fail "the renamed folder is not selected: $(rows)"; report; }
}

select_row Akten || report
open_folder Akten
shows_secret && { fail "the pinned rule does not hold: $(rows)"; report; }
press Left
wait_until row_selected Akten || { fail "Left did not go back to Akten"; report; }

rename_to Akten Ablage
open_folder Ablage
wait_until shows_secret || fail "the pinned rule moved along with the folder: $(rows)"
grep -q 'folder_filter' "$config" && fail "config.toml took a rule: $(grep -A3 folder_filter "$config")"
press Left
wait_until row_selected Ablage || { fail "Left did not go back to Ablage"; report; }

rename_to Ablage Akten
open_folder Akten
wait_until hides_secret ||
  fail "renamed back, the folder is not under its pinned rule: $(rows)"

kill -TERM "$pid"
wait_for_end
report
