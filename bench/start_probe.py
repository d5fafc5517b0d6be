#!/usr/bin/env python3
"""Starts a program several times and reports, per program, the median time from exec to its
event loop and its peak memory. The event loop counts as reached when the main thread of the
program's long-lived process first sits in poll for 50 ms on end (Qt's event dispatcher waits
there; nothing before the loop waits that long). Peak memory is the process's VmHWM then and
3 s later, and for a program that starts helper processes the sum over them as well; the
resident set at rest is VmRSS 3 s later, summed the same way (a peak the start passed
through counts in VmHWM only). With --loop-mark LIB (bench/loop_mark.c, preloaded) it also
reports when the main thread entered QCoreApplication::exec(), the event loop itself: a program
that works in short turns after that (a warm-up, icons arriving) reaches its first rest later.
With
--keep-env the programs share the caller's home and configuration, each case with a state
folder of its own (its log); with --by-turns the cases take turns, one start each a round."""

import argparse
import os
import signal
import statistics
import subprocess
import sys
import time

POLL_CALLS = {7, 271}  # poll, ppoll on x86-64
IDLE_SECONDS = 0.050


def read(path):
    try:
        with open(path) as f:
            return f.read()
    except OSError:
        return None


def in_poll(pid):
    text = read(f"/proc/{pid}/task/{pid}/syscall")
    if not text:
        return False
    head = text.split()[0]
    return head.isdigit() and int(head) in POLL_CALLS


def status_kb(pid, key):
    text = read(f"/proc/{pid}/status") or ""
    for line in text.splitlines():
        if line.startswith(key + ":"):
            return int(line.split()[1])
    return 0


def processes_with(marker):
    """The processes whose environment holds the run's marker, oldest first."""
    found = []
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open(f"/proc/{entry}/environ", "rb") as f:
                if marker.encode() in f.read():
                    found.append(int(entry))
        except OSError:
            pass
    return sorted(found)


def alive(pid):
    """Running, not ended and waiting to be reaped."""
    text = read(f"/proc/{pid}/stat")
    return bool(text) and text.rsplit(")", 1)[-1].split()[0] not in ("Z", "X")


def long_lived(launcher, marker):
    """The process that is the program: the launcher while it runs (a program that stays in the
    process it was started in), else the oldest of the run's processes still running. A launcher
    may start short-lived helpers before the real one (copyq does): the choice is made again
    whenever the chosen process has ended."""
    if launcher.poll() is None:
        return launcher.pid
    living = [p for p in processes_with(marker) if p != launcher.pid and alive(p)]
    return living[0] if living else None


def stop(marker):
    """Ends the run's processes: SIGTERM, and SIGKILL for what is left after 10 s."""
    for sig in (signal.SIGTERM, signal.SIGKILL):
        for p in reversed(processes_with(marker)):
            try:
                os.kill(p, sig)
            except ProcessLookupError:
                pass
        for _ in range(200):
            if not processes_with(marker):
                return
            time.sleep(0.05)


def loop_entered(marks, pid, start):
    """Milliseconds from the start to the process's entry into its event loop, if it noted one."""
    text = read(os.path.join(marks, str(pid))) if marks else None
    return (int(text) / 1e9 - start) * 1000 if text and text.strip().isdigit() else None


def run_once(command, home, marker, keep_env=False, loop_mark=None):
    env = dict(os.environ)
    marks = None
    if loop_mark:
        marks = os.path.join(home, "marks")
        os.makedirs(marks, exist_ok=True)
        for old in os.listdir(marks):
            os.remove(os.path.join(marks, old))
        env.update(KVN_LOOP_MARK_DIR=marks,
                   LD_PRELOAD=" ".join(filter(None, [loop_mark, env.get("LD_PRELOAD")])))
    if keep_env:
        env.update(XDG_STATE_HOME=f"{home}/state", KVN_BENCH_RUN=marker)
    else:
        env.update(HOME=home, XDG_CONFIG_HOME=f"{home}/config", XDG_DATA_HOME=f"{home}/data",
                   XDG_CACHE_HOME=f"{home}/cache", XDG_STATE_HOME=f"{home}/state",
                   XDG_RUNTIME_DIR=f"{home}/runtime", KVN_BENCH_RUN=marker)
    start = time.monotonic()
    launcher = subprocess.Popen(command, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    server = None
    idle_since = None
    loop_at = None
    rss_loop = 0
    deadline = start + 30
    while time.monotonic() < deadline:
        now = time.monotonic()
        if server is None or not alive(server):
            chosen = long_lived(launcher, marker)
            if chosen != server:
                idle_since = None
            server = chosen
        if server is not None and in_poll(server):
            if idle_since is None:
                idle_since = now
            elif now - idle_since >= IDLE_SECONDS:
                # A helper that waited a moment before it ended is not the program.
                rss_loop = status_kb(server, "VmHWM")
                time.sleep(0.2)
                if alive(server) and (launcher.poll() is not None or server == launcher.pid):
                    loop_at = idle_since
                    break
                idle_since = None
                server = None
        else:
            idle_since = None
        time.sleep(0.0005)
    if loop_at is None:
        stop(marker)
        launcher.wait()
        return None
    time.sleep(2.8)
    family = processes_with(marker)
    rss_later = status_kb(server, "VmHWM")
    rss_all = sum(status_kb(p, "VmHWM") for p in family)
    rest = status_kb(server, "VmRSS")
    rest_all = sum(status_kb(p, "VmRSS") for p in family)
    entered = loop_entered(marks, server, start)
    stop(marker)
    launcher.wait()
    return (loop_at - start) * 1000, rss_loop, rss_later, rss_all, rest, rest_all, entered


def load():
    return (read("/proc/loadavg") or "?").split()[0]


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--runs", type=int, default=7)
    parser.add_argument("--work", required=True)
    parser.add_argument("--case", action="append", default=[])
    parser.add_argument("--root", action="append", default=[])
    parser.add_argument("--keep-env", action="store_true")
    parser.add_argument("--by-turns", action="store_true")
    parser.add_argument("--loop-mark")
    args = parser.parse_args()
    roots = args.root if not args.keep_env else [""] * len(args.case)
    cases = []
    for index, (case, root) in enumerate(zip(args.case, roots)):
        name, command = case.split("=", 1)
        home = os.path.join(args.work, f"home{index}")
        for sub in ("config/korvelin", "data", "cache", "state", "runtime"):
            os.makedirs(os.path.join(home, sub), exist_ok=True)
        os.chmod(os.path.join(home, "runtime"), 0o700)
        if root:
            with open(os.path.join(home, "config/korvelin/config.toml"), "w") as f:
                f.write(f'root = "{root}"\nsend_error_reports = true\n')
        cases.append((name, command.split(), home, []))

    def one(case, i):
        name, argv, home, samples = case
        sample = run_once(argv, home, f"{name}-{i}", args.keep_env, args.loop_mark)
        if sample is None:
            print(f"{name}: run {i} reached no event loop within 30 s", file=sys.stderr)
        else:
            samples.append(sample)

    if args.by_turns:
        for case in cases:
            run_once(case[1], case[2], f"{case[0]}-warm", args.keep_env, args.loop_mark)
        for i in range(args.runs):
            loads = []
            for case in cases:
                loads.append(load())
                one(case, i)
            print(f"round {i + 1}: load " + " ".join(loads), file=sys.stderr, flush=True)
    else:
        for case in cases:
            run_once(case[1], case[2], f"{case[0]}-warm", args.keep_env, args.loop_mark)  # fonts, caches, first config
            for i in range(args.runs * 2):
                one(case, i)
                if len(case[3]) == args.runs:
                    break
    print(f"{'program':34} {'to a 50 ms rest':>16} {'loop entered':>13} {'VmHWM at loop':>14} {'VmHWM +3 s':>12} {'all processes':>14}"
          f" {'VmRSS +3 s':>11} {'all processes':>14}")
    for name, _, _, samples in cases:
        if not samples:
            print(f"{name:34} no start reached the event loop")
            continue
        ms = statistics.median(s[0] for s in samples)
        spread = f"{min(s[0] for s in samples):.0f}-{max(s[0] for s in samples):.0f}"
        loop = statistics.median(s[1] for s in samples) / 1024
        later = statistics.median(s[2] for s in samples) / 1024
        total = statistics.median(s[3] for s in samples) / 1024
        rest = statistics.median(s[4] for s in samples) / 1024
        rest_total = statistics.median(s[5] for s in samples) / 1024
        entries = [s[6] for s in samples if s[6] is not None]
        entered = (f"{statistics.median(entries):6.0f} ms ({min(entries):.0f}-{max(entries):.0f})"
                   if entries else f"{'-':>6}")
        print(f"{name:34} {ms:8.0f} ms ({spread}) {entered:>16} {loop:9.1f} MB {later:9.1f} MB {total:11.1f} MB"
              f" {rest:8.1f} MB {rest_total:11.1f} MB")


if __name__ == "__main__":
    main()
