#!/usr/bin/env bash
# The settings window in Arabic, with the real program: after an export the line naming the
# file reads its path as written, "~/Korvelin.toml" with the "~/" in front at the left end,
# instead of the right-to-left line pulling "~/" away to the path's far end. The line's
# leftmost glyph is the tilde, whose ink is a short stroke, not the capital's tall stem.
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool xwininfo dbus-daemon
need_pyatspi
own_display export-path-rtl
window_manager
own_session_bus
own_accessibility_bus

# The dialog program the file choosers fall back to: answers the file to export to.
mkdir -p "$work/bin" "$HOME/Menü"
printf '#!/bin/sh\necho "%s"\n' "$HOME/Korvelin" >"$work/bin/zenity"
chmod +x "$work/bin/zenity"
export PATH="$work/bin:$PATH"
printf 'root = "%s"\nlanguage = "ar"\n' "$HOME/Menü" >"$config"

press() { wait_until /usr/bin/python3 "$tests/atspi_press.py" Korvelin "$1" "$2" || fail "nothing to press: $1 \"$2\""; }
settings_window() { xdotool search --onlyvisible --name '^الإعدادات$' 2>/dev/null | head -n1; }
result_box() { /usr/bin/python3 "$tests/atspi_boxes.py" Korvelin 2>/dev/null | awk -F'\t' '$1 == "label" && $2 ~ /Korvelin\.toml/ {print $3; exit}'; }

QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 start_program --settings
wait_for_log "$all_stages"
press "page tab" "متقدم"
press "push button" "تصدير…"
wait_until test -s "$HOME/Korvelin.toml" || { fail "nothing exported"; report; }
read -r lx ly lw lh <<<"$(wait_until result_box)" || { fail "no line names the exported file"; report; }
swin=$(settings_window)
[ -n "$swin" ] || { fail "no settings window"; report; }
read -r sx sy _ <<<"$(window_corner "$swin")"
python3 "$tests/x11_grab.py" "$work/settings.png" "$swin" || { fail "no picture of the settings window"; report; }
[ -n "${KVN_PICTURE_DIR:-}" ] && cp "$work/settings.png" "$KVN_PICTURE_DIR/export_path_rtl.png"
read -r column top bottom <<<"$(python3 "$tests/ink_edge.py" "$work/settings.png" $((lx - sx)) $((ly - sy)) "$lw" "$lh" left)"
[ -n "${bottom:-}" ] || { fail "no ink in the line naming the export"; report; }
[ $((bottom - top)) -le 4 ] ||
  fail "the export's line begins at its left with a glyph $((bottom - top + 1)) px tall (column $column), not the path's tilde: \"~/\" went to the path's far end"

kill -TERM "$pid"
wait_for_end
[ "$status" -eq 0 ] || fail "exit status $status"
report
