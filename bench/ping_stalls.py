#!/usr/bin/python3
"""What the UI thread ran during its longest ping round trips, from a KVN_PERF recording.

    ping_stalls.py CASE.data CASE.pings [N [DEPTH]]

For the N (default 3) longest round trips of CASE.pings (bench/ui_ping.py's trace), the
thread's samples of CASE.data (perf record -k CLOCK_MONOTONIC, call stacks) that fall inside
each are summed by their call path from the event loop on, DEPTH (default 6) telling frames
deep (template and library plumbing left out), with the places where the thread slept or was
preempted. A sample counts 0.25 ms (4 kHz).
"""
import subprocess
import sys
from collections import defaultdict

SAMPLE_MS = 0.25
PLUMBING = ("std::", "__invoke", "_M_invoke", "operator()", "[unknown]", "QCoreApplication::notifyInternal2",
            "QApplication", "QObject::event", "g_main", "QMetaCallEvent", "__gnu", "non-virtual", "QtPrivate::",
            "QPlatformWindow::windowEvent", "QCoreApplicationPrivate::sendThroughObjectEventFilters",
            "QWindowSystemInterface", "QGuiApplicationPrivate::processWindowSystemEvent", "QQmlNotifier::emitNotify",
            "QQmlBinding::update", "QMetaObject::activate", "doActivate", "QV4::Function::call",
            "QQmlJavaScriptExpression::evaluate", "QQmlBinding::evaluate", "QQmlPropertyPrivate::write",
            "QQmlVMEMetaObject::metaCall", "QQmlBinding::slowWrite", "kvn::(anonymous namespace)::")
KERNEL = ("__", "schedule", "entry_", "do_syscall", "[unknown]", "futex", "do_futex", "exit_to", "irqentry", "asm_")


def events(data):
    text = subprocess.run(["perf", "script", "-i", data, "-F", "time,event,trace,ip,sym"], capture_output=True,
                          text=True, errors="replace").stdout
    head, stack = None, []
    for line in text.splitlines() + [""]:
        if not line.strip():
            if head:
                yield head, stack
            head, stack = None, []
        elif head is None:
            head = line
        else:
            parts = line.strip().split(None, 1)
            stack.append((parts[1] if len(parts) > 1 else "?").rsplit(" (", 1)[0])


def telling(stack):
    frames = list(reversed(stack))
    for i, frame in enumerate(frames):
        if "processEvents" in frame:
            frames = frames[i + 1:]
            break
    return [f for f in frames if not f.startswith(PLUMBING)]


def main():
    count = int(sys.argv[3]) if len(sys.argv) > 3 else 3
    depth = int(sys.argv[4]) if len(sys.argv) > 4 else 6
    pings = sorted((tuple(map(float, line.split())) for line in open(sys.argv[2])), key=lambda p: -p[1])[:count]
    paths = [defaultdict(float) for _ in pings]
    sleeps = [defaultdict(int) for _ in pings]
    for head, stack in events(sys.argv[1]):
        t = float(head.split()[0].rstrip(":"))
        for i, (sent, rtt) in enumerate(pings):
            if not sent <= t <= sent + rtt / 1000:
                continue
            if "cpu-clock" in head:
                frames = telling(stack)
                for d in range(1, depth + 1):
                    paths[i][" > ".join(f[:80] for f in frames[:d])] += SAMPLE_MS
            elif "sched_switch" in head:
                state = head.split("prev_state=")[1].split()[0]
                where = " < ".join(f[:50] for f in stack if not f.startswith(KERNEL))[:160]
                sleeps[i][f"{state} {where}"] += 1
    for i, (sent, rtt) in enumerate(pings):
        on_cpu = sum(v for k, v in paths[i].items() if " > " not in k)
        print(f"round trip at {sent:.3f} s: {rtt:.1f} ms, {on_cpu:.2f} ms sampled on the processor")
        for path, ms in sorted(paths[i].items(), key=lambda kv: -kv[1]):
            if ms >= max(0.75, on_cpu * 0.05):
                print(f"  {ms:6.2f} {'  ' * path.count(' > ')}{path.split(' > ')[-1]}")
        for where, n in sorted(sleeps[i].items(), key=lambda kv: -kv[1])[:4]:
            print(f"  off the processor x{n}: {where}")


main()
