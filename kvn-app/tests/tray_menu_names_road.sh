#!/usr/bin/env bash
# Other menus whose folders are named with an ampersand or an underscore ("Fotos & Videos",
# "R&D", "Alte_Sachen"): the tray menus show those names as they are, read as a panel reads a
# D-Bus menu's labels (an underscore marks the next letter as the entry's access key, two stand
# for one), not with a letter or a blank taken for the access key and the mark dropped.
set -u
exe="$1"
. "$(dirname "$0")/run_support.sh"
. "$(dirname "$0")/tray_support.sh"

mkdir -p "$HOME/Desktop" "$HOME/Fotos & Videos" "$HOME/R&D" "$HOME/Alte_Sachen"
cat >"$config" <<TOML
root = "$HOME/Desktop"
language = "de"
other_roots = [{ path = "$HOME/Fotos & Videos", tray_icon = true }, "$HOME/R&D", "$HOME/Alte_Sachen"]
TOML
start_watcher
start_program
wait_for_log "$all_stages" || report
wait_for_items 2 || report

# The labels as a panel shows them.
shown_menu() {
  tray menu "$1" | /usr/bin/python3 -c '
import re, sys
for line in sys.stdin:
    print(re.sub(r"_(.)", r"\1", line.rstrip("\n")))'
}
main_menu=$(shown_menu "$(tray_item 1)")
for row in 'Menü „Fotos & Videos“ öffnen' 'Menü „R&D“ öffnen' 'Menü „Alte_Sachen“ öffnen'; do
  grep -qxF -- "$row" <<<"$main_menu" || fail "the main tray menu has no entry \"$row\": $(tr '\n' '|' <<<"$main_menu")"
done
other_menu=$(shown_menu "$(tray_item 2)")
[ "$(head -n1 <<<"$other_menu")" = 'Menü „Fotos & Videos“ öffnen' ] ||
  fail "the other menu's tray menu begins with \"$(head -n1 <<<"$other_menu")\""
# The entry still opens its menu.
tray click "$(tray_item 1)" "$(tray menu "$(tray_item 1)" | sed -n 3p)" || fail "the entry of R&D cannot be chosen"
wait_menu shown "after choosing the entry of R&D" || report
kill -TERM "$pid"
wait_for_end
report
