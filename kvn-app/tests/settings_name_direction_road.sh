#!/usr/bin/env bash
# The settings window in German with other menus in folders named in Hebrew and with a right-to-left
# override: on the Folder rules page the head "Regeln für „…“" and the question "Alle Regeln
# für „…“ entfernen?" look exactly as they do for the same name written between isolating
# marks, instead of the name turning the words and quote marks after it around. A screen
# reader hears them without the marks.
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool xwininfo dbus-daemon
need_pyatspi
own_display settings-name-direction
window_manager
own_session_bus
own_accessibility_bus

hebrew=$'\u05d7\u05e9\u05d1\u05d5\u05e0\u05d5\u05ea 2024!'
override=$'Rech\u202enungen 2024'
isolated() { printf '\u2068%s\u2069' "$1"; }
# The page names each menu by its folder.
mkdir -p "$HOME/Menü" "$HOME/$hebrew" "$HOME/$(isolated "$hebrew")" "$HOME/$override" "$HOME/$(isolated "$override")"
cat >"$config" <<TOML
root = "$HOME/Menü"
language = "de"
other_roots = [{ path = "$HOME/$hebrew", name = "a" }, { path = "$HOME/$(isolated "$hebrew")", name = "b" },
  { path = "$HOME/$override", name = "c" }, { path = "$HOME/$(isolated "$override")", name = "d" }]
TOML
start_settings_window
focus_settings

# The pixels of the label a screen reader finds by the start of its name, once they are the
# ones grabbed the time before.
label_still() {  # the picture, the start of the label's name
  local bx by bw bh wx wy ww wh
  read -r wx wy ww wh <<<"$(window_box "$sw")"
  read -r bx by bw bh <<<"$(box label "$2")" || return 1
  [ "${bw:-0}" -gt 1 ] || return 1
  python3 "$tests/x11_grab.py" "$work/window.png" "$sw" 2>/dev/null || return 1
  python3 "$tests/png_region.py" "$work/window.png" $((bx - wx)) $((by - wy)) "$bw" "$bh" >"$1.new"
  if [ -f "$1" ] && cmp -s "$1" "$1.new"; then return 0; fi
  mv "$1.new" "$1"
  return 1
}
# Whether a screen reader reads a label of exactly this name.
reads_label() { read_out | awk -F'\t' -v n="$1" '$1 == "label" && $2 == n { found = 1 } END { exit !found }'; }
walk() {  # which, the name as the list shows it
  click_on "list item" "$2" || return
  wait_until reads_label "Regeln für „$(printf '%s' "$2" | unmarked)“" ||
    fail "the head for $1 does not read the name alone: $(read_out | grep 'Regeln für' | tr '\n' '|')"
  rm -f "$work/head-$1"
  wait_until label_still "$work/head-$1" "Regeln für „" || fail "the head for $1 did not come to rest"
  click_on "push button" Entfernen || return
  wait_until reads_label "Alle Regeln für „$(printf '%s' "$2" | unmarked)“ entfernen?" ||
    fail "the question for $1 does not read the name alone: $(read_out | grep 'Alle Regeln' | tr '\n' '|')"
  rm -f "$work/question-$1"
  wait_until label_still "$work/question-$1" "Alle Regeln für „" || fail "the question for $1 did not come to rest"
  click_on "push button" Abbrechen
}

click_on "page tab" "Ordner-Regeln"
walk hebrew "$hebrew"
walk hebrew-twin "$(isolated "$hebrew")"
walk override "$override"
walk override-twin "$(isolated "$override")"
for which in hebrew override; do
  for shown in head question; do
    cmp -s "$work/$shown-$which" "$work/$shown-$which-twin" ||
      fail "the $shown for the $which name does not look as for the name between isolating marks: the name turned the sentence around"
  done
done
[ "$(grep -c '^other_roots' "$config")" = 1 ] || fail "the other menus were changed: $(cat "$config")"
report
