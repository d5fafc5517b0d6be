#!/usr/bin/env bash
# The app icon's own picture chosen on the General page with the real program under openbox:
# taking "Eigenes Bild" while no picture lies beside config.toml opens the file dialog at once,
# and the chosen picture is copied there; a damaged picture chosen later by "Bild wählen …"
# is said to be unreadable, and the setting stays on the own picture.
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool dbus-daemon
need_pyatspi
own_display app-icon-pick
window_manager
own_session_bus
own_accessibility_bus

# The stub dialog answers with the path named in $work/pick and notes each call.
mkdir -p "$work/bin" "$HOME/Bilder"
square_png "$HOME/Bilder/rot.png" ff0000
printf 'kein Bild\n' >"$HOME/Bilder/kaputt.png"
printf '%s\n' "$HOME/Bilder/rot.png" >"$work/pick"
cat >"$work/bin/zenity" <<ZEN
#!/bin/sh
echo called >>"$work/dialogs"
cat "$work/pick"
ZEN
chmod +x "$work/bin/zenity"
export PATH="$work/bin:$PATH"
# No file-chooser portal answers on this bus: the dialog programs are tried.

sample_desktop
printf 'language = "de"\nclose_on_focus_lost = false\n' >"$config"
folder=$(dirname "$config")
dialogs() { [ -f "$work/dialogs" ] && wc -l <"$work/dialogs" || echo 0; }
dialogs_are() { [ "$(dialogs)" -eq "$1" ]; }

start_settings_window
click_on "combo box" "Symbol"
wait_until /usr/bin/python3 "$tests/atspi_element.py" Korvelin "list item" "Eigenes Bild" >/dev/null ||
  fail "the icon choices did not open"
click_on "list item" "Eigenes Bild"
wait_until config_setting_is app_icon custom || fail "app_icon after the choice: $(config_setting app_icon)"
wait_until dialogs_are 1 || fail "taking the own picture without one opened $(dialogs) dialogs, not 1"
wait_until test -f "$folder/app-symbol.png" || fail "the chosen picture was not copied: $(ls "$folder")"
cmp -s "$HOME/Bilder/rot.png" "$folder/app-symbol.png" || fail "the copy differs from the chosen picture"

# A damaged picture: copied as chosen, then said to be unreadable.
unreadable="Das Bild ließ sich nicht lesen."
printf '%s\n' "$HOME/Bilder/kaputt.png" >"$work/pick"
says_unreadable() { read_out | grep -qF -- "$unreadable"; }
says_unreadable && fail "the page says the picture is unreadable before one was"
click_on "push button" "Bild wählen …"
wait_until dialogs_are 2 || fail "the button opened $(dialogs) dialogs in all, not 2"
wait_until cmp -s "$HOME/Bilder/kaputt.png" "$folder/app-symbol.png" || fail "the damaged picture was not copied"
wait_until says_unreadable || fail "the page does not say that the damaged picture is unreadable"
config_setting_is app_icon custom || fail "app_icon after the damaged picture: $(config_setting app_icon)"
dialogs_are 2 || fail "the damaged picture opened another dialog ($(dialogs) in all)"
report
