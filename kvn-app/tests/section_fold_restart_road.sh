#!/usr/bin/env bash
# A section folded by a click on its labelled divider stays folded when the menu is shown again
# and after the program is started anew: the folds are kept in position.toml and read back.
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool dbus-daemon
need_pyatspi
own_display section-fold-restart
window_manager --config-file /dev/null
own_session_bus
own_accessibility_bus

m="$work/menu"
mkdir -p "$m"
for name in "01 Anna" "02 --- Bilder" "03 Bert" "04 Carl" "05 --- Musik" "06 Dora"; do printf 'x\n' >"$m/$name"; done
printf 'root = "%s"\nlanguage = "de"\nclose_delay_ms = 600000\nclose_on_focus_lost = false\n' "$m" >"$config"
places="$XDG_CONFIG_HOME/korvelin/position.toml"
saved_folded() { grep -qF "folded = [\"$m/02 --- Bilder\"]" "$places" 2>/dev/null; }
folded_rows='01 Anna|Bilder|Musik|06 Dora|'

start_with_menu
wait_until rows_are '01 Anna|Bilder|03 Bert|04 Carl|Musik|06 Dora|' || { fail "the level shows $(rows)"; report; }
click_on "list item" "Bilder"
wait_until rows_are "$folded_rows" || fail "a click on Bilder did not fold its section: $(rows)"
wait_until saved_folded || fail "the fold was not saved: $(cat "$places" 2>/dev/null)"

xdotool key --window "$win" Escape
wait_menu hidden "after Escape"
second_start
wait_menu shown "shown again"
wait_until rows_are "$folded_rows" || fail "shown again the level shows $(rows)"

kill -TERM "$pid"
wait_for_end
start_with_menu
wait_until rows_are "$folded_rows" || fail "after a new start the folded section is open: $(rows)"
row_states Bilder | grep -qw collapsed || fail "after a new start Bilder is not shown folded: [$(row_states Bilder)]"
# Unfolded after the new start, it is saved open.
click_on "list item" "Bilder"
wait_until rows_are '01 Anna|Bilder|03 Bert|04 Carl|Musik|06 Dora|' || fail "a second click did not unfold: $(rows)"
wait_until sh -c "! grep -q '^folded' '$places'" || fail "the unfold was not saved: $(cat "$places")"

kill -TERM "$pid"
wait_for_end
report
