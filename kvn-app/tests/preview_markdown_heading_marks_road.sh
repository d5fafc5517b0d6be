#!/usr/bin/env bash
# A Markdown heading reads as written: one that ends in " *" or a backslash shows those
# characters, not the stars that once made the whole heading strong; one that starts like a
# list, a numbered point or a quote stays a heading with its mark; a mail's subject, strong the
# same way, keeps its characters too.
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool dbus-daemon
need_pyatspi
own_display preview-markdown-heading-marks
window_manager
own_session_bus
own_accessibility_bus

m="$work/menu"
mkdir -p "$m"
printf '### Stern *\n\n# * Hinweis\n\n## Pfad C:\\\n\n## 1. Einleitung\n\n# > Zitat\n\n# **Wichtig** Satz\n\nText\n' >"$m/a-notiz.md"
printf 'From: Anna <anna@example.org>\nSubject: Preis *\n\nHallo\n' >"$m/b-brief.eml"
printf 'root = "%s"\nlanguage = "de"\nspace_preview = "builtin"\nclose_delay_ms = 600000\nclose_on_focus_lost = false\n' \
  "$m" >"$config"

# The rows of the preview of $1 that hold one of the words, sorted: a screen reader is not bound
# to tell the text blocks in the order they are drawn.
lines() {
  read_out | awk -F'\t' -v title="Vorschau: $1" '$1 == "frame" { inside = ($2 == title); next }
    inside && $1 == "label" && /Stern|Hinweis|Pfad|Einleitung|Zitat|Wichtig|Preis/ { print $2 }' | LC_ALL=C sort | tr '\n' '|'
}

start_with_menu
xdotool key --window "$win" --delay 80 Down space
wait_until previewing a-notiz.md || { fail "Space opened no preview of a-notiz.md"; report; }
wait_until prints lines a-notiz.md || fail "the preview shows no heading of a-notiz.md: $(read_out)"
want='* Hinweis|1. Einleitung|> Zitat|Pfad C:\|Stern *|Wichtig Satz|'
wait_until test "$(lines a-notiz.md)" = "$want" ||
  fail "the Markdown headings read $(lines a-notiz.md), not $want"
xdotool key --window "$win" --delay 80 Down
wait_until previewing b-brief.eml || { fail "the preview did not follow to b-brief.eml"; report; }
wait_until test "$(lines b-brief.eml)" = 'Preis *|' || fail "the mail's subject reads $(lines b-brief.eml), not 'Preis *'"
report
