#!/usr/bin/env bash
# The settings window opened by a second start and closed by the window manager's close: once
# its engine goes, a minute later, the program's own code in memory is back near what it was at
# rest, and so are the libraries' pages. Before, the pages the request ran before the window's
# code was marked (each fault maps the 64 KB around it) counted as in before and stayed, some
# 0.5 MB of the program's code; and of the libraries those the mark brought in itself as it read
# their headers and those the request's read of the second start's state ran, 0.8 MB.
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool dbus-daemon
need_python_xlib
# Only the optimised build's functions lie in the link order (kvn-app/link-order.txt).
if ldd "$exe" 2>/dev/null | grep -q -e libasan -e libtsan; then echo "no link order in a sanitizer's build"; exit 77; fi
own_display settings-memory-road
window_manager --config-file /dev/null
own_session_bus

sample_desktop Projekte
printf 'language = "de"\n' >"$config"
# A fault maps the pages the kernel read ahead around it: with the program's files out of the
# page cache (a machine that has just dropped it) the figures after the close would count those
# too. The program, its libraries and the toolkit's plugins are read into the cache first.
qt_libs="$(dirname "$(ldd "$exe" | awk '$1 ~ /^libQt6Core/ {print $3}')")"
{ printf '%s\n' "$exe"; ldd "$exe" | awk '$2 == "=>" && $3 ~ /^\// {print $3}'
  find "$qt_libs/qt6/plugins" "$qt_libs/qt6/qml" -name '*.so' 2>/dev/null; } | xargs -r cat >/dev/null
start_program
main=$pid
wait_for_log "$all_stages" || report
# The warm-up after the start runs code of its own: the rest figure is taken after it.
wait_for_log '^\[vorwärmen\] ' || report
# So does the start's first minute: the tray host asked every 3 s, then the update check (which
# fails here, with no update site). Taken before them, the pages they bring in after the closed
# window's pages were given back, a minute after the close, counted as the window's.
updates_checked() { grep -q '^Update-Suche fehlgeschlagen: ' "$log"; }
deadline=$((SECONDS + 150))
until updates_checked || [ "$SECONDS" -ge "$deadline" ]; do sleep 0.5; done
updates_checked || fail "no update check a minute after the start"

# The resident part of the program file's code mapping, in kB.
own_code_kb() {
  awk -v file="$(readlink -f "$exe")" '
    /^[0-9a-f]+-[0-9a-f]+ / { in_own = ($2 == "r-xp" && $6 == file); next }
    in_own && /^Rss:/ { sum += $2 }
    END { print sum + 0 }' "/proc/$main/smaps"
}
# The resident part of the libraries' mappings that are their files' (not their written pages).
libraries_kb() {
  awk '
    /^[0-9a-f]+-[0-9a-f]+ / { in_lib = ($2 !~ /w/ && $6 ~ /\.so(\.[0-9]+)*$/); next }
    in_lib && /^Rss:/ { sum += $2 }
    END { print sum + 0 }' "/proc/$main/smaps"
}
settings_windows() { xdotool search --onlyvisible --pid "$main" --name '^Einstellungen$' 2>/dev/null; }
no_settings_window() { [ -z "$(settings_windows)" ]; }
rest=$(own_code_kb)
libraries_rest=$(libraries_kb)

"$exe" --settings 2>>"$work/stderr.second" || { fail "the second start's request failed"; report; }
wait_settings_window
/usr/bin/python3 "$tests/x11_close.py" "$sw"
wait_until no_settings_window || { fail "the settings window did not close"; report; }
open_kb=$(own_code_kb)
# The engine stays a minute for a reopening. Room for a few 64 KB windows of code that runs at
# rest meanwhile (the update check's, a minute after the start): 64-116 kB here, 512 kB before.
back_at_rest() { [ "$(own_code_kb)" -le $((rest + 256)) ]; }
deadline=$((SECONDS + 150))
until back_at_rest || [ "$SECONDS" -ge "$deadline" ]; do sleep 0.5; done
echo "the program's code: at rest $rest kB, at the close $open_kb kB, after $(own_code_kb) kB"
back_at_rest || fail "the program's code stayed $(($(own_code_kb) - rest)) kB above its rest figure after the window's engine went"
# Room for what stays of the request's own work (the key's check, 64-128 kB here) and a few more
# 64 KB windows of code that runs at rest meanwhile.
libraries_back() { [ "$(libraries_kb)" -le $((libraries_rest + 384)) ]; }
until libraries_back || [ "$SECONDS" -ge "$deadline" ]; do sleep 0.5; done
echo "the libraries' pages: at rest $libraries_rest kB, after $(libraries_kb) kB"
libraries_back || fail "the libraries' pages stayed $(($(libraries_kb) - libraries_rest)) kB above their rest figure after the window's engine went"
report
