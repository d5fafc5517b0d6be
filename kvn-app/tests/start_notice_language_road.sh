#!/usr/bin/env bash
# Another language chosen in the settings window before the menu is opened after a start that
# has something to tell: the notice of a partly readable config.toml reads in the new language,
# and follows a switch back while a pinned menu shows it; after an update the "what's new"
# notice reads in the new language and its button opens the page in that language.
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool dbus-daemon
need_pyatspi
own_display start-notice-language
window_manager --config-file /dev/null
own_session_bus
own_accessibility_bus

m="$HOME/Haupt"
mkdir -p "$m/Ordner"
printf 'root = "%s"\nlanguage = "de"\nclose_delay_ms = 600000\nclose_on_focus_lost = false\npin_on_open = true\n' \
  "$m" >"$config"
printf 'size_percent = 1x0\n' >>"$config"
reads() { read_out | grep -qF -- "$1"; }
notices() { read_out | grep -F -e Einstellungen -e Settings -e Aktualisiert -e Updated | tr '\n' '|'; }

# --- config.toml partly unreadable at the start ---
start_settings_window
wait_for_log '^config.toml fehlerhaft '
focus_settings
choose_language Sprache English General
second_start
wait_menu shown || report
wait_until reads "Settings partly unreadable: „size_percent = 1x0“ · Show copy" ||
  fail "the waiting notice of the damaged settings is not in English: $(notices)"
focus_settings
choose_language Language Deutsch Allgemein
wait_until reads "Einstellungen teilweise nicht lesbar: „size_percent = 1x0“ · Kopie zeigen" ||
  fail "the shown notice of the damaged settings does not follow German: $(notices)"
menu_shown || fail "the menu closed"
kill -TERM "$pid"
wait_for_end

# --- after an update: the program under its installed name, its previous version recorded ---
version=$(grep -aoE -m1 'Korvelin-Version=[0-9][0-9.]*;' "$exe" | head -n1 | tr -d ';' | cut -d= -f2)
[ -n "$version" ] || { fail "no version in the program"; report; }
bin="$work/bin"
mkdir -p "$bin"
ln "$exe" "$bin/korvelin" 2>/dev/null || cp "$exe" "$bin/korvelin"
exe="$bin/korvelin"
printf 'vorige Version\n' >"$bin/korvelin.old"
printf '%s\n' "$bin/korvelin.old" >"$XDG_CONFIG_HOME/korvelin/update-ordner.txt"
printf 'root = "%s"\nlanguage = "de"\nclose_on_focus_lost = false\nauto_update = false\n' "$m" >"$config"
record_web_pages
rm -f "$log"
start_settings_window
focus_settings
choose_language Sprache English General
second_start
wait_menu shown || report
told="Updated to $version · What’s new?"
wait_until reads "$told" || fail "the what's new notice is not in English: $(notices)"
wait_until /usr/bin/python3 "$tests/atspi_press.py" Korvelin "push button" "$told" || fail "no button: $told"
english_page() { pages_opened | grep -qF "/korvelin/neu/en.html#v$version "; }
wait_until english_page || fail "what's new opened: $(pages_opened)"
kill -TERM "$pid"
wait_for_end
report
