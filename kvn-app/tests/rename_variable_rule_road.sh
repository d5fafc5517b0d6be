#!/usr/bin/env bash
# F2 renames a folder that has a rule of its own to a name that holds a set variable ("Kasse
# $USER"): config.toml would read the rule's new folder back as another one ("Kasse anna"),
# which would get the rule. The rule keeps its folder in config.toml and the refusal is
# logged; undone, the rename gives the folder its rule back.
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool dbus-daemon
own_display rename-variable-rule
window_manager --config-file /dev/null
own_session_bus
own_accessibility_bus

export USER=anna
m="$work/menu"
mkdir -p "$m/Akten" "$m/Kasse anna"
printf 'a\n' >"$m/Haupt.txt"
cat >"$config" <<TOML
root = "$m"
language = "de"
close_delay_ms = 600000
close_on_focus_lost = false

[[folder_filter]]
path = "$m/Akten"
show = "*.pdf"
TOML

start_with_menu
press() { xdotool key --window "$win" --delay 80 "$@"; }
rule_path() { /usr/bin/python3 -c 'import sys, tomllib; print(tomllib.load(open(sys.argv[1], "rb"))["folder_filter"][0]["path"])' "$config" 2>/dev/null; }

select_row Akten || report
press F2 ctrl+a
xdotool type --delay 60 'Kasse $USER'
press Return
wait_until test -d "$m/Kasse \$USER" || { fail "F2 did not rename Akten: $(ls "$m" | tr '\n' ' ')"; report; }
wait_for_log '^Pfad nicht übernommen, sein Name würde als Variable gelesen: .*/Kasse \$USER$' ||
  fail "config.toml names the rule at $(rule_path)"
[ "$(rule_path)" = "$m/Akten" ] || fail "the rule left its folder for $(rule_path)"

wait_until row_selected "Kasse \$USER" || { fail "the renamed folder is not selected: $(rows)"; report; }
press ctrl+z
wait_until test -d "$m/Akten" || { fail "Ctrl+Z did not rename the folder back: $(ls "$m" | tr '\n' ' ')"; report; }
[ "$(rule_path)" = "$m/Akten" ] || fail "after the undo config.toml names the rule at $(rule_path)"

kill -TERM "$pid"
wait_for_end
report
