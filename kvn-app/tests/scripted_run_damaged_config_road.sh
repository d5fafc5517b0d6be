#!/usr/bin/env bash
# A scripted run over a damaged config.toml says that it runs on the defaults, and its "--path"
# holds for this run only: the user's file stays byte for byte as it was, with every setting
# the repair of a normal start would take over from it.
set -u
exe="$(realpath "$1")"
here="$(dirname "$0")"
. "$here/run_support.sh"
unset DISPLAY WAYLAND_DISPLAY

mkdir -p "$HOME/Menü" "$HOME/Andere"
: >"$HOME/Andere/andere.txt"
printf 'root = "%s"\nlanguage = "de"\nopen_delay_ms = 777\nthis is = = damaged\n' "$HOME/Menü" >"$config"
cp "$config" "$work/config.before"
out="$work/out"
mkdir -p "$out"

"$exe" --keys "" --path "$HOME/Andere" --snapshot "$out/p.png" 2>"$work/stderr.run" &
pid=$!
started_pids+=("$pid")
wait_for_end
[ "$status" -eq 0 ] || fail "exit status $status"
grep -qx "Bild gespeichert: $out/p.png" "$work/stderr.run" || fail "no picture"
grep -qx "Menüordner:    $HOME/Andere" "$work/stderr.run" || fail "--path did not hold for the run"
grep -q '^config.toml nicht lesbar (.*), nutze Standardwerte$' "$work/stderr.run" ||
  fail "the run did not say that it runs on the defaults"
grep -qx 'Menüordner nur für diesen Start: config.toml nicht lesbar' "$work/stderr.run" ||
  fail "the run did not say that the menu folder holds for it only"
cmp -s "$config" "$work/config.before" ||
  fail "the scripted run rewrote the damaged config.toml: $(grep -E '^(root|language|open_delay_ms) ' "$config" | tr '\n' '|')"

report
