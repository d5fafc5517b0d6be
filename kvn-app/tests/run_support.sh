# Shared by the tests that start the real program: a private home, the program started in
# the background, waiting on its log with a generous deadline, and a report on failure.
# Sourced; expects the program's path in $exe.

work=$(mktemp -d)
trap 'cleanup_run' EXIT
started_pids=()
extra_folders=()
own_drives=()
blocking_drives=()
cleanup_run() {
  # A blocked look-up answers once its switch file is gone; then the drive can go.
  local i
  for ((i = 0; i < ${#blocking_drives[@]}; i += 2)); do
    rm -f "${blocking_drives[i + 1]}"
    fusermount3 -u -z "${blocking_drives[i]}" 2>/dev/null
  done
  # Only what this run started, told by the folders in its environment: a process that ended
  # early may have left its number to another test's process (numbers wrap at 32768).
  for pid in "${started_pids[@]}"; do
    tr '\0' '\n' 2>/dev/null <"/proc/$pid/environ" | grep -qF "=$work/" && kill -KILL "$pid" 2>/dev/null
  done
  for drive in "${own_drives[@]}"; do umount -l "$drive" 2>/dev/null; done
  rm -rf "$work" "${extra_folders[@]}"
}

export HOME="$work/home" XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" \
       XDG_CACHE_HOME="$work/cache" XDG_STATE_HOME="$work/state" XDG_RUNTIME_DIR="$work/runtime"
# The program's temporary files (unpacked archive members) go with the test's folder.
export TMPDIR="$work/tmp"
mkdir -p "$HOME" "$XDG_CONFIG_HOME/korvelin" "$XDG_DATA_HOME" "$XDG_CACHE_HOME" "$XDG_STATE_HOME" "$XDG_RUNTIME_DIR" \
  "$TMPDIR"
chmod 700 "$XDG_RUNTIME_DIR"
unset KVN_CONFIG
# Under AddressSanitizer the whole program is checked for memory errors, not for leaks at its
# end: Qt Quick's caches keep pictures and their textures past the windows, in cycles whose
# makers Qt's own frames hide. Leaks count in the unit and component tests.
if [ -n "${ASAN_OPTIONS:-}" ]; then export ASAN_OPTIONS="$ASAN_OPTIONS:detect_leaks=0"; fi
log="$XDG_STATE_HOME/Korvelin/Korvelin.log"
config="$XDG_CONFIG_HOME/korvelin/config.toml"
marker="$XDG_CONFIG_HOME/korvelin/Fehlerberichte/laeuft.txt"
failures=0

fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

# Ends the test unless every named tool is installed.
need_tools() {
  local tool
  for tool in "$@"; do
    command -v "$tool" >/dev/null || { echo "$tool missing (scripts/setup installs it)" >&2; exit 1; }
  done
}

# A folder of the test's own on another file system than $work (the tmpfs of /dev/shm), in
# $other_folder and gone with the test; ends the test (77) where there is none.
other_file_system_folder() {
  other_folder=$(mktemp -d /dev/shm/kvn-test.XXXXXX 2>/dev/null) || { echo "no /dev/shm here" >&2; exit 77; }
  extra_folders+=("$other_folder")
  [ "$(stat -c %d "$other_folder")" != "$(stat -c %d "$work")" ] || { echo "/dev/shm is on the file system of $work" >&2; exit 77; }
}

# Runs the test again in a mount table of its own, where it can mount drives nobody else
# sees: `own_mount_table "$0" "$@"` right after sourcing. Ends the test (77) where only root
# could and this is not root.
own_mount_table() {
  [ -n "${KVN_OWN_MOUNTS:-}" ] && return 0
  { [ "$(id -u)" = 0 ] && command -v unshare >/dev/null; } || { echo "a mount table of its own needs root" >&2; exit 77; }
  rm -rf "$work"
  TMPDIR="${work%/*}" KVN_OWN_MOUNTS=1 exec unshare -m --propagation private bash "$@"
}

# A small drive of its own (a tmpfs) at the folder DIR, unmounted with the test; needs
# own_mount_table.
own_drive() {
  mkdir -p "$1"
  mount -t tmpfs -o size=1m,mode=0755 kvn-test "$1" || { echo "no tmpfs at $1" >&2; exit 77; }
  own_drives+=("$1")
}

# Ends the test unless the system Python can speak X (its stand-in drag sources and targets).
need_python_xlib() {
  /usr/bin/python3 -c 'import Xlib' 2>/dev/null || { echo "python3-xlib missing (scripts/setup installs it)" >&2; exit 1; }
}
# Makes "COMMAND %f" (COMMAND the words after the MIME type) the desktop's default application
# of that MIME type, through the user's MIME lists.
default_opener() {
  local type="$1" name lists="$XDG_CONFIG_HOME/mimeapps.list"
  shift
  name="kvn-recorder-${type//\//-}.desktop"
  mkdir -p "$XDG_DATA_HOME/applications"
  cat >"$XDG_DATA_HOME/applications/$name" <<DESK
[Desktop Entry]
Type=Application
Name=Recorder
Exec=$* %f
MimeType=$type;
DESK
  grep -qx '\[Default Applications\]' "$lists" 2>/dev/null || printf '[Default Applications]\n' >"$lists"
  printf '%s=%s\n' "$type" "$name" >>"$lists"
}
default_text_opener() { default_opener text/plain "$@"; }
# Files of the given types (text/plain when none is given) open with a recorder that leaves the
# arguments of each call in a file of $records.
record_opens() {
  [ $# -gt 0 ] || set -- text/plain
  records="$work/records"
  local recorder="$work/bin/recorder" type
  mkdir -p "$records" "$work/bin"
  cat >"$recorder" <<'REC'
#!/bin/sh
out="$1"; shift
printf '%s\n' "$@" >"$out/.new.$$"
mv "$out/.new.$$" "$out/$(date +%s%N)-$$"
REC
  chmod +x "$recorder"
  for type in "$@"; do default_opener "$type" "$recorder" "$records"; done
}
# What goes to xdg-open (a folder shown or opened while no file manager answers on the test's
# bus) is recorded instead, a line per call in $work/opened.
record_xdg_open() {
  mkdir -p "$work/bin"
  printf '#!/bin/sh\nprintf "%%s\\n" "$1" >>"%s"\n' "$work/opened" >"$work/bin/xdg-open"
  chmod +x "$work/bin/xdg-open"
  export PATH="$work/bin:$PATH"
}
# Web addresses go to a browser stand-in that leaves each address handed to it, a file a start,
# in $work/pages; pages_opened lists them on one line, page_opened tells whether one was opened.
record_web_pages() {
  mkdir -p "$work/bin" "$work/pages" "$XDG_DATA_HOME/applications"
  printf '#!/bin/sh\nprintf "%%s\\n" "$1" >"%s/.part.$$"\nmv "%s/.part.$$" "%s/page-$$"\n' \
    "$work/pages" "$work/pages" "$work/pages" >"$work/bin/browser"
  chmod +x "$work/bin/browser"
  printf '[Desktop Entry]\nType=Application\nName=Browser\nExec=%s %%u\nMimeType=x-scheme-handler/https;\n' \
    "$work/bin/browser" >"$XDG_DATA_HOME/applications/kvn-browser.desktop"
  local lists="$XDG_CONFIG_HOME/mimeapps.list"
  grep -qx '\[Default Applications\]' "$lists" 2>/dev/null || printf '[Default Applications]\n' >"$lists"
  printf 'x-scheme-handler/https=kvn-browser.desktop\n' >>"$lists"
}
pages_opened() { cat "$work/pages"/page-* 2>/dev/null | tr '\n' ' '; }
page_opened() { cat "$work/pages"/page-* 2>/dev/null | grep -qxF -- "$1"; }
# Ends the test unless the system Python can ask the screen reader's bus (pyatspi).
need_pyatspi() {
  /usr/bin/python3 -c 'import pyatspi' 2>/dev/null || { echo "python3-pyatspi missing (scripts/setup installs it)" >&2; exit 1; }
}

need_display() {
  if [ -z "${DISPLAY:-}" ]; then
    echo "no DISPLAY; scripts/test starts Xvfb" >&2
    exit 1
  fi
}

# Starts the program with the given arguments; its pid in $pid, its standard error in
# $work/stderr.run.
start_program() {
  "$exe" "$@" 2>"$work/stderr.run" &
  pid=$!
  started_pids+=("$pid")
}

# Root passes over a folder's rights: `bound_by_rights CMD ARGS…` runs CMD without the
# capabilities that let it, so that a chmod holds it back as it holds back a user.
rights_dropped=cap_dac_override,cap_dac_read_search,cap_fowner
bound_by_rights() {
  if [ "$(id -u)" -ne 0 ]; then "$@"; return; fi
  capsh --drop="$rights_dropped" -- -c 'exec "$@"' - "$@"
}
# Ends the test with 77 where bound_by_rights cannot hold anybody back here.
need_rights_bound() {
  if [ "$(id -u)" -eq 0 ] && ! command -v capsh >/dev/null; then
    echo "capsh missing: the folder's rights cannot hold root back" >&2
    exit 77
  fi
  bound_by_rights true || { echo "the capabilities cannot be dropped here" >&2; exit 77; }
  local probe="$work/rights-probe" held=1
  mkdir -p "$probe"
  chmod 000 "$probe"
  bound_by_rights ls "$probe" >/dev/null 2>&1 && held=0
  chmod 700 "$probe"
  rmdir "$probe"
  [ "$held" -eq 1 ] || { echo "a folder's rights hold nobody back here" >&2; exit 77; }
}
# As start_program, bound by a folder's rights (see bound_by_rights). Not through that
# function: its background shell would stay between, and a signal to $pid miss the program.
start_program_bound_by_rights() {
  need_rights_bound
  if [ "$(id -u)" -ne 0 ]; then start_program "$@"; return; fi
  capsh --drop="$rights_dropped" -- -c 'exec "$@"' - "$exe" "$@" 2>"$work/stderr.run" &
  pid=$!
  started_pids+=("$pid")
}

# Waits until the log holds a line matching the pattern; 60 s at most.
wait_for_log() {
  local pattern="$1"
  for _ in $(seq 1 600); do
    if [ -f "$log" ] && grep -Eq -- "$pattern" "$log"; then return 0; fi
    sleep 0.1
  done
  fail "no log line matching: $pattern"
  return 1
}

# The clipboard's content, of one type when named. xclip waits without a limit for the
# owner's answer, which an owner that ends meanwhile never sends: a read that long is given up
# (status 124), so a wait asks again. With no owner xclip ends with status 1.
clipboard_out() { timeout 5 xclip -selection clipboard -o ${1:+-t "$1"}; }
clipboard_has() { clipboard_out TARGETS 2>/dev/null | grep -qx "$1"; }
# The file addresses on the clipboard, one a line and sorted; whether they are those of the
# given paths.
copied() { clipboard_out text/uri-list 2>/dev/null | tr -d '\r' | sort; }
copied_are() { [ "$(copied)" = "$(printf 'file://%s\n' "$@" | sort)" ]; }

# Runs a check until it holds, a minute at most (a loaded machine is slow) or wait_seconds when
# set; gives its last status.
wait_until() {
  local deadline=$((SECONDS + ${wait_seconds:-60}))
  while [ "$SECONDS" -lt "$deadline" ]; do
    "$@" && return 0
    sleep 0.1
  done
  "$@"
}

# The QML engines' loader threads of the process PID: one an engine while it lives.
qml_loader_threads() { grep -lx QQmlThread /proc/"$1"/task/*/comm 2>/dev/null | wc -l; }
# How many threads of that name the process PID runs.
threads_named() { grep -lx -- "$2" /proc/"$1"/task/*/comm 2>/dev/null | wc -l; }
# Whether the process PID runs at most MOST threads of that name.
threads_at_most() { [ "$(threads_named "$1" "$2")" -le "$3" ]; }
# Whether the process PID runs a thread of that name.
thread_runs() { grep -qx -- "$2" /proc/"$1"/task/*/comm 2>/dev/null; }
# The id of the first thread of that name of the process PID; nothing while there is none.
thread_id() { grep -lx -- "$2" /proc/"$1"/task/*/comm 2>/dev/null | head -n1 | cut -d/ -f5; }
# The bytes the thread TID of the process PID has read so far.
thread_reads() { awk '$1 == "rchar:" {print $2}' "/proc/$1/task/$2/io" 2>/dev/null; }
# Holds the thread TID of the program, its other threads running on, until `let_go NAME` (60 s
# at most); ends the test (77) where a process may not be traced. The caller sets $tests.
hold_thread() {
  /usr/bin/python3 "$tests/thread_hold.py" "$1" "$work/held-$2" 2>"$work/hold-$2.log" &
  local holder=$! status=0
  started_pids+=("$holder")
  wait_until sh -c '[ -e "$1" ] || ! kill -0 "$2" 2>/dev/null' - "$work/held-$2" "$holder"
  [ -e "$work/held-$2" ] && return 0
  wait "$holder" || status=$?
  [ "$status" -eq 77 ] && { echo "a process may not be traced here: $(cat "$work/hold-$2.log")" >&2; exit 77; }
  fail "the thread $1 was not held: $(cat "$work/hold-$2.log")"
  report
}
let_go() { rm -f "$work/held-$1"; }
# The state letter of the process PID (Z once its main thread ended while other threads stay,
# stuck on a drive until it answers), and whether that main thread ended.
process_state() { sed 's/.*) //' "/proc/$1/stat" 2>/dev/null | cut -d' ' -f1; }
main_thread_ended() { [ "$(process_state "$1")" = Z ] || [ ! -e "/proc/$1" ]; }

# Checks for wait_until on what a command prints: each try runs the command again, where a
# "$(...)" among wait_until's own arguments is read once, before the first try.
prints() { [ -n "$("$@")" ]; }
prints_nothing() { [ -z "$("$@")" ]; }

# Whether the built-in preview of NAME is shown (its window's title).
previewing() { [ -n "$(xdotool search --onlyvisible --name "^Vorschau: $1\$" 2>/dev/null)" ]; }

# What a screen reader reads of the program's windows, a line per element (atspi_texts.py).
read_out() { /usr/bin/python3 "$tests/atspi_texts.py" Korvelin 2>/dev/null; }
# Whether a screen reader reads this line (role, name, description, tab-separated).
read_out_has() { read_out | grep -qxF -- "$1"; }
# Whether a screen reader hears the element of ROLE and NAME with DESCRIPTION after its name.
described_as() {
  /usr/bin/python3 "$tests/atspi_descriptions.py" Korvelin 2>/dev/null | grep -qxF -- "$(printf '%s\t%s\t%s' "$1" "$2" "$3")"
}
# What a screen reader adds to the names of the elements of ROLE and NAME, on one line.
descriptions_of() {
  /usr/bin/python3 "$tests/atspi_descriptions.py" Korvelin 2>/dev/null |
    awk -F '\t' -v r="$1" -v n="$2" '$1 == r && $2 == n { printf "%s; ", $3 }'
}

# The first line of the preview's text that shows, for lines "WORD N"; and whether it is line N.
# A line counts when its middle lies in its list: the rows a list keeps made above and below its
# view say they show too.
first_shown() {
  /usr/bin/python3 - "$1" <<'PY'
import re, sys
import pyatspi
word = re.compile(re.escape(sys.argv[1]) + r" (\d+)$")
found = []
def extents(node):
    return node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
def walk(node, inside=None):
    try:
        role = node.getRoleName()
        if role == "list":
            box = extents(node)
            inside = (box.y, box.y + box.height)
        if role == "label" and node.getState().contains(pyatspi.STATE_SHOWING):
            hit = word.match(node.name or "")
            box = extents(node)
            middle = box.y + box.height / 2
            if hit and (inside is None or inside[0] <= middle < inside[1]): found.append(int(hit.group(1)))
        for i in range(node.childCount):
            child = node.getChildAtIndex(i)
            if child is not None: walk(child, inside)
    except Exception:
        pass
desktop = pyatspi.Registry.getDesktop(0)
for i in range(desktop.childCount):
    application = desktop.getChildAtIndex(i)
    if application is not None and application.name == "Korvelin": walk(application)
if not found: sys.exit(1)
print(min(found))
PY
}
shows_from() { [ "$(first_shown "$1")" = "$2" ]; }
# The size the preview shows for FILE (below 10 KB, in German), and whether it shows that text.
size_text() { python3 -c 'import sys; n = int(sys.argv[1]); print(f"{n} B" if n < 1024 else f"{n / 1024:.1f} KB".replace(".", ","))' "$(stat -c %s "$1")"; }
size_shown() { read_out_has "$(printf 'label\t%s\t' "$1")"; }

# The middle line of each text row in level 0, under its header and above its footer (the
# caller sets $tests, $win and $level_width).
row_lines() {
  local height
  height=$(xwininfo -id "$win" | awk '/Height:/{print $NF}')
  python3 "$tests/x11_grab.py" "$work/menu.png" "$win" 2>/dev/null || return 1
  python3 "$tests/row_bands.py" "$work/menu.png" 30 $((level_width - 10)) 40 $((height - 30)) | tail -n +2
}

# Pixels of the shown menu near the colour RRGGBB, 0 when it cannot be pictured (the caller
# sets $tests and $win).
menu_pixels_near() {
  python3 "$tests/x11_grab.py" "$work/menu.png" "$win" 2>/dev/null || { echo 0; return; }
  python3 "$tests/png_pixels.py" "$work/menu.png" "near:$1" | tail -n1
}

# Drags text row FROM of level 0 up onto the upper third of row TO, in front of it, in steps
# as a hand would (the caller sets what row_lines needs).
drag_row_in_front() {
  local from_y to_y step
  from_y=$(row_lines | sed -n "$1p")
  to_y=$(row_lines | sed -n "$2p")
  to_y=$((to_y - (from_y - to_y) / (3 * ($1 - $2))))
  xdotool mousemove --window "$win" 40 "$from_y" mousedown 1
  for step in 1 2 3 4 5 6 7 8 9 10; do
    xdotool mousemove --window "$win" 40 $((from_y - step * (from_y - to_y) / 10))
    sleep 0.05
  done
  sleep 0.3
  xdotool mouseup 1
}

# Settings of a menu on the folder $1 in German that stays open until told; each further
# argument is one more line of them.
stay_open_config() {
  printf 'root = "%s"\nlanguage = "de"\nclose_on_focus_lost = false\nclose_delay_ms = 600000\n' "$1" >"$config"
  shift
  [ "$#" -eq 0 ] || printf '%s\n' "$@" >>"$config"
}
# This road and what it starts run on two of its processors, so that the program's workers a
# place (one a processor) are as many on every machine; skipped where they cannot be chosen.
on_two_processors() {
  local cpus
  cpus=$(python3 -c 'import os; print(",".join(map(str, sorted(os.sched_getaffinity(0))[:2])))')
  taskset -pc "$cpus" $$ >/dev/null || { echo "the processors cannot be chosen here" >&2; exit 77; }
}
# The settings folder as a drive whose look-ups below its top block while "$dead" exists, holding
# a config.toml of a German menu on "$m" (one file, Brief.txt) that stays open until told.
settings_folder_on_blocking_drive() {
  m="$work/menu"
  mkdir -p "$m"
  printf 'x\n' >"$m/Brief.txt"
  settings="$work/config.toml"
  printf 'root = "%s"\nlanguage = "de"\nclose_delay_ms = 600000\nclose_on_focus_lost = false\n' "$m" >"$settings"
  drive="$(dirname "$config")"
  dead="$work/dead"
  start_blocking_drive "$drive" "$dead" below "config.toml=$settings"
}
# A menu on "$HOME/Haupt" of Eins.txt and the folder Netz, a drive holding the files named after
# $1 that blocks below its top while "$dead" exists: the program started while the drive answers,
# the drive stopped once the preloader has read it, and its level opened by keys on row $1.
open_silent_drive_folder() {
  local first="$1"
  shift
  mkdir -p "$HOME/Haupt/Netz"
  : >"$HOME/Haupt/Eins.txt"
  start_blocking_drive "$HOME/Haupt/Netz" "$dead" below "$@"
  stay_open_config "$HOME/Haupt"
  QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 start_program
  wait_for_log "$all_stages"
  wait_for_log "^\[preload\] $(($# + 2)) Einträge "
  touch "$dead"
  second_start
  wait_menu shown || report
  focus_menu
  xdotool key Home
  wait_until row_selected Netz || fail "Home selected no Netz"
  xdotool key Right
  wait_until row_selected "$first" || { fail "the drive's level does not open"; report; }
}
# The desktop names no icon theme, so icons come from the user's hicolor theme ($theme), made
# with the fixed 48-pixel folders given (as "48x48/apps").
only_hicolor_icons() {
  local dir
  mkdir -p "$work/bin"
  printf '#!/bin/sh\nexit 1\n' >"$work/bin/gsettings"
  chmod +x "$work/bin/gsettings"
  export PATH="$work/bin:$PATH"
  theme="$XDG_DATA_HOME/icons/hicolor"
  mkdir -p "$theme"
  {
    printf '[Icon Theme]\nName=Hicolor\nDirectories=%s\n' "$(IFS=,; echo "$*")"
    for dir in "$@"; do
      mkdir -p "$theme/$dir"
      printf '[%s]\nSize=48\nType=Fixed\n' "$dir"
    done
  } >"$theme/index.theme"
}
# The picture $1 as "$drive/Alt.png", on a drive whose look-ups below its top block while
# "$dead" exists.
picture_on_blocking_drive() {
  drive="$work/drive"
  dead="$work/dead"
  mkdir -p "$drive"
  start_blocking_drive "$drive" "$dead" below "Alt.png=$1"
}
# The drive of "$dead" answers again, and the copy thread named $1 that waited for it ends.
let_late_copy_end() {
  rm -f "$dead"
  wait_until threads_at_most "$pid" "$1" 0 || fail "the late copy did not end"
}
# The menu hidden and shown again by a second start, and within 5 s the command given holds: for
# wait_until, what the next showing draws.
holds_when_reshown() {
  xdotool key Escape
  wait_menu hidden || return 1
  second_start
  wait_menu shown || return 1
  local deadline=$((SECONDS + 5))
  while [ "$SECONDS" -lt "$deadline" ]; do "$@" && return 0; sleep 0.2; done
  return 1
}
# The menu on the folder $1 of Anna, Bert, Carl and Dora, which keeps its order in the folder
# itself, on a drive that blocks in mode $2 while "$dead" exists; $level_width set for dragging.
start_order_drive_menu() {
  mkdir -p "$1"
  start_blocking_drive "$1" "$dead" "$2" Anna Bert Carl Dora
  stay_open_config "$1" 'order_in_menu_folder = true'
  start_with_menu
  wait_until rows_are 'Anna|Bert|Carl|Dora|' || { fail "the level shows $(rows)"; report; }
  level_width=$(xwininfo -id "$win" | awk '/Width:/{print $NF}')
}
# Drags the last of those four rows to the top while the drive of start_order_drive_menu
# ("written" mode) holds the order file's making.
drag_last_to_top_while_order_waits() {
  touch "$dead.create"
  drag_row_in_front 4 1
  wait_until test -e "$dead.create.waits" || fail "the dragged order is not being written on the drive"
}

# The desktop's thumbnail cache on a drive whose every look-up below it blocks while "$dead"
# exists.
thumbnail_cache_on_blocking_drive() {
  mkdir -p "$XDG_CACHE_HOME/thumbnails"
  start_blocking_drive "$XDG_CACHE_HOME/thumbnails" "$dead" below normal
}
# The menu on the folder $1 with the built-in preview of its first row open while the thumbnail
# cache of thumbnail_cache_on_blocking_drive hangs.
start_preview_while_thumbnail_cache_hangs() {
  stay_open_config "$1" 'space_preview = "builtin"' 'hide_file_extensions = false'
  start_with_menu
  touch "$dead"
  xdotool key --window "$win" --delay 80 Home space
}
# SIGTERM while the drive of "$dead" still hangs: the main thread ends; the drive is then let go
# so that the process can end with status 0.
end_while_drive_hangs() {
  kill -TERM "$pid"
  wait_until main_thread_ended "$pid" || fail "the program did not end on SIGTERM: state $(process_state "$pid")"
  rm -f "$dead"
  wait_for_end
  [ "$status" -eq 0 ] || fail "exit status $status"
}

# Waits until the log holds at least n lines matching the pattern; 60 s at most.
wait_for_count() {
  local pattern="$1" count="$2"
  for _ in $(seq 1 600); do
    if [ -f "$log" ] && [ "$(grep -Ec -- "$pattern" "$log")" -ge "$count" ]; then return 0; fi
    sleep 0.1
  done
  fail "fewer than $count log lines matching: $pattern"
  return 1
}

# A display of the test's own, so that no other test's windows meet ours, and a user name of
# its own in the single instance's greeting (named after `name`); the screen 1280x800 unless a size is given.
own_display() {
  local name="$1"
  exec 3>"$work/display"
  Xvfb -displayfd 3 -nolisten tcp -noreset -r -screen 0 "${2:-1280x800}x24" >"$work/xvfb.log" 2>&1 &
  started_pids+=("$!")
  disown "$!"
  exec 3>&-
  for _ in $(seq 1 200); do [ -s "$work/display" ] && break; sleep 0.05; done
  [ -s "$work/display" ] || { fail "Xvfb did not start: $(cat "$work/xvfb.log")"; report; }
  export DISPLAY=":$(head -n1 "$work/display")"
  unset WAYLAND_DISPLAY
  export USERNAME="kvn-$name-$$"
  own_display_started=1
}

# The test's own screen split into monitors side by side, each `width` pixels wide, as the
# window system reports a desktop of several monitors; the first holds the screen's output.
side_by_side_monitors() {
  local width="$1" count="$2" height i
  height=$(xwininfo -root | awk '/^  Height:/ {print $2}')
  for ((i = 0; i < count; i++)); do
    xrandr --setmonitor "M$i" "$width/$((width * 254 / 960))x$height/$((height * 254 / 960))+$((i * width))+0" \
      "$([ "$i" -eq 0 ] && echo screen || echo none)" >/dev/null || { fail "xrandr made no monitor M$i"; report; }
  done
}
# A window's frame as its window manager reports it: "left right top bottom" (nothing before it
# is framed).
frame_extents() { xprop -id "$1" _NET_FRAME_EXTENTS 2>/dev/null | sed -n 's/.* = //p' | tr -d ','; }
window_framed() { [ -n "$(frame_extents "$1")" ]; }
# For wait_until: the window's box is the one the call before saw, it has stopped moving.
window_still() {
  local now
  now=$(window_box "$1")
  [ "$now" = "${last_window_box:-}" ] && return 0
  last_window_box=$now
  return 1
}

# A window manager, only ever on the test's own display: on the shared one it would take over
# the windows of the tests running beside this one. Arguments go to openbox.
window_manager() {
  [ -n "${own_display_started:-}" ] || { fail "a window manager outside a display of the test's own"; report; }
  # An empty file is no valid configuration: openbox then shows its syntax error dialog in the
  # middle of the screen for the whole run; an empty but valid one gives the same defaults.
  local args=()
  for arg in "$@"; do
    if [ "$arg" = /dev/null ]; then
      printf '<?xml version="1.0"?>\n<openbox_config xmlns="http://openbox.org/3.4/rc"/>\n' >"$work/openbox-rc.xml"
      arg="$work/openbox-rc.xml"
    fi
    args+=("$arg")
  done
  openbox --sm-disable "${args[@]}" >"$work/openbox.log" 2>&1 &
  started_pids+=("$!")
  for _ in $(seq 1 200); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && return 0
    sleep 0.05
  done
  fail "openbox did not start: $(cat "$work/openbox.log")"
}

# A panel along the top of the test's own screen, 27 pixels of it kept out of the work area,
# as a desktop's panel takes its strip (window_manager first).
panel_along_top() {
  /usr/bin/python3 "$(dirname "${BASH_SOURCE[0]}")/panel_stand_in.py" 27 >"$work/panel" 2>&1 &
  started_pids+=("$!")
  local width height
  read -r width height <<<"$(xwininfo -root | awk '/^  Width:/ {w = $2} /^  Height:/ {h = $2} END {print w, h}')"
  panel_kept_out() { xprop -root _NET_WORKAREA | grep -q "= 0, 27, $width, $((height - 27)),"; }
  wait_until panel_kept_out || { fail "the work area leaves no room for the panel: $(xprop -root _NET_WORKAREA)"; report; }
}

# A session bus of the test's own, in DBUS_SESSION_BUS_ADDRESS: no other test's services meet
# ours.
own_session_bus() {
  cat >"$work/bus.conf" <<CONF
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:tmpdir=$work</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
CONF
  exec 4>"$work/bus.address"
  dbus-daemon --config-file="$work/bus.conf" --nofork --print-address=4 &
  started_pids+=("$!")
  disown "$!"
  exec 4>&-
  for _ in $(seq 1 100); do [ -s "$work/bus.address" ] && break; sleep 0.05; done
  [ -s "$work/bus.address" ] || { fail "dbus-daemon did not start"; report; }
  DBUS_SESSION_BUS_ADDRESS="$(head -n1 "$work/bus.address")"
  export DBUS_SESSION_BUS_ADDRESS
}

# The accessibility bus of the session bus (own_session_bus first), as a screen reader's
# desktop has it; programs started after it expose their windows on it. The launcher ends its
# bus when asked to end, not when killed: it is ended with the test.
own_accessibility_bus() {
  [ -x /usr/libexec/at-spi-bus-launcher ] || { echo "at-spi-bus-launcher missing (scripts/setup installs it)" >&2; exit 1; }
  /usr/libexec/at-spi-bus-launcher --launch-immediately >"$work/a11y.log" 2>&1 &
  a11y_launcher=$!
  trap 'kill -TERM "$a11y_launcher" 2>/dev/null; wait "$a11y_launcher" 2>/dev/null; cleanup_run' EXIT
  for _ in $(seq 1 300); do has_a11y_bus && return 0; sleep 0.1; done
  fail "the accessibility bus did not start: $(cat "$work/a11y.log")"
  report
}
has_a11y_bus() {
  dbus-send --session --print-reply --dest=org.freedesktop.DBus / org.freedesktop.DBus.NameHasOwner \
    string:org.a11y.Bus 2>/dev/null | grep -q 'boolean true'
}

# The desktop portal's stand-in on the session bus (own_session_bus first): it answers as
# $work/portal-state.json says, read again at every call, and records each call as a JSON
# line in $work/portal-calls.jsonl.
portal_state="$work/portal-state.json"
portal_calls="$work/portal-calls.jsonl"
start_portal_stand_in() {
  /usr/bin/python3 "$(dirname "${BASH_SOURCE[0]}")/../../kvn-platform/tests/mocks/portal_mock.py" \
    --state "$portal_state" --record "$portal_calls" >"$work/portal.out" 2>&1 &
  started_pids+=("$!")
  for _ in $(seq 1 200); do portal_up && return 0; sleep 0.05; done
  fail "the portal stand-in did not start: $(cat "$work/portal.out")"
}
# The portal stand-in's colour scheme of the desktop (1 dark, 2 light), as it answers a read.
scheme_is() {
  printf '{"settings": {"org.freedesktop.appearance color-scheme": ["u", %s]}}\n' "$1" >"$portal_state"
}
# The same, announced by the portal as a change.
desktop_scheme() {
  scheme_is "$1"
  dbus-send --session --dest=org.freedesktop.portal.Desktop --type=method_call /org/freedesktop/portal/desktop \
    org.korvelin.Test.PortalMock.EmitSettingChanged string:org.freedesktop.appearance string:color-scheme
}
# The stand-in's next file choice: this path.
portal_answers() {
  local uri
  uri=$(python3 -c 'import pathlib, sys; print(pathlib.Path(sys.argv[1]).as_uri())' "$1")
  printf '{"response": {"code": 0, "uris": ["%s"]}}\n' "$uri" >"$portal_state"
}
portal_up() {
  dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
    org.freedesktop.DBus.NameHasOwner string:org.freedesktop.portal.Desktop 2>/dev/null | grep -q 'boolean true'
}

# A listener on the accessibility bus that appends each announced name to $work/announced,
# as a screen reader hears it; bus and listener ready before the program starts (start it
# with QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1). Needs own_session_bus first.
listen_to_announcements() {
  own_accessibility_bus
  /usr/bin/python3 "$(dirname "${BASH_SOURCE[0]}")/announcements.py" "$work/announced" >"$work/listener.log" 2>&1 &
  started_pids+=("$!")
  for _ in $(seq 1 300); do grep -q listening "$work/listener.log" && break; sleep 0.1; done
  grep -q listening "$work/listener.log" || { fail "the announcement listener did not start: $(cat "$work/listener.log")"; report; }
}

# A listener on the accessibility bus that appends each element taking the focus to
# $work/focused ("role<TAB>name"), as a screen reader follows it; ready before the program
# starts. Needs own_session_bus first.
listen_to_focus() {
  own_accessibility_bus
  /usr/bin/python3 "$(dirname "${BASH_SOURCE[0]}")/focus_events.py" "$work/focused" >"$work/focus-listener.log" 2>&1 &
  started_pids+=("$!")
  for _ in $(seq 1 300); do grep -q listening "$work/focus-listener.log" && break; sleep 0.1; done
  grep -q listening "$work/focus-listener.log" || { fail "the focus listener did not start: $(cat "$work/focus-listener.log")"; report; }
}
# The element that took the focus last ("role<TAB>name").
last_focused() { tail -n1 "$work/focused" 2>/dev/null; }
# Whether that element is the one of ROLE and NAME.
last_focused_is() { [ "$(last_focused)" = "$(printf '%s\t%s' "$1" "$2")" ]; }
# KEY pressed in the window $sw; a screen reader is then told of ROLE NAME, or the road fails
# naming WHAT the key did.
hears() {
  xdotool key --window "$sw" "$1"
  wait_until last_focused_is "$2" "$3" || fail "$1 ($4): a screen reader was last told of: $(last_focused | tr '\t' ' '), not $2 $3"
}
# Tab in the window $sw until a screen reader is told of ROLE NAME, each Tab waiting until it
# is told of one.
told() { wc -l <"$work/focused" 2>/dev/null || echo 0; }
told_more_than() { [ "$(told)" -gt "$1" ]; }
tab_to() {
  local _ before
  for _ in $(seq 1 40); do
    before=$(told)
    xdotool key --window "$sw" Tab
    wait_until told_more_than "$before" || break
    last_focused_is "$1" "$2" && return 0
  done
  fail "Tab never reached $1 $2; last told: $(last_focused | tr '\t' ' ')"
}

# Waits (60 s at most) until an announced name matches the pattern `count` times (once when
# not given).
wait_for_announcement() {
  local pattern="$1" count="${2:-1}"
  for _ in $(seq 1 600); do
    [ "$(grep -Ec -- "$pattern" "$work/announced" 2>/dev/null)" -ge "$count" ] && return 0
    sleep 0.1
  done
  fail "no announcement matching $pattern ($count times): $(cat "$work/announced" "$work/listener.log" 2>/dev/null)"
  return 1
}

# The shown menu window of the program, if any.
menu_window() { xdotool search --onlyvisible --name '^Korvelin$' 2>/dev/null | head -n1; }
# Waits until the menu window is shown, its id then in $win (or, with "hidden", until it is
# gone); 30 s at most.
wait_menu() {
  local found
  for _ in $(seq 1 300); do
    found=$(menu_window)
    if [ "$1" = shown ] && [ -n "$found" ]; then win=$found; return 0; fi
    if [ "$1" = hidden ] && [ -z "$found" ]; then return 0; fi
    sleep 0.1
  done
  fail "the menu is not $1${2:+ ($2)}"
  return 1
}

# For the benches: once the started program is ready, its menu shown by the hot key and closed
# again, so that a measurement starts after the first opening's own work.
show_menu_once() {
  wait_for_log "$all_stages" || report
  wait_for_log '^Hotkey:        control\+super\+KeyM$' || report
  xdotool mousemove 0 0 key ctrl+super+m
  wait_menu shown || report
  sleep 1
  xdotool key Escape
  wait_menu hidden || report
}

# Gives the shown menu window $win the keyboard and waits until it has it.
focus_menu() {
  xdotool windowactivate --sync "$win" 2>/dev/null || xdotool windowfocus --sync "$win"
  wait_until sh -c "[ \"\$(xdotool getwindowfocus)\" = '$win' ]" || fail "the menu did not get the keyboard"
}

# How many lines of the log match the pattern (0 without a log).
log_count() {
  local count
  count=$(grep -Ec -- "$1" "$log" 2>/dev/null)
  echo "${count:-0}"
}

# The program started, open to screen readers, and its menu shown by a second start with the
# keyboard on it ($win); each argument a log line (pattern) to wait for before that start.
# Only this program's lines count: after a restart the log still holds the ended one's, and a
# second start sent before this program holds the instance would become the instance itself.
start_with_menu() {
  local lines=("$all_stages" "$@") before=() i
  for i in "${!lines[@]}"; do before[i]=$(log_count "${lines[i]}"); done
  QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 start_program
  for i in "${!lines[@]}"; do wait_for_count "${lines[i]}" $((before[i] + 1)); done
  second_start
  wait_menu shown || report
  focus_menu
}
# Clicks the shown element of that role and name where a screen reader sees it (the caller
# sets $tests).
click_on() {
  local point
  point=$(wait_until /usr/bin/python3 "$tests/atspi_element.py" Korvelin "$1" "$2") || { fail "no $1 '$2'"; return 1; }
  # shellcheck disable=SC2086
  xdotool mousemove $point click 1
}
# Whether none of the given processes runs (an ended one nobody reaped yet counts as gone).
processes_gone() {
  local p
  for p in "$@"; do
    [ -r "/proc/$p/stat" ] && [ "$(awk '{print $3}' "/proc/$p/stat" 2>/dev/null)" != Z ] && return 1
  done
  return 0
}
# The states of the text field named $1, and whether they hold the state $2.
text_states() { /usr/bin/python3 "$tests/atspi_states.py" Korvelin text "$1" 2>/dev/null; }
text_has_state() { text_states "$1" | grep -qw -- "$2"; }
# Waits until the text field named $1 reads $2 ("read only" or "editable"), then fails where it
# also reads the other.
text_reads_as() {
  local other=editable
  [ "$2" = editable ] && other="read only"
  wait_until text_has_state "$1" "$2" || { fail "\"$1\" does not read $2: $(text_states "$1")"; return 1; }
  ! text_has_state "$1" "$other" || { fail "\"$1\" reads both $2 and $other: $(text_states "$1")"; return 1; }
}
# A menu row's states as a screen reader reads them, on one line; and whether it is selected.
row_states() { /usr/bin/python3 "$tests/atspi_states.py" Korvelin "list item" "$1" 2>/dev/null; }
row_selected() { row_states "$1" | grep -qw selected; }
# The rows of the shown levels as a screen reader reads them, each followed by "|".
rows() { read_out | awk -F'\t' '$1 == "list item" {print $2}' | tr '\n' '|'; }
rows_are() { [ "$(rows)" = "$1" ]; }
# Moves the keyboard of the menu window $win from its level's top down to row $1 (one of the
# first five).
select_row() {
  xdotool key --window "$win" --delay 80 Home
  local tries
  for tries in 1 2 3 4; do row_selected "$1" && return 0; xdotool key --window "$win" --delay 80 Down; done
  fail "no row $1"
  return 1
}
# The text read, without the marks that isolate a name in it.
unmarked() { sed $'s/\u2068//g; s/\u2069//g'; }
# The screen box of an element a screen reader finds by role and the start of its name:
# "x y width height".
box() { /usr/bin/python3 "$tests/atspi_box.py" Korvelin "$1" "$2" 2>/dev/null; }

# A picture of 1200 × 800 in squares of 4 pixels, white and one colour: at its own size it shows
# these two colours only.
squares_png() {  # the file, the colour RRGGBB
  python3 - "$1" "$2" <<'PY'
import struct, sys, zlib
def chunk(kind, body):
    return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)
width, height, colour = 1200, 800, bytes.fromhex(sys.argv[2])
rows = b"".join(b"\0" + b"".join(colour if (x // 4 + y // 4) % 2 else b"\xff\xff\xff" for x in range(width))
                for y in range(height))
png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
open(sys.argv[1], "wb").write(png + chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b""))
PY
}

# The colours a block of 160 × 160 pixels near the top left of the window shows (a preview's
# picture area), sorted; their number when there are more than four.
area_colours() {  # the window
  /usr/bin/python3 "$tests/x11_grab.py" "$work/area.png" "$1" 2>/dev/null || return 1
  tests="$tests" /usr/bin/python3 - "$work/area.png" <<'PY'
import sys
sys.path.insert(0, __import__("os").environ["tests"])
from png_pixels import read_png
width, height, rows, n = read_png(sys.argv[1])
colours = {bytes(rows[y][x * n:x * n + 3]).hex() for y in range(100, 260) for x in range(60, 220)}
print(" ".join(sorted(colours)) if len(colours) <= 4 else f"{len(colours)} colours")
PY
}

# The longest run of dark pixels (text on a light ground) along one pixel line of a window
# picture from x11_grab.py, within X0..X1 and Y0..Y1: an underline spans its text, letters
# stay short.
longest_dark_run() {  # the picture, X0 X1 Y0 Y1
  python3 - "$@" "$tests" <<'PY'
import sys
sys.path.insert(0, sys.argv[6])
from row_bands import read_rgb
width, height, rows = read_rgb(sys.argv[1])
x0, x1, y0, y1 = (int(v) for v in sys.argv[2:6])
longest = 0
for y in range(max(y0, 0), min(y1, height)):
    run, row = 0, rows[y]
    for x in range(max(x0, 0), min(x1, width)):
        run = run + 1 if sum(row[x * 3:x * 3 + 3]) < 250 else 0
        longest = max(longest, run)
print(longest)
PY
}

# The longest dark line under the label named $1 of window $2, in a picture of that window: an
# underline (or a strike) drawn beneath the label's text.
underline_of() {
  local tx ty tw th px py
  read -r tx ty tw th <<<"$(box label "$1")"
  read -r px py _ _ <<<"$(window_box "$2")"
  /usr/bin/python3 "$tests/x11_grab.py" "$work/underline.png" "$2" 2>/dev/null || { echo 0; return 1; }
  longest_dark_run "$work/underline.png" $((tx - px)) $((tx - px + tw)) $((ty - py)) $((ty - py + th + 2))
}

# The box of a shown window: "x y width height" (screen pixels).
window_box() { xwininfo -id "$1" 2>/dev/null | awk '/Absolute upper-left X/{x=$NF} /Absolute upper-left Y/{y=$NF}
  /Width:/{w=$NF} /Height:/{h=$NF} END{if (w) print x, y, w, h}'; }
# After a press on a window's header or edge: the pointer nudged by DX DY a pixel at a time
# until the window follows (on a loaded machine the program may take the press only after the
# pointer has gone on), so that from there the drag follows the pointer exactly.
follow_drag() {  # the window, then the nudge in x and y
  local before
  before=$(window_box "$1")
  for _ in $(seq 1 100); do
    xdotool mousemove_relative --sync -- "$2" "$3"
    for _ in 1 2 3 4 5; do [ "$(window_box "$1")" != "$before" ] && return 0; sleep 0.02; done
  done
  return 1
}
# A point of the menu window $win in the middle of a row a screen reader finds: "x y".
row_point() {
  local bx by bw bh wx wy
  read -r bx by bw bh <<<"$(wait_until box "list item" "$1")"
  read -r wx wy _ <<<"$(window_box "$win")"
  echo "$((bx - wx + bw / 2)) $((by - wy + bh / 2))"
}
# Closes the settings window $sw by its frame's close.
close_settings() {
  /usr/bin/python3 "$tests/x11_close.py" "$sw"
  settings_closed() { [ -z "$(xdotool search --onlyvisible --name '^Einstellungen$' 2>/dev/null)" ]; }
  wait_until settings_closed || fail "the settings window did not close"
}
# Closes the settings window $sw by its frame's close and asks for it again: the same program
# shows it, so the close ended and restarted nothing.
reopen_settings_in_same_program() {
  close_settings
  second_start --settings
  wait_settings_window
  kill -0 "$pid" 2>/dev/null || fail "the program ended on the close"
  [ "$(awk '{print $1}' "$XDG_RUNTIME_DIR/Korvelin/instanz.pid" 2>/dev/null)" = "$pid" ] || fail "another program runs"
}
# Closes the settings window $sw by its frame's close, after a change that starts the program
# again as the window closes, and asks the new program for the window; its pid in $pid.
reopen_settings_after_restart() {
  close_settings
  wait_for_restarted "$pid"
  [ -n "$restarted" ] && [ "$restarted" != "$pid" ] || { fail "the program did not start again when the window closed"; report; }
  pid=$restarted
  second_start --settings
  wait_settings_window
}
# Holds the program's next restarted process, once it runs, before it claims the instance: its
# pid is in $work/held once held.
hold_restarted() {
  rm -f "$work/held" "$work/hold.ready"
  /usr/bin/python3 "$tests/restarted_hold.py" "$work" "$work/held" "$work/hold.ready" &
  started_pids+=("$!")
  # A restart asked for before it noted the running processes would pass it unseen.
  wait_until test -e "$work/hold.ready" || fail "the hold of the restarted program did not start"
}
# The program that holds the single instance now, by its files.
instance_pid() { awk '{print $1}' "$XDG_RUNTIME_DIR/Korvelin/instanz.pid" 2>/dev/null; }
# A start asking for the settings window ($1 names the moment) while the program $2, held by
# hold_restarted, comes up ($3 names it in the lines; none held: empty): the asking start must
# not take the instance, and once the held one goes on it hands its request over and ends.
ask_settings_over_held() {
  local moment="$1" held="$2" who="$3" asking status
  start_program --settings
  asking=$pid
  if [ -n "$held" ]; then
    still_asking() { ! processes_gone "$asking" && ! thread_runs "$asking" single-serve; }
    if ! holds_for 2 still_asking && thread_runs "$asking" single-serve; then
      fail "$moment: the asking start took the instance while $who came up"
    fi
    kill -CONT "$held"
  fi
  # Long enough for a program coming up on a loaded machine, short of the old wait of 5 s.
  for _ in $(seq 1 200); do processes_gone "$asking" && break; sleep 0.1; done
  if ! processes_gone "$asking"; then
    fail "$moment: the start asking for the settings window did not end within 20 s (the instance now: $(instance_pid))"
    started_pids+=("$(instance_pid)")
    report
  fi
  status=0
  wait "$asking" || status=$?
  [ "$status" -eq 0 ] || fail "$moment: the asking start ended with $status: $(cat "$work/stderr.run")"
  grep -Eq '^Korvelin läuft bereits – Anfrage weitergegeben\.$' "$work/stderr.run" ||
    fail "$moment: the request was not handed over: $(cat "$work/stderr.run")"
}
# The pointer comes to rest at x $1 in the middle of the row at y $2, $3 high, in small steps
# from above it, as a hand moves it.
pointer_comes_to_rest() {
  local step
  for step in $(seq 0 12); do
    xdotool mousemove "$1" $(($2 - 24 + step * (24 + $3 / 2) / 12))
    sleep 0.02
  done
}
# Ends the test unless FUSE drives can be made here (77 where the system has none).
need_fuse() {
  need_tools fusermount3
  [ -e /dev/fuse ] || { echo "no /dev/fuse: FUSE is not possible here" >&2; exit 77; }
  /usr/bin/python3 -c 'import fusepy' 2>/dev/null || { echo "python3-fusepy missing (scripts/setup installs it)" >&2; exit 1; }
}
# A FUSE drive at $1 that stops answering while the file $2 exists (see blocking_drive.py for
# the mode $3 and the files named after it), mounted before this returns; 77 where mounts are
# not permitted. The caller unmounts it at its end.
# Mounts the FUSE drive $1 whose look-ups block while the file $2 exists; it is let go when
# the test ends.
start_blocking_drive() {
  local drive="$1"
  blocking_drives+=("$1" "$2")
  /usr/bin/python3 "$(dirname "${BASH_SOURCE[0]}")/blocking_drive.py" "$@" >"$work/drive.log" 2>&1 &
  started_pids+=("$!")
  drive_mounted() { grep -q " $1 " /proc/self/mountinfo; }
  wait_until drive_mounted "$drive" || {
    grep -qi -e permit -e denied "$work/drive.log" && { echo "FUSE mounts are not permitted here" >&2; exit 77; }
    fail "the drive did not mount: $(cat "$work/drive.log")"
    report
  }
}
# The client area's corner of a window on the screen: "x y".
window_corner() { xwininfo -id "$1" 2>/dev/null | awk '/Absolute upper-left X/{x=$NF} /Absolute upper-left Y/{y=$NF} END{print x, y}'; }
# The size position.toml keeps for the window under the table $1: "width x height".
saved_window_size() {
  /usr/bin/python3 -c 'import sys, tomllib
p = tomllib.load(open(sys.argv[1], "rb")).get(sys.argv[2], {})
print(p.get("width"), "x", p.get("height"))' "$XDG_CONFIG_HOME/korvelin/position.toml" "$1" 2>/dev/null
}
# Whether two places ("x y", anything after them left out) lie within a pixel of each other.
near_place() {
  local ax ay bx by
  read -r ax ay _ <<<"$1"
  read -r bx by _ <<<"$2"
  [ $((ax - bx)) -ge -1 ] && [ $((ax - bx)) -le 1 ] && [ $((ay - by)) -ge -1 ] && [ $((ay - by)) -le 1 ]
}
# The program's shown windows other than the menu window $win: its popup menus (a popup window
# has no WM_NAME, so they are found by their class).
popups() { xdotool search --onlyvisible --classname '^korvelin$' 2>/dev/null | grep -vx "$win"; }
one_popup() { [ "$(popups | wc -l)" -eq 1 ]; }
no_popup() { [ -z "$(popups)" ]; }
# Whether the popup window $1 has the keyboard, as it has once a user can choose in it.
popup_has_keys() { [ -n "$1" ] && [ "$(xdotool getwindowfocus)" = "$1" ]; }
# The shown app menu of the menu window $win: the program's other window of its title.
app_menu_window() { xdotool search --onlyvisible --name '^Korvelin$' 2>/dev/null | grep -vx "$win" | head -n1; }
# Whether the one window that the command $1 prints (by default the one popup) has the keyboard;
# and a wait for it, as a user waits for a popup before pressing a key in it ($1 says where, $2
# names the command).
popup_with_keys() { local w; w=$("${1:-popups}"); [ "$(wc -l <<<"$w")" -eq 1 ] && popup_has_keys "$w"; }
wait_popup_keys() {
  wait_until popup_with_keys "${2:-}" && return 0
  fail "$1: the popup did not get the keys (they are at $(xdotool getwindowfocus), popups: $(popups | tr '\n' ' '))"
  return 1
}
# Records in $work/windows each window mapped past the window manager (popups, tooltips), also
# one that goes again at once, and each request to the window manager to activate a window;
# returns once the recorder sees the screen, so every later one is in it.
watch_window_events() {
  xev -root -event substructure -event structure -event property >"$work/windows" 2>&1 &
  started_pids+=("$!")
  for _ in $(seq 1 300); do
    xprop -root -f KVN_WATCHED 8s -set KVN_WATCHED 1 2>/dev/null
    grep -q '(KVN_WATCHED)' "$work/windows" 2>/dev/null && return 0
    sleep 0.1
  done
  fail "the window event recorder did not start: $(cat "$work/windows")"
}
# How many windows watch_window_events saw mapped; whether the window $1 was one of them; how
# many times a program asked the window manager to activate the window $1.
popup_maps() { grep -Ec '^    event 0x[0-9a-f]+, window 0x[0-9a-f]+, override YES$' "$work/windows" 2>/dev/null; }
popup_mapped() { grep -Eq "^    event 0x[0-9a-f]+, window $(printf '0x%x' "$1"), override YES\$" "$work/windows" 2>/dev/null; }
activation_asks() {
  grep -A1 "^ClientMessage event, .*, window $(printf '0x%x' "$1"),\$" "$work/windows" 2>/dev/null |
    grep -c '(_NET_ACTIVE_WINDOW)'
}
# The program's shown tooltip window, if any (a window of the tooltip type).
tooltip_window() {
  local w
  for w in $(popups); do
    xprop -id "$w" _NET_WM_WINDOW_TYPE 2>/dev/null | grep -q '_NET_WM_WINDOW_TYPE_TOOLTIP' && { echo "$w"; return 0; }
  done
  return 1
}
no_tooltip() { ! tooltip_window >/dev/null; }
menu_shown() { xwininfo -id "$win" 2>/dev/null | grep -q 'Map State: IsViewable'; }
# Whether the window `id` is mapped where the screen shows it (on the desktop in view).
window_viewable() { xwininfo -id "$1" 2>/dev/null | grep -q 'Map State: IsViewable'; }
window_out_of_view() { ! window_viewable "$1"; }
# Virtual desktops: the one a window is on, whether desktop n is in view, and a switch to it.
desktop_of() { xprop -id "$1" _NET_WM_DESKTOP 2>/dev/null | sed -n 's/.* = //p'; }
in_view() { [ "$(xprop -root _NET_CURRENT_DESKTOP | sed -n 's/.* = //p')" = "$1" ]; }
view_desktop() {
  xdotool set_desktop "$1"
  wait_until in_view "$1" || fail "desktop $1 is not in view"
}
menu_has_keys() { [ "$(xdotool getwindowfocus)" = "$win" ]; }
# Holds for 2 s, many times a short close delay: the menu window $win (and with "popup" one
# popup) stays shown.
stays() {
  local deadline=$((SECONDS + 2))
  while [ "$SECONDS" -lt "$deadline" ]; do
    menu_shown || return 1
    [ "${1:-}" != popup ] || one_popup || return 1
    sleep 0.1
  done
}
# Whether the command keeps succeeding for SECONDS: for what must not happen after a step
# whose end nothing shows.
holds_for() {
  local deadline=$((SECONDS + $1))
  shift
  while [ "$SECONDS" -lt "$deadline" ]; do
    "$@" || return 1
    sleep 0.1
  done
}
# Holds for 2 s, many times the program's own delays after a close: no menu window shows.
stays_hidden() { holds_for 2 prints_nothing menu_window; }
# A config.toml of a main menu in $HOME/Haupt and the programs menu "Programme" on the
# applications folder given, both kept open until closed.
programs_menu_config() {
  cat >"$config" <<TOML
root = "$HOME/Haupt"
language = "de"
close_on_focus_lost = false
close_delay_ms = 600000
[[other_roots]]
path = "$1"
name = "Programme"
apps = true
TOML
}
# Ends the run once the menu is gone: every later step needs it.
need_menu() { menu_shown || { fail "the menu closed ($1)"; report; }; }

# A second start with the given arguments, which hands its request over and ends; the running
# program stays $pid.
second_start() {
  local first=$pid
  start_program "$@"
  wait_for_end
  [ "$status" -eq 0 ] || fail "second start ended with $status"
  pid=$first
}

# Waits for the program to end (60 s at most); its exit status in $status.
wait_for_end() {
  for _ in $(seq 1 600); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  if kill -0 "$pid" 2>/dev/null; then
    fail "korvelin $pid did not end"
    kill -KILL "$pid"
  fi
  status=0
  wait "$pid" || status=$?
}

# A scripted run of the program (picture or keys mode) waited for: its standard error in
# $work/stderr.NAME; an exit status other than 0 fails.
picture_run() {
  local name="$1"
  shift
  "$exe" "$@" 2>"$work/stderr.$name" &
  pid=$!
  started_pids+=("$pid")
  wait_for_end
  [ "$status" -eq 0 ] || fail "$name: exit status $status"
}

# After a restart: waits (60 s at most) until an instance other than the one given holds the
# instance's pid file and runs; its pid in $restarted, ended with the test.
wait_for_restarted() {
  local old="$1"
  for _ in $(seq 1 600); do
    restarted=$(awk '{print $1}' "$XDG_RUNTIME_DIR/Korvelin/instanz.pid" 2>/dev/null)
    [ -n "$restarted" ] && [ "$restarted" != "$old" ] && kill -0 "$restarted" 2>/dev/null && break
    sleep 0.1
  done
  started_pids+=("$restarted")
}

# The colour a picture of colour $1 (rrggbb) shows through the fill colour $2 of a menu level
# with a background picture: 30 % of it, 70 % of the fill.
veiled_colour() {
  /usr/bin/python3 -c 'import sys
p, f = bytes.fromhex(sys.argv[1]), bytes.fromhex(sys.argv[2])
print(bytes(round(0.3 * a + 0.7 * b) for a, b in zip(p, f)).hex())' "$1" "$2"
}
# Whether two colours (rrggbb) lie within 4 steps of each other in every channel.
colours_close() {
  /usr/bin/python3 -c 'import sys
a, b = bytes.fromhex(sys.argv[1]), bytes.fromhex(sys.argv[2])
sys.exit(0 if all(abs(x - y) <= 4 for x, y in zip(a, b)) else 1)' "$1" "$2"
}

# The colours INSET pixels (4 unless given) inside the top-left and the bottom-left corner of
# window $1 ("rrggbb" each), outside a rounded corner; whether both are light (opaque fill) or
# both black (transparent space).
window_corners() {
  /usr/bin/python3 "$tests/x11_grab.py" "$work/corners.png" "$1" 2>/dev/null || return 1
  local height inset="${2:-4}"
  height=$(/usr/bin/python3 "$tests/png_pixels.py" "$work/corners.png" | head -n1 | cut -dx -f2)
  /usr/bin/python3 "$tests/png_pixels.py" "$work/corners.png" "$inset,$inset" "$inset,$((height - 1 - inset))" |
    tail -n +2 | tr '\n' ' '
}
corners_light() { local c; for c in $(window_corners "$@"); do [ $((16#${c:0:2} + 16#${c:2:2} + 16#${c:4:2})) -gt 690 ] || return 1; done; }
corners_dark() { local c; for c in $(window_corners "$@"); do [ $((16#${c:0:2} + 16#${c:2:2} + 16#${c:4:2})) -lt 60 ] || return 1; done; }
window_depth() { xwininfo -id "$1" 2>/dev/null | awk '/Depth:/ {print $2}'; }

# A square PNG of one colour RRGGBB, EDGE pixels a side (16 unless given).
square_png() {
  python3 - "$1" "$2" "${3:-16}" <<'PY'
import struct, sys, zlib
def chunk(kind, body):
    return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)
edge = int(sys.argv[3])
raw = b"".join(b"\x00" + (bytes.fromhex(sys.argv[2]) + b"\xff") * edge for _ in range(edge))
png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", edge, edge, 8, 6, 0, 0, 0))
png += chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b"")
open(sys.argv[1], "wb").write(png)
PY
}

# A magenta picture of WIDTHxHEIGHT pixels.
magenta_png() {
  python3 - "$1" "$2" "$3" <<'PY'
import struct, sys, zlib
def chunk(kind, body):
    return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)
width, height = int(sys.argv[2]), int(sys.argv[3])
raw = b"".join(b"\x00" + b"\xff\x00\xff" * width for _ in range(height))
png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
png += chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b"")
open(sys.argv[1], "wb").write(png)
PY
}
# The shown picture's magenta box in the preview window "x y width height", then the darkest
# pixel of the lines just outside it as "edge: value"; nothing while no magenta shows.
picture_edges() {
  local preview
  preview=$(xdotool search --onlyvisible --name "^Vorschau: $1\$" 2>/dev/null | head -n1)
  [ -n "$preview" ] && /usr/bin/python3 "$tests/x11_grab.py" "$work/preview.png" "$preview" 2>/dev/null || return 1
  tests="$tests" /usr/bin/python3 - "$work/preview.png" <<'PY'
import sys
sys.path.insert(0, __import__("os").environ["tests"])
from png_pixels import read_png
width, height, rows, n = read_png(sys.argv[1])
def at(x, y): return rows[y][x * n:x * n + 3]
box = [(x, y) for y in range(height) for x in range(width) if at(x, y) == b"\xff\x00\xff"]
if not box: sys.exit(1)
x0, x1 = min(x for x, _ in box), max(x for x, _ in box)
y0, y1 = min(y for _, y in box), max(y for _, y in box)
print(x0, y0, x1 - x0 + 1, y1 - y0 + 1)
lines = {"above": [(x, y0 - 1) for x in range(x0, x1 + 1)], "below": [(x, y1 + 1) for x in range(x0, x1 + 1)],
         "left": [(x0 - 1, y) for y in range(y0, y1 + 1)], "right": [(x1 + 1, y) for y in range(y0, y1 + 1)]}
for edge, points in lines.items():
    print(f"{edge}: {min(max(at(x, y)) for x, y in points)}")
PY
}
# The preview of NAME shows its magenta picture at WIDTH HEIGHT screen pixels with nothing dark
# around it.
shown_clean() {
  local out
  out=$(picture_edges "$1") || return 1
  [ "$(head -n1 <<<"$out" | cut -d' ' -f3-)" = "$2" ] && ! tail -n +2 <<<"$out" | awk '$2 < 200 {bad = 1} END {exit !bad}'
}

# The settings window, once it shows: its id in $sw (the run ends when it never shows), and
# the keyboard focus given to it. In another language its title there is the argument.
wait_settings_window() {
  for _ in $(seq 1 300); do
    sw=$(xdotool search --onlyvisible --name "^${1:-Einstellungen}\$" 2>/dev/null | head -n1)
    [ -n "$sw" ] && return 0
    sleep 0.1
  done
  fail "the settings window did not show"
  report
}
# The pixels within 6 steps of the colour RRGGBB ($2) in the settings window $sw: on its stage
# (the window's trailing 45 %) for "stage" ($1), left of it for "pages".
settings_pixels_near() {
  local win_w
  win_w=$(xwininfo -id "$sw" 2>/dev/null | awk '/Width:/{print $NF}')
  [ -n "$win_w" ] && /usr/bin/python3 "$tests/x11_grab.py" "$work/settings-pixels.png" "$sw" 2>/dev/null || { echo 0; return; }
  tests="$tests" /usr/bin/python3 - "$work/settings-pixels.png" "$1" "$2" "$((win_w - win_w * 45 / 100))" <<'PY'
import os, sys
sys.path.insert(0, os.environ["tests"])
from png_pixels import read_png
width, height, rows, n = read_png(sys.argv[1])
want, stage_x = bytes.fromhex(sys.argv[3]), int(sys.argv[4])
xs = range(stage_x, width) if sys.argv[2] == "stage" else range(0, stage_x)
print(sum(1 for row in rows for x in xs if all(abs(row[x * n + c] - want[c]) <= 6 for c in range(3))))
PY
}
# A stand-in on PATH for the dialog program the file choosers fall back to: each call's
# arguments are a line of $work/zenity.calls, and it answers the file named in
# $work/zenity.answer.
zenity_stand_in() {
  mkdir -p "$work/bin"
  printf '#!/bin/sh\nprintf "%%s\\n" "$*" >>"%s"\ncat "%s"\n' "$work/zenity.calls" "$work/zenity.answer" >"$work/bin/zenity"
  chmod +x "$work/bin/zenity"
  export PATH="$work/bin:$PATH"
}
# As zenity_stand_in, but each dialog stays open until the test lets it answer: let_dialog_answer.
held_zenity_stand_in() {
  zenity_stand_in
  cat >"$work/bin/zenity" <<ZEN
#!/bin/sh
printf '%s\n' "\$*" >>"$work/zenity.calls"
while [ ! -e "$work/zenity.go" ]; do sleep 0.1; done
rm -f "$work/zenity.go"
cat "$work/zenity.answer"
ZEN
}
let_dialog_answer() { touch "$work/zenity.go"; }
# How many dialogs the stand-in opened; whether that many.
dialogs_opened() { [ -f "$work/zenity.calls" ] && wc -l <"$work/zenity.calls" || echo 0; }
dialogs_are() { [ "$(dialogs_opened)" -eq "$1" ]; }
# The Desktop folder the sample menu shows: three files and the sub-folders named, known to the
# desktop's user-dirs.
sample_desktop() {
  local sub name
  mkdir -p "$HOME/Schreibtisch"
  for sub in "$@"; do mkdir -p "$HOME/Schreibtisch/$sub"; done
  for name in Alpha Beta Gamma; do printf 'x\n' >"$HOME/Schreibtisch/$name.txt"; done
  printf 'XDG_DESKTOP_DIR="$HOME/Schreibtisch"\n' >"$XDG_CONFIG_HOME/user-dirs.dirs"
}
# A Plasma desktop's wallpaper, a 1920 × 1080 picture named by its applet file, as the stage's
# backdrop; the desktop taken for KDE.
plasma_wallpaper() {
  python3 - "$work/wallpaper.png" <<'PY'
import struct, sys, zlib
width, height = 1920, 1080
rows = b"".join(b"\0" + bytes(v for x in range(width) for v in (x * 255 // width, y * 255 // height, 128))
               for y in range(height))
def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
with open(sys.argv[1], "wb") as f:
    f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(rows, 1)) + chunk(b"IEND", b""))
PY
  printf '[Containments][1][Wallpaper][org.kde.image][General]\nImage=file://%s\n' "$work/wallpaper.png" \
    >"$XDG_CONFIG_HOME/plasma-org.kde.plasma.desktop-appletsrc"
  export XDG_CURRENT_DESKTOP=KDE
}
# Two additional menus, Eins and Zwei, of one file each beside an empty menu folder; the
# argument, if any, is Zwei's hot key.
two_other_menus() {
  mkdir -p "$HOME/Menü" "$HOME/Eins" "$HOME/Zwei"
  : >"$HOME/Eins/eins.txt"
  : >"$HOME/Zwei/zwei.txt"
  cat >"$config" <<TOML
root = "$HOME/Menü"
language = "de"
other_roots = [{ path = "$HOME/Eins", name = "Eins" }, { path = "$HOME/Zwei", name = "Zwei"${1:+, hotkey = \"$1\"} }]
TOML
}
# The program started on its settings window, open to screen readers; the window in $sw.
start_settings_window() {
  QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 start_program --settings
  wait_for_log "$all_stages"
  wait_settings_window
}
focus_settings() {
  xdotool windowactivate --sync "$sw" 2>/dev/null || xdotool windowfocus --sync "$sw"
  wait_until sh -c "[ \"\$(xdotool getwindowfocus)\" = '$sw' ]" || fail "the settings window has no focus"
}
# Another program holding Ctrl+Win+M, the default hot key, on the display.
another_program_holds_ctrl_win_m() {
  "$tests/x11_grabber.py" --key m 0x44 >"$work/grabber.out" 2>&1 &
  started_pids+=("$!")
  wait_until grep -q grabbed "$work/grabber.out" || { fail "the other program did not grab Ctrl+Win+M: $(cat "$work/grabber.out")"; report; }
}
# The settings window's main hot-key row (its key Ctrl+Win+M, the default) pressed so that it
# waits for keys, the window focused for them.
main_hotkey_row_waits() {
  wait_for_log '^Hotkey:        control\+super\+KeyM$'
  focus_settings
  wait_until /usr/bin/python3 "$tests/atspi_press.py" Korvelin "push button" "Menü öffnen und schließen: Strg+Win+M" ||
    fail "the row cannot be pressed"
  wait_until read_out_has "$(printf 'push button\tMenü öffnen und schließen: Kürzel drücken …\t')" ||
    fail "the row does not wait for keys"
  focus_settings
}
# Chooses the language NAME in the settings window's drop-down LABEL, then waits for the page
# tab TAB.
choose_language() {
  click_on "combo box" "$1"
  wait_until /usr/bin/python3 "$tests/atspi_element.py" Korvelin list "$1" >/dev/null || fail "the list of $1 did not open"
  click_on "list item" "$2"
  wait_until read_out_has "page tab	$3	" || fail "the window did not follow the language $2"
}
# A key's value in config.toml, as Python's reader sees it ("-" when unset; flags in lower case).
config_setting() {
  /usr/bin/python3 - "$config" "$1" <<'PY'
import sys, tomllib
with open(sys.argv[1], "rb") as f:
    value = tomllib.load(f).get(sys.argv[2], "-")
print(str(value).lower() if isinstance(value, bool) else value)
PY
}
config_setting_is() { [ "$(config_setting "$1" 2>/dev/null)" = "$2" ]; }
# A value of config.toml by its dotted path ("other_roots.0.settings.icon_only"), printed as
# Python's repr of what tomllib reads (None when unset or past a list's end).
config_value() {
  /usr/bin/python3 - "$config" "$1" <<'PY' 2>/dev/null
import sys, tomllib
value = tomllib.load(open(sys.argv[1], "rb"))
for step in sys.argv[2].split("."):
    if isinstance(value, list):
        value = value[int(step)] if int(step) < len(value) else None
    else:
        value = value.get(step) if isinstance(value, dict) else None
print(repr(value))
PY
}
config_value_is() { [ "$(config_value "$1")" = "$2" ]; }

# Once the program's own saves of config.toml are in the file: an edit from outside then is
# the only change of the file the log names, in a run that edited the file no other way
# (the watcher reads the file in order, so the saves were read before the edit, or with it).
only_outside_edit_logged() {
  if grep -q '^send_error_reports = ' "$config"; then
    sed -i 's/^send_error_reports = .*/send_error_reports = true/' "$config"
  else
    sed -i '1i send_error_reports = true' "$config"
  fi
  wait_for_log '^config.toml geändert, .*send_error_reports' || return 1
  local named
  named=$(grep '^config.toml geändert' "$log")
  [ "$named" = "config.toml geändert, wirksam nach einem Neustart: send_error_reports" ] ||
    fail "the program's own saves of config.toml are logged as changes from outside: $(tr '\n' '|' <<<"$named")"
}

# Edits config.toml with `sed -i`, the expression's "%d" the number of the try, until the log
# holds a line matching the pattern: the watcher may not be watching yet at the first edit.
edit_config_until_logged() {
  local try
  for try in $(seq 1 30); do
    sed -i "$(printf "$1" "$try")" "$config"
    wait_seconds=2 wait_until grep -Eq -- "$2" "$log" && return 0
  done
  fail "no log line matching: $2"
  return 1
}

# The script errors of the program's windows in its log, one a line (none: nothing printed).
script_errors() { grep -E 'qrc:.*(ReferenceError|TypeError)' "$log"; }

# The start line with every stage of the start in order, then the wait for the loop.
all_stages='^\[start\] bis Ereignisschleife: [0-9.]+ ms \(Ort [0-9.]+, Pfad [0-9.]+, Einstellungen [0-9.]+, Einzelinstanz [0-9.]+, Protokoll [0-9.]+, Ordner [0-9.]+, Cache [0-9.]+, Backend [0-9.]+, Update [0-9.]+, Tray [0-9.]+, Fenster [0-9.]+, App [0-9.]+, Tasten [0-9.]+, Überwachung [0-9.]+, Warten [0-9.]+\)$'

report() {
  if [ "$failures" -ne 0 ]; then
    echo "--- log ---" >&2; cat "$log" >&2 2>/dev/null
    echo "--- stderr ---" >&2; cat "$work"/stderr.* >&2 2>/dev/null
    exit 1
  fi
  exit 0
}
