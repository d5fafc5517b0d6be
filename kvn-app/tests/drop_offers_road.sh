#!/usr/bin/env bash
# Drops on the live menu from programs that offer no "text/x-moz-url": a browser's link as
# "_NETSCAPE_URL" (address and title), alone or beside a URI list, opens the link dialog under
# that title; an address, a path or a file URI as "text/plain;charset=utf-8" opens the dialog or
# copies the file it names; text of that type that is neither is refused on its way in. An
# address written as typed (letters that are not ASCII, capitals in the host), in "text/x-moz-url"
# or "_NETSCAPE_URL", keeps its title beside the encoded form Qt or the URI list gives of it.
set -u
exe="$1"
. "$(dirname "$0")/run_support.sh"
tests="$(cd "$(dirname "$0")" && pwd)"
need_tools Xvfb openbox xdotool xwininfo dbus-daemon dbus-send
need_python_xlib
. "$tests/link_support.sh"
own_display drop-offers
window_manager
own_session_bus
own_accessibility_bus

desktop="$HOME/Schreibtisch"
mkdir -p "$desktop"
printf 'n\n' >"$desktop/Notiz.txt"
printf 'XDG_DESKTOP_DIR="$HOME/Schreibtisch"\n' >"$XDG_CONFIG_HOME/user-dirs.dirs"
start_link_site
src="$work/quelle"
mkdir -p "$src"
printf 'foto\n' >"$src/Foto.png"
printf 'brief\n' >"$src/Brief A.txt"
cat >"$config" <<TOML
language = "de"
drop_action = "copy"
ask_on_file_drop = false
close_on_focus_lost = false
close_delay_ms = 600000
TOML

name_field_holds() { reads text Name "$1"; }
drag_in() { /usr/bin/python3 "$tests/xdnd_source.py" "$win" 40 40 "$@" >"$work/xdnd.out" 2>&1; }
# Saves the open link dialog's proposal with Return; the saved file's path in $saved.
save_link() {  # proposed name, address
  wait_until dialog_shown || { fail "the drop of $2 opened no link dialog"; return; }
  wait_until name_field_holds "$1" || fail "the dialog for $2 does not propose '$1': $(read_out | grep -i name)"
  xdotool windowactivate --sync "$(dialog_window)" 2>/dev/null
  press Return
  saved="$desktop/$1.url"
  wait_until test -f "$saved" || { fail "Return saved no link for $2: $(ls "$desktop" | tr '\n' ' ')"; return; }
  [ "$(url_of "$saved")" = "$2" ] || fail "the link saved for $2 holds $(url_of "$saved")"
  wait_until dialog_hidden || fail "the dialog stayed open after saving $2"
  wait_menu shown "after saving $2" || report
}

start_with_menu

drag_in --type=_NETSCAPE_URL "$site/artikel" "Artikel im Browser" ||
  fail "the drop of _NETSCAPE_URL: $(cat "$work/xdnd.out")"
save_link "Artikel im Browser" "$site/artikel"

# As some browsers drag a link: the title only in "_NETSCAPE_URL", beside a URI list and
# plain text.
printf '%s\r\n' "$site/artikel?web" >"$work/uri-list"
printf '%s' "$site/artikel?web" >"$work/plain"
drag_in --type=_NETSCAPE_URL "$site/artikel?web" "Artikel aus dem Netz" --offer=text/uri-list="$work/uri-list" \
  --offer=text/plain="$work/plain" || fail "the drop of _NETSCAPE_URL with a URI list: $(cat "$work/xdnd.out")"
save_link "Artikel aus dem Netz" "$site/artikel?web"

# Qt hands "text/x-moz-url" on as a URI list it encodes itself.
raw_site="${site/links.example/LINKS.example}"
drag_in --type=text/x-moz-url "$raw_site/artikel?seite=ü" "Artikel mit Umlaut" ||
  fail "the drop of an address as typed: $(cat "$work/xdnd.out")"
save_link "Artikel mit Umlaut" "$site/artikel?seite=%C3%BC"
printf '%s\r\n' "$site/artikel?seite=%C3%A4" >"$work/uri-list"
drag_in --type=_NETSCAPE_URL "$site/artikel?seite=ä" "Artikel aus der Liste" --offer=text/uri-list="$work/uri-list" ||
  fail "the drop of _NETSCAPE_URL beside its encoded URI list: $(cat "$work/xdnd.out")"
save_link "Artikel aus der Liste" "$site/artikel?seite=%C3%A4"

drag_in --type="text/plain;charset=utf-8" "$site/handbuch" ||
  fail "the drop of an address as text: $(cat "$work/xdnd.out")"
save_link "Handbuch" "$site/handbuch"

drag_in --type="text/plain;charset=utf-8" "$src/Foto.png" || fail "the drop of a path as text: $(cat "$work/xdnd.out")"
wait_until test -f "$desktop/Foto.png" || fail "the path dropped as text copied nothing: $(ls "$desktop" | tr '\n' ' ')"
drag_in --type="text/plain;charset=utf-8" "file://$src/Brief%20A.txt" ||
  fail "the drop of a file URI as text: $(cat "$work/xdnd.out")"
wait_until test -f "$desktop/Brief A.txt" || fail "the file URI dropped as text copied nothing: $(ls "$desktop" | tr '\n' ' ')"

for text in "kein Link" "javascript:alert(1)"; do
  if drag_in --type="text/plain;charset=utf-8" "$text"; then fail "the menu took a drop of $text"; fi
  grep -qx 'not accepted' "$work/xdnd.out" || fail "the drop of $text: $(cat "$work/xdnd.out")"
done
dialog_hidden || fail "a refused drop opened the link dialog"

kill -0 "$pid" 2>/dev/null || fail "the program ended"
kill -TERM "$pid"
wait_for_end
report
