#!/usr/bin/env bash
# The settings window's Interaction, Advanced and About pages with the real program, pressed the
# way a screen reader presses (AT-SPI on a bus of the test's own), which is also how each page is
# read out. A switch on each page reaches config.toml; an export is a file Python's tomllib
# reads; a damaged file's import is refused with its reason, which goes once the next file
# reads; an import that changes the file-manager program shows that change and writes nothing
# until it is taken; restoring the defaults keeps the folders, copies config.toml aside first
# and can be undone; the support link hands a recording mail program the exact mailto address.
set -u
exe="$1"
. "$(dirname "$0")/run_support.sh"
tests="$(cd "$(dirname "$0")" && pwd)"
need_tools Xvfb openbox xdotool dbus-daemon dbus-send xdg-open
own_display settings-pages
window_manager --config-file /dev/null
own_session_bus
own_accessibility_bus

# The dialog program the file choosers fall back to: answers what zenity.answer holds.
mkdir -p "$work/bin"
cat >"$work/bin/zenity" <<ZEN
#!/bin/sh
cat "$work/zenity.answer"
ZEN
chmod +x "$work/bin/zenity"
export PATH="$work/bin:$PATH"

# The mail program: writes the address it is handed, one file per start.
mails="$work/mails"
mkdir -p "$mails" "$XDG_DATA_HOME/applications"
cat >"$work/bin/mailer" <<'REC'
#!/bin/sh
printf '%s' "$2" >"$1/.part.$$"
mv "$1/.part.$$" "$1/mail-$$"
REC
chmod +x "$work/bin/mailer"
cat >"$XDG_DATA_HOME/applications/kvn-mailer.desktop" <<DESK
[Desktop Entry]
Type=Application
Name=Mailer
Exec=$work/bin/mailer $mails %u
MimeType=x-scheme-handler/mailto;
DESK
printf '[Default Applications]\nx-scheme-handler/mailto=kvn-mailer.desktop\n' >"$XDG_CONFIG_HOME/mimeapps.list"

mkdir -p "$HOME/Menü" "$HOME/Mehr"
cat >"$config" <<TOML
language = "de"
root = "$HOME/Menü"
root_name = "Werkzeug"
size_percent = 150
file_manager = "/usr/bin/nautilus"

[[extra_paths]]
path = "$HOME/Mehr"
TOML

reads() { read_out | grep -qF -- "$(printf '%s\t%s' "$1" "$2")"; }
press() {
  wait_until /usr/bin/python3 "$tests/atspi_press.py" Korvelin "$1" "$2" || fail "nothing to press: $1 \"$2\""
}
toml() {
  /usr/bin/python3 -c 'import sys, tomllib
data = tomllib.load(open(sys.argv[1], "rb"))
value = data
for part in sys.argv[2].split("."):
    value = value.get(part) if isinstance(value, dict) else None
print(value)' "$1" "$2"
}
config_says() { [ "$(toml "$config" "$1")" = "$2" ]; }

QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 start_program --settings
wait_for_log "$all_stages"
wait_until reads "page tab" "Erweitert" || { fail "the settings window is not read out"; report; }

# --- Interaction ---
press "page tab" "Bedienen"
wait_until reads "check box" "Ungenau suchen" || fail "the Interaction page is not read out"
for item in "check box	Auch in Unterordnern suchen" "push button	Programm wählen …" "push button	Zurücksetzen" \
            "check box	Einträge ziehen" "combo box	Kopieren oder verschieben" "push button	Entfernen"; do
  read_out | grep -qF -- "$item" || fail "the Interaction page does not read \"$item\""
done
press "check box" "Ungenau suchen"
wait_until config_says search_fuzzy True || fail "fuzzy search did not reach config.toml: $(cat "$config")"

# --- Advanced ---
press "page tab" "Erweitert"
wait_until reads "push button" "Exportieren …" || fail "the Advanced page is not read out"
for item in "combo box	Ordnerebenen" "check box	Zeitmessung protokollieren" "push button	Nach Updates suchen" \
            "label	Konfigurationsdatei" "push button	Wiederherstellen"; do
  read_out | grep -qF -- "$item" || fail "the Advanced page does not read \"$item\""
done
press "check box" "Fehlerberichte senden"
wait_until config_says send_error_reports True || fail "error reports did not reach config.toml"

# Export: a name without an extension gets ".toml"; Python reads the file.
printf '%s\n' "$work/Sicherung" >"$work/zenity.answer"
press "push button" "Exportieren …"
wait_until test -s "$work/Sicherung.toml" || fail "nothing exported"
[ "$(toml "$work/Sicherung.toml" size_percent)" = 150 ] || fail "the export holds: $(cat "$work/Sicherung.toml")"
[ "$(toml "$work/Sicherung.toml" search_fuzzy)" = True ] || fail "the export misses the change made"

# A damaged file is refused with the reader's reason and changes nothing.
cp "$config" "$work/config.before-import"
printf 'size_percent = [\n' >"$work/Kaputt.toml"
printf '%s\n' "$work/Kaputt.toml" >"$work/zenity.answer"
press "push button" "Importieren …"
wait_until reads label "Keine gültige Einstellungsdatei: " || fail "the damaged file is not refused: $(read_out | grep -i import)"
cmp -s "$config" "$work/config.before-import" || fail "the refused import changed config.toml"

# Import of the export with another program and size: the program is shown first, and
# config.toml keeps its own until the file is taken. The earlier refusal goes.
sed -e 's|^file_manager = .*|file_manager = "/opt/anders/fm"|' -e 's|^size_percent = .*|size_percent = 120|' \
  "$work/Sicherung.toml" >"$work/Fremd.toml"
printf '%s\n' "$work/Fremd.toml" >"$work/zenity.answer"
press "push button" "Importieren …"
wait_until reads label "file_manager = '/opt/anders/fm'" || fail "the import's changes are not shown: $(read_out | grep -i file_manager)"
config_says file_manager /usr/bin/nautilus || fail "the import took effect before it was taken"
reads label "Keine gültige Einstellungsdatei: " && fail "the damaged file's refusal stays beside the next file's changes"
press "push button" "Übernehmen"
wait_until config_says file_manager /opt/anders/fm || fail "the taken import is not in config.toml"
config_says size_percent 120 || fail "the import's size is not in config.toml"

# Restore the defaults: folders and the menu's own name stay, config.toml is copied first. The
# language goes back to the system's too: the page speaks English until the undo.
before=$(cat "$config")
press "push button" "Wiederherstellen"
wait_until reads "push button" "Undo" || fail "no undo offered after the restore"
size_at_default() { case "$(toml "$config" size_percent)" in None|100) return 0;; esac; return 1; }
wait_until size_at_default || fail "the size is not back at its default: $(cat "$config")"
[ "$(cat "$config.sicherung" 2>/dev/null)" = "$before" ] || fail "config.toml was not copied aside first"
config_says root "$HOME/Menü" || fail "the menu folder went"
config_says root_name Werkzeug || fail "the menu's own name went"
[ "$(toml "$config" extra_paths)" != None ] || fail "the extra folder went"
press "push button" "Undo"
wait_until config_says size_percent 120 || fail "the undo did not bring the settings back: $(cat "$config")"
config_says file_manager /opt/anders/fm || fail "the undo lost the file manager"

# --- About: the support mail ---
press "page tab" "Info"
wait_until reads "push button" "Hilfe" || fail "the About page is not read out"
address=$(read_out | awk -F'\t' '$1 == "push button" && $2 ~ /@/ {print $2; exit}')
[ -n "$address" ] || fail "no support address on the About page"
press "push button" "$address"
mail_sent() { [ -n "$(ls "$mails")" ]; }
wait_until mail_sent || fail "the mail program was not started"
expected=$(/usr/bin/python3 - "$address" "$(dirname "$exe")" "$log" <<'PY'
import platform, re, sys
from urllib.parse import quote
address, log = sys.argv[1], sys.argv[3]
version = re.search(r"--- Korvelin (\S+) gestartet", open(log, encoding="utf-8").read()).group(1)
questions = ["Was ist passiert oder was wünschst du dir?", "Wie lässt es sich nachstellen?",
             "Passiert es immer? Seit einem Update?", "Ein Bildschirmfoto hilft oft weiter."]
try:
    release = platform.freedesktop_os_release()
except OSError:
    release = {}
system = " ".join((release.get("NAME", "Linux") + " " + release.get("VERSION_ID", "") + " x86_64").split())
product = "Korvelin " + version
body = "".join(q + "\n\n\n" for q in questions) + "--\n" + product + "\n" + system + "\n"
encode = lambda text: quote(text.replace("\n", "\r\n"), safe="")
print("mailto:" + address + "?subject=" + encode(product) + "&body=" + encode(body))
PY
)
got=$(cat "$mails"/mail-* 2>/dev/null)
[ "$got" = "$expected" ] || fail "the mail program got: $got
expected: $expected"

report
