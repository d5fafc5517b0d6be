#!/usr/bin/env bash
# One instance per user with real processes: a second start hands its request over and ends,
# the protocol spoken by hand over the instance's socket, wrong keys, another user, a stale pid
# file, a stopped holder continued and never ended, and two starts at the same moment.
set -u
exe="$1"
. "$(dirname "$0")/run_support.sh"
need_display
command -v socat >/dev/null || { echo "socat missing (scripts/setup installs it)" >&2; exit 1; }

export USERNAME="kvn-instance-$$"
folder="$XDG_RUNTIME_DIR/Korvelin"
keyfile="$folder/instanz.key"
pidfile="$folder/instanz.pid"
sock="$folder/instanz.sock"
handed='^Korvelin läuft bereits – Anfrage weitergegeben\.$'

# The file manager a Folder request calls: it notes what it was asked to open.
mkdir -p "$work/bin"
printf '#!/bin/sh\nprintf "%%s\\n" "$1" >>"%s"\n' "$work/opened" >"$work/bin/xdg-open"
chmod +x "$work/bin/xdg-open"
export PATH="$work/bin:$PATH"

# Sends one raw line to the instance; greeting and answer in $work/reply.
speak() {
  printf '%s\n' "$1" | socat -t 5 - "UNIX-CONNECT:$sock" >"$work/reply" 2>/dev/null
}

# A second start with the given arguments; it must end at once with the hand-over line.
second_start() {
  local first=$pid
  start_program "$@"
  wait_for_end
  [ "$status" -eq 0 ] || fail "second start $* ended with $status"
  grep -Eq "$handed" "$work/stderr.run" || fail "second start $* did not hand over: $(cat "$work/stderr.run")"
  pid=$first
}

# Waits until the last start's standard error (where lines go before its log is set up) holds
# a line matching the pattern; 60 s at most.
wait_for_stderr() {
  for _ in $(seq 1 600); do grep -Eq -- "$1" "$work/stderr.run" 2>/dev/null && return 0; sleep 0.1; done
  fail "no line on standard error matching: $1"
}

# Waits until the instance serves: its pid file names it.
wait_for_serving() {
  for _ in $(seq 1 600); do
    [ -f "$pidfile" ] && [ "$(awk '{print $1}' "$pidfile")" = "$1" ] && [ -s "$keyfile" ] && return 0
    sleep 0.1
  done
  fail "instance $1 does not serve"
  return 1
}

start_program
first=$pid
wait_for_log "$all_stages"
wait_for_serving "$first"
[ -S "$sock" ] || fail "no socket at $sock"
[ "$(stat -c %a "$keyfile")" = 600 ] || fail "key file mode $(stat -c %a "$keyfile")"
[ "$(stat -c %a "$folder")" = 700 ] || fail "instance folder mode $(stat -c %a "$folder")"
grep -Eqx '[0-9a-f]{32}' "$keyfile" || fail "key is not 32 hex digits"

# Every request kind a second start can carry.
second_start
second_start --settings
for task in menu:1 folder folder:2 reset feedback; do second_start --task "$task"; done
kill -0 "$first" 2>/dev/null || fail "the first instance ended after the hand-overs"
# "folder" opens the menu folder; "folder:2" names no other menu and opens nothing.
menu_folder=$(sed -n 's/^Menüordner: *//p' "$log" | head -n1)
for _ in $(seq 1 600); do [ -s "$work/opened" ] && break; sleep 0.1; done
[ "$(cat "$work/opened" 2>/dev/null)" = "$menu_folder" ] || fail "folder requests opened: $(cat "$work/opened" 2>/dev/null)"
[ "$(grep -Ec "$all_stages" "$log")" -eq 1 ] || fail "a second start reached its own event loop"

# The wire protocol by hand.
key=$(cat "$keyfile")
version_re='download [0-9]+\.[0-9]+\.[0-9]+'
speak "$key menu"
[ "$(sed -n 1p "$work/reply")" = "Korvelin $USERNAME" ] || fail "greeting: $(sed -n 1p "$work/reply")"
sed -n 2p "$work/reply" | grep -Eqx "ok $version_re /.*korvelin" || fail "answer to menu: $(sed -n 2p "$work/reply")"
speak "$key menu:+1"
sed -n 2p "$work/reply" | grep -Eqx "unknown $version_re /.*" || fail "answer to menu:+1: $(sed -n 2p "$work/reply")"
wait_for_log '^Unbekannte Anfrage am Instanz-Port ignoriert: "menu:\+1"$'
speak "$key $(printf 'bad\033[2Jtext')"
wait_for_log '^Unbekannte Anfrage am Instanz-Port ignoriert: "bad\\u\{1b\}\[2Jtext"$'
grep -q $'\033' "$log" && fail "an escape character reached the log raw"
# An over-long line and a silent client get the greeting and no answer.
head -c 1100 /dev/zero | tr '\0' a | socat -t 5 - "UNIX-CONNECT:$sock" >"$work/reply" 2>/dev/null
[ "$(wc -l <"$work/reply")" -eq 1 ] || fail "an over-long line was answered: $(cat "$work/reply")"
# (stdin stays open past the server's 1 s limit for the request line)
sleep 3 | socat -t 5 - "UNIX-CONNECT:$sock" >"$work/reply" 2>/dev/null
[ "$(wc -l <"$work/reply")" -eq 1 ] || fail "a silent client was answered: $(cat "$work/reply")"
# A wrong key: only kind and version, never the program path.
speak "0123456789abcdef0123456789abcdef menu"
sed -n 2p "$work/reply" | grep -Eqx "other $version_re" || fail "answer to a wrong key: $(sed -n 2p "$work/reply")"
wait_for_log '^Anfrage ohne gültigen Schlüssel am Instanz-Port ignoriert$'
speak "short menu"
sed -n 2p "$work/reply" | grep -Eqx "other $version_re" || fail "answer to a short key: $(sed -n 2p "$work/reply")"
# A second start whose key file was replaced is refused and does not stop the instance.
cp "$keyfile" "$work/key.saved"
printf 'ffffffffffffffffffffffffffffffff' >"$keyfile"
start_program
second=$pid
pid=$second; wait_for_end
[ "$status" -eq 0 ] || fail "the start with a stale key ended with $status"
grep -q '^Laufende Instanz lehnt den Instanz-Schlüssel weiter ab' "$work/stderr.run" &&
  grep -q '^Eine andere Installation läuft bereits' "$work/stderr.run" ||
  fail "the start with a stale key: $(cat "$work/stderr.run")"
cp "$work/key.saved" "$keyfile"
pid=$first
kill -0 "$first" 2>/dev/null || fail "a wrong key ended the instance"

# Another user cannot even connect: the folder is this user's alone. Many tries in a row do
# not keep a second start from the instance.
if [ "$(id -u)" -eq 0 ] && command -v setpriv >/dev/null; then
  for _ in $(seq 1 20); do
    setpriv --reuid=65534 --regid=65534 --clear-groups \
      socat -t 5 - "UNIX-CONNECT:$sock" </dev/null >>"$work/reply.other" 2>/dev/null &&
      fail "another user connected"
  done
  [ -s "$work/reply.other" ] && fail "another user was greeted: $(cat "$work/reply.other")"
  second_start --task reset
else
  echo "SKIP: the connection of another user needs root and setpriv to act as nobody" >&2
fi

# Restart handed over: the instance ends with its line and a restarted one takes its place.
second_start --task restart
pid=$first; wait_for_end
[ "$status" -eq 0 ] || fail "the instance ended with $status after restart"
[ "$(grep -cx 'Beendet: Neustart' "$log")" -eq 1 ] || fail "no single end line after restart"
wait_for_restarted "$first"
wait_for_count "$all_stages" 2
tr '\0' ' ' <"/proc/$restarted/cmdline" | grep -q -- '--restarted' || fail "the new instance was not started with --restarted"
first=$restarted
pid=$first

# Quit handed over: the instance ends with its end line, the second start with its line.
second_start --task quit
for _ in $(seq 1 600); do kill -0 "$first" 2>/dev/null || break; sleep 0.1; done
kill -0 "$first" 2>/dev/null && fail "the instance did not end after quit"
grep -qx 'Beendet: ein Start mit eigener Einstellungsdatei übernimmt' "$log" || fail "no end line after quit"

# A stale pid file of a process that is gone: the next start serves and rewrites it.
printf '4000000' >"$pidfile"
start_program
first=$pid
wait_for_serving "$first"
second_start

# A holder stopped as a whole (Ctrl+Z in a terminal) loses nothing: the next start continues
# it and hands its request over, and it runs on.
state_of() { sed 's/.*) //' "/proc/$1/stat" | cut -d' ' -f1; }
touch -d '-30 seconds' "$pidfile"
kill -STOP "$first"
for _ in $(seq 1 100); do [ "$(state_of "$first")" = T ] && break; sleep 0.05; done
second_start
grep -q "^Laufende Instanz (Prozess $first) war angehalten – fortgesetzt$" "$work/stderr.run" ||
  fail "no line about the continued holder: $(cat "$work/stderr.run")"
kill -0 "$first" 2>/dev/null || fail "the stopped holder was ended"
[ "$(state_of "$first")" != T ] || fail "the holder is still stopped"
second_start

# One that a debugger holds, every thread stopped, is left as it is: the next start says so
# and ends, starting nothing beside it; once the debugger lets go, the holder serves again.
touch -d '-30 seconds' "$pidfile"
/usr/bin/python3 - "$first" >"$work/tracer.out" 2>&1 <<'PY' &
import ctypes, os, sys, time
libc = ctypes.CDLL(None, use_errno=True)
libc.ptrace.argtypes = [ctypes.c_long, ctypes.c_long, ctypes.c_void_p, ctypes.c_void_p]
PTRACE_SEIZE, PTRACE_INTERRUPT, WALL = 0x4206, 0x4207, 0x40000000
tids = [int(t) for t in os.listdir("/proc/%s/task" % sys.argv[1])]
for tid in tids:
    if libc.ptrace(PTRACE_SEIZE, tid, None, None) != 0 or libc.ptrace(PTRACE_INTERRUPT, tid, None, None) != 0:
        print("no ptrace: %d" % ctypes.get_errno(), flush=True)
        sys.exit(1)
for tid in tids:
    os.waitpid(tid, WALL)
print("stopped", flush=True)
time.sleep(600)
PY
tracer=$!
started_pids+=("$tracer")
wait_until grep -q 'stopped\|no ptrace' "$work/tracer.out"
if grep -q stopped "$work/tracer.out"; then
  start_program
  wait_for_end
  [ "$status" -ne 0 ] || fail "the start beside a held holder ended with 0"
  grep -q "^Laufende Instanz (Prozess $first) wird von einem Debugger angehalten, dieser Start endet ohne zweites Menü$" \
    "$work/stderr.run" || fail "no line about the held holder: $(cat "$work/stderr.run")"
  [ "$(awk '{print $1}' "$pidfile")" = "$first" ] || fail "another instance took the place of the held one"
  kill -KILL "$tracer"
  wait "$tracer" 2>/dev/null
  pid=$first
  kill -0 "$first" 2>/dev/null || fail "the held holder was ended"
  second_start
else
  kill -KILL "$tracer" 2>/dev/null
  echo "SKIP: a debugger's hold needs ptrace: $(cat "$work/tracer.out")" >&2
fi
second_start --task quit
pid=$first; wait_for_end

# A stopped holder that runs another program file (another installation) is neither ended nor
# continued: the next start says so and ends, starting nothing beside it.
mkdir -p "$work/other"
cp "$exe" "$work/other/korvelin"
"$work/other/korvelin" 2>"$work/stderr.other" & other=$!; started_pids+=("$other")
wait_for_serving "$other"
touch -d '-30 seconds' "$pidfile"
kill -STOP "$other"
start_program
wait_for_end
[ "$status" -ne 0 ] || fail "the start beside a stopped other installation ended with 0"
grep -q "^Instanz $other nicht fortgesetzt: der Prozess ist kein Korvelin$" "$work/stderr.run" ||
  fail "no line about the other installation left stopped: $(cat "$work/stderr.run")"
grep -q "^Laufende Instanz (Prozess $other) ist angehalten, dieser Start endet ohne zweites Menü" "$work/stderr.run" ||
  fail "the start did not say why it ends: $(cat "$work/stderr.run")"
[ "$(state_of "$other")" = T ] || fail "another installation's stopped instance was continued"
kill -KILL "$other"
pid=$other; wait_for_end

# Two starts at the same moment: one instance stays, the other start hands over.
"$exe" 2>"$work/stderr.a" & a=$!; started_pids+=("$a")
"$exe" 2>"$work/stderr.b" & b=$!; started_pids+=("$b")
for _ in $(seq 1 600); do
  alive=0
  kill -0 "$a" 2>/dev/null && alive=$((alive + 1))
  kill -0 "$b" 2>/dev/null && alive=$((alive + 1))
  [ "$alive" -le 1 ] && break
  sleep 0.1
done
[ "$alive" -eq 1 ] || fail "$alive instances after two starts at once"
if kill -0 "$a" 2>/dev/null; then stayed=$a; ended=b; else stayed=$b; ended=a; fi
grep -Eq "$handed" "$work/stderr.$ended" || fail "the start that ended did not hand over: $(cat "$work/stderr.$ended")"
pid=$stayed
wait_for_serving "$stayed"
second_start --task quit
pid=$stayed; wait_for_end

# A folder path too long for a socket file: the socket still lies in the private folder, never
# at a name in the abstract namespace, which any local user can see and take first. Another
# user who holds the name the program once fell back to, greeting like us, does not keep the
# starts from finding each other, hears nothing, and cannot reach the socket.
if [ "$(id -u)" -eq 0 ] && command -v setpriv >/dev/null; then
  export XDG_RUNTIME_DIR="$work/$(printf 'r%.0s' $(seq 1 110))"
  mkdir -p "$XDG_RUNTIME_DIR"; chmod 700 "$XDG_RUNTIME_DIR"
  folder="$XDG_RUNTIME_DIR/Korvelin"; keyfile="$folder/instanz.key"; pidfile="$folder/instanz.pid"
  sock="$folder/instanz.sock"
  predicted=$(/usr/bin/python3 -c 'import sys
h = 14695981039346656037
for b in sys.argv[2].encode():
    h = ((h ^ b) * 1099511628211) % 2**64
print("korvelin-%s-%016x" % (sys.argv[1], h))' "$(id -u)" "$folder")
  setpriv --reuid=65534 --regid=65534 --clear-groups \
    socat -lf /dev/null "ABSTRACT-LISTEN:$predicted,fork" SYSTEM:"echo Korvelin $USERNAME 2>/dev/null; cat >&2" \
    2>"$work/received" &
  fake=$!; started_pids+=("$fake")
  for _ in $(seq 1 600); do grep -q "@$predicted" /proc/net/unix && break; sleep 0.1; done
  grep -q "@$predicted" /proc/net/unix || fail "the other user's listener did not start"
  start_program
  first=$pid
  wait_for_serving "$first"
  [ -S "$sock" ] || fail "no socket file in the instance folder"
  grep -q '@korvelin-' /proc/net/unix && grep '@korvelin-' /proc/net/unix | grep -vq "@$predicted" &&
    fail "the instance listens at an abstract name: $(grep '@korvelin-' /proc/net/unix)"
  setpriv --reuid=65534 --regid=65534 --clear-groups \
    socat -t 5 - "UNIX-CONNECT:$sock" </dev/null >"$work/reply.other" 2>/dev/null && fail "another user connected"
  second_start --task reset
  second_start
  kill -0 "$first" 2>/dev/null || fail "the instance ended"
  [ -s "$work/received" ] && fail "another user's program received: $(cat "$work/received")"
  second_start --task quit
  pid=$first; wait_for_end
  pkill -KILL -P "$fake"; kill -KILL "$fake"
else
  echo "SKIP: another user at the name once predicted needs root and setpriv to act as nobody" >&2
fi

report
