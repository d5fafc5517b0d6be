#!/usr/bin/env bash
# The version-1 questions with the real program. A version-1 settings file in the home's
# Dropbox folder is found at the first start and the import window lists it (its picture against
# the reference); Return takes it over: config.toml, read by Python's tomllib, holds the mapped
# folders and hot key, and after the restart nothing is asked any more. Then a user who declined
# the import is asked about the look; "Wie Version 1" makes the menu classic, and the answer is
# kept: the next start asks nothing.
set -u
exe="$1"
. "$(dirname "$0")/run_support.sh"
. "$(dirname "$0")/v1_support.sh"
tests="$(cd "$(dirname "$0")" && pwd)"
need_tools Xvfb openbox xdotool
own_display v1-import
window_manager --config-file /dev/null
# No session bus: nothing answers for a portal or a tray.
export DBUS_SESSION_BUS_ADDRESS="unix:path=$work/no-bus"
# The window picture is compared with its reference: the markup tests' fonts.
export FONTCONFIG_FILE="$tests/../../ui/tests/fonts.conf"
export COMPUTERNAME=BUERO
places="$XDG_CONFIG_HOME/korvelin/position.toml"

mkdir -p "$HOME/Dropbox/Menü" "$HOME/Dropbox/Mehr" "$HOME/Dropbox/Apps/Korvelin"
v1="$HOME/Dropbox/Apps/Korvelin/user-BUERO.config"
v1_settings_file "$v1" 'PathDirectory=D:\Dropbox\Menü' \
  'PathsAddToMainMenu=D:\Dropbox\Mehr recursiv:True onlyFiles:False' 'HotKey=Strg+Alt+K' 'SizeInPercent=120' \
  'CurrentCultureInfoName=de-DE'
touch -d '2021-05-04 10:00:00 UTC' "$v1"

# The shown window titled Korvelin that is not the menu: the menu is not shown here.
question_window() { xdotool search --onlyvisible --name '^Korvelin$' 2>/dev/null | head -n1; }
wait_question() {
  for _ in $(seq 1 600); do
    win=$(question_window)
    [ -n "$win" ] && return 0
    sleep 0.1
  done
  fail "no question window ($1)"
  return 1
}
# Gives the window the keyboard, then types the keys.
type_into() {
  xdotool windowactivate --sync "$win" 2>/dev/null || xdotool windowfocus --sync "$win"
  for _ in $(seq 1 300); do [ "$(xdotool getwindowfocus)" = "$win" ] && break; sleep 0.1; done
  xdotool key --window "$win" --delay 100 "$@"
}
# The window's picture once it has stopped changing.
grab_settled() {
  local previous=""
  for _ in $(seq 1 100); do
    python3 "$tests/x11_grab.py" "$work/grab.png" "$win" 2>/dev/null || { sleep 0.1; continue; }
    local now
    now=$(md5sum <"$work/grab.png")
    [ "$now" = "$previous" ] && return 0
    previous=$now
    sleep 0.2
  done
  return 1
}

# --- First start: the file is found and offered; Return takes it over. ---
start_program
first=$pid
wait_for_log "v1-Einstellungen gefunden: $v1"
wait_question "at the first start" || report
grab_settled || fail "the import window's picture does not settle"
# The second line of the row holds the test's temporary path.
difference=$(python3 "$tests/picture_compare.py" "$work/grab.png" "$tests/pictures/v1_import_start.png" \
  --ignore 140,62,410,22) ||
  { fail "the import window differs from its picture: $difference"; cp "$work/grab.png" "/tmp/v1_import_start-$$.png"; }
wait_until grep -sqx 'v1_offer = true' "$places" || fail "the first start did not keep the offer: $(cat "$places" 2>/dev/null)"
type_into Return

pid=$first; wait_for_end
grep -qx 'v1-Einstellungen übernommen' "$log" || fail "no import logged"
grep -qx 'Beendet: Neustart' "$log" || fail "no restart after the import"
python3 - "$config" "$HOME" <<'PY' || fail "config.toml: $(cat "$config")"
import sys, tomllib
config, home = sys.argv[1], sys.argv[2]
with open(config, "rb") as f:
    data = tomllib.load(f)
want = {"root": f"{home}/Dropbox/Menü", "hotkey": "control+alt+KeyK", "size_percent": 120, "language": "de",
        "menu_style": "classic"}
for key, value in want.items():
    assert data.get(key) == value, (key, data.get(key))
extra = data.get("extra_paths")
assert extra == [{"path": f"{home}/Dropbox/Mehr", "recursive": True, "search_only": True}] or \
       extra == [{"path": f"{home}/Dropbox/Mehr", "recursive": True, "only_files": False, "search_only": True}], extra
PY
grep -qx 'v1_look_done = true' "$places" || fail "the answer is not kept: $(cat "$places")"
grep -qx 'v1_offer = false' "$places" || fail "the offer still stands: $(cat "$places")"

# After the restart nothing is asked.
wait_for_restarted "$first"
wait_for_count "$all_stages" 2
pid=$restarted
second_start --task quit
wait_for_end
[ -z "$(question_window)" ] || fail "a question came back after the import"
[ "$(grep -c 'v1-Einstellungen gefunden' "$log")" -eq 1 ] || fail "the search ran again after the answer"

# --- Declined before, the style still the new one: the look question. ---
printf 'v1_offer = false\n' >"$places"
printf 'language = "de"\nmenu_style = "cards"\nfremd = "bleibt"\n' >"$config"
start_program
second=$pid
wait_for_count "$all_stages" 3
wait_question "the look question" || report
[ "$(grep -c 'v1-Einstellungen gefunden' "$log")" -eq 1 ] || fail "the look question opened the import window"
# The window's second button is "Wie Version 1": Tab twice from the window, then Space.
type_into Tab Tab space
pid=$second; wait_for_end
grep -qx 'Aussehen wie v1 eingestellt' "$log" || fail "the look was not set"
python3 - "$config" <<'PY' || fail "config.toml after the look answer: $(cat "$config")"
import sys, tomllib
with open(sys.argv[1], "rb") as f:
    data = tomllib.load(f)
assert data["menu_style"] == "classic" and data["rounded_corners"] is False and data["fremd"] == "bleibt", data
PY
grep -qx 'v1_look_done = true' "$places" || fail "the look answer is not kept: $(cat "$places")"

wait_for_restarted "$second"
wait_for_count "$all_stages" 4
pid=$restarted
second_start --task quit
wait_for_end
[ -z "$(question_window)" ] || fail "the look question came back"
report
